/*
 * Checks that rectangle and point objects survive being written and read back, both as binary data
 * in a memory stream and as named attributes. The binary test also pins the byte layout by looking
 * at the raw stream, so a change of field order fails even if reading and writing still agree. The
 * last test separates comparing the objects from comparing the plain rectangles they convert to.
 */
#include "base/fobjectstreamarchive.h"
#include "base/sharedref.h"
#include "base/upoint.h"
#include "base/urect.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GeometryObjectsStored, RectanglesWriteTopLeftBottomRight)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    URect rect(10, 20, 110, 70);
    {
        // The block destroys the writing archive before the stream's size and bytes are examined.
        FObjectStreamArchive archive(stream, true);
        ASSERT_TRUE(rect.writeBinary(archive));
    }
    ASSERT_EQ(stream->getSize(), 16);
    std::int32_t stored[4];
    std::memcpy(stored, stream->getData(), sizeof stored);
    // Rect takes left, top, right, bottom, so (10, 20, 110, 70) is stored as 20, 10, 70, 110 in
    // four 32-bit integers.
    EXPECT_EQ(stored[0], 20);
    EXPECT_EQ(stored[1], 10);
    EXPECT_EQ(stored[2], 70);
    EXPECT_EQ(stored[3], 110);

    // Writing left the position at the end, so reading has to start over from 0.
    stream->seek(0, 0);
    URect read;
    FObjectStreamArchive archive(stream, false);
    ASSERT_TRUE(read.readBinary(archive));
    EXPECT_EQ(Rect(read), Rect(rect));
    EXPECT_FALSE(read.readBinary(archive)); // the stream ended

    UPoint point(-3, 7);
    SharedRef<FMemoryStream> pointStream(new FMemoryStream);
    FObjectStreamArchive pointOut(pointStream, true);
    ASSERT_TRUE(point.writeBinary(pointOut));
    pointStream->seek(0, 0);
    UPoint back;
    FObjectStreamArchive pointIn(pointStream, false);
    ASSERT_TRUE(back.readBinary(pointIn));
    EXPECT_EQ(Point(back), Point(-3, 7));
}

TEST(GeometryObjectsStored, AttributesRestoreOnlyTheEdgesTheyHold)
{
    SharedRef<FAttributes> attributes(new FAttributes);
    URect rect(1, 2, 3, 4);
    ASSERT_TRUE(rect.storeAttributes(attributes));
    EXPECT_EQ(attributes->getInt64Value("B"), 4);

    SharedRef<FAttributes> partial(new FAttributes);
    partial->setInt64("L", 10);
    partial->setInt64("R", 30);
    // Left goes from 0 to 10 and right from 0 to 30, while top 5 and bottom 50 have no attribute
    // and stay.
    URect target(0, 5, 0, 50);
    ASSERT_TRUE(target.restoreAttributes(partial));
    EXPECT_EQ(Rect(target), Rect(10, 5, 30, 50));

    UPoint point(8, 9);
    SharedRef<FAttributes> pointAttributes(new FAttributes);
    point.storeAttributes(pointAttributes);
    UPoint other(0, 0);
    other.restoreAttributes(pointAttributes);
    EXPECT_EQ(Point(other), Point(8, 9));
}

TEST(GeometryObjectsStored, ObjectsCompareByIdentityAndTheirRectsByEdges)
{
    URect a(1, 2, 3, 4);
    URect b(1, 2, 3, 4);
    EXPECT_FALSE(a.isEqual(&b));
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_EQ(Rect(a), Rect(b));
}
