// The polygon: growing past its capacity, bounds that only widen, the
// rectangle outline, offsets, and the stored form with its refusals.

#include "ui/graphics/upolygon.h"

#include "../base/memorystream.h"
#include "../base/testarchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string pointsOf(const UPolygon& polygon)
{
    std::string out;
    for (std::int32_t i = 0; i < polygon.pointCount(); ++i)
    {
        const Point p = polygon.pointAt(i);
        out += (out.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    return out;
}

TEST(UPolygonTest, AddingPastTheCapacityGrowsTheBufferAndKeepsThePoints)
{
    UPolygon polygon;
    // Capacity counts coordinate values, two per point, so 48 holds 24 points. The 25th point
    // below adds room for 512 values: 48 + 512 = 560.
    EXPECT_EQ(polygon.getCapacity(), 48);
    for (std::int32_t i = 0; i < 24; ++i)
        polygon.addPoint(Point(i, 2 * i));
    EXPECT_EQ(polygon.getCapacity(), 48);
    polygon.addPoint(Point(100, 200));
    EXPECT_EQ(polygon.getCapacity(), 560);
    ASSERT_EQ(polygon.pointCount(), 25);
    for (std::int32_t i = 0; i < 24; ++i)
        EXPECT_EQ(polygon.pointAt(i), Point(i, 2 * i)) << i;
    EXPECT_EQ(polygon.pointAt(24), Point(100, 200));

    // A copy has the same capacity, points and bounds.
    const UPolygon copy(polygon);
    EXPECT_EQ(copy.getCapacity(), 560);
    EXPECT_EQ(pointsOf(copy), pointsOf(polygon));
    EXPECT_EQ(static_cast<const Rect&>(copy.getBounds()), Rect(0, 0, 100, 200));
}

TEST(UPolygonTest, TheBoundsOnlyWidenUntilTheyAreSet)
{
    UPolygon polygon;
    // The empty bounds are inverted so that the first point sets every side: for x = 10,
    // min(32000, 10) and max(-32000, 10) both give 10.
    EXPECT_EQ(static_cast<const Rect&>(polygon.getBounds()), Rect(32000, 32000, -32000, -32000));
    polygon.addPoint(Point(10, 20));
    EXPECT_EQ(static_cast<const Rect&>(polygon.getBounds()), Rect(10, 20, 10, 20));
    // Widens the bounds without storing a point.
    polygon.includePoint(Point(-5, 40));
    EXPECT_EQ(polygon.pointCount(), 1);
    EXPECT_EQ(static_cast<const Rect&>(polygon.getBounds()), Rect(-5, 20, 10, 40));
    // A restart, a clear and an offset keep what the bounds had.
    polygon.moveTo(Point(0, 0));
    EXPECT_EQ(pointsOf(polygon), "0,0");
    // Only the top moves, from 20 to 0, because the old sides -5, 10 and 40 already enclose (0,
    // 0).
    EXPECT_EQ(static_cast<const Rect&>(polygon.getBounds()), Rect(-5, 0, 10, 40));
    polygon.offset(Point(3, 4));
    EXPECT_EQ(pointsOf(polygon), "3,4");
    EXPECT_EQ(static_cast<const Rect&>(polygon.getBounds()), Rect(-5, 0, 10, 40));
    polygon.clear();
    EXPECT_EQ(polygon.pointCount(), 0);
    EXPECT_EQ(static_cast<const Rect&>(polygon.getBounds()), Rect(-5, 0, 10, 40));
    polygon.setBounds(Rect(1, 2, 3, 4));
    EXPECT_EQ(static_cast<const Rect&>(polygon.getBounds()), Rect(1, 2, 3, 4));
}

TEST(UPolygonTest, ARectangleIsAClosedOutlineOfFivePoints)
{
    UPolygon polygon;
    polygon.addPoint(Point(99, 99));
    // Replaces the point added before instead of appending. The corners use right and bottom as
    // given, 10 and 5, and the first corner is repeated to close the outline.
    polygon.setRect(Rect(0, 0, 10, 5));
    EXPECT_EQ(pointsOf(polygon), "0,0 10,0 10,5 0,5 0,0");
    polygon.offset(1, -1);
    EXPECT_EQ(pointsOf(polygon), "1,-1 11,-1 11,4 1,4 1,-1");
}

TEST(UPolygonTest, TheStoredFormReadsBackAndBadCountsOrCutStreamsAreRefused)
{
    UPolygon polygon;
    for (std::int32_t i = 0; i < 30; ++i)
        polygon.addPoint(Point(i, -i));
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        ASSERT_TRUE(polygon.writeBinary(writer));
    }
    {
        stream.seek(0, 0);
        // Made with a capacity argument of 4, too little for the 60 values that come, so reading
        // has to grow the buffer.
        UPolygon back(4);
        back.setBounds(Rect(7, 7, 8, 8));
        TestArchive reader(&stream, false);
        ASSERT_TRUE(back.readBinary(reader));
        EXPECT_EQ(pointsOf(back), pointsOf(polygon));
        EXPECT_GE(back.getCapacity(), 60);
        // Reading does not touch the bounds.
        EXPECT_EQ(static_cast<const Rect&>(back.getBounds()), Rect(7, 7, 8, 8));
    }
    // Builds a stream that holds a count and no values.
    auto int32Bytes = [](std::int32_t value)
    {
        MemoryStream into;
        EXPECT_TRUE(into.writeInt32(value));
        return into.bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The stored count is of values, two per point, so it must be even. Of the bad counts, -2 is
    // even but negative, 1 is positive but odd, and the last is two above the limit.
    const Case cases[] = {
        {"cut in the count", std::vector<std::uint8_t>(stream.bytes.begin(), stream.bytes.begin() + 3)},
        {"cut in the values", std::vector<std::uint8_t>(stream.bytes.begin(), stream.bytes.end() - 1)},
        {"negative count", int32Bytes(-2)},
        {"odd count", int32Bytes(1)},
        {"huge count", int32Bytes(UPolygon::kMaxStoredValues + 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryStream bad(c.bytes);
        UPolygon kept;
        kept.addPoint(Point(1, 2));
        TestArchive reader(&bad, false);
        EXPECT_FALSE(kept.readBinary(reader));
        // A refused read must leave the object alone. The stream cut in its values announces 60 of
        // them, more than fit here, yet the capacity stays at 48, so the polygon must not show a
        // grown buffer after a failure.
        EXPECT_EQ(pointsOf(kept), "1,2");
        EXPECT_EQ(kept.getCapacity(), 48);
    }
}
} // namespace
