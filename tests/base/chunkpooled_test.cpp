#include "base/chunkpooled.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
class Pooled : public ChunkPooled<Pooled, 8>
{
public:
    virtual ~Pooled() = default;
    std::int64_t value = 0;
};

// Larger than Pooled: must not be carved from Pooled's pool.
class Larger : public Pooled
{
public:
    std::int64_t more[4] = {1, 2, 3, 4};
};

} // namespace

TEST(ChunkPooled, ObjectsMadeInTurnLieSideBySideAndFreedOnesAreReused)
{
    if (!Pooled::kPooled)
        GTEST_SKIP() << "the address sanitizer gives every object a heap block of its own";
    // Only this file makes Pooled objects, and never more than eight at a
    // time: the eight kept here use up every free one, so the next eight
    // are carved from a fresh chunk.
    std::vector<std::unique_ptr<Pooled>> earlier;
    for (int i = 0; i < 8; ++i)
        earlier.emplace_back(new Pooled);
    const std::int32_t chunks = Pooled::pool().countChunks();
    std::unique_ptr<Pooled> made[8];
    for (auto& object : made)
        object.reset(new Pooled);
    EXPECT_EQ(Pooled::pool().countChunks(), chunks + 1);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(reinterpret_cast<std::uint8_t*>(made[i].get()) - reinterpret_cast<std::uint8_t*>(made[i - 1].get()),
                  static_cast<std::ptrdiff_t>(sizeof(Pooled)));

    Pooled* freed = made[3].get();
    made[3].reset();
    auto* again = new Pooled;
    EXPECT_EQ(again, freed);
    delete again;
}

TEST(ChunkPooled, ALargerSubclassComesFromTheHeapAndGoesBackThere)
{
    std::unique_ptr<Pooled> larger(new Larger);
    EXPECT_EQ(static_cast<Larger*>(larger.get())->more[3], 4);
    void* block = larger.get();
    // Deleted through the base: were the heap block kept by the pool, the
    // next object would be made in it.
    larger.reset();
    std::unique_ptr<Pooled> next(new Pooled);
    EXPECT_NE(static_cast<void*>(next.get()), block);
}
