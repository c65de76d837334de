#pragma once

// Pool accounting of the driver's tags: a test takes a snapshot before it
// starts a device and compares after it let go of everything.

#include "driver/drvtools.h"

#include <gtest/gtest.h>

#include <string>

class PoolSnapshot
{
public:
    PoolSnapshot() : blocks(count()) {}

    // Live blocks of every tag the driver and its requests use.
    static std::int64_t count()
    {
        std::int64_t total = 0;
        for (const char* tag : {"PcCr", "PcNw", "Wdm ", "Irp ", "USBD"})
            total += nt::poolUsage(nt::poolTag(*reinterpret_cast<const char(*)[5]>(tag))).blocks;
        return total;
    }

    void expectNoLeak() const
    {
        EXPECT_EQ(blocks, count()) << "pool blocks of the driver's tags were not given back";
        EXPECT_EQ(0, exAllocatedBytes());
    }

private:
    std::int64_t blocks;
};
