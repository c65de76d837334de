/*
 * Checks that pens and brushes keep their values through copying, assignment, binary storage and
 * attributes, and that brushes share a pattern bitmap by reference counting. The binary tests
 * write into a memory stream, compare the exact bytes, rewind and read into a fresh object. One
 * brush test repeats that read with two format versions, which the derived archive supplies. A
 * static counter of destroyed bitmaps makes a lost or surplus reference visible.
 */
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/upen.h"

#include "../base/memorystream.h"
#include "../base/testarchive.h"
#include "files/fattributes.h"

#include <gtest/gtest.h>

namespace
{
// An archive that reports a chosen format version to the object it reads.
class VersionedArchive : public TestArchive
{
public:
    VersionedArchive(FStream* stream, std::int16_t storedVersion) : TestArchive(stream, false)
    {
        // Set after the base constructor has run, so this value is the one that readBinary sees.
        version = storedVersion;
    }
};

struct PatternBitmap : UBitmap
{
    ~PatternBitmap() override { ++destroyed; }
    static inline int destroyed = 0;
};
} // namespace

TEST(UPenTest, DefaultsAndBinaryForm)
{
    UPen pen;
    EXPECT_EQ(pen.color, UColor::standard(UColor::kBlack));
    EXPECT_EQ(pen.width, 1);
    pen.color = UColor::fromPacked(0x010203);
    pen.mode = UPen::kNotXor;
    pen.style = 1;
    pen.width = 3;
    pen.alpha = 0.5f;
    pen.antialias = true;
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        EXPECT_TRUE(pen.writeBinary(writer));
    }
    // Colour 0x010203 is stored as three 16-bit values, 0x0100, 0x0300 and 0x0200, low byte first,
    // so the component order is first, third, second. Mode and style take two bytes each, width
    // four, alpha 0.5 four (0x3F000000) and antialias two: 20 bytes.
    EXPECT_EQ(stream.hex(), "00 01 00 03 00 02 02 00 01 00 03 00 00 00 00 00 00 3F 01 00");
    stream.seek(0, 0);
    UPen back;
    TestArchive reader(&stream, false);
    EXPECT_TRUE(back.readBinary(reader));
    EXPECT_EQ(back.color, pen.color);
    EXPECT_EQ(back.mode, pen.mode);
    EXPECT_EQ(back.style, pen.style);
    EXPECT_EQ(back.width, pen.width);
    EXPECT_EQ(back.alpha, pen.alpha);
    EXPECT_TRUE(back.antialias);
}

TEST(UBrushTest, CopyStartsOpaqueButAssignmentKeepsEverything)
{
    UBrush brush(UColor::fromPacked(0x336699));
    brush.alpha = 0.5f;
    brush.antialias = true;
    brush.mode = 3;

    std::unique_ptr<UBrush> clone(static_cast<UBrush*>(brush.clone()));
    EXPECT_EQ(clone->alpha, 1.0f);
    EXPECT_FALSE(clone->antialias);
    EXPECT_EQ(clone->mode, 3);
    EXPECT_NE(*clone, brush);

    UBrush assigned;
    assigned = brush;
    EXPECT_EQ(assigned.alpha, 0.5f);
    EXPECT_TRUE(assigned.antialias);
    EXPECT_EQ(assigned, brush);
}

TEST(UBrushTest, PatternBitmapIsCountedOnce)
{
    PatternBitmap::destroyed = 0;
    auto* bitmap = new PatternBitmap;
    {
        UBrush brush(bitmap);
        bitmap->release(); // the brush holds the only reference now
        EXPECT_EQ(brush.getColor(), UColor::standard(UColor::kBlack));
        // Self-assignment and assignment from a brush on the same bitmap keep it.
        UBrush& same = brush;
        // The brush owns the last reference here, so an assignment that released the old bitmap
        // before taking the new one would destroy it.
        brush = same;
        UBrush other(brush);
        brush = other;
        EXPECT_EQ(PatternBitmap::destroyed, 0);
        EXPECT_EQ(brush.getPatternBitmap(), bitmap);
        other.setPatternBitmap(nullptr);
        EXPECT_EQ(PatternBitmap::destroyed, 0);
    }
    EXPECT_EQ(PatternBitmap::destroyed, 1);
}

TEST(UBrushTest, AntialiasIsReadFromVersionTwoOn)
{
    UBrush brush(UColor::fromPacked(0x102030));
    brush.alpha = 0.25f;
    brush.antialias = true;
    brush.pattern = 7;
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        EXPECT_TRUE(brush.writeBinary(writer));
    }
    EXPECT_EQ(stream.hex(), "00 10 00 30 00 20 00 00 07 00 00 00 80 3E 01 00");

    for (std::int16_t version : {1, 2})
    {
        SCOPED_TRACE(version);
        stream.seek(0, 0);
        UBrush back;
        // Preset to true, so the false expected for version 1 proves that reading clears the flag
        // when the format has none.
        back.antialias = true;
        VersionedArchive reader(&stream, version);
        EXPECT_TRUE(back.readBinary(reader));
        EXPECT_EQ(back.antialias, version >= 2);
        EXPECT_EQ(back.alpha, 0.25f);
        EXPECT_EQ(back.pattern, 7);
        // Version 1 ends after colour (6 bytes), mode (2), pattern (2) and alpha (4), 14 in all;
        // version 2 adds two bytes of antialias.
        EXPECT_EQ(stream.tell(), version >= 2 ? 16 : 14);
    }
}

TEST(UBrushTest, AttributesRoundTripAndKeepAbsentKeys)
{
    UBrush brush(UColor::fromPacked(0xAABBCC));
    brush.alpha = 0.75f;
    brush.antialias = true;
    brush.mode = 2;
    FAttributes attributes;
    EXPECT_TRUE(brush.storeAttributes(&attributes));
    UBrush back;
    EXPECT_TRUE(back.restoreAttributes(&attributes));
    EXPECT_EQ(back, brush);

    FAttributes partial;
    partial.setString("Alpha", ConstString(u"0.5"), true);
    // A stored -1 counts as false, so the flag that was true beforehand must change.
    partial.setInt64("Antialias", -1);
    UBrush other;
    other.alpha = 0.1f;
    other.antialias = true;
    EXPECT_TRUE(other.restoreAttributes(&partial));
    EXPECT_EQ(other.alpha, 0.5f);
    EXPECT_FALSE(other.antialias);
    EXPECT_EQ(other.getColor(), UColor::standard(UColor::kWhite));

    FAttributes empty;
    UBrush kept;
    kept.alpha = 0.3f;
    EXPECT_TRUE(kept.restoreAttributes(&empty));
    EXPECT_EQ(kept.alpha, 0.3f);
}
