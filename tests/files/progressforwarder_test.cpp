/*
 * Drives a forwarder over a live record, then over none, and checks that an abort travels through
 * the record into a byte the caller owns.
 */
#include "files/progressforwarder.h"

#include <gtest/gtest.h>

// Every operation reaches the target record; the offset form moves the
// target's position on from where it stood when the forwarder was made.
TEST(ProgressForwarder, PassesEveryOperationOnAndTheOffsetFormAddsWhereTheTargetStood)
{
    ProgressReporter target;
    target.setPosition(40);
    std::uint8_t cancelByte = 0;
    ProgressOffsetForwarder forwarder(&target);
    forwarder.setAbortFlag(&cancelByte);
    forwarder.setFlag(true);
    forwarder.begin();
    forwarder.setPosition(5);
    forwarder.advance(3);
    EXPECT_TRUE(target.isActive());
    EXPECT_TRUE(target.getFlag());
    // 40 from before the forwarder, 5 set and 3 advanced make 48; the forwarder itself counts only
    // 5 + 3 = 8.
    EXPECT_EQ(target.getPosition(), 48);
    EXPECT_EQ(forwarder.getPosition(), 8);
    EXPECT_FALSE(forwarder.isAborted());
    forwarder.abort();
    EXPECT_EQ(cancelByte, 1) << "the target's flag is the one set";
    EXPECT_TRUE(target.isAborted());

    // Without a target, calls are dropped and the getters answer false and 0.
    ProgressForwarder nowhere(nullptr);
    nowhere.setFlag(true);
    nowhere.abort();
    EXPECT_FALSE(nowhere.getFlag());
    EXPECT_EQ(nowhere.getPosition(), 0);
}

TEST(ProgressReporter, AbortSetsTheCancelByteOnlyWhenThereIsOne)
{
    ProgressReporter record;
    record.abort();
    // The aborted state lives in the byte, so an abort made before one is attached leaves no
    // trace.
    EXPECT_FALSE(record.isAborted());
    std::uint8_t cancelByte = 0;
    record.setAbortFlag(&cancelByte);
    EXPECT_FALSE(record.isAborted());
    record.abort();
    EXPECT_EQ(cancelByte, 1);
    EXPECT_TRUE(record.isAborted());
}
