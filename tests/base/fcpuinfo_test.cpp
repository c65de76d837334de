/*
 * Checks that the usable count equals the number of indexes reported usable one by one, and that
 * the indexes just outside the range are refused.
 */
#include "base/fcpuinfo.h"

#include <gtest/gtest.h>

TEST(FCpuInfo, CountsProcessorsAndTheOnesTheProcessMayUse)
{
    FCpuInfo info;
    EXPECT_GE(info.getProcessorCount(), 1);
    EXPECT_GE(info.getUsableCount(), 1);
    int usable = 0;
    for (int i = 0; i < info.getProcessorCount(); ++i)
        usable += info.isProcessorUsable(i) ? 1 : 0;
    EXPECT_EQ(usable, info.getUsableCount());
    EXPECT_FALSE(info.isProcessorUsable(-1));
    EXPECT_FALSE(info.isProcessorUsable(info.getProcessorCount()));
}
