#include "ui/graphics/udibitmap.h"

#include "platform/win32.h"
#include "ui/graphics/bitmaplimits.h"
#include "ui/graphics/udibpalette.h"
#include "ui/graphics/uphysicaldrawdevice.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

MetaClass UDIBitmap::metaClassRecord("UDIBitmap", createObject<UDIBitmap>, nullptr,
                                     &CmObject::metaClassRecord);

namespace
{
constexpr std::size_t kHeaderSize = sizeof(BITMAPINFOHEADER);

bool knownDepth(std::int32_t depth)
{
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}
} // namespace

UDIBitmap::UDIBitmap(const Point& size, std::int32_t depth, const UDibPalette* palette)
    : UBitmap(size), alpha(255)
{
    create(depth, palette);
}

UDIBitmap::UDIBitmap(const UDIBitmap& other) : UBitmap(Point(other.size.x, other.size.y)), alpha(255)
{
    if (create(32, nullptr))
    {
        const Rect whole(0, 0, size.x, size.y);
        drawFrom(const_cast<UDIBitmap&>(other), whole, whole, kBitmapNormal);
        alpha = other.alpha;
    }
}

void UDIBitmap::freePixels()
{
    if (handle)
        DeleteObject(handle);
    handle = nullptr;
    if (mask)
        DeleteObject(mask);
    mask = nullptr;
    std::vector<std::uint8_t>().swap(buffer);
    pixels = nullptr;
}

bool UDIBitmap::makeInfo(std::int32_t depth, const UDibPalette* palette)
{
    infoBlock.clear();
    if (size.y < 0)
        size.y = -size.y, topDown = true;
    if (!knownDepth(depth) || !bitmapSizeAllowed(size.x, size.y))
        return false;
    std::int32_t colours = 0;
    if (depth < 16)
    {
        if (!palette)
            return false;
        colours = std::min(palette->getCount(), 1 << depth);
    }
    // A full table for palette formats: the header may count fewer entries,
    // but readers of the block may take 2^depth of them.
    infoBlock.assign(kHeaderSize + (depth < 16 ? 4 * (std::size_t{1} << depth) : 4), 0);
    BITMAPINFOHEADER& header = info()->bmiHeader;
    header.biSize = static_cast<DWORD>(kHeaderSize);
    header.biWidth = size.x;
    header.biHeight = topDown ? -size.y : size.y;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(depth);
    header.biCompression = BI_RGB;
    header.biClrUsed = static_cast<DWORD>(colours);
    auto* table = reinterpret_cast<RGBQUAD*>(infoBlock.data() + kHeaderSize);
    for (std::int32_t i = 0; i < colours; ++i)
    {
        const std::uint32_t value = palette->getEntry(i);
        table[i] = RGBQUAD{static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                           static_cast<BYTE>(value >> 16), 0};
    }
    return true;
}

bool UDIBitmap::create(std::int32_t depth, const UDibPalette* palette)
{
    freePixels();
    if (!makeInfo(depth, palette))
        return false;
    void* bits = nullptr;
    handle = CreateDIBSection(nullptr, info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<std::uint8_t*>(bits);
    if (pixels)
        std::memset(pixels, 0, static_cast<std::size_t>(bytesPerRow()) * size.y);
    return pixels != nullptr;
}

bool UDIBitmap::createBuffer(const Point& newSize, std::int32_t depth, const UDibPalette* palette)
{
    freePixels();
    size = newSize;
    topDown = false;
    if (!makeInfo(depth, palette))
        return false;
    buffer.assign(static_cast<std::size_t>(bytesPerRow()) * size.y, 0);
    pixels = buffer.data();
    return true;
}

HBITMAP UDIBitmap::getHandle()
{
    if (handle || !pixels)
        return UBitmap::getHandle();
    // The plain buffer moves into a DIB section for good.
    void* bits = nullptr;
    handle = CreateDIBSection(nullptr, info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bits)
        std::memcpy(bits, buffer.data(), buffer.size());
    std::vector<std::uint8_t>().swap(buffer);
    pixels = static_cast<std::uint8_t*>(bits);
    return handle;
}

std::int32_t UDIBitmap::getDepth()
{
    return infoBlock.empty() ? 0 : info()->bmiHeader.biBitCount;
}

std::int32_t UDIBitmap::bytesPerRow() const
{
    if (infoBlock.empty())
        return 0;
    const std::int32_t depth = info()->bmiHeader.biBitCount;
    std::int32_t bytes = 0;
    if (depth == 1)
        bytes = (size.x + 7) / 8;
    else if (depth == 4)
        bytes = (size.x + 1) / 2;
    else
        bytes = depth / 8 * size.x;
    return (bytes + 3) & ~3;
}

std::uint8_t* UDIBitmap::getRow(std::int32_t row)
{
    if (!pixels || row < 0 || row >= size.y)
        return nullptr;
    return pixels + static_cast<std::ptrdiff_t>(bytesPerRow()) * (size.y - row - 1);
}

Rect UDIBitmap::getOpticalBounds(const Rect& area, double threshold)
{
    Rect clipped;
    if (!area.intersection(Rect(0, 0, size.x, size.y), clipped))
        return Rect(area.left, area.top, area.left, area.top);
    if (!pixels || getDepth() != 32)
        return clipped;
    const double limit = std::clamp(threshold, 0.0, 1.0) * 255.0;
    Rect found(clipped.right, clipped.bottom, clipped.left, clipped.top);
    for (std::int32_t y = clipped.top; y < clipped.bottom; ++y)
    {
        const std::uint8_t* row = getRow(y);
        for (std::int32_t x = clipped.left; x < clipped.right; ++x)
        {
            if (row[x * 4 + 3] <= limit)
                continue;
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x + 1);
            found.top = std::min(found.top, y);
            found.bottom = std::max(found.bottom, y + 1);
        }
    }
    if (found.isEmpty())
        return Rect(clipped.left, clipped.top, clipped.left, clipped.top);
    return found;
}

template <class Visit> void UDIBitmap::forEachPixel32(Visit visit)
{
    if (!pixels || getDepth() != 32)
        return;
    for (std::int32_t y = 0; y < size.y; ++y)
    {
        std::uint8_t* pixel = getRow(y);
        for (std::int32_t x = 0; x < size.x; ++x, pixel += 4)
            visit(pixel);
    }
}

void UDIBitmap::premultiply()
{
    forEachPixel32(
        [](std::uint8_t* p)
        {
            const std::uint8_t a = p[3];
            if (a == 0)
                p[0] = p[1] = p[2] = 0;
            else if (a != 255)
                for (int i = 0; i < 3; ++i)
                    p[i] = static_cast<std::uint8_t>((p[i] * a) >> 8);
        });
    changed(1);
}

void UDIBitmap::unpremultiply()
{
    forEachPixel32(
        [](std::uint8_t* p)
        {
            const std::uint8_t a = p[3];
            if (a != 0)
                for (int i = 0; i < 3; ++i)
                    p[i] = static_cast<std::uint8_t>(std::min(p[i] * 256 / a, 255));
        });
    changed(1);
}

void UDIBitmap::setAlpha(std::uint8_t value)
{
    forEachPixel32([value](std::uint8_t* p) { p[3] = value; });
    changed(1);
}

void UDIBitmap::raiseAlpha(std::uint8_t value)
{
    if (value == 255)
    {
        clearTransparency();
        return;
    }
    forEachPixel32([value](std::uint8_t* p) { p[3] = std::max(p[3], value); });
}

void UDIBitmap::setTransparentColor(const RgbColor& color)
{
    UBitmap::setTransparentColor(color);
    if (getDepth() != 32 || alpha < 0 || alpha > 255 || !pixels)
        return;
    const std::uint8_t red = color.red >> 8;
    const std::uint8_t green = color.green >> 8;
    const std::uint8_t blue = color.blue >> 8;
    forEachPixel32([=](std::uint8_t* p) { p[3] = (p[0] == blue && p[1] == green && p[2] == red) ? 0 : 255; });
    premultiply();
}

void UDIBitmap::clearTransparency()
{
    UBitmap::clearTransparency();
    forEachPixel32([](std::uint8_t* p) { p[3] = 255; });
}

void UDIBitmap::fill(const RgbColor& color)
{
    const std::uint8_t red = color.red >> 8;
    const std::uint8_t green = color.green >> 8;
    const std::uint8_t blue = color.blue >> 8;
    const std::int32_t depth = getDepth();
    if (!pixels || (depth != 32 && depth != 24))
    {
        UBitmap::fill(color);
        return;
    }
    const std::int32_t step = depth / 8;
    for (std::int32_t y = 0; y < size.y; ++y)
    {
        std::uint8_t* p = getRow(y);
        for (std::int32_t x = 0; x < size.x; ++x, p += step)
        {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            if (step == 4)
                p[3] = 255;
        }
    }
    changed(1);
}

UBitmap* UDIBitmap::copyRect(const Rect& requested)
{
    const std::int32_t depth = getDepth();
    if (depth < 8)
        return UBitmap::copyRect(requested);
    Rect r = requested;
    if (!pixels || !r.bound(Rect(0, 0, size.x, size.y)))
        return nullptr;
    std::unique_ptr<UDibPalette, void (*)(UDibPalette*)> palette(depth <= 8 ? createPalette() : nullptr,
                                                                 [](UDibPalette* p)
                                                                 {
                                                                     if (p)
                                                                         p->release();
                                                                 });
    auto* copy = new UDIBitmap(Point(r.width(), r.height()), depth, palette.get());
    if (!copy->hasPixels())
    {
        copy->release();
        return nullptr;
    }
    copy->alpha = alpha;
    const std::size_t pixelBytes = static_cast<std::size_t>(depth / 8);
    for (std::int32_t i = 0; i < r.height(); ++i)
        std::memcpy(copy->getRow(i), getRow(r.top + i) + pixelBytes * r.left, pixelBytes * r.width());
    if (keyColor)
        copy->setTransparentColor(*keyColor);
    return copy;
}

bool UDIBitmap::draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target, BitmapDrawMode mode)
{
    if (mode == kBitmapDisabled || mode == kBitmapDisabledKeyed)
        return drawDisabled(device, source, target, mode == kBitmapDisabledKeyed);
    if (alpha >= 0 && alpha <= 255)
        return alphaBlend(device, source, target, static_cast<std::uint8_t>(alpha), kBitmapBlend);
    if (!handle && pixels && !keyColor && mode != kBitmapTransparent)
    {
        const std::int32_t y = source.top <= 0 ? source.top : size.y - source.bottom;
        StretchDIBits(device.getDC(), target.left, target.top, target.width(), target.height(), source.left,
                      y, source.width(), source.height(), pixels, info(), DIB_RGB_COLORS, SRCCOPY);
        return true;
    }
    return drawDirect(device, source, target, mode);
}

bool UDIBitmap::resize(const Point& newSize)
{
    const std::int32_t depth = getDepth();
    if (!bitmapSizeAllowed(newSize.x, newSize.y) || !getHandle())
        return false;
    // Palette formats become 32 bits deep: the stretch mixes colours.
    UDIBitmap resized(newSize, depth >= 16 ? depth : 32, nullptr);
    if (!resized.hasPixels())
        return false;
    {
        HDC from = CreateCompatibleDC(nullptr);
        HDC to = CreateCompatibleDC(nullptr);
        HGDIOBJ previousFrom = SelectObject(from, handle);
        HGDIOBJ previousTo = SelectObject(to, resized.handle);
        SetStretchBltMode(to, HALFTONE);
        StretchBlt(to, 0, 0, newSize.x, newSize.y, from, 0, 0, size.x, size.y, SRCCOPY);
        SelectObject(from, previousFrom);
        SelectObject(to, previousTo);
        DeleteDC(from);
        DeleteDC(to);
    }
    std::swap(handle, resized.handle);
    std::swap(pixels, resized.pixels);
    std::swap(infoBlock, resized.infoBlock);
    std::swap(topDown, resized.topDown);
    size = newSize;
    if (mask)
        DeleteObject(mask);
    mask = nullptr;
    changed(1);
    return true;
}

std::int32_t UDIBitmap::getPaletteSize() const
{
    if (infoBlock.empty() || info()->bmiHeader.biBitCount > 8)
        return 0;
    const DWORD used = info()->bmiHeader.biClrUsed;
    return used ? static_cast<std::int32_t>(used) : 1 << info()->bmiHeader.biBitCount;
}

UDibPalette* UDIBitmap::createPalette() const
{
    const std::int32_t count = getPaletteSize();
    if (count == 0)
        return nullptr;
    const std::int32_t stored = static_cast<std::int32_t>((infoBlock.size() - kHeaderSize) / 4);
    auto* palette = new UDibPalette(count);
    const auto* table = reinterpret_cast<const RGBQUAD*>(infoBlock.data() + kHeaderSize);
    for (std::int32_t i = 0; i < std::min(count, stored); ++i)
        palette->setEntry(i, (static_cast<std::uint32_t>(table[i].rgbRed) << 16) |
                                 (static_cast<std::uint32_t>(table[i].rgbGreen) << 8) | table[i].rgbBlue);
    return palette;
}

std::int32_t UDIBitmap::getInfo(PixelInfo* out)
{
    if (!out)
        return 1;
    *out = PixelInfo();
    out->width = size.x;
    out->height = size.y;
    out->depth = static_cast<std::int16_t>(getDepth());
    out->handle = handle;
    out->pixels = pixels;
    out->bytesPerRow = bytesPerRow();
    return 0;
}
