/*
 * Checks the process-wide cache that widens narrow literals to UTF-16 and hands back one lasting
 * copy per source address. The tests compare the returned pointers as well as the text, since
 * callers sharing a copy is the point. Their sources are static arrays, so an address that has
 * served as a key is not reused for other text later in the run.
 */
#include "base/wideliteralcache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(WideLiteralCache, SameLiteralGivesTheSameCopy)
{
    static const char literal[] = "Untitled";
    WideLiteralCache* cache = WideLiteralCache::instance();
    EXPECT_EQ(cache, WideLiteralCache::instance());
    const char16_t* first = cache->widen(literal);
    EXPECT_EQ(std::u16string(first), u"Untitled");
    EXPECT_EQ(cache->widen(literal), first);
}

TEST(WideLiteralCache, LiteralsAreFoundByAddressNotByContent)
{
    // Two named arrays are distinct objects with distinct addresses, whereas two equal string
    // literals might be merged into one.
    static const char one[] = "same";
    static const char other[] = "same";
    WideLiteralCache* cache = WideLiteralCache::instance();
    const char16_t* a = cache->widen(one);
    const char16_t* b = cache->widen(other);
    EXPECT_NE(a, b);
    EXPECT_EQ(std::u16string(a), std::u16string(b));
}

TEST(WideLiteralCache, BytesAreSignExtendedNotConverted)
{
    EXPECT_EQ(WideLiteralCache::widenChar('A'), 0x0041);
    // As a signed 8-bit value 0xE9 is -23, which is 0xFFE9 in 16 bits; a Latin-1 conversion would
    // give 0x00E9.
    EXPECT_EQ(WideLiteralCache::widenChar('\xE9'), 0xFFE9);

    static const char accented[] = "caf\xE9";
    EXPECT_EQ(std::u16string(WideLiteralCache::instance()->widen(accented)), u"caf\xFFE9");

    static const char empty[] = "";
    const char16_t* widened = WideLiteralCache::instance()->widen(empty);
    ASSERT_NE(widened, nullptr);
    EXPECT_EQ(widened[0], 0);
}

TEST(WideLiteralCache, ThreadsWideningTogetherShareOneCopyPerLiteral)
{
    static const char literals[][8] = {"alpha", "beta", "gamma", "delta", "eps", "zeta", "eta", "theta"};
    constexpr int threadCount = 8;
    std::vector<std::vector<const char16_t*>> seen(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back(
            [t, &seen]
            {
                // The fixed order puts literal i at positions i, i + 8, i + 16 and so on of the
                // thread's own vector. No lock is needed, because seen has its full size before
                // the first thread starts.
                for (int round = 0; round < 200; ++round)
                    for (const auto& literal : literals)
                        seen[t].push_back(WideLiteralCache::instance()->widen(literal));
            });
    }
    for (auto& thread : threads)
        thread.join();

    for (std::size_t i = 0; i < std::size(literals); ++i)
    {
        const char16_t* expected = WideLiteralCache::instance()->widen(literals[i]);
        EXPECT_EQ(std::u16string(expected),
                  std::u16string(literals[i], literals[i] + std::strlen(literals[i])));
        for (const auto& perThread : seen)
            for (std::size_t k = i; k < perThread.size(); k += std::size(literals))
                ASSERT_EQ(perThread[k], expected);
    }
}
} // namespace
