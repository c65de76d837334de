/*
 * Checks that a read-write lock lets readers in together but keeps a writer alone. Two tests hold
 * one side from the main thread and watch a second thread wait for the other; the third lets
 * writers and readers compete for an ordinary int that only the lock protects.
 */
#include "base/freadwritelock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(FReadWriteLock, WriterWaitsUntilTheLastReaderLeaves)
{
    FReadWriteLock lock;
    ASSERT_TRUE(lock.isValid());
    lock.beginRead();
    lock.beginRead();

    // Manual reset and not signalled at first, so it stays set once the writer is in.
    HANDLE writing = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread writer(
        [&]
        {
            lock.beginWrite();
            // Set only after beginWrite has returned, so the signal means that the lock is held.
            SetEvent(writing);
            lock.endWrite();
        });
    lock.endRead();
    EXPECT_EQ(WaitForSingleObject(writing, 50), WAIT_TIMEOUT); // one reader is still in
    lock.endRead();
    EXPECT_EQ(WaitForSingleObject(writing, INFINITE), WAIT_OBJECT_0);
    writer.join();
    CloseHandle(writing);
}

TEST(FReadWriteLock, ReadersWaitWhileAWriterWrites)
{
    FReadWriteLock lock;
    lock.beginWrite();
    std::atomic<bool> read{false};
    std::thread reader(
        [&]
        {
            lock.beginRead();
            read = true;
            lock.endRead();
        });
    // Gives the reader time to reach beginRead, where it has to wait.
    Sleep(20);
    EXPECT_FALSE(read);
    lock.endWrite();
    reader.join();
    EXPECT_TRUE(read);

    // With every reader gone a writer gets in at once.
    lock.beginWrite();
    lock.endWrite();
}

TEST(FReadWriteLock, KeepsWritersApartFromEachOtherAndFromReaders)
{
    FReadWriteLock lock;
    int value = 0; // written only under the write lock
    std::atomic<int> inconsistentReads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 300; ++i)
                {
                    lock.beginWrite();
                    // Two single steps leave the value odd in between, which a reader let in too
                    // early could see.
                    value += 1;
                    value += 1;
                    lock.endWrite();
                }
            });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 300; ++i)
                {
                    lock.beginRead();
                    if (value % 2 != 0)
                        ++inconsistentReads;
                    lock.endRead();
                }
            });
    for (auto& thread : threads)
        thread.join();
    // Two writers make 300 rounds of 2 each: 2 * 300 * 2 = 1200. A lost update would leave less.
    EXPECT_EQ(value, 1200);
    EXPECT_EQ(inconsistentReads.load(), 0);

    // Closed only after the threads have been joined, when nobody uses the lock any more.
    lock.close();
    EXPECT_FALSE(lock.isValid());
}
