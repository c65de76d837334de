/*
 * Draws on small canvases and checks single pixels, which pins down the edge rules of lines,
 * rectangles, arcs, polygons and pattern fills. A test sets pen, brush or clip on the device,
 * draws, and reads the result as rows of characters, as a list of inked points or as the colour of
 * one point. One test watches the handles selected in the device context to see when GDI objects
 * are replaced, and another catches the text position through a device with fixed metrics. The pie
 * outline is a class-wide switch, so the test that turns it on also turns it off.
 */
#include "ui/graphics/uphysicaldrawdevice.h"

#include "canvas.h"
#include "platform/win32.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/upolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr std::int32_t kRedIndex = 12;

// The x range of ink on a row, as "first-last", or "" without ink.
std::string inkSpan(const Canvas& canvas, std::int32_t y, COLORREF ink = kBlack)
{
    // -1 marks that no ink has been found yet. Gaps do not show in the result: ink at 3 and 10
    // alone also gives "3-10".
    std::int32_t first = -1, last = -1;
    for (std::int32_t x = 0; x < canvas.width; ++x)
        if (canvas.at(x, y) == ink)
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return first < 0 ? "" : std::to_string(first) + "-" + std::to_string(last);
}
} // namespace

TEST(UPhysicalDrawDeviceTest, StraightLinesKeepBothEndsAtWidthOne)
{
    struct Case
    {
        Point from, to;
        std::int32_t width;
        std::int32_t row;
        const char* span;
    };
    const Case cases[] = {
        {{10, 5}, {3, 5}, 1, 5, "3-10"},
        {{3, 5}, {10, 5}, 1, 5, "3-10"},
        // Wider pens keep the platform's rule: the last pixel stays out.
        {{3, 5}, {10, 5}, 2, 5, "3-9"},
        {{4, 4}, {4, 4}, 1, 4, "4-4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.span);
        Canvas canvas(16, 12);
        UPen pen;
        pen.width = c.width;
        canvas.device->setPen(pen);
        canvas.device->moveTo(c.from);
        canvas.device->lineTo(c.to);
        EXPECT_EQ(inkSpan(canvas, c.row), c.span);
        EXPECT_EQ(canvas.device->getPosition(), c.to);
    }
}

TEST(UPhysicalDrawDeviceTest, FarEndsOfStraightLinesAreClamped)
{
    Canvas canvas(8, 40);
    UOffscreen& device = *canvas.device;
    device.setClipRect(Rect(0, 0, 8, 20));
    device.moveTo(Point(3, 5));
    // The clip ends at 20, so row 19 is the last one inked however far the line goes. The second
    // line comes in from the far left and inks columns 0 to 5, its end included.
    device.lineTo(Point(3, 2000000000));
    device.moveTo(Point(-2000000000, 7));
    device.lineTo(Point(5, 7));
    std::vector<std::string> rows = canvas.rows();
    EXPECT_EQ(rows[4], "........");
    EXPECT_EQ(rows[5], "...#....");
    EXPECT_EQ(rows[7], "######..");
    EXPECT_EQ(rows[19], "...#....");
    EXPECT_EQ(rows[20], "........");
    EXPECT_EQ(device.getPosition(), Point(5, 7));
}

TEST(UPhysicalDrawDeviceTest, DottedLinesSetEverySecondPixel)
{
    struct Case
    {
        Point from, to;
        std::vector<Point> dots;
    };
    // Dots advance by two pixels from the start of the line. From x = -3 they fall on -3, -1, 1
    // and 3, of which 1 and 3 are on the canvas; counting from the canvas edge instead would start
    // at 0.
    const Case cases[] = {
        // Row by row, as inked() lists them.
        {{0, 10}, {10, 0}, {{10, 0}, {8, 2}, {6, 4}, {4, 6}, {2, 8}, {0, 10}}},
        {{1, 3}, {6, 3}, {{1, 3}, {3, 3}, {5, 3}}},
        // A negative start keeps the parity of the dots.
        {{-3, 2}, {4, 2}, {{1, 2}, {3, 2}}},
        {{5, -2}, {5, 3}, {{5, 0}, {5, 2}}},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(12, 12);
        UPen pen;
        pen.style = 1;
        canvas.device->setPen(pen);
        canvas.device->moveTo(c.from);
        canvas.device->lineTo(c.to);
        EXPECT_EQ(canvas.inked(), c.dots) << c.from.x << "," << c.from.y;
    }
}

TEST(UPhysicalDrawDeviceTest, EmptyClipDrawsNothingButMovesThePosition)
{
    Canvas canvas(10, 10);
    // Left 10 lies beyond right 5. The device stores left as 5, which makes an empty clip of zero
    // width instead of an inverted one.
    canvas.device->setClipRect(Rect(10, 10, 5, 20));
    Rect clip;
    canvas.device->getClipRect(clip);
    EXPECT_EQ(clip, Rect(5, 10, 5, 20));
    canvas.device->moveTo(Point(1, 1));
    canvas.device->lineTo(Point(8, 1));
    canvas.device->setBrushColor(0);
    canvas.device->fillRect(Rect(0, 0, 10, 10));
    EXPECT_TRUE(canvas.inked().empty());
    EXPECT_EQ(canvas.device->getPosition(), Point(8, 1));
}

TEST(UPhysicalDrawDeviceTest, RectanglesAndClip)
{
    Canvas canvas(8, 6);
    UOffscreen& device = *canvas.device;
    device.frameRect(Rect(1, 1, 6, 5));
    EXPECT_EQ(canvas.rows(), (std::vector<std::string>{"........", ".#####..", ".#...#..", ".#...#..",
                                                       ".#####..", "........"}));
    device.setBrushColor(kRedIndex);
    // Only columns 2 and 3 of rows 0 to 2 can change. In row 2 they turn red between the frame's
    // sides at 1 and 5, and row 3 stays as it was.
    device.setClipRect(Rect(2, 0, 4, 3));
    device.fillRect(Rect(0, 0, 8, 6));
    // '?' is the black frame.
    EXPECT_EQ(canvas.row(2, kRed), ".?##.?..");
    EXPECT_EQ(canvas.row(3, kRed), ".?...?..");
    device.setClipRect(UPhysicalDrawDevice::kUnclipped);
    device.invertRect(Rect(0, 5, 2, 6));
    EXPECT_EQ(canvas.row(5), "##......");
    // Erasing fills white and leaves the brush alone.
    device.eraseRect(Rect(0, 0, 8, 6));
    EXPECT_TRUE(canvas.inked().empty());
    EXPECT_EQ(device.getBrush().getColor(), UColor::standard(kRedIndex));
}

TEST(UPhysicalDrawDeviceTest, ArcOfAQuarterIsTheLowerRightOne)
{
    Canvas canvas(21, 21);
    // The centre is (10, 10) and y grows downwards, so angles from 0 to a quarter turn lie right
    // of and below it. The bound of 9 leaves one pixel for rounding.
    canvas.device->frameArc(Rect(0, 0, 21, 21), 0.0f, static_cast<float>(M_PI / 2));
    const std::vector<Point> inked = canvas.inked();
    ASSERT_FALSE(inked.empty());
    for (const Point& p : inked)
    {
        EXPECT_GE(p.x, 9);
        EXPECT_GE(p.y, 9);
    }
    Canvas none(21, 21);
    // An end angle below the start draws nothing; it does not wrap round the circle.
    none.device->frameArc(Rect(0, 0, 21, 21), 1.0f, 0.0f);
    EXPECT_TRUE(none.inked().empty());
}

TEST(UPhysicalDrawDeviceTest, PieIsOutlinedInTheBrushColourUnlessAsked)
{
    Canvas canvas(21, 21);
    canvas.device->setBrushColor(kRedIndex);
    canvas.device->fillArc(Rect(0, 0, 21, 21), 0.0f, static_cast<float>(M_PI));
    EXPECT_TRUE(canvas.inked(kBlack).empty());
    EXPECT_FALSE(canvas.inked(kRed).empty());
    // The device's own pen is back.
    EXPECT_EQ(canvas.device->getPen().color, UColor::standard(0));

    // The first fill left no black, so black after the second can come only from the pen outline.
    UPhysicalDrawDevice::setPieOutline(true);
    canvas.device->fillArc(Rect(0, 0, 21, 21), 0.0f, static_cast<float>(M_PI));
    UPhysicalDrawDevice::setPieOutline(false);
    EXPECT_FALSE(canvas.inked(kBlack).empty());
}

TEST(UPhysicalDrawDeviceTest, PolygonsAndSegments)
{
    Canvas canvas(8, 8);
    UPolygon triangle;
    triangle.addPoint(Point(1, 1));
    triangle.addPoint(Point(6, 1));
    triangle.addPoint(Point(1, 6));
    canvas.device->setBrushColor(kRedIndex);
    canvas.device->fillPolygon(triangle);
    EXPECT_TRUE(canvas.inked(kBlack).empty()); // no outline
    EXPECT_EQ(canvas.at(2, 2), kRed);
    canvas.device->framePolygon(triangle);
    EXPECT_EQ(canvas.at(1, 1), kBlack);
    EXPECT_EQ(canvas.at(2, 2), kRed); // not filled again

    Canvas segments(8, 8);
    // Four values make a segment, here (0, 0) to (4, 0) and (0, 2) to (0, 6), and the count passed
    // is of values. Each segment leaves out its end pixel, unlike lineTo with a pen of width one.
    std::int32_t coordinates[] = {0, 0, 4, 0, 0, 2, 0, 6};
    segments.device->drawLineSegments(coordinates, 8);
    EXPECT_EQ(segments.row(0), "####....");
    EXPECT_EQ(segments.at(0, 5), kBlack);
    EXPECT_NE(segments.at(0, 6), kBlack);
}

TEST(UPhysicalDrawDeviceTest, GdiObjectsAreMadeOnlyOnChange)
{
    Canvas canvas(4, 4);
    UOffscreen& device = *canvas.device;
    HDC dc = device.getDC();
    // Equal handles show that an object was reused. The originals are kept for the last check,
    // that restoreGdiObjects selects them again.
    const HGDIOBJ initialBrush = GetCurrentObject(dc, OBJ_BRUSH);
    const HGDIOBJ initialPen = GetCurrentObject(dc, OBJ_PEN);

    device.setBrushColor(kRedIndex);
    device.fillRect(Rect(0, 0, 2, 2));
    const HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    EXPECT_NE(brush, initialBrush);
    device.fillRect(Rect(2, 2, 4, 4));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    device.setPenColor(kRedIndex);
    device.lineTo(Point(3, 0));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    device.lineTo(Point(0, 0));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    device.setBrushColor(0);
    device.fillRect(Rect(0, 0, 1, 1));
    EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), brush);
    // The previous created brush is gone: one created brush at a time.
    EXPECT_EQ(GetObjectType(brush), 0u);

    // resetState makes the next select re-make the objects.
    device.resetState();
    device.fillRect(Rect(0, 0, 1, 1));
    // The reset also puts the brush back to white, although index 0 was set before.
    EXPECT_EQ(device.getBrush().getColor(), UColor::standard(UColor::kWhite));

    device.restoreGdiObjects();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), initialBrush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), initialPen);
}

TEST(UPhysicalDrawDeviceTest, PatternBrushTilesFromTheRectangle)
{
    auto* pattern = new UBitmap(Point(2, 1));
    {
        UOffscreen painter(pattern, nullptr);
        PatBlt(painter.getDC(), 0, 0, 2, 1, WHITENESS);
        SetPixel(painter.getDC(), 0, 0, kBlack);
    }
    Canvas canvas(7, 2);
    UBrush brush(pattern);
    pattern->release();
    canvas.device->setBrush(brush);
    // The tile is black then white and starts at the rectangle's left edge, so columns 1, 3 and 5
    // are black. Tiled from the canvas origin, it would blacken 2 and 4.
    canvas.device->fillRect(Rect(1, 0, 6, 2));
    EXPECT_EQ(canvas.row(0), ".#.#.#.");
    EXPECT_EQ(canvas.row(1), ".#.#.#.");

    // A plain colour drops the pattern (and its reference).
    canvas.device->setBrushColor(kRedIndex);
    EXPECT_EQ(canvas.device->getBrush().getPatternBitmap(), nullptr);
    canvas.device->fillRect(Rect(0, 0, 7, 2));
    EXPECT_EQ(canvas.row(0, kRed), "#######");
}

TEST(UPhysicalDrawDeviceTest, StringAlignmentInRectangles)
{
    // Fixed metrics: every text 10 wide, ascent 8, descent 2.
    struct Measured : UPhysicalDrawDevice
    {
        std::int32_t getStringWidth(const char16_t*) override { return 10; }
        void getFontMetrics(UFontMetrics& out) override { out = UFontMetrics{10, 8, 2, 0}; }
        void drawString(const char16_t*, const Point& p) override { drawnAt = p; }
        Point drawnAt{-1, -1};
    };
    struct Case
    {
        std::int32_t align;
        Point at;
    };
    // The low digit places the text across (0 centred, 1 left, 2 right) and the high digit down (0
    // and 3 centred, 1 top, 2 bottom), with a margin of 3 at the sides. For 0x12 this gives x = 86
    // and y = 26, for 0x00 x = 45 and y = 43.
    const Case cases[] = {
        {0x12, {100 - 10 - 3 - 1, 20 + 8 - 2}},
        {0x00, {0 + (100 - 10) / 2, 20 + 8 + (40 - 8 - 2) / 2}},
        // 0x30 is neither top nor bottom: centred.
        {0x31, {0 + 3, 20 + 8 + (40 - 8 - 2) / 2}},
        {0x21, {3, 60}},
    };
    for (const Case& c : cases)
    {
        Measured device;
        device.drawStringInRect(u"x", Rect(0, 20, 100, 60), c.align, 3);
        EXPECT_EQ(device.drawnAt, c.at) << c.align;
    }
    Measured device;
    // No text means no drawString call, so the position stays at its initial (-1, -1).
    device.drawStringInRect(nullptr, Rect(0, 0, 10, 10), 0, 0);
    EXPECT_EQ(device.drawnAt, Point(-1, -1));
}
