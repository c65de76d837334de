#include "platform/win32.h"

#include "canvas.h"

#include <gtest/gtest.h>

namespace
{

using namespace Gdiplus;

// The renderer started for one test.
class Started
{
public:
    Started()
    {
        GdiplusStartupInput input;
        EXPECT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    }
    ~Started() { GdiplusShutdown(token_); }

private:
    ULONG_PTR token_ = 0;
};

// A graphics object on a canvas, as the antialiasing service makes it.
class Graphics
{
public:
    explicit Graphics(const Canvas& canvas)
    {
        EXPECT_EQ(GdipCreateFromHDC(canvas.dc, &graphics), Ok);
        GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
        GdipSetPixelOffsetMode(graphics, PixelOffsetModeNone);
    }
    ~Graphics() { GdipDeleteGraphics(graphics); }
    void line(ARGB color, REAL width, std::initializer_list<POINT> points)
    {
        GpPath* path = nullptr;
        ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
        for (auto p = points.begin(); p + 1 < points.end(); ++p)
            GdipAddPathLineI(path, p->x, p->y, (p + 1)->x, (p + 1)->y);
        GpPen* pen = nullptr;
        ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitWorld, &pen), Ok);
        GdipSetPenColor(pen, color);
        GdipSetPenWidth(pen, width);
        GdipSetPenLineJoin(pen, LineJoinBevel);
        EXPECT_EQ(GdipDrawPath(graphics, pen, path), Ok);
        GdipDeletePen(pen);
        GdipDeletePath(path);
    }
    GpGraphics* graphics = nullptr;
};

int greyPixels(const Canvas& canvas)
{
    int count = 0;
    for (const auto& [x, y] : canvas.ink())
        count += canvas.at(x, y) != 0 ? 1 : 0;
    return count;
}

TEST(GdiPlus, StartsUpNestedAndOffersNoCodecs)
{
    Canvas canvas(4, 4);
    GpGraphics* graphics = nullptr;
    EXPECT_EQ(GdipCreateFromHDC(canvas.dc, &graphics), GdiplusNotInitialized);

    GdiplusStartupInput input;
    ULONG_PTR first = 0, second = 0;
    input.GdiplusVersion = 2;
    EXPECT_EQ(GdiplusStartup(&first, &input, nullptr), UnsupportedGdiplusVersion);
    input.GdiplusVersion = 1;
    input.SuppressBackgroundThread = TRUE;
    EXPECT_EQ(GdiplusStartup(&first, &input, nullptr), InvalidParameter);
    GdiplusStartupOutput output{};
    ASSERT_EQ(GdiplusStartup(&first, &input, &output), Ok);
    ASSERT_NE(output.NotificationHook, nullptr);
    ULONG_PTR hook = 1;
    EXPECT_EQ(output.NotificationHook(&hook), Ok);
    output.NotificationUnhook(hook);
    input.SuppressBackgroundThread = FALSE;
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);

    UINT count = 1, size = 1;
    EXPECT_EQ(GetImageDecodersSize(&count, &size), Ok);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(GetImageDecoders(0, 0, nullptr), Ok);
    count = size = 1;
    EXPECT_EQ(GetImageEncodersSize(&count, &size), Ok);
    EXPECT_EQ(count + size, 0u);
    GpImage* image = reinterpret_cast<GpImage*>(&count);
    int notAStream = 0;
    EXPECT_EQ(GdipLoadImageFromStreamICM(reinterpret_cast<IStream*>(&notAStream), &image),
              UnknownImageFormat);
    EXPECT_EQ(image, nullptr);

    // Still running after one of two shutdowns.
    GdiplusShutdown(second);
    EXPECT_EQ(GdipCreateFromHDC(canvas.dc, &graphics), Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    GdiplusShutdown(first);
    EXPECT_EQ(GdipCreateFromHDC(canvas.dc, &graphics), GdiplusNotInitialized);
}

TEST(GdiPlus, FillsBlendTheBrushAlphaInsideTheClip)
{
    Started started;
    Canvas canvas(20, 10);
    Graphics g(canvas);
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF0000FF, &brush), Ok);
    EXPECT_EQ(GdipFillRectangleI(g.graphics, brush, 0, 0, 5, 5), Ok);
    GdipSetSolidFillColor(brush, 0x80FF0000); // red at half opacity over white
    EXPECT_EQ(GdipSetClipRectI(g.graphics, 8, 0, 100, 100, CombineModeReplace), Ok);
    EXPECT_EQ(GdipSetClipRectI(g.graphics, 0, 0, 12, 4, CombineModeIntersect), Ok);
    EXPECT_EQ(GdipFillRectangleI(g.graphics, brush, 6, 2, 10, 6), Ok);
    GdipDeleteBrush(brush);

    EXPECT_EQ(canvas.at(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.at(4, 4), 0x0000FFu);
    EXPECT_EQ(canvas.at(5, 4), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(8, 2), 0xFF7F7Fu);
    EXPECT_EQ(canvas.at(11, 3), 0xFF7F7Fu);
    EXPECT_EQ(canvas.at(7, 2), 0xFFFFFFu);  // left of the clip
    EXPECT_EQ(canvas.at(12, 2), 0xFFFFFFu); // right of it
    EXPECT_EQ(canvas.at(8, 4), 0xFFFFFFu);  // below it
}

TEST(GdiPlus, PathsStrokeWithAntialiasedEdgesOnlyWhenAsked)
{
    Started started;
    {
        // A line along whole coordinates covers whole pixels across; its
        // flat ends cut the end pixels, whose centres they pass, in half.
        Canvas canvas(30, 12);
        Graphics g(canvas);
        g.line(0xFF000000, 1, {{2, 5}, {20, 5}});
        EXPECT_EQ(canvas.ink().size(), 19u);
        EXPECT_EQ(canvas.at(3, 5), 0u);
        EXPECT_EQ(canvas.at(19, 5), 0u);
        EXPECT_EQ(canvas.at(2, 5), 0x7F7F7Fu);
        EXPECT_EQ(canvas.at(20, 5), 0x7F7F7Fu);
    }
    for (SmoothingMode mode : {SmoothingModeAntiAlias, SmoothingModeNone})
    {
        SCOPED_TRACE(mode);
        Canvas canvas(30, 30);
        Graphics g(canvas);
        GdipSetSmoothingMode(g.graphics, mode);
        g.line(0xFF000000, 2, {{3, 3}, {25, 14}});
        EXPECT_GT(canvas.ink().size(), 30u);
        EXPECT_EQ(greyPixels(canvas) > 0, mode == SmoothingModeAntiAlias);
    }
    {
        // A translucent joint is blended once, as the lines beside it.
        Canvas canvas(30, 30);
        Graphics g(canvas);
        g.line(0x80000000, 3, {{4, 10}, {15, 10}, {15, 25}});
        EXPECT_EQ(canvas.at(15, 10), canvas.at(9, 10));
        EXPECT_EQ(canvas.at(9, 10), 0x7F7F7Fu);
    }
}

} // namespace
