/*
 * Wraps a GDI bitmap that is created on first need, and draws it plain, keyed, masked, blended or
 * greyed. Drawing and copying reach the bitmap through getHandle(), which makes it from size and
 * may still return null. draw() sends the disabled looks to drawDisabled, which blends a greyed
 * 32-bit copy, and the rest to drawDirect, which chooses between copying, a key colour and a mask.
 * GDI lets a bitmap be selected into one context at a time, so contexts are held in short blocks
 * that end before the bitmap is used elsewhere. The object owns handle, mask and keyColor.
 */
#include "ui/graphics/ubitmap.h"

#include "platform/win32.h"
#include "ui/graphics/bitmaplimits.h"
#include "ui/graphics/graphicsservices.h"
#include "ui/graphics/imaginglibrary.h"
#include "ui/graphics/softwarealphablend.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uoffscreen.h"

#include <algorithm>

namespace
{
// A memory context compatible with reference holding bitmap; the previous
// selection goes back and the context is deleted when it ends.
class SelectedBitmap
{
public:
    SelectedBitmap(HDC reference, HBITMAP bitmap) : dc(CreateCompatibleDC(reference))
    {
        if (dc)
            previous = SelectObject(dc, bitmap);
    }
    ~SelectedBitmap()
    {
        if (!dc)
            return;
        // The bitmap has to leave the context first: while it is selected it can neither be
        // selected elsewhere nor be deleted.
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;

    HDC dc;

private:
    HGDIOBJ previous = nullptr;
};

BITMAP bitmapRecord(HBITMAP bitmap)
{
    BITMAP record{};
    if (bitmap)
        GetObjectW(bitmap, sizeof record, &record);
    return record;
}
} // namespace

UBitmap::UBitmap(HBITMAP handle) : handle(handle)
{
    const BITMAP record = bitmapRecord(handle);
    size = Point(record.bmWidth, record.bmHeight);
}

UBitmap::UBitmap(const UBitmap& other) : CmObject(), IBitmapPixels()
{
    // Reading the source's size or handle may create its bitmap, which a const object does not
    // allow.
    UBitmap& source = const_cast<UBitmap&>(other);
    size = Point(source.getWidth(), source.getHeight());
    if (GraphicsServices::instance().canCreateDeviceBitmaps())
        create();
    Rect r;
    getRect(r);
    copyPixelsFrom(source, r);
    if (source.keyColor)
        setTransparentColor(*source.keyColor);
}

UBitmap::~UBitmap()
{
    if (mask)
        DeleteObject(mask);
    if (handle)
        DeleteObject(handle);
    delete keyColor;
}

std::int32_t UBitmap::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IBitmapPixels::iid)
    {
        addRef();
        *obj = static_cast<IBitmapPixels*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

// The size survives, so the next getHandle() creates a new bitmap of the same dimensions, without
// the old pixels or key.
void UBitmap::releaseHandles()
{
    if (mask)
        DeleteObject(mask);
    mask = nullptr;
    if (handle)
        DeleteObject(handle);
    handle = nullptr;
    delete keyColor;
    keyColor = nullptr;
    changed(1);
}

HBITMAP UBitmap::getHandle()
{
    if (!handle)
        create();
    return handle;
}

// Returns true in each case; whether there is a bitmap shows in handle alone. An existing handle
// is kept, and a size outside the limits creates nothing.
bool UBitmap::create()
{
    if (handle || !GraphicsServices::instance().canCreateDeviceBitmaps() ||
        !bitmapSizeAllowed(size.x, size.y))
        return true;
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (display)
    {
        // Made to match the screen: a fresh memory context holds a 1-bit bitmap, and one
        // compatible with it would be monochrome.
        handle = CreateCompatibleBitmap(display, size.x, size.y);
        DeleteDC(display);
    }
    return true;
}

void UBitmap::getRect(Rect& out)
{
    out = Rect(0, 0, getWidth(), getHeight());
}

// Asking for the width creates the bitmap if needed; without one the answer is 0, whatever size
// holds.
std::int32_t UBitmap::getWidth()
{
    return getHandle() ? size.x : 0;
}

std::int32_t UBitmap::getHeight()
{
    return getHandle() ? size.y : 0;
}

// Unlike the width and height, the depth does not create the bitmap: it is 0 until something else
// has.
std::int32_t UBitmap::getDepth()
{
    return handle ? bitmapRecord(handle).bmBitsPixel : 0;
}

void UBitmap::createMask(UBitmap& source, const RgbColor& key)
{
    if (mask)
        DeleteObject(mask);
    // drawDirect takes the masked path whenever a mask is set, so this mask decides the
    // transparency even if keyColor holds another colour.
    mask = createTransparencyMask(nullptr, source.getHandle(), key);
    changed(1);
}

void UBitmap::setTransparentColor(const RgbColor& color)
{
    // A mask keys on the colour it was made for: the earlier key, or the
    // scheme's when there was none.
    if (mask && (!keyColor || *keyColor != color))
    {
        DeleteObject(mask);
        mask = nullptr;
    }
    if (!keyColor)
        keyColor = new UColor(color);
    else
        *keyColor = color;
    changed(1);
}

// source must be another bitmap, since the own handle is deleted before source is read. The key
// colour stays and the mask goes.
bool UBitmap::takePixelsOf(UBitmap& source)
{
    if (mask)
        DeleteObject(mask);
    mask = nullptr;
    if (handle)
        DeleteObject(handle);
    handle = nullptr;
    size = Point(source.getWidth(), source.getHeight());
    UBitmap::create();
    if (!handle)
    {
        size = Point();
        changed(1);
        return false;
    }
    copyPixelsFrom(source, Rect(0, 0, size.x, size.y));
    return true;
}

// part lies in the source and lands at 0, 0 here, unscaled: with left 10, top 20 and a size of 30
// by 40, source pixel 10, 20 becomes pixel 0, 0, and own pixels beyond 30 by 40 stay.
void UBitmap::copyPixelsFrom(UBitmap& source, const Rect& part)
{
    HBITMAP own = getHandle();
    HBITMAP from = source.getHandle();
    if (!own || !from)
        return;
    {
        SelectedBitmap to(nullptr, own);
        SelectedBitmap reader(nullptr, from);
        if (to.dc && reader.dc)
            BitBlt(to.dc, 0, 0, part.width(), part.height(), reader.dc, part.left, part.top, SRCCOPY);
    }
    changed(1);
}

void UBitmap::clearTransparency()
{
    // Both have to go: a mask left behind would still be used by drawDirect without a key.
    delete keyColor;
    keyColor = nullptr;
    if (mask)
        DeleteObject(mask);
    mask = nullptr;
    changed(1);
}

COLORREF UBitmap::keyColorRef()
{
    return keyColor ? keyColor->toColorRef()
                    : UColor(GraphicsServices::instance().transparentColor()).toColorRef();
}

bool UBitmap::copyFromDevice(UPhysicalDrawDevice& device, const Rect& source, const Rect& target)
{
    HBITMAP own = getHandle();
    if (!own)
        return false;
    {
        SelectedBitmap memory(device.getDC(), own);
        if (!memory.dc)
            return false;
        // Equal sizes are copied pixel for pixel; otherwise HALFTONE averages the source pixels
        // instead of dropping some.
        if (source.width() == target.width() && source.height() == target.height())
            BitBlt(memory.dc, target.left, target.top, target.width(), target.height(), device.getDC(),
                   source.left, source.top, SRCCOPY);
        else
        {
            SetStretchBltMode(memory.dc, HALFTONE);
            StretchBlt(memory.dc, target.left, target.top, target.width(), target.height(), device.getDC(),
                       source.left, source.top, source.width(), source.height(), SRCCOPY);
        }
    }
    changed(1);
    return true;
}

bool UBitmap::drawFrom(UBitmap& source, const Rect& sourceRect, const Rect& target, BitmapDrawMode mode)
{
    {
        // The offscreen works on this bitmap, so its block ends before the change is reported and
        // others use the pixels.
        UOffscreen offscreen(this, nullptr);
        offscreen.drawBitmap(&source, sourceRect, target, mode);
    }
    changed(1);
    return true;
}

void UBitmap::fill(const RgbColor& color)
{
    {
        UOffscreen offscreen(this, nullptr);
        offscreen.setBrush(UBrush(color));
        Rect r;
        getRect(r);
        offscreen.fillRect(r);
    }
    changed(1);
}

UBitmap* UBitmap::copyRect(const Rect& r)
{
    if (r.isEmpty() || !getHandle())
        return nullptr;
    auto* copy = new UBitmap(Point(r.width(), r.height()));
    if (!copy->getHandle())
    {
        copy->release();
        return nullptr;
    }
    copy->copyPixelsFrom(*this, r);
    if (keyColor)
        copy->setTransparentColor(*keyColor);
    return copy;
}

bool UBitmap::draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target, BitmapDrawMode mode)
{
    if (mode == kBitmapDisabled || mode == kBitmapDisabledKeyed)
        return drawDisabled(device, source, target, mode == kBitmapDisabledKeyed);
    return drawDirect(device, source, target, mode);
}

bool UBitmap::drawDirect(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
                         BitmapDrawMode mode)
{
    HBITMAP own = getHandle();
    if (!own)
    {
        // A visible placeholder where the bitmap would be.
        device.setPenColor(UColor::kBlack);
        device.frameRect(target);
        return true;
    }
    HDC destination = device.getDC();
    // A mask outranks the rest. Without one, a bitmap with no key is copied opaque unless the mode
    // asks for transparency, and a keyed one goes to TransparentBlt where that exists.
    if (!mask)
    {
        if (!keyColor && mode != kBitmapTransparent)
        {
            SelectedBitmap memory(destination, own);
            if (!memory.dc)
                return false;
            if (source.width() == target.width() && source.height() == target.height())
                BitBlt(destination, target.left, target.top, source.width(), source.height(), memory.dc,
                       source.left, source.top, SRCCOPY);
            else
            {
                SetStretchBltMode(destination, HALFTONE);
                // HALFTONE stretching calls for the brush origin to be set again after the mode,
                // or brushes can be misaligned.
                SetBrushOrgEx(destination, 0, 0, nullptr);
                StretchBlt(destination, target.left, target.top, target.width(), target.height(), memory.dc,
                           source.left, source.top, source.width(), source.height(), SRCCOPY);
            }
            return true;
        }
        if (ImagingLibrary::TransparentBltFunction keyed = ImagingLibrary::transparentBlt())
        {
            SelectedBitmap memory(destination, own);
            if (!memory.dc)
                return false;
            keyed(destination, target.left, target.top, target.width(), target.height(), memory.dc,
                  source.left, source.top, source.width(), source.height(), keyColorRef());
            return true;
        }
        // Reached when TransparentBlt cannot be had. Each byte of the key goes back to the high
        // byte of its channel, 0xC0 to 0xC000, and the mask is kept, so later draws skip this
        // step.
        const COLORREF key = keyColorRef();
        mask = createTransparencyMask(destination, own,
                                      RgbColor(static_cast<std::uint16_t>(GetRValue(key) << 8),
                                               static_cast<std::uint16_t>(GetGValue(key) << 8),
                                               static_cast<std::uint16_t>(GetBValue(key) << 8)));
    }
    // The masked path never stretches.
    drawWithMask(destination, own, mask, target.left, target.top, source.left, source.top, target.width(),
                 target.height());
    return true;
}

HBITMAP UBitmap::createTransparencyMask(HDC reference, HBITMAP bitmap, const RgbColor& key)
{
    if (!bitmap)
        return nullptr;
    SelectedBitmap source(reference, bitmap);
    if (!source.dc)
        return nullptr;
    const BITMAP record = bitmapRecord(bitmap);
    POINT extent{record.bmWidth, record.bmHeight};
    DPtoLP(source.dc, &extent, 1);
    HBITMAP result = CreateBitmap(extent.x, extent.y, 1, 1, nullptr);
    if (!result)
        return nullptr;
    {
        // The result has to be out of its context before it is returned, so that it can be
        // selected into another.
        SelectedBitmap monochrome(reference, result);
        if (reference)
            SetMapMode(source.dc, GetMapMode(reference));
        // When a colour bitmap is copied to a monochrome one, GDI compares with the background
        // colour of the source context, so the key is set there and not on the target.
        const COLORREF previous = SetBkColor(source.dc, UColor(key).toColorRef());
        // Pixels of the background colour become 1, all others 0.
        BitBlt(monochrome.dc, 0, 0, extent.x, extent.y, source.dc, 0, 0, SRCCOPY);
        SetBkColor(source.dc, previous);
    }
    return result;
}

void UBitmap::drawWithMask(HDC destination, HBITMAP bitmap, HBITMAP mask, std::int32_t dx, std::int32_t dy,
                           std::int32_t sx, std::int32_t sy, std::int32_t width, std::int32_t height)
{
    const BITMAP record = bitmapRecord(bitmap);
    SelectedBitmap source(destination, bitmap);
    if (!source.dc)
        return;
    if (width == 0 && height == 0)
    {
        width = record.bmWidth;
        height = record.bmHeight;
    }
    POINT extent{width, height};
    DPtoLP(source.dc, &extent, 1);
    width = extent.x;
    height = extent.y;

    HBITMAP inverseBitmap = CreateBitmap(width, height, 1, 1, nullptr);
    // As large as the whole bitmap because it is addressed with sx and sy like the source, while
    // the saved pixels and the inverse mask start at 0, 0.
    HBITMAP compositionBitmap = CreateCompatibleBitmap(destination, record.bmWidth, record.bmHeight);
    HBITMAP savedBitmap = CreateCompatibleBitmap(destination, width, height);
    if (inverseBitmap && compositionBitmap && savedBitmap)
    {
        SelectedBitmap inverse(destination, inverseBitmap);
        SelectedBitmap maskDc(destination, mask);
        SelectedBitmap composition(destination, compositionBitmap);
        SelectedBitmap saved(destination, savedBitmap);
        if (inverse.dc && maskDc.dc && composition.dc && saved.dc)
        {
            // The masking below blackens the key pixels in the bitmap itself, so its pixels are
            // saved first.
            BitBlt(saved.dc, 0, 0, width, height, source.dc, sx, sy, SRCCOPY);
            BitBlt(inverse.dc, 0, 0, width, height, maskDc.dc, sx, sy, NOTSRCCOPY);
            // Monochrome bits expand to white for 1 and black for 0, the default colours of a new
            // context. A key pixel has mask 1: the background ANDed with white stays, the source
            // ANDed with black is 0, and OR gives the background. Any other pixel has mask 0, and
            // the same steps give the source. The destination is written once, from the finished
            // composition.
            BitBlt(composition.dc, sx, sy, width, height, destination, dx, dy, SRCCOPY);
            BitBlt(composition.dc, sx, sy, width, height, maskDc.dc, sx, sy, SRCAND);
            BitBlt(source.dc, sx, sy, width, height, inverse.dc, 0, 0, SRCAND);
            BitBlt(composition.dc, sx, sy, width, height, source.dc, sx, sy, SRCPAINT);
            BitBlt(destination, dx, dy, width, height, composition.dc, sx, sy, SRCCOPY);
            // The bitmap's own pixels come back.
            BitBlt(source.dc, sx, sy, width, height, saved.dc, 0, 0, SRCCOPY);
        }
    }
    for (HBITMAP work : {inverseBitmap, compositionBitmap, savedBitmap})
        if (work)
            DeleteObject(work);
}

bool UBitmap::alphaBlend(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
                         std::uint8_t alpha, BitmapDrawMode mode)
{
    if (alpha == 0)
        return true;
    ImagingLibrary::AlphaBlendFunction blend = ImagingLibrary::alphaBlend();
    if (!blend)
        return softwareAlphaBlend(device, target, *this, source, alpha, mode);
    HBITMAP own = getHandle();
    HDC destination = device.getDC();
    if (!own || !destination)
        return false;
    SelectedBitmap memory(destination, own);
    if (!memory.dc)
        return false;
    // 32-bit bitmaps blend by their own alpha channel times the constant and have to be
    // premultiplied; others blend by the constant alone.
    const BLENDFUNCTION function{AC_SRC_OVER, 0, alpha,
                                 static_cast<BYTE>(bitmapRecord(own).bmBitsPixel == 32 ? AC_SRC_ALPHA : 0)};
    return blend(destination, target.left, target.top, target.width(), target.height(), memory.dc,
                 source.left, source.top, source.width(), source.height(), function) != FALSE;
}

bool UBitmap::drawDisabled(UPhysicalDrawDevice& device, const Rect& source, const Rect& target, bool forceKey)
{
    const std::int32_t width = source.width();
    const std::int32_t height = source.height();
    auto* grey = new UDIBitmap(Point(width, height), 32, nullptr);
    if (!grey->hasPixels())
    {
        grey->release();
        return false;
    }
    grey->drawFrom(*this, source, Rect(0, 0, width, height), kBitmapNormal);

    const bool keyed = keyColor || forceKey;
    const RgbColor key = keyColor ? RgbColor(*keyColor) : GraphicsServices::instance().transparentColor();
    const std::uint8_t keyRed = key.red >> 8;
    const std::uint8_t keyGreen = key.green >> 8;
    const std::uint8_t keyBlue = key.blue >> 8;
    // This bitmap's depth, not the copy's, which is 32: below 32 bits there is no alpha of its own
    // to scale.
    const bool deep = getDepth() == 32;
    for (std::int32_t y = 0; y < height; ++y)
    {
        std::uint8_t* pixel = grey->getRow(y);
        for (std::int32_t x = 0; x < width; ++x, pixel += 4)
        {
            // Pixels are blue, green, red, alpha.
            if (keyed && pixel[0] == keyBlue && pixel[1] == keyGreen && pixel[2] == keyRed)
            {
                pixel[3] = 0;
                continue;
            }
            // White, with a sum of 765, gives 765 / 11 = 69. It stays 69 for a 32-bit bitmap
            // without a key, where an opaque alpha of 255 becomes 63. Otherwise it drops to 69 / 3
            // = 23, with a fixed alpha of 0x50 below 32 bits. Even white thus turns into a dark,
            // largely see-through shade.
            const std::int32_t sum = pixel[0] + pixel[1] + pixel[2];
            std::uint8_t level = static_cast<std::uint8_t>(sum / 11);
            std::uint8_t alpha = 0x50;
            if (deep)
            {
                alpha = static_cast<std::uint8_t>(pixel[3] >> 2);
                if (keyed)
                    level = static_cast<std::uint8_t>(level / 3);
            }
            else
                level = static_cast<std::uint8_t>(level / 3);
            pixel[0] = pixel[1] = pixel[2] = level;
            pixel[3] = alpha;
        }
    }
    // The blend takes premultiplied pixels, so every look is premultiplied.
    grey->premultiply();
    // The constant 255 leaves the opacity to the pixels' own alpha, and the blend stretches the
    // copy to the target.
    const bool drawn = grey->alphaBlend(device, Rect(0, 0, width, height), target, 255, kBitmapBlend);
    grey->release();
    return drawn;
}

bool UBitmap::resize(const Point& newSize)
{
    HBITMAP old = getHandle();
    if (!bitmapSizeAllowed(newSize.x, newSize.y))
        return false;
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP resized = display ? CreateCompatibleBitmap(display, newSize.x, newSize.y) : nullptr;
    if (display)
        DeleteDC(display);
    // Up to here the old pixels and size are untouched, so a failure leaves them in place.
    if (!resized)
        return false;
    if (old)
    {
        SelectedBitmap from(nullptr, old);
        SelectedBitmap to(nullptr, resized);
        SetStretchBltMode(to.dc, HALFTONE);
        StretchBlt(to.dc, 0, 0, newSize.x, newSize.y, from.dc, 0, 0, size.x, size.y, SRCCOPY);
    }
    // Deleted after the block that had it selected, and before handle is overwritten, which would
    // lose it.
    if (old)
        DeleteObject(old);
    handle = resized;
    size = newSize;
    changed(1);
    return true;
}

std::int32_t UBitmap::load(FUnknown*, std::int32_t)
{
    return 1;
}

std::int32_t UBitmap::save()
{
    return 1;
}

std::int32_t UBitmap::getInfo(PixelInfo*)
{
    return 1;
}

// The pixels of a device bitmap cannot be addressed directly, so there is no row to give; callers
// have to expect null.
std::uint8_t* UBitmap::getRow(std::int32_t)
{
    return nullptr;
}

std::int32_t UBitmap::queryBitmap(UBitmap** out)
{
    // Cleared so that a caller ignoring the result holds no stray pointer.
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

std::int32_t UBitmap::createBitmap(std::int32_t, std::int32_t, std::int32_t)
{
    return E_NOTIMPL;
}
