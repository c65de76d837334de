/*
 * Creates bitmap objects, each wrapping a shared pixel surface, and moves pixels between those
 * surfaces, plain DIB memory and device contexts. A DIB header is checked by colorCount and turned
 * into a surface by surfaceFor, so section creation, reading and stretching accept the same
 * formats. Handles come from the shared object table, and contexts are looked up again on each
 * call. Failure is reported by a null handle, 0 or CLR_INVALID, after which no pixel has been
 * drawn. Drawing from DIB memory goes through a temporary surface and the general blit, while
 * single pixels are clipped here.
 */
#include "platform/win32/gdi32bitmap.h"

#include "platform/win32/gdi32blit.h"
#include "platform/win32/gdiblitter.h"

#include <algorithm>
#include <cstring>

using namespace win32::gdi;

namespace
{

// Takes a null surface and answers a null handle, so callers may pass on the result of
// Surface::create unchecked.
HBITMAP addBitmap(std::shared_ptr<Surface> surface, bool dib)
{
    if (!surface)
        return nullptr;
    return static_cast<HBITMAP>(addObject(std::make_shared<BitmapObject>(std::move(surface), dib)));
}

// The device flag, not the depth, is what CreateCompatibleBitmap tests later, so a 1-bit DIB
// surface made by surfaceFor does not count as monochrome there.
std::shared_ptr<Surface> monochrome(int width, int height)
{
    auto surface = Surface::create(width, height, 1, true);
    if (surface)
        surface->setMonochromeDevice(true);
    return surface;
}

// Checks a DIB header and answers the number of colour-table entries, or -1.
int colorCount(const BITMAPINFO* info)
{
    if (!info)
        return -1;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A longer header than BITMAPINFOHEADER passes, since colorTable steps over biSize bytes. A
    // negative height passes too, because its sign only gives the row order.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
        h.biCompression != BI_RGB)
        return -1;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return -1;
    // Zero means a valid format without a table; callers must test for a negative result, not for
    // zero.
    if (bpp > 8)
        return 0;
    const DWORD full = 1u << bpp;
    // With 4 bits per pixel the full table has 16 entries: biClrUsed of 0 or 20 gives 16, and 5
    // gives 5.
    return static_cast<int>(h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed);
}

const RGBQUAD* colorTable(const BITMAPINFO* info)
{
    // The table follows the header at its declared size, which lies past bmiColors when the header
    // is a longer one. Call this only after colorCount has accepted the info.
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize);
}

// A surface of a DIB's format with the DIB's colour table; no pixels copied.
std::shared_ptr<Surface> surfaceFor(const BITMAPINFO* info)
{
    const int colors = colorCount(info);
    if (colors < 0)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const bool topDown = h.biHeight < 0;
    const int height = topDown ? -h.biHeight : h.biHeight;
    auto surface = Surface::create(h.biWidth, height, h.biBitCount, topDown);
    if (!surface)
        return nullptr;
    const RGBQUAD* table = colorTable(info);
    for (int i = 0; i < colors; ++i)
        surface->palette()[static_cast<std::size_t>(i)] = table[i];
    return surface;
}

// A copy of caller's DIB memory as a surface.
std::shared_ptr<Surface> surfaceOf(const BITMAPINFO* info, const void* bits)
{
    if (!bits)
        return nullptr;
    auto surface = surfaceFor(info);
    // Copies all rows in one block, which relies on the surface having the DIB's own row order and
    // row padding. The caller's memory must hold the full height.
    if (surface)
        std::memcpy(surface->bits(), bits,
                    static_cast<std::size_t>(surface->bytesPerRow()) *
                        static_cast<std::size_t>(surface->height()));
    return surface;
}

// Answers null for a device bitmap, so the colour table functions work on DIB sections alone. The
// shared pointer keeps the object alive while the caller uses its palette.
std::shared_ptr<BitmapObject> selectedDib(HDC dc)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !context->state.bitmap.get() || !context->state.bitmap->dibSection)
        return nullptr;
    return std::static_pointer_cast<BitmapObject>(findObject(context->state.bitmap.handle()));
}

// The source rectangle of a DIB given from its lower-left corner when it is bottom-up.
RECT dibSourceRect(const Surface& surface, int sx, int sy, int sw, int sh)
{
    if (surface.topDown())
        return RECT{sx, sy, sx + sw, sy + sh};
    // Rows of the surface count from the top, so the rectangle is flipped. With height 100, sy 10
    // and sh 20 the top is 70 and the bottom 90.
    const int top = surface.height() - sy - sh;
    return RECT{sx, top, sx + sw, top + sh};
}

void defaultPalette(std::vector<RGBQUAD>& palette)
{
    const std::size_t n = palette.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        // An even grey ramp from black to white: 16 entries step by 17, and 2 entries give 0 and
        // 255. The single-entry case avoids a division by zero.
        const BYTE v = static_cast<BYTE>(n == 1 ? 0 : i * 255 / (n - 1));
        palette[i] = RGBQUAD{v, v, v, 0};
    }
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return nullptr;
    Surface* selected = context->surface();
    if (selected && selected->isMonochromeDevice())
        return addBitmap(monochrome(width, height), false);
    return addBitmap(Surface::create(width, height, 32, true), false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
        return nullptr;
    auto surface = bitsPerPixel == 1 ? monochrome(width, height) : Surface::create(width, height, 32, true);
    if (!surface)
        return nullptr;
    if (bits)
    {
        // Source rows are padded to 2 bytes, unlike the surface's own, so they are copied one by
        // one. A 1-bit row 17 pixels wide has a stride of 4 bytes, of which 3 carry pixels and are
        // copied.
        const int stride = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
        const BYTE* from = static_cast<const BYTE*>(bits);
        const std::size_t rowBytes =
            static_cast<std::size_t>((width * static_cast<int>(bitsPerPixel) + 7) / 8);
        for (int y = 0; y < height; ++y)
            std::memcpy(surface->row(y), from + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
    }
    return addBitmap(surface, false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // Cleared before any check, so each failure leaves the caller with null.
    if (bits)
        *bits = nullptr;
    if (usage != DIB_RGB_COLORS || section)
        return nullptr;
    auto surface = surfaceFor(info);
    if (!surface)
        return nullptr;
    HBITMAP handle = addBitmap(surface, true);
    // The pointer is to the surface's own storage, so it stays usable only as long as the bitmap's
    // surface does.
    if (handle && bits)
        *bits = surface->bits();
    return handle;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors)
{
    std::shared_ptr<BitmapObject> bitmap = selectedDib(dc);
    if (!bitmap || !colors)
        return 0;
    const std::vector<RGBQUAD>& palette = bitmap->surface->palette();
    if (start >= palette.size())
        return 0;
    // The test above keeps this subtraction from wrapping. Start 250 and count 10 on 256 entries
    // gives 6.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(palette.size()) - start);
    std::copy_n(palette.begin() + start, n, colors);
    return n;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors)
{
    std::shared_ptr<BitmapObject> bitmap = selectedDib(dc);
    if (!bitmap || !colors)
        return 0;
    // A reference, so the entries change in place; pixels keep their indices and take on the new
    // colours.
    std::vector<RGBQUAD>& palette = bitmap->surface->palette();
    if (start >= palette.size())
        return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(palette.size()) - start);
    std::copy_n(colors, n, palette.begin() + start);
    return n;
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    auto object = findObjectOf<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!contextOf(dc) || !object || !info || usage != DIB_RGB_COLORS)
        return 0;
    Surface& from = *object->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A zero bit count with no buffer asks for the bitmap's own format; no colour table is
    // written.
    if (!bits && h.biBitCount == 0)
    {
        h.biWidth = from.width();
        h.biHeight = from.height();
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(from.bitsPerPixel());
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(dibBytesPerRow(from.width(), from.bitsPerPixel()) * from.height());
        return 1;
    }
    // The caller's layout, checked with the bitmap's width.
    h.biWidth = from.width();
    if (h.biHeight == 0)
        h.biHeight = from.height();
    // The caller's sign is kept as the choice of row order, and only the size is corrected: -50
    // for a bitmap 80 rows high becomes -80.
    if (std::abs(h.biHeight) != from.height())
        h.biHeight = h.biHeight < 0 ? -from.height() : from.height();
    auto to = surfaceFor(info);
    if (!to)
        return 0;
    if (to->bitsPerPixel() <= 8)
    {
        // At equal depth the bitmap's palette is taken over; otherwise the grey ramp replaces
        // whatever table the caller supplied.
        if (from.bitsPerPixel() == to->bitsPerPixel())
            to->palette() = from.palette();
        else
            defaultPalette(to->palette());
        std::copy(to->palette().begin(), to->palette().end(),
                  reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + h.biSize));
        h.biClrUsed = 0;
    }
    h.biSizeImage = static_cast<DWORD>(to->bytesPerRow() * to->height());
    if (!bits)
        return 1;
    const ValueConverter convert(from, RGB(255, 255, 255), *to, RGB(0, 0, 0), RGB(255, 255, 255));
    const int height = from.height();
    const int first = static_cast<int>(std::min<UINT>(start, static_cast<UINT>(height)));
    const int last = static_cast<int>(std::min<UINT>(start + lines, static_cast<UINT>(height)));
    BYTE* out = static_cast<BYTE*>(bits);
    // Scan lines count from the bottom of a bottom-up DIB, from the top of a top-down one.
    for (int line = first; line < last; ++line)
    {
        const int y = to->topDown() ? line : height - 1 - line;
        for (int x = 0; x < from.width(); ++x)
            to->setPixel(x, y, convert(from.pixel(x, y)));
        std::memcpy(out + static_cast<std::ptrdiff_t>(line - first) * to->bytesPerRow(), to->row(y),
                    static_cast<std::size_t>(to->bytesPerRow()));
    }
    return last - first;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || usage != DIB_RGB_COLORS)
        return 0;
    auto source = surfaceOf(info, bits);
    if (!source)
        return 0;
    BlitSource from;
    // A plain pointer; the local shared pointer must outlive the blit.
    from.surface = source.get();
    from.bkColor = context->state.bkColor;
    from.rect = dibSourceRect(*source, sx, sy, sw, sh);
    // Only the target goes through the context's origins; the source rectangle stays in DIB
    // pixels.
    const RECT target = context->toDevice(RECT{x, y, x + width, y + height});
    if (!blit(*context, target, from, rop))
        return 0;
    return std::abs(sh);
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    // The bits hold the whole DIB (scan lines 0 up to its height).
    if (startScan != 0 || lines < static_cast<UINT>(std::abs(info ? info->bmiHeader.biHeight : 0)))
        return 0;
    const int w = static_cast<int>(std::min<DWORD>(width, 0x7FFFFFFF));
    const int h = static_cast<int>(std::min<DWORD>(height, 0x7FFFFFFF));
    // The same width and height serve source and target, so nothing is scaled. Success answers the
    // scan lines passed in, not the rows drawn.
    return StretchDIBits(dc, x, y, w, h, sx, sy, w, h, bits, info, usage, SRCCOPY) ? static_cast<int>(lines)
                                                                                   : 0;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    Surface* surface = context ? context->surface() : nullptr;
    if (!surface)
        return CLR_INVALID;
    const POINT p = context->toDevice(POINT{x, y});
    pixman_region32_t region;
    context->drawableRegion(&region);
    const bool inside = pixman_region32_contains_point(&region, p.x, p.y, nullptr);
    // Released before the test, so both outcomes free the region.
    pixman_region32_fini(&region);
    if (!inside)
        return CLR_INVALID;
    return surface->colorOf(surface->pixel(p.x, p.y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return CLR_INVALID;
    Painter painter(*context);
    if (!painter.canDraw())
        return CLR_INVALID;
    const POINT p = context->toDevice(POINT{x, y});
    if (!painter.visible(p.x, p.y))
        return CLR_INVALID;
    const std::uint32_t value = painter.surface().valueOf(color);
    painter.plot(p.x, p.y, value, R2_COPYPEN);
    // Converting the stored value back answers the colour the surface really holds, which may
    // differ from the one asked for. The plot uses R2_COPYPEN, whatever mix mode the context has
    // set.
    return painter.surface().colorOf(value);
}
