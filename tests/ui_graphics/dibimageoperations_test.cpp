#include "ui/graphics/dibimageoperations.h"

#include "ui/graphics/udibitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::uint32_t& at(UDIBitmap& bitmap, std::int32_t x, std::int32_t y)
{
    return reinterpret_cast<std::uint32_t*>(bitmap.getRow(y))[x];
}

// A 32-bit bitmap whose pixel at (x, y) holds 10 * y + x + 1.
UDIBitmap numbered(std::int32_t width, std::int32_t height)
{
    UDIBitmap bitmap(Point(width, height), 32, nullptr);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            at(bitmap, x, y) = static_cast<std::uint32_t>(10 * y + x + 1);
    return bitmap;
}

std::vector<std::vector<std::uint32_t>> grid(UDIBitmap& bitmap)
{
    std::vector<std::vector<std::uint32_t>> rows;
    for (std::int32_t y = 0; y < bitmap.getHeight(); ++y)
    {
        rows.emplace_back();
        for (std::int32_t x = 0; x < bitmap.getWidth(); ++x)
            rows.back().push_back(at(bitmap, x, y));
    }
    return rows;
}

using Grid = std::vector<std::vector<std::uint32_t>>;
} // namespace

TEST(DibImageOperationsTest, TurnsAndMirrors)
{
    struct Case
    {
        const char* name;
        void (*operation)(UDIBitmap&, UDIBitmap&);
        bool swapsSides;
        Grid expected;
    };
    // The source is 3 wide and 2 high: 1 2 3 / 11 12 13.
    const Case cases[] = {
        {"left", rotateQuarterLeft, true, {{3, 13}, {2, 12}, {1, 11}}},
        {"right", rotateQuarterRight, true, {{11, 1}, {12, 2}, {13, 3}}},
        {"half", rotateHalf, false, {{13, 12, 11}, {3, 2, 1}}},
        {"mirror", mirrorInto, false, {{3, 2, 1}, {13, 12, 11}}},
        {"flip", flipInto, false, {{11, 12, 13}, {1, 2, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UDIBitmap source = numbered(3, 2);
        UDIBitmap destination(c.swapsSides ? Point(2, 3) : Point(3, 2), 32, nullptr);
        c.operation(destination, source);
        EXPECT_EQ(grid(destination), c.expected);
    }
    // A destination too small is left alone.
    UDIBitmap source = numbered(3, 2);
    UDIBitmap small(Point(3, 2), 32, nullptr);
    rotateQuarterLeft(small, source);
    EXPECT_EQ(grid(small), (Grid{{0, 0, 0}, {0, 0, 0}}));
}

TEST(DibImageOperationsTest, FlipInPlace)
{
    UDIBitmap bitmap = numbered(3, 3);
    flipInPlace(bitmap, true, true);
    EXPECT_EQ(grid(bitmap), (Grid{{23, 22, 21}, {13, 12, 11}, {3, 2, 1}}));
}

TEST(DibImageOperationsTest, RotateByZeroCopiesCentred)
{
    UDIBitmap source = numbered(2, 2);
    UDIBitmap destination(Point(4, 4), 32, nullptr);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            at(destination, x, y) = 99;
    rotateByAngle(destination, source, 0.0f);
    EXPECT_EQ(grid(destination),
              (Grid{{99, 99, 99, 99}, {99, 1, 2, 99}, {99, 11, 12, 99}, {99, 99, 99, 99}}));
    // Half a turn about the centre.
    UDIBitmap square = numbered(3, 3);
    UDIBitmap turned(Point(3, 3), 32, nullptr);
    rotateByAngle(turned, square, 3.14159265f);
    EXPECT_EQ(grid(turned), (Grid{{23, 22, 21}, {13, 12, 11}, {3, 2, 1}}));
}

TEST(DibImageOperationsTest, OpaqueBounds)
{
    UDIBitmap bitmap(Point(6, 5), 32, nullptr);
    for (std::int32_t y = 1; y < 4; ++y)
        at(bitmap, 3, y) = 0xFF000000;
    at(bitmap, 1, 2) = 0x40000000; // below the threshold of 255 / 2
    Rect rect(0, 0, 100, 100);
    findOpaqueBounds(bitmap, rect, 2.0f);
    EXPECT_EQ(rect, Rect(3, 1, 4, 4));
    Rect none(0, 0, 2, 1);
    findOpaqueBounds(bitmap, none, 1.0f);
    EXPECT_EQ(none, Rect(0, 0, 2, 1));
}

TEST(DibImageOperationsTest, ColouriseKeepsLuminance)
{
    struct Case
    {
        std::uint32_t tint;
        std::int32_t amount;
        std::uint32_t pixel; // 0xAARRGGBB
        std::uint32_t result;
    };
    const Case cases[] = {
        {0xFF0000, 100, 0xFF1EC80A, 0xFFFF2E2E}, // the red excess moves into green and blue
        {0xFF0000, 100, 0xFF000000, 0xFF000001}, // black stays black; blue 0 becomes 1
        {0xFF0000, 100, 0x80FFFFFF, 0x80FFFFFF}, // white stays white, alpha kept
        {0xFF0000, 0, 0xFF1EC800, 0xFF1EC801},   // amount 0: no change but the blue rule
        {0xFF0000, 101, 0xFF1EC80A, 0xFF1EC80A}, // 101 wraps to 0
        // A black tint has no hue: the pixel turns to the grey of its luminance.
        {0x000000, 100, 0xFF1EC80A, 0xFF777777},
    };
    for (const Case& c : cases)
    {
        UDIBitmap bitmap(Point(1, 1), 32, nullptr);
        at(bitmap, 0, 0) = c.pixel;
        colourise(bitmap, RgbColor::fromPacked(c.tint), c.amount);
        EXPECT_EQ(at(bitmap, 0, 0), c.result) << std::hex << c.pixel << " to " << c.tint;
    }
}

TEST(DibImageOperationsTest, ResamplingKeepsFlatColoursAndAspect)
{
    UDIBitmap source(Point(8, 4), 32, nullptr);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 8; ++x)
            at(source, x, y) = 0xFF336699;
    // Half the width, but the height keeps the aspect: two rows centred.
    UDIBitmap destination(Point(4, 4), 32, nullptr);
    scaleInto(destination, source, false, nullptr);
    EXPECT_EQ(grid(destination), (Grid{{0, 0, 0, 0},
                                       {0xFF336699, 0xFF336699, 0xFF336699, 0xFF336699},
                                       {0xFF336699, 0xFF336699, 0xFF336699, 0xFF336699},
                                       {0, 0, 0, 0}}));

    // One destination pixel samples the middle instead of dividing by zero.
    UDIBitmap ramp(Point(3, 1), 24, nullptr);
    for (std::int32_t x = 0; x < 3; ++x)
        ramp.getRow(0)[3 * x] = static_cast<std::uint8_t>(100 * x);
    UDIBitmap single(Point(1, 1), 24, nullptr);
    resampleInto(single, nullptr, ramp);
    EXPECT_EQ(single.getRow(0)[0], 100);

    // Stepwise halving ends on the same flat colour.
    UDIBitmap big(Point(16, 16), 32, nullptr);
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x)
            at(big, x, y) = 0xFF204060;
    UDIBitmap small(Point(3, 3), 32, nullptr);
    scaleInto(small, big, true, nullptr);
    EXPECT_EQ(at(small, 1, 1), 0xFF204060u);
    EXPECT_EQ(at(small, 2, 2), 0xFF204060u);
}
