#pragma once

// A stress run for the allocators that any thread may use: several threads
// allocate batches, stamp every byte of each element with a mark of their
// own, check all marks once the whole batch is out (two threads handed the
// same memory would overwrite each other's marks), and free the batch again.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

// sizeOf(thread, index) gives the bytes to ask for, allocate(size) asks and
// release(pointer) frees.
template <class SizeOf, class Allocate, class Release>
void allocateFromThreads(SizeOf sizeOf, Allocate allocate, Release release)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    constexpr int kBatch = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<unsigned char*> batch(kBatch);
                for (int round = 0; round < kRounds; ++round)
                {
                    for (int i = 0; i < kBatch; ++i)
                    {
                        batch[i] = static_cast<unsigned char*>(allocate(sizeOf(t, i)));
                        if (!batch[i])
                            ++failures;
                        else
                            std::memset(batch[i], t * kBatch + i, sizeOf(t, i));
                    }
                    for (int i = 0; i < kBatch; ++i)
                    {
                        if (!batch[i])
                            continue;
                        for (std::size_t byte = 0; byte < sizeOf(t, i); ++byte)
                            if (batch[i][byte] != static_cast<unsigned char>(t * kBatch + i))
                            {
                                ++failures;
                                break;
                            }
                        release(batch[i]);
                    }
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}
