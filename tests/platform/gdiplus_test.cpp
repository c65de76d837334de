/*
 * Exercises the GDI+ flat API from startup to shutdown: codec listing, PNG save and load through a
 * caller's stream, image drawing, clipped fills and stroked paths. The tests draw on an in-memory
 * canvas and read single pixels back, comparing them with colours worked out by hand. Most tests
 * hold a Started as their first local, so that it is destroyed last, after the graphics objects
 * that need the running library. PNG data passes through MemoryStream, which keeps the saved bytes
 * for the same test to load, damage or cut off.
 */
#include "platform/win32.h"

#include "canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace Gdiplus;

// The renderer started for one test.
class Started
{
public:
    // The default input asks for version 1 and keeps the background thread, which is why a null
    // output is accepted here.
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
    // The checks in here are EXPECT, since gtest's ASSERT macros return from the function and
    // cannot be used in a constructor. The canvas has to outlive this object, which draws through
    // its device context.
    explicit Graphics(const Canvas& canvas)
    {
        EXPECT_EQ(GdipCreateFromHDC(canvas.dc, &graphics), Ok);
        GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
        // With this mode pixel centres lie on whole coordinates, and the stroke tests' expected
        // pixels depend on it.
        GdipSetPixelOffsetMode(graphics, PixelOffsetModeNone);
    }
    ~Graphics() { GdipDeleteGraphics(graphics); }
    // Strokes the points as one open path, so neighbouring segments share a joint and the pen is
    // applied once to the whole shape. Three points give two segments; a single point gives none.
    // A failed ASSERT leaves this method but not the test that called it.
    void line(ARGB color, REAL width, std::initializer_list<POINT> points)
    {
        GpPath* path = nullptr;
        ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
        for (auto p = points.begin(); p + 1 < points.end(); ++p)
            GdipAddPathLineI(path, p->x, p->y, (p + 1)->x, (p + 1)->y);
        GpPen* pen = nullptr;
        // The pen starts as opaque black of width 1, and the setters below then replace both
        // values, so they are exercised too.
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

// Counts the inked pixels that are not pure black. This amounts to the partly covered ones only
// when the drawing was done in opaque black.
int greyPixels(const Canvas& canvas)
{
    int count = 0;
    for (const auto& [x, y] : canvas.ink())
        count += canvas.at(x, y) != 0 ? 1 : 0;
    return count;
}

TEST(GdiPlus, StartsUpNestedAndOffersThePngCodec)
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
    // Without its own background thread the library has to hand the notification hooks back to the
    // caller, so a null output is refused.
    EXPECT_EQ(GdiplusStartup(&first, &input, nullptr), InvalidParameter);
    GdiplusStartupOutput output{};
    ASSERT_EQ(GdiplusStartup(&first, &input, &output), Ok);
    ASSERT_NE(output.NotificationHook, nullptr);
    // Starts non-zero and is passed on to the unhook call, which takes the value the hook call
    // gave out.
    ULONG_PTR hook = 1;
    EXPECT_EQ(output.NotificationHook(&hook), Ok);
    output.NotificationUnhook(hook);
    input.SuppressBackgroundThread = FALSE;
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);

    UINT count = 0, size = 0;
    EXPECT_EQ(GetImageDecodersSize(&count, &size), Ok);
    ASSERT_EQ(count, 1u);
    // The calls below pass the address of a single ImageCodecInfo as the buffer, so a larger size
    // has to stop the test here.
    ASSERT_EQ(size, sizeof(ImageCodecInfo));
    ImageCodecInfo decoder{}, encoder{};
    EXPECT_EQ(GetImageDecoders(0, 0, &decoder), InvalidParameter);
    ASSERT_EQ(GetImageDecoders(count, size, &decoder), Ok);
    EXPECT_EQ(std::u16string(decoder.MimeType), u"image/png");
    EXPECT_EQ(std::u16string(decoder.FilenameExtension), u"*.PNG");
    EXPECT_TRUE(decoder.Flags & ImageCodecFlagsDecoder);
    ASSERT_EQ(GetImageEncoders(count, size, &encoder), Ok);
    EXPECT_EQ(std::u16string(encoder.MimeType), u"image/png");
    EXPECT_TRUE(encoder.Flags & ImageCodecFlagsEncoder);
    // Both entries share one MIME type, so the class id is what tells saving from loading.
    EXPECT_FALSE(encoder.Clsid == decoder.Clsid);

    // Still running after one of two shutdowns.
    GdiplusShutdown(second);
    EXPECT_EQ(GdipCreateFromHDC(canvas.dc, &graphics), Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    GdiplusShutdown(first);
    // The second shutdown matches the first startup, and the library is back in the state checked
    // at the top of the test.
    EXPECT_EQ(GdipCreateFromHDC(canvas.dc, &graphics), GdiplusNotInitialized);
}

// A stream over bytes in memory, as callers offer their own streams; it can
// be told to take no more than a number of bytes.
class MemoryStream : public IStream
{
public:
    explicit MemoryStream(std::vector<BYTE> bytes = {}) : bytes(std::move(bytes)) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The count is fixed and Release deletes nothing: the streams are locals of the tests, which
    // own them.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Copies what is left from position on and reports a short read with S_FALSE. With 10 bytes
    // and position 8, a request for 4 copies 2, moves position to 10 and returns S_FALSE; the next
    // read yields 0 bytes. The read pointer must not be null.
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        const ULONG n = static_cast<ULONG>(std::min<std::size_t>(size, bytes.size() - position));
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position), n, static_cast<BYTE*>(buffer));
        position += n;
        *read = n;
        return n == size ? S_OK : S_FALSE;
    }
    // Appends at the end and leaves position alone, so a stream just saved to can be loaded from
    // its start without a Seek. With room at 10, a write of 8 leaves 2; another write of 8 stores
    // 2 bytes and returns STG_E_MEDIUMFULL.
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        const ULONG n = std::min<ULONG>(size, room);
        const auto* from = static_cast<const BYTE*>(buffer);
        bytes.insert(bytes.end(), from, from + n);
        room -= n;
        *written = n;
        return n == size ? S_OK : STG_E_MEDIUMFULL;
    }
    // Saving and loading have to manage with sequential calls, as seeking is not offered.
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

    std::vector<BYTE> bytes;
    std::size_t position = 0;
    ULONG room = 0xFFFFFFFFu;
};

// Asks for exactly one encoder, relying on the count of 1 that the first test asserts. Both
// callers hold a Started at this point.
CLSID pngEncoder()
{
    ImageCodecInfo encoder{};
    EXPECT_EQ(GetImageEncoders(1, sizeof encoder, &encoder), Ok);
    return encoder.Clsid;
}

// A bitmap saved as PNG reads back with the same pixels, and draws onto a
// context stretched, within the clip.
TEST(GdiPlus, ImagesRoundTripThroughPngAndDraw)
{
    Started started;
    Canvas source(3, 2);
    SetPixel(source.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(source.dc, 1, 0, RGB(0, 255, 0));
    SetPixel(source.dc, 2, 1, RGB(0, 0, 255));
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(source.bitmap, nullptr, &bitmap), Ok);
    MemoryStream stream;
    const CLSID encoder = pngEncoder();
    ASSERT_EQ(GdipSaveImageToStream(bitmap, &stream, &encoder, nullptr), Ok);
    const CLSID unknown{};
    EXPECT_EQ(GdipSaveImageToStream(bitmap, &stream, &unknown, nullptr), FileNotFound);
    GdipDisposeImage(bitmap);
    ASSERT_GT(stream.bytes.size(), 8u);
    // A PNG opens with an eight-byte signature whose second to fourth bytes spell PNG.
    EXPECT_EQ(stream.bytes[1], 'P');

    GpImage* image = nullptr;
    ASSERT_EQ(GdipLoadImageFromStreamICM(&stream, &image), Ok);
    UINT width = 0, height = 0;
    EXPECT_EQ(GdipGetImageWidth(image, &width), Ok);
    EXPECT_EQ(GdipGetImageHeight(image, &height), Ok);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);

    Canvas target(8, 4);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(target.dc, &graphics), Ok);
    // Twice the size, and clipped to the left three quarters.
    EXPECT_EQ(GdipSetClipRectI(graphics, 0, 0, 6, 4, CombineModeReplace), Ok);
    // Source pixel (x, y) lands on columns 1 + 2x and 2 + 2x and rows 2y and 2y + 1. Blue at (2,
    // 1) therefore covers columns 5 and 6 of rows 2 and 3, and the clip, which ends before column
    // 6, keeps column 5. The expected values are 0xRRGGBB, unlike the byte order of RGB().
    EXPECT_EQ(GdipDrawImageRectI(graphics, image, 1, 0, 6, 4), Ok);
    EXPECT_EQ(target.at(1, 0), 0xFF0000u);
    EXPECT_EQ(target.at(2, 1), 0xFF0000u);
    EXPECT_EQ(target.at(3, 0), 0x00FF00u);
    EXPECT_EQ(target.at(4, 3), 0xFFFFFFu);
    EXPECT_EQ(target.at(5, 3), 0x0000FFu);
    EXPECT_EQ(target.at(0, 0), 0xFFFFFFu);
    // Clipped away: the blue pixel's right half.
    EXPECT_EQ(target.at(6, 3), 0xFFFFFFu);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(image);
}

// What is not a whole, sensible PNG is refused without an image, and a
// stream that does not take every byte fails the save.
TEST(GdiPlus, RefusesDamagedImagesAndShortWrites)
{
    Started started;
    Canvas source(2, 2);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(source.bitmap, nullptr, &bitmap), Ok);
    MemoryStream good;
    const CLSID encoder = pngEncoder();
    ASSERT_EQ(GdipSaveImageToStream(bitmap, &good, &encoder, nullptr), Ok);
    MemoryStream full;
    // More than the signature but less than a whole PNG, so the save runs out of room partway.
    full.room = 10;
    EXPECT_EQ(GdipSaveImageToStream(bitmap, &full, &encoder, nullptr), Win32Error);
    GdipDisposeImage(bitmap);

    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes 8 bytes of the chunk
    // before it.
    std::vector<BYTE> truncated(good.bytes.begin(), good.bytes.end() - 20);
    // The header's width (bytes 16 to 19, big-endian) made huge; the check
    // sum of the header is not mended, so libpng may refuse it either way.
    std::vector<BYTE> wide = good.bytes;
    // The width goes from 00 00 00 02 to 00 10 00 02, which is 1048578.
    wide[16] = 0x00;
    wide[17] = 0x10;
    // Data that does not begin as a PNG gives UnknownImageFormat; data that does, but fails later,
    // gives InvalidParameter.
    const struct
    {
        const char* what;
        std::vector<BYTE> bytes;
        Status status;
    } cases[] = {
        {"empty", {}, UnknownImageFormat},
        {"no PNG", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, UnknownImageFormat},
        {"cut short", truncated, InvalidParameter},
        {"too wide", wide, InvalidParameter},
    };
    for (const auto& c : cases)
    {
        MemoryStream stream(c.bytes);
        // A non-null start value, not meant to be dereferenced, so that the null check below
        // proves the failed load cleared it.
        GpImage* image = reinterpret_cast<GpImage*>(&stream);
        EXPECT_EQ(GdipLoadImageFromStreamICM(&stream, &image), c.status) << c.what;
        EXPECT_EQ(image, nullptr) << c.what;
    }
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
    // The first clip spans columns 8 to 107, beyond the canvas; the intersection leaves columns 8
    // to 11 and rows 0 to 3. The fill of columns 6 to 15 and rows 2 to 7 thus shows in columns 8
    // to 11 of rows 2 and 3.
    EXPECT_EQ(GdipSetClipRectI(g.graphics, 0, 0, 12, 4, CombineModeIntersect), Ok);
    EXPECT_EQ(GdipFillRectangleI(g.graphics, brush, 6, 2, 10, 6), Ok);
    GdipDeleteBrush(brush);

    EXPECT_EQ(canvas.at(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.at(4, 4), 0x0000FFu);
    EXPECT_EQ(canvas.at(5, 4), 0xFFFFFFu);
    // Alpha 0x80 is 128 of 255, so green and blue keep 255 - 128 = 127, or 0x7F, of the white,
    // while red stays at 255.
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
        // Columns 2 to 20 of row 5: 17 full pixels and the two half-covered ends.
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
        // Keeps the unsmoothed case from passing with nothing drawn, since an empty canvas has no
        // grey pixels either.
        EXPECT_GT(canvas.ink().size(), 30u);
        // Comparing two booleans checks both directions: grey must appear with antialiasing and be
        // absent without it.
        EXPECT_EQ(greyPixels(canvas) > 0, mode == SmoothingModeAntiAlias);
    }
    {
        // A translucent joint is blended once, as the lines beside it.
        Canvas canvas(30, 30);
        Graphics g(canvas);
        g.line(0x80000000, 3, {{4, 10}, {15, 10}, {15, 25}});
        // Blending the joint twice would darken it to about 0x3F, half of the 0x7F along the line.
        EXPECT_EQ(canvas.at(15, 10), canvas.at(9, 10));
        EXPECT_EQ(canvas.at(9, 10), 0x7F7F7Fu);
    }
}

} // namespace
