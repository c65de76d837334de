/*
 * Keeps a list of counted bitmaps and one shown bitmap with a count of its own, and draws the
 * shown one into a view. Control comes in two ways: a caller picks a frame directly, or the bound
 * value reports change 1, updateFrom reads its integer and selectFrame shows that entry. Changes
 * of the shown bitmap go through show, which keeps its count right. drawBackground opens a draw
 * port in view coordinates and hands the bitmap to the virtual paint, where the kinds differ. The
 * kind is fixed when create reads the style.
 */
#include "ui/graphics/uimage.h"

#include "base/ivalue.h"
#include "ui/graphics/bitmaptiling.h"
#include "ui/graphics/drawingview.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"

namespace
{
// Margins that add up to nothing mean the skins' usual border of 18.
Rect marginsOrDefault(const Rect& margins)
{
    // The sum is tested, not each side: 0, 0, 0, 0 becomes 18 on every side, while 0, 4, 0, 0 adds
    // up to 4 and stays as given.
    if (margins.left + margins.top + margins.right + margins.bottom == 0)
        return Rect(18, 18, 18, 18);
    return margins;
}

void addReference(UBitmap* bitmap)
{
    if (bitmap)
        bitmap->addRef();
}

void dropReference(UBitmap* bitmap)
{
    if (bitmap)
        bitmap->release();
}
} // namespace

UImage::UImage(const Rect& frame, UBitmap* bitmap) : frame(frame)
{
    if (!bitmap)
        return;
    bitmap->addRef();
    bitmaps.push_back(bitmap);
    show(bitmap);
    // A frame of 10, 10, 10, 10 with a 32 by 16 bitmap becomes 10, 10, 42, 26. Each axis is filled
    // in by itself, so a given width survives a missing height.
    if (this->frame.width() <= 0)
        this->frame.right = this->frame.left + bitmap->getWidth();
    if (this->frame.height() <= 0)
        this->frame.bottom = this->frame.top + bitmap->getHeight();
}

UImage::UImage(const UImage& other)
    : CmObject(), frame(other.frame), bitmaps(other.bitmaps), drawMode(other.drawMode)
{
    // Copying the vector copied bare pointers, so each entry needs a reference here before
    // clearBitmaps of either image releases its own.
    for (UBitmap* bitmap : bitmaps)
        bitmap->addRef();
    show(other.current);
    setValue(other.value);
}

UImage::~UImage()
{
    // The value goes first, so that it no longer lists this image as a dependent while the bitmaps
    // are dropped. Inside the destructor the virtual call reaches UImage's own setValue.
    setValue(nullptr);
    show(nullptr);
    clearBitmaps();
}

UImage* UImage::create(const Rect& frame, UBitmap* bitmap, std::int32_t style, const Rect& margins)
{
    // Flags above the low byte do not take part in the choice: style 0x101 is a scaled image that
    // gets 0x100, kKeepAspect, as its flags. Repeated images get the whole style, because their
    // direction bits lie in the low byte.
    switch (style & 0xFF)
    {
    case kScale:
        return new UScaledImage(frame, bitmap, style & ~0xFF);
    case kHorizontalRepeat:
    case kVerticalRepeat:
    case kHorizontalRepeat | kVerticalRepeat:
        return new URepeatedImage(frame, bitmap, style);
    case kTiledMargin:
        return new UTiledMarginImage(frame, bitmap, margins);
    case kTiledBorder:
        return new UTiledBorderImage(frame, bitmap, margins);
    case kCustom:
    case kCustom | kScale:
        return bitmap ? new UImage(frame, bitmap) : nullptr;
    default:
        return new UImage(frame, bitmap);
    }
}

void UImage::show(UBitmap* bitmap)
{
    // The new reference comes before the old one goes, so showing the bitmap already shown cannot
    // drop its last reference.
    addReference(bitmap);
    dropReference(current);
    current = bitmap;
}

bool UImage::addBitmap(UBitmap* bitmap)
{
    if (!bitmap)
        return false;
    bitmap->addRef();
    bitmaps.push_back(bitmap);
    if (!current)
        show(bitmaps.front());
    return true;
}

void UImage::clearBitmaps()
{
    for (UBitmap* bitmap : bitmaps)
        bitmap->release();
    bitmaps.clear();
}

bool UImage::selectFrame(std::int32_t index)
{
    // The cut to 16 bits wraps: 65538 selects entry 2, and 65535 becomes -1, which shows nothing.
    const std::int32_t entry = static_cast<std::int16_t>(index);
    show(entry >= 0 && entry < countBitmaps() ? bitmaps[static_cast<std::size_t>(entry)] : nullptr);
    return true;
}

bool UImage::replaceBitmap(UBitmap* bitmap)
{
    if (current)
    {
        for (auto it = bitmaps.begin(); it != bitmaps.end(); ++it)
            if (*it == current)
            {
                (*it)->release();
                // Later entries move down one index and the new bitmap goes to the end: replacing
                // A in A, B, C by D leaves B, C, D.
                bitmaps.erase(it);
                break;
            }
        show(nullptr);
    }
    if (bitmap)
    {
        bitmap->addRef();
        bitmaps.push_back(bitmap);
        show(bitmap);
    }
    return true;
}

void UImage::setValue(FObject* newValue)
{
    if (newValue == value)
        return;
    if (value)
    {
        value->removeDependent(this);
        value->release();
    }
    value = newValue;
    if (value)
    {
        // The image holds a reference while it is a dependent; the deferred change 1 later comes
        // back through updateFrom and picks the first frame.
        value->addRef();
        value->addDependent(this);
        value->deferChanged(1);
    }
}

void UImage::updateFrom(CmObject* changed, std::int32_t message)
{
    if (message != 1 || !value || changed != value)
        return;
    IValue2* face = nullptr;
    // A successful query hands out a reference, released below. A value without IValue2 leaves the
    // shown frame as it is.
    if (value->queryInterface(IValue2::iid, reinterpret_cast<void**>(&face)) == 0 && face)
    {
        selectFrame(face->getIntValue());
        face->release();
    }
}

bool UImage::drawBackground(DrawingView& view, const Rect& update)
{
    if (!current)
        return false;
    // The port may run view code that changes the image; the bitmap stays
    // alive for the pass.
    UBitmap* bitmap = current;
    bitmap->addRef();
    {
        // The block ends the port before the extra reference is dropped, so the bitmap is still
        // alive while the port closes.
        UDrawPort port(&view);
        port.beginLocalCoordinates();
        Rect bounds;
        view.getBounds(bounds);
        paint(port, *bitmap, bounds, update);
    }
    bitmap->release();
    return true;
}

void UImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect&, const Rect& update)
{
    Rect r;
    // Source and target are the same rectangle, which gives natural size from the view's top-left.
    // A 100 by 50 bitmap with update 80, 40, 200, 200 draws just 80, 40, 100, 50.
    if (Rect(0, 0, bitmap.getWidth(), bitmap.getHeight()).intersection(update, r) && !r.isEmpty())
        port.drawBitmap(&bitmap, r, r, drawMode);
}

void UScaledImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect&)
{
    if (flags & kKeepAspect)
        drawBitmapFitted(port, bitmap, bounds, false);
    else
        port.drawBitmap(&bitmap, Rect(0, 0, bitmap.getWidth(), bitmap.getHeight()), bounds, getDrawMode());
}

void URepeatedImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update)
{
    if ((flags & kHorizontalRepeat) && (flags & kVerticalRepeat))
        drawBitmapRepeatXY(port, bitmap, bounds, update);
    else if (flags & kHorizontalRepeat)
        drawBitmapRepeatX(port, bitmap, bounds, update);
    else
        drawBitmapRepeatY(port, bitmap, bounds, update);
}

UTiledMarginImage::UTiledMarginImage(const Rect& frame, UBitmap* bitmap, const Rect& margins)
    : UImage(frame, bitmap), margins(marginsOrDefault(margins))
{
}

void UTiledMarginImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update)
{
    drawTiledMargins(port, bounds, &update, bitmap, margins);
}

UTiledBorderImage::UTiledBorderImage(const Rect& frame, UBitmap* bitmap, const Rect& margins)
    : UImage(frame, bitmap), margins(marginsOrDefault(margins))
{
}

void UTiledBorderImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update)
{
    drawTiledBorder(port, bounds, &update, bitmap, margins);
}
