// BufferPool: first-fit reuse of returned memory, the buffer-object
// operations, trimming, and many threads taking and returning buffers.

#include "files/bufferpool.h"

#include "base/cmbuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

// Puts a block of each size into the pool, in order.
void stock(BufferPool& pool, std::initializer_list<std::int32_t> sizes)
{
    // Released in list order, the blocks keep that order in the pool: the first size is at index
    // 0. The tests below rely on it.
    for (std::int32_t size : sizes)
    {
        Buffer buffer(size);
        pool.release(buffer);
        // The release must take the memory out of the buffer; otherwise the buffer's destructor
        // and the pool would both hold it.
        ASSERT_EQ(buffer.getData(), nullptr);
    }
}

std::int32_t pooledSize(const BufferPool& pool, std::int32_t index)
{
    // The cast is unchecked and relies on the pool holding nothing but CmBuffer objects; index
    // must be below count().
    return static_cast<const CmBuffer*>(pool.at(index))->getSize();
}

TEST(BufferPool, AcquireTakesTheFirstBlockThatIsLargeEnough)
{
    BufferPool pool;
    stock(pool, {512, 4096, 2048});
    Buffer target;
    // 512 is too small and 4096 is the first that fits, so it is taken although 2048 would be the
    // closer match. The target gets the whole block, hence a size of 4096 and not 1024.
    pool.acquire(target, 1024);
    EXPECT_EQ(target.getSize(), 4096);
    ASSERT_EQ(pool.count(), 2);
    EXPECT_EQ(pooledSize(pool, 0), 512);
    EXPECT_EQ(pooledSize(pool, 1), 2048);
}

TEST(BufferPool, AcquireAllocatesWhenNothingFits)
{
    BufferPool pool;
    stock(pool, {512});
    Buffer target;
    pool.acquire(target, 1024);
    EXPECT_EQ(target.getSize(), 1024);
    ASSERT_EQ(pool.count(), 1);
    EXPECT_EQ(pooledSize(pool, 0), 512);
}

TEST(BufferPool, AcquireResizesATargetThatHasMemory)
{
    BufferPool pool;
    stock(pool, {4096});
    Buffer target(100);
    // A target that already has memory is resized itself; the pooled 4096 block would fit but
    // stays where it is.
    pool.acquire(target, 1024);
    EXPECT_EQ(target.getSize(), 1024);
    EXPECT_EQ(pool.count(), 1);

    // A request for 0 bytes neither shrinks nor frees what the target holds.
    pool.acquire(target, 0);
    EXPECT_EQ(target.getSize(), 1024);
}

TEST(BufferPool, ReusedMemoryComesBackWithoutTheLastUsersContent)
{
    BufferPool pool;
    Buffer first(1024);
    ASSERT_TRUE(first.put("left over"));
    const std::uint8_t* memory = first.getData();
    pool.release(first);

    Buffer second;
    pool.acquire(second, 1024);
    // The same address proves that the block was reused and not newly allocated, which gives the
    // fill size check below its meaning.
    EXPECT_EQ(second.getData(), memory);
    EXPECT_EQ(second.getFillSize(), 0);
    EXPECT_EQ(pool.count(), 0);
}

TEST(BufferPool, ReleaseOfAnEmptyBufferPoolsNothing)
{
    BufferPool pool;
    Buffer empty;
    pool.release(empty);
    EXPECT_EQ(pool.count(), 0);
}

TEST(BufferPool, BufferObjectsComeFromAndGoBackToThePool)
{
    BufferPool pool;
    stock(pool, {256, 8192});

    // Skips 256 and takes 8192, leaving only the 256 block in the pool.
    CmBuffer* taken = pool.getBuffer(1000);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->getSize(), 8192);
    EXPECT_EQ(pool.count(), 1);

    // 300 does not fit into the remaining 256, so a new buffer of exactly that size is made and
    // the pool's count stays at 1.
    CmBuffer* fresh = pool.getBuffer(300);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getSize(), 300);
    EXPECT_EQ(pool.count(), 1);

    // The buffer object goes to the pool here, so the test does not release it, unlike fresh
    // below.
    pool.putBuffer(taken);
    EXPECT_EQ(pool.count(), 2);
    // A buffer object without memory adds no block, just as releasing an empty Buffer adds none.
    pool.putBuffer(new CmBuffer);
    EXPECT_EQ(pool.count(), 2);
    pool.putBuffer(nullptr);
    fresh->release();
}

TEST(BufferPool, TrimFreesFromTheEnd)
{
    BufferPool pool;
    stock(pool, {100, 200, 300});
    // A negative limit leaves the pool alone, while 0 further down empties it.
    pool.trim(-1);
    EXPECT_EQ(pool.count(), 3);
    pool.trim(1);
    ASSERT_EQ(pool.count(), 1);
    // The blocks of 200 and 300 bytes, stocked last, are gone and the first one remains.
    EXPECT_EQ(pooledSize(pool, 0), 100);
    pool.trim(0);
    EXPECT_EQ(pool.count(), 0);
}

TEST(BufferPool, ThreadsNeverShareABlock)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    BufferPool pool;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&pool, &failures, t]
            {
                const std::uint32_t sizes[] = {64, 1024, 300, 4096};
                for (int round = 0; round < kRounds; ++round)
                {
                    Buffer buffer;
                    // The offset by t makes threads ask for different sizes in the same round: in
                    // round 0, thread 0 wants 64 bytes and thread 1 wants 1024.
                    const std::uint32_t size = sizes[(t + round) % 4];
                    pool.acquire(buffer, size);
                    // A reused block may be larger than requested, so only a smaller one counts as
                    // a failure.
                    if (buffer.getSize() < static_cast<std::int32_t>(size) || buffer.getFillSize() != 0)
                        ++failures;
                    // A block handed to two threads at once would lose this
                    // thread's mark to the other's.
                    const auto mark = static_cast<std::uint8_t>(t + 1);
                    std::memset(buffer.getData(), mark, size);
                    // Gives other threads a chance to run between the writing and the checking,
                    // which makes a shared block more likely to show.
                    std::this_thread::yield();
                    for (std::uint32_t i = 0; i < size; ++i)
                        if (buffer.getData()[i] != mark)
                        {
                            ++failures;
                            break;
                        }
                    // Every third round cuts the pool to four blocks while other threads take and
                    // return theirs, so freeing competes with reuse.
                    if (round % 3 == 0)
                        pool.trim(kThreads / 2);
                    // Each thread's last call on the pool is this release: round 1999 is not
                    // divisible by 3 and does not trim. At least one block is therefore left at
                    // the end.
                    pool.release(buffer);
                }
            });
    }
    // The counter and the pool are examined only after every thread has ended.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Every thread returned what it took last.
    EXPECT_GE(pool.count(), 1);
}

} // namespace
