#include "ui/graphics/ugdiplusbatch.h"

#include "base/updatehandler.h"
#include "canvas.h"
#include "platform/win32.h"
#include "testview.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ugdipluspath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// A 40 by 40 white canvas shown on a test view, with the renderer running.
struct GdiPlusFixture : ::testing::Test
{
    GdiPlusFixture()
    {
        UGdiPlusPath::startRenderer();
        view.setDevice(canvas.device);
    }
    ~GdiPlusFixture() override { view.setDevice(nullptr); }

    // How far a pixel moved from white toward ink: 0 untouched, 255 inked
    // (the darkest channel).
    int coverageAt(std::int32_t x, std::int32_t y) const
    {
        const COLORREF c = canvas.at(x, y);
        return 255 - std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
    }

    Canvas canvas{40, 40};
    TestView view;
};

struct Range
{
    int low, high;
};
} // namespace

TEST(UGdiPlusPathTest, WithoutAScopeNothingIsTakenAndTheDeviceDrawsWithGdi)
{
    UGdiPlusPath& service = UGdiPlusPath::instance();
    EXPECT_FALSE(service.addLine(0, 0, 5, 5));
    EXPECT_FALSE(service.moveTo(1, 1));
    EXPECT_FALSE(service.addRect(Rect(0, 0, 2, 2)));

    Canvas canvas(10, 10);
    canvas.device->setPenColor(UColor::kBlack);
    canvas.device->moveTo(Point(0, 0));
    canvas.device->lineTo(Point(9, 9));
    // GDI's line: whole black pixels on the diagonal (the last left out),
    // nothing in between.
    for (std::int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(canvas.at(i, i), RGB(0, 0, 0)) << i;
    EXPECT_EQ(canvas.at(1, 0), RGB(255, 255, 255));
}

using UGdiPlusBatchTest = GdiPlusFixture;

// Lines drawn through a port inside a scope, by the coverage their pixels
// get: full on the line, partial at anti-aliased edges, none off it.
TEST_F(UGdiPlusBatchTest, LinesAreAntiAliasedByCoverage)
{
    struct Case
    {
        const char* what;
        Point from, to;
        std::int32_t width;
        Point probe;
        Range coverage;
    } cases[] = {
        {"on a horizontal line", {5, 10}, {30, 10}, 1, {15, 10}, {250, 255}},
        {"beside a horizontal line", {5, 10}, {30, 10}, 1, {15, 11}, {0, 0}},
        {"past the flat end", {5, 10}, {30, 10}, 1, {32, 10}, {0, 0}},
        {"at the end point, half covered", {5, 10}, {30, 10}, 1, {30, 10}, {100, 160}},
        {"on a diagonal", {5, 5}, {35, 35}, 1, {20, 20}, {250, 255}},
        {"beside a diagonal, partly covered", {5, 5}, {35, 35}, 1, {21, 20}, {1, 254}},
        {"inside a wide line", {5, 20}, {35, 20}, 5, {20, 22}, {250, 255}},
        {"just outside a wide line", {5, 20}, {35, 20}, 5, {20, 24}, {0, 0}},
        {"at the edge of a line between pixels", {5, 5}, {35, 6}, 1, {20, 5}, {1, 254}},
    };
    for (const Case& c : cases)
    {
        PatBlt(canvas.device->getDC(), 0, 0, 40, 40, WHITENESS);
        {
            UDrawPort port(&view);
            UGdiPlusBatch batch(port);
            UPen pen(UColor::kBlack);
            pen.width = c.width;
            port.setPen(pen);
            port.moveTo(c.from);
            port.lineTo(c.to);
        }
        const int coverage = coverageAt(c.probe.x, c.probe.y);
        EXPECT_GE(coverage, c.coverage.low) << c.what;
        EXPECT_LE(coverage, c.coverage.high) << c.what;
    }
}

// The diagonal that GDI draws in whole pixels comes out with grey edges.
TEST_F(UGdiPlusBatchTest, ADiagonalGetsPartlyCoveredPixels)
{
    {
        UDrawPort port(&view);
        UGdiPlusBatch batch(port);
        port.setPenColor(UColor::kBlack);
        port.moveTo(Point(2, 3));
        port.lineTo(Point(37, 20));
    }
    int partial = 0;
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 40; ++x)
        {
            const int c = coverageAt(x, y);
            partial += c > 0 && c < 255;
        }
    EXPECT_GT(partial, 20);
}

// What the pen and brush are when the scope closes applies to everything
// it collected, with their alpha; the target's clip bounds it all.
TEST_F(UGdiPlusBatchTest, PenBrushAndClipAtTheCloseApply)
{
    {
        UDrawPort port(&view);
        UGdiPlusBatch batch(port);
        port.setPenColor(UColor::kBlack);
        port.moveTo(Point(0, 5));
        port.lineTo(Point(39, 5));
        port.setBrushColor(UColor::kBlack);
        port.fillRect(Rect(0, 10, 40, 20));
        port.fillRect(Rect(0, 25, 40, 35));

        UPen red(RgbColor(0xFF00, 0, 0));
        port.setPen(red);
        UBrush half(RgbColor(0, 0, 0xFF00));
        half.alpha = 0.5f;
        port.setBrush(half);
        port.setClipRect(Rect(0, 0, 30, 40));
    }
    EXPECT_EQ(canvas.at(10, 5), RGB(255, 0, 0));
    // Half of blue over white.
    const COLORREF blended = canvas.at(10, 15);
    EXPECT_NEAR(GetRValue(blended), 128, 2);
    EXPECT_NEAR(GetGValue(blended), 128, 2);
    EXPECT_EQ(GetBValue(blended), 255);
    EXPECT_EQ(canvas.at(10, 30), blended);
    // Right of the clip nothing is drawn.
    EXPECT_EQ(canvas.at(35, 5), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(35, 15), RGB(255, 255, 255));
}

// Two scopes one inside the other: primitives go to the inner one and are
// drawn when it closes; after that they go to the outer one.
TEST_F(UGdiPlusBatchTest, NestedScopesRenderInTurn)
{
    UDrawPort port(&view);
    port.setPenColor(UColor::kBlack);
    port.setBrushColor(UColor::kBlack);
    {
        UGdiPlusBatch outer(port);
        {
            UGdiPlusBatch inner(port);
            port.fillRect(Rect(0, 0, 10, 10));
            EXPECT_EQ(canvas.at(5, 5), RGB(255, 255, 255));
        }
        EXPECT_EQ(canvas.at(5, 5), RGB(0, 0, 0));
        port.fillRect(Rect(20, 20, 30, 30));
        EXPECT_EQ(canvas.at(25, 25), RGB(255, 255, 255));
    }
    EXPECT_EQ(canvas.at(25, 25), RGB(0, 0, 0));
    // With no scope left the device draws at once again.
    port.fillRect(Rect(30, 0, 35, 5));
    EXPECT_EQ(canvas.at(32, 2), RGB(0, 0, 0));
}

// A new figure starts at every moveTo, so figures are not joined across it.
TEST_F(UGdiPlusBatchTest, MoveToStartsANewFigure)
{
    {
        UDrawPort port(&view);
        UGdiPlusBatch batch(port);
        UPen wide(UColor::kBlack);
        wide.width = 6;
        port.setPen(wide);
        port.moveTo(Point(5, 10));
        port.lineTo(Point(15, 10));
        port.moveTo(Point(25, 10));
        port.lineTo(Point(35, 10));
    }
    // Between the figures nothing joins them.
    EXPECT_EQ(coverageAt(20, 10), 0);
    EXPECT_GE(coverageAt(10, 10), 250);
    EXPECT_GE(coverageAt(30, 10), 250);
}

TEST_F(UGdiPlusBatchTest, TheGraphicsObjectGoesWithItsDevice)
{
    UpdateHandler::instance();
    UGdiPlusPath& service = UGdiPlusPath::instance();
    {
        Canvas other(10, 10);
        TestView otherView;
        otherView.setDevice(other.device);
        {
            UDrawPort port(&otherView);
            UGdiPlusBatch batch(port);
            port.setBrushColor(UColor::kBlack);
            port.fillRect(Rect(0, 0, 4, 4));
        }
        EXPECT_TRUE(service.hasGraphics());
        EXPECT_EQ(other.at(1, 1), RGB(0, 0, 0));
        otherView.setDevice(nullptr);
    }
    EXPECT_FALSE(service.hasGraphics());
    // The next scope, on another device, makes a new one and draws.
    {
        UDrawPort port(&view);
        UGdiPlusBatch batch(port);
        port.setBrushColor(UColor::kBlack);
        port.fillRect(Rect(0, 0, 4, 4));
    }
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 0, 0));
}

// A picture of anti-aliased drawing, written as "gdiplus_drawing.png" into
// the test's working folder (the build folder) for a person to look at.
TEST_F(UGdiPlusBatchTest, Picture)
{
    Canvas picture(240, 160);
    TestView pictureView;
    pictureView.setDevice(picture.device);
    pictureView.bounds = pictureView.visible = pictureView.visibleFrame = Rect(0, 0, 240, 160);
    {
        UDrawPort port(&pictureView);
        {
            // Translucent squares overlapping, each in its own scope.
            const RgbColor colors[] = {RgbColor(0xFF00, 0, 0), RgbColor(0, 0xA000, 0),
                                       RgbColor(0, 0, 0xFF00)};
            for (int i = 0; i < 3; ++i)
            {
                UGdiPlusBatch batch(port);
                UBrush brush(colors[i]);
                brush.alpha = 0.5f;
                port.setBrush(brush);
                port.fillRect(Rect(10 + 25 * i, 10 + 20 * i, 70 + 25 * i, 70 + 20 * i));
            }
        }
        {
            // A star of lines of one pixel.
            UGdiPlusBatch batch(port);
            port.setPenColor(UColor::kBlack);
            for (int i = 0; i < 24; ++i)
            {
                const double angle = i * 3.14159265 / 12;
                port.moveTo(Point(180, 50));
                port.lineTo(Point(180 + static_cast<int>(std::lround(45 * std::cos(angle))),
                                  50 + static_cast<int>(std::lround(45 * std::sin(angle)))));
            }
        }
        {
            // A wide translucent zig-zag.
            UGdiPlusBatch batch(port);
            UPen pen(RgbColor(0x8000, 0, 0x8000));
            pen.width = 5;
            pen.alpha = 0.7f;
            port.setPen(pen);
            port.moveTo(Point(20, 140));
            for (int i = 1; i <= 8; ++i)
                port.lineTo(Point(20 + 25 * i, i % 2 ? 110 : 140));
        }
    }
    EXPECT_TRUE(win32::saveBitmapAsPng(picture.bitmap->getHandle(), u"gdiplus_drawing.png"));
    pictureView.setDevice(nullptr);
}
