/*
 * Implements a small set of GDI+ flat functions in software on top of the device contexts and
 * surfaces of win32::gdi. Objects are created only between GdiplusStartup and the matching
 * GdiplusShutdown, which share one atomic count, and the caller frees them with the matching
 * delete or dispose function. A graphics object keeps just the context's handle, its modes and a
 * clip; the drawing functions look the context up again, convert logical coordinates to device
 * pixels and restrict themselves to drawingArea. Images are held as premultiplied 32-bit pixels,
 * filled from a PNG stream or a bitmap, and either composited onto a surface or encoded back to
 * PNG.
 */
#include "platform/win32/gdiplus.h"

#include "platform/win32/devicecontext.h"
#include "platform/win32/gdiobject.h"
#include "platform/win32/ole32stream.h"
#include "platform/win32/pngfile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace Gdiplus
{

class GpGraphics
{
public:
    explicit GpGraphics(HDC dc) : dc(dc) {}
    HDC dc;
    SmoothingMode smoothing = SmoothingModeDefault;
    PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
    std::optional<RECT> clip; // in the context's logical coordinates
};

class GpPath
{
public:
    struct Segment
    {
        // Logical coordinates as the caller gave them; GdipDrawPath converts them with the mapping
        // in force when it draws.
        POINT from, to;
    };
    std::vector<Segment> segments;
};

// Pixels premultiplied by their alpha, top-down.
class GpPixelImage : public GpBitmap
{
public:
    win32::PngPixels image;
    // Passed to the PNG encoder. It is set for decoded images and stays false for copies of
    // bitmaps, whose pixels are opaque.
    bool hasAlpha = false;
};

class GpPen
{
public:
    ARGB color = 0;
    // Measured in device pixels when drawn: GdipDrawPath converts the path's points but not this
    // width.
    REAL width = 1;
    LineJoin join = LineJoinMiter;
};

} // namespace Gdiplus

using namespace Gdiplus;
using namespace win32::gdi;

namespace
{

// Start-ups not yet shut down.
std::atomic<int> running{0};

Status hookNothing(ULONG_PTR* token)
{
    if (token)
        *token = 0;
    return Ok;
}

void unhookNothing(ULONG_PTR) {}

// Gate of the functions that create objects or list codecs; functions working on an existing
// object do not ask it.
bool started()
{
    return running.load() > 0;
}

// The device pixels a drawing of the graphics object may touch: the
// context's drawable area within the graphics object's clip.
std::vector<RECT> drawingArea(DeviceContext& context, const GpGraphics& graphics)
{
    std::vector<RECT> area = context.drawableRects();
    if (graphics.clip)
    {
        // The clip is converted at drawing time, so it follows a mapping that changed after the
        // clip was set.
        const RECT clip = context.toDevice(*graphics.clip);
        for (RECT& r : area)
            r = RECT{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
                     std::min(r.bottom, clip.bottom)};
        // Rectangles that miss the clip come out empty or inverted, and dropping them leaves
        // callers with drawable ones.
        std::erase_if(area, [](const RECT& r) { return r.left >= r.right || r.top >= r.bottom; });
    }
    return area;
}

std::uint32_t alphaOf(ARGB color)
{
    return color >> 24;
}

COLORREF colorRefOf(ARGB color)
{
    // ARGB has red in bits 16 to 23, while a COLORREF has it in the lowest byte, so the channels
    // are repacked: 0xFFFF8000 becomes RGB(255, 128, 0).
    return RGB(static_cast<BYTE>(color >> 16), static_cast<BYTE>(color >> 8), static_cast<BYTE>(color));
}

// How much of a pixel centred at p a stroke of the segment covers (0 to 1):
// full within half the width of its axis, fading over one pixel at the edge;
// flat at the ends.
double strokeCoverage(double px, double py, const GpPath::Segment& s, double halfWidth)
{
    const double ax = s.from.x, ay = s.from.y, dx = s.to.x - ax, dy = s.to.y - ay;
    const double length = std::hypot(dx, dy);
    // A segment without length has no direction, and the divisions below would be by zero. It
    // covers nothing itself, though a joint at its start can still be drawn.
    if (length == 0)
        return 0;
    // The dot product gives the distance along the axis from the start, the cross product the
    // distance away from it.
    const double along = ((px - ax) * dx + (py - ay) * dy) / length;
    const double across = std::abs((px - ax) * dy - (py - ay) * dx) / length;
    // With half width 0.5, a pixel centre on the axis gets 1, one at distance 0.5 gets 0.5 and one
    // at distance 1 gets 0.
    const double side = std::clamp(halfWidth + 0.5 - across, 0.0, 1.0);
    // A centre exactly on an end point gets 0.5, which still passes the threshold of unsmoothed
    // drawing, so both end pixels of a thin line appear.
    const double ends = std::clamp(std::min(along, length - along) + 0.5, 0.0, 1.0);
    return side * ends;
}

// The coverage at a joint: the disc of the pen around the shared point.
double jointCoverage(double px, double py, POINT joint, double halfWidth)
{
    return std::clamp(halfWidth + 0.5 - std::hypot(px - joint.x, py - joint.y), 0.0, 1.0);
}

// The layer's own class IDs of its PNG codec and of the PNG format.
constexpr CLSID kPngDecoder = {0x5A1F0C31, 0x7E2B, 0x4C1D, {0x9B, 0x52, 0x41, 0x6E, 0x0D, 0x3A, 0x88, 0x01}};
// Differs from the decoder's ID in the last byte; GdipSaveImageToStream accepts this one and no
// other.
constexpr CLSID kPngEncoder = {0x5A1F0C31, 0x7E2B, 0x4C1D, {0x9B, 0x52, 0x41, 0x6E, 0x0D, 0x3A, 0x88, 0x02}};
constexpr GUID kPngFormat = {0x5A1F0C31, 0x7E2B, 0x4C1D, {0x9B, 0x52, 0x41, 0x6E, 0x0D, 0x3A, 0x88, 0x10}};
constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr BYTE kPngSignatureMask[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Limits of images read from streams.
constexpr std::size_t kMaxEncodedBytes = std::size_t{256} << 20;
constexpr int kMaxImageSide = 32768;
// The area limit is tighter than the side limit for large squares: 8192 by 8192 is exactly 2^26
// pixels, while 32768 by 32768 would be 2^30.
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 26;

// The strings and signature tables pointed to have static lifetime, so the entry can be copied
// freely, owns nothing and needs no extra room behind it in the caller's buffer.
ImageCodecInfo pngCodec(const CLSID& id, DWORD flags)
{
    return ImageCodecInfo{id,
                          kPngFormat,
                          u"Built-in PNG Codec",
                          nullptr,
                          u"PNG",
                          u"*.PNG",
                          u"image/png",
                          flags | ImageCodecFlagsBuiltin | ImageCodecFlagsSupportBitmap,
                          1,
                          1,
                          sizeof kPngSignature,
                          kPngSignature,
                          kPngSignatureMask};
}

// Everything from the stream's position to its end; false when the stream
// fails or holds more than the limit.
bool readWhole(IStream* stream, std::vector<BYTE>& out)
{
    constexpr ULONG kBlock = 64 * 1024;
    out.clear();
    for (;;)
    {
        // Tested before another block is read, so the buffer never grows past the limit. A stream
        // of exactly 256 MiB fails too: its last full block does not show that the end was
        // reached.
        if (out.size() >= kMaxEncodedBytes)
            return false;
        const std::size_t had = out.size();
        // Grows the buffer by a whole block for Read to fill, then cuts it back to the bytes
        // delivered.
        out.resize(had + kBlock);
        ULONG read = 0;
        const HRESULT result = stream->Read(out.data() + had, kBlock, &read);
        out.resize(had + std::min<ULONG>(read, kBlock));
        if (FAILED(result))
            return false;
        // A short block counts as the end of the stream. When the length is an exact multiple of
        // the block, one more read returning 0 bytes ends the loop.
        if (read < kBlock)
            return true;
    }
}

// Lays a premultiplied 0xAARRGGBB pixel over a surface pixel.
void composite(Surface& surface, int x, int y, std::uint32_t source)
{
    const std::uint32_t a = source >> 24;
    // Skips fully transparent pixels and also keeps the division by the alpha further down from
    // being by zero.
    if (a == 0)
        return;
    if (surface.bitsPerPixel() == 32)
    {
        const std::uint32_t d = surface.pixel(x, y);
        const std::uint32_t keep = 255 - a;
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const std::uint32_t s = (source >> shift) & 0xFF;
            const std::uint32_t t = (d >> shift) & 0xFF;
            // Source-over for premultiplied channels, alpha included. Half-transparent red
            // 0x80800000 over white 0xFFFFFFFF keeps 127/255 of the white: red is 128 + 127 = 255,
            // green and blue are 127, and alpha is 255.
            value |= std::min<std::uint32_t>(255, s + (t * keep + 127) / 255) << shift;
        }
        surface.setPixel(x, y, value);
        return;
    }
    // Other depths take the plain colour blended by the alpha.
    const auto plain = [a](std::uint32_t c)
    { return static_cast<BYTE>(std::min<std::uint32_t>(255, c * 255 / a)); };
    // Dividing by the alpha undoes the premultiplication, since blendPixel is given the alpha
    // separately. A channel of 64 at alpha 128 becomes 64 * 255 / 128 = 127.
    const COLORREF color =
        RGB(plain((source >> 16) & 0xFF), plain((source >> 8) & 0xFF), plain(source & 0xFF));
    surface.blendPixel(x, y, surface.valueOf(color), a);
}

} // namespace

namespace Gdiplus
{

// The checks come before the count is raised, so a failed call starts nothing and needs no
// shutdown. The token is the new count and therefore not 0, the value GdiplusShutdown ignores.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread)
    {
        if (!output)
            return InvalidParameter;
        // A caller that suppresses the background thread is handed hooks to call itself; there is
        // no background work here, so they do nothing.
        output->NotificationHook = hookNothing;
        output->NotificationUnhook = unhookNothing;
    }
    *token = static_cast<ULONG_PTR>(++running);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    if (token == 0)
        return;
    int count = running.load();
    // On failure compare_exchange_weak reloads count, so the loop retries with the current value.
    // Stopping at 0 keeps surplus shutdowns from making the count negative, which would swallow a
    // later start-up.
    while (count > 0 && !running.compare_exchange_weak(count, count - 1))
    {
    }
}

Status GetImageDecodersSize(UINT* count, UINT* size)
{
    if (!count || !size)
        return InvalidParameter;
    if (!started())
        return GdiplusNotInitialized;
    *count = 1;
    *size = sizeof(ImageCodecInfo);
    return Ok;
}

Status GetImageDecoders(UINT count, UINT size, ImageCodecInfo* decoders)
{
    if (!started())
        return GdiplusNotInitialized;
    // The caller must pass back the count from GetImageDecodersSize, which is exactly 1; a larger
    // count is refused as well.
    if (!decoders || count != 1 || size < sizeof(ImageCodecInfo))
        return InvalidParameter;
    decoders[0] = pngCodec(kPngDecoder, ImageCodecFlagsDecoder);
    return Ok;
}

Status GetImageEncodersSize(UINT* count, UINT* size)
{
    // There is one encoder just as there is one decoder, so both queries give the same numbers.
    return GetImageDecodersSize(count, size);
}

Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders)
{
    if (!started())
        return GdiplusNotInitialized;
    if (!encoders || count != 1 || size < sizeof(ImageCodecInfo))
        return InvalidParameter;
    encoders[0] = pngCodec(kPngEncoder, ImageCodecFlagsEncoder);
    return Ok;
}

Status GdipCreateFromHDC(HDC dc, GpGraphics** graphics)
{
    // An unknown context is reported before a missing start-up, so InvalidParameter wins when both
    // apply.
    if (!graphics || !contextOf(dc))
        return InvalidParameter;
    if (!started())
        return GdiplusNotInitialized;
    *graphics = new GpGraphics(dc);
    return Ok;
}

Status GdipDeleteGraphics(GpGraphics* graphics)
{
    if (!graphics)
        return InvalidParameter;
    delete graphics;
    return Ok;
}

Status GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode)
{
    if (!graphics)
        return InvalidParameter;
    graphics->smoothing = mode;
    return Ok;
}

Status GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode)
{
    if (!graphics)
        return InvalidParameter;
    graphics->pixelOffset = mode;
    return Ok;
}

Status GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode mode)
{
    if (!graphics || width < 0 || height < 0)
        return InvalidParameter;
    // Right and bottom are exclusive, so a width or height of 0 makes an empty clip and not an
    // absent one.
    const RECT rect{x, y, x + width, y + height};
    switch (mode)
    {
    case CombineModeReplace:
        graphics->clip = rect;
        return Ok;
    case CombineModeIntersect:
        // No clip means no limit, so intersecting with it gives the new rectangle itself.
        if (!graphics->clip)
            graphics->clip = rect;
        else
            graphics->clip = RECT{
                std::max(rect.left, graphics->clip->left), std::max(rect.top, graphics->clip->top),
                std::min(rect.right, graphics->clip->right), std::min(rect.bottom, graphics->clip->bottom)};
        return Ok;
    // Other combinations are refused and leave the present clip as it was.
    default:
        return NotImplemented;
    }
}

Status GdipCreatePath(FillMode, GpPath** path)
{
    if (!path)
        return InvalidParameter;
    if (!started())
        return GdiplusNotInitialized;
    *path = new GpPath;
    return Ok;
}

Status GdipDeletePath(GpPath* path)
{
    if (!path)
        return InvalidParameter;
    delete path;
    return Ok;
}

Status GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2)
{
    if (!path)
        return InvalidParameter;
    // Lines are kept in the order they were added, which matters: a joint is drawn only where a
    // line starts at the end of the one added just before it.
    path->segments.push_back(GpPath::Segment{POINT{x1, y1}, POINT{x2, y2}});
    return Ok;
}

Status GdipCreatePen1(ARGB color, REAL width, Unit, GpPen** pen)
{
    // Written as a negated comparison so that a NaN width is refused along with negative ones.
    // Zero is allowed and is drawn one pixel wide.
    if (!pen || !(width >= 0))
        return InvalidParameter;
    if (!started())
        return GdiplusNotInitialized;
    *pen = new GpPen{color, width, LineJoinMiter};
    return Ok;
}

Status GdipDeletePen(GpPen* pen)
{
    if (!pen)
        return InvalidParameter;
    delete pen;
    return Ok;
}

Status GdipSetPenColor(GpPen* pen, ARGB color)
{
    if (!pen)
        return InvalidParameter;
    pen->color = color;
    return Ok;
}

Status GdipSetPenWidth(GpPen* pen, REAL width)
{
    if (!pen || !(width >= 0))
        return InvalidParameter;
    pen->width = width;
    return Ok;
}

Status GdipSetPenLineJoin(GpPen* pen, LineJoin join)
{
    if (!pen)
        return InvalidParameter;
    pen->join = join;
    return Ok;
}

// Works in two passes: it first collects the greatest coverage per pixel of the lines and joints
// in a buffer, then blends the pen colour once per pixel inside the drawing area. Blending line by
// line would darken the crossings of a translucent pen.
Status GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path)
{
    if (!graphics || !pen || !path)
        return InvalidParameter;
    std::shared_ptr<DeviceContext> context = contextOf(graphics->dc);
    if (!context)
        return InvalidParameter;
    Surface* surface = context->surface();
    // An empty path, a fully transparent pen or a context without a surface is a success that
    // draws nothing.
    if (!surface || path->segments.empty() || alphaOf(pen->color) == 0)
        return Ok;
    const double halfWidth = std::max<double>(pen->width, 1.0) / 2;
    // Coverage ends half a pixel beyond the half width, and the pixel offset can add another half.
    // For width 3 the half width is 1.5, rounded up to 2, plus 1 gives a reach of 3.
    const int reach = static_cast<int>(std::ceil(halfWidth)) + 1;
    const bool smooth =
        graphics->smoothing == SmoothingModeAntiAlias || graphics->smoothing == SmoothingModeHighQuality;
    // A pixel's centre is its whole coordinate unless half-pixel offsets are asked for.
    const double offset =
        graphics->pixelOffset == PixelOffsetModeHalf || graphics->pixelOffset == PixelOffsetModeHighQuality
            ? 0.5
            : 0.0;

    // The coverage of the whole path over the part of the surface it can
    // reach, so that a pixel where lines meet is blended once.
    const RECT surfaceBox{0, 0, surface->width(), surface->height()};
    const auto within = [](const RECT& a, const RECT& b)
    {
        return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
    };
    // The additional 1 on the right and bottom is there because those edges are exclusive.
    const auto reachOf = [&](POINT a, POINT b)
    {
        return RECT{std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach + 1,
                    std::max(a.y, b.y) + reach + 1};
    };
    std::vector<GpPath::Segment> segments;
    // Starts inverted, so that the first segment's rectangle replaces it entirely in the union
    // below.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const GpPath::Segment& s : path->segments)
    {
        segments.push_back(GpPath::Segment{context->toDevice(s.from), context->toDevice(s.to)});
        const RECT r = reachOf(segments.back().from, segments.back().to);
        box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
    }
    // Cutting the box to the surface bounds the buffer's size, even for lines that run far outside
    // it.
    box = within(box, surfaceBox);
    if (box.left >= box.right || box.top >= box.bottom)
        return Ok;
    const int boxWidth = box.right - box.left;
    // Begins at 0 throughout, row after row of the box, with its top left corner at index 0.
    std::vector<float> coverage(static_cast<std::size_t>(boxWidth) *
                                static_cast<std::size_t>(box.bottom - box.top));
    const auto cover = [&](const RECT& reachable, auto&& coverageAt)
    {
        // Keeps the buffer index below in range, as the reach of a segment can extend past the
        // box.
        const RECT part = within(reachable, box);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
            {
                float& c = coverage[static_cast<std::size_t>(y - box.top) * boxWidth + (x - box.left)];
                // Takes the maximum and not the sum, so overlapping lines or a joint over its own
                // lines never exceed full coverage.
                c = std::max(c, static_cast<float>(coverageAt(x + offset, y + offset)));
            }
    };
    for (std::size_t i = 0; i < segments.size(); ++i)
    {
        const GpPath::Segment& s = segments[i];
        // Visits just the pixels near this segment, not the whole box.
        cover(reachOf(s.from, s.to),
              [&](double px, double py) { return strokeCoverage(px, py, s, halfWidth); });
        // A segment that starts where the one before ended is joined to it.
        if (i > 0 && segments[i - 1].to.x == s.from.x && segments[i - 1].to.y == s.from.y)
            cover(reachOf(s.from, s.from),
                  [&](double px, double py) { return jointCoverage(px, py, s.from, halfWidth); });
    }

    const std::uint32_t value = surface->valueOf(colorRefOf(pen->color));
    const std::uint32_t alpha = alphaOf(pen->color);
    for (const RECT& r : drawingArea(*context, *graphics))
    {
        // The box limits the pixels to those the buffer holds, and the drawing area applies both
        // clips.
        const RECT part = within(r, box);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
            {
                float c = coverage[static_cast<std::size_t>(y - box.top) * boxWidth + (x - box.left)];
                // Without smoothing a pixel is either full or untouched, decided at half coverage.
                if (!smooth)
                    c = c >= 0.5f ? 1.0f : 0.0f;
                // Scales the pen's alpha by the coverage: alpha 128 at coverage 0.5 gives 64.
                // Levels that round to 0 are skipped.
                const auto level = static_cast<std::uint32_t>(std::lround(c * alpha));
                if (level)
                    surface->blendPixel(x, y, value, level);
            }
    }
    return Ok;
}

Status GdipCreateSolidFill(ARGB color, GpSolidFill** brush)
{
    if (!brush)
        return InvalidParameter;
    if (!started())
        return GdiplusNotInitialized;
    *brush = new GpSolidFill;
    (*brush)->color = color;
    return Ok;
}

Status GdipSetSolidFillColor(GpSolidFill* brush, ARGB color)
{
    if (!brush)
        return InvalidParameter;
    brush->color = color;
    return Ok;
}

Status GdipDeleteBrush(GpBrush* brush)
{
    if (!brush)
        return InvalidParameter;
    delete brush;
    return Ok;
}

Status GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height)
{
    // Yields null for a null brush and for a brush of another kind, so both end as
    // InvalidParameter.
    auto* solid = dynamic_cast<GpSolidFill*>(brush);
    if (!graphics || !solid || width < 0 || height < 0)
        return InvalidParameter;
    std::shared_ptr<DeviceContext> context = contextOf(graphics->dc);
    if (!context)
        return InvalidParameter;
    Surface* surface = context->surface();
    const std::uint32_t alpha = alphaOf(solid->color);
    if (!surface || alpha == 0)
        return Ok;
    const std::uint32_t value = surface->valueOf(colorRefOf(solid->color));
    const RECT rect = context->toDevice(RECT{x, y, x + width, y + height});
    for (const RECT& r : drawingArea(*context, *graphics))
    {
        const RECT part{std::max(r.left, rect.left), std::max(r.top, rect.top), std::min(r.right, rect.right),
                        std::min(r.bottom, rect.bottom)};
        for (int row = part.top; row < part.bottom; ++row)
        {
            if (alpha == 255)
            {
                // The part is empty or inverted where the rectangle misses this area, and it must
                // not reach fillSpan. The blending loop below needs no such test, as it then runs
                // zero times.
                if (part.left < part.right)
                    surface->fillSpan(row, part.left, part.right, value);
                continue;
            }
            for (int column = part.left; column < part.right; ++column)
                surface->blendPixel(column, row, value, alpha);
        }
    }
    return Ok;
}

Status GdipLoadImageFromStreamICM(IStream* stream, GpImage** image)
{
    if (!stream || !image)
        return InvalidParameter;
    *image = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    std::vector<BYTE> bytes;
    // Reads from the stream's current position and does not rewind; a read error and an oversized
    // stream give the same status.
    if (!readWhole(stream, bytes))
        return OutOfMemory;
    // The length is tested first because the comparison reads eight bytes.
    if (bytes.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
        return UnknownImageFormat;
    // Owned here until the end, so a failed decode frees it and the caller's pointer stays null.
    auto made = std::make_unique<GpPixelImage>();
    if (!win32::decodePng(bytes.data(), bytes.size(), kMaxImageSide, kMaxImagePixels, made->image))
        return InvalidParameter;
    made->hasAlpha = true;
    *image = made.release();
    return Ok;
}

Status GdipCreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE, GpBitmap** image)
{
    if (!bitmap || !image)
        return InvalidParameter;
    *image = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    auto object = findObjectOf<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!object || !object->surface)
        return InvalidParameter;
    Surface& surface = *object->surface;
    const int width = surface.width(), height = surface.height();
    // The product is formed in 64 bits and checked before memory is reserved, with the same limits
    // as for decoded images.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        std::int64_t{width} * height > kMaxImagePixels)
        return OutOfMemory;
    auto made = std::make_unique<GpPixelImage>();
    made->image.width = width;
    made->image.height = height;
    made->image.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // A monochrome device bitmap has no context here to lend it text and background
            // colours, so 1 becomes white and 0 black.
            const COLORREF c = surface.isMonochromeDevice() ? (surface.pixel(x, y) ? RGB(255, 255, 255) : 0)
                                                            : surface.colorOf(surface.pixel(x, y));
            // With alpha 255 the premultiplied channels equal the plain ones. Red moves from the
            // low byte of the COLORREF to bits 16 to 23, so pure red is stored as 0xFFFF0000.
            made->image.pixels.push_back(0xFF000000u | std::uint32_t{GetRValue(c)} << 16 |
                                         std::uint32_t{GetGValue(c)} << 8 | GetBValue(c));
        }
    *image = made.release();
    return Ok;
}

Status GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder, const void*)
{
    auto* pixels = dynamic_cast<GpPixelImage*>(image);
    if (!pixels || !stream || !encoder)
        return InvalidParameter;
    if (!(*encoder == kPngEncoder))
        return FileNotFound;
    std::vector<std::uint8_t> bytes;
    // Encodes into memory first, so an encoding failure leaves the stream untouched.
    if (!win32::encodePng(pixels->image, pixels->hasAlpha, bytes))
        return GenericError;
    ULONG written = 0;
    // The size test must precede the cast to ULONG, which would cut off larger values. A write
    // that succeeds but stores fewer bytes counts as a failure too.
    if (bytes.size() > 0xFFFFFFFFu ||
        FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) ||
        written != bytes.size())
        return Win32Error;
    return Ok;
}

Status GdipGetImageWidth(GpImage* image, UINT* width)
{
    auto* pixels = dynamic_cast<GpPixelImage*>(image);
    if (!pixels || !width)
        return InvalidParameter;
    *width = static_cast<UINT>(pixels->image.width);
    return Ok;
}

Status GdipGetImageHeight(GpImage* image, UINT* height)
{
    auto* pixels = dynamic_cast<GpPixelImage*>(image);
    if (!pixels || !height)
        return InvalidParameter;
    *height = static_cast<UINT>(pixels->image.height);
    return Ok;
}

Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height)
{
    auto* pixels = dynamic_cast<GpPixelImage*>(image);
    if (!graphics || !pixels)
        return InvalidParameter;
    std::shared_ptr<DeviceContext> context = contextOf(graphics->dc);
    if (!context)
        return InvalidParameter;
    Surface* surface = context->surface();
    if (!surface || width <= 0 || height <= 0)
        return Ok;
    const RECT target = context->toDevice(RECT{x, y, x + width, y + height});
    const std::int64_t targetWidth = target.right - target.left, targetHeight = target.bottom - target.top;
    // An empty or inverted target draws nothing, which also keeps the divisors below above zero.
    if (targetWidth <= 0 || targetHeight <= 0)
        return Ok;
    const win32::PngPixels& source = pixels->image;
    for (const RECT& r : drawingArea(*context, *graphics))
    {
        // Staying inside the target keeps the offsets from its corner at 0 or more, as the index
        // calculation requires.
        const RECT part{std::max(r.left, target.left), std::max(r.top, target.top),
                        std::min(r.right, target.right), std::min(r.bottom, target.bottom)};
        for (int row = part.top; row < part.bottom; ++row)
        {
            // The source pixel whose area holds the target pixel's centre.
            const auto sy = static_cast<std::size_t>((2 * (row - target.top) + 1) *
                                                     std::int64_t{source.height} / (2 * targetHeight));
            for (int column = part.left; column < part.right; ++column)
            {
                // Doubling the terms keeps the half-pixel centre in whole numbers. For 2 source
                // pixels over 4 target columns the results are 2/8, 6/8, 10/8 and 14/8, so 0, 0,
                // 1, 1. The last column always stays below the source width.
                const auto sx = static_cast<std::size_t>((2 * (column - target.left) + 1) *
                                                         std::int64_t{source.width} / (2 * targetWidth));
                composite(*surface, column, row,
                          source.pixels[sy * static_cast<std::size_t>(source.width) + sx]);
            }
        }
    }
    return Ok;
}

Status GdipDisposeImage(GpImage* image)
{
    if (!image)
        return InvalidParameter;
    delete image;
    return Ok;
}

} // namespace Gdiplus
