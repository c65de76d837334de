/*
 * Shows one bitmap from a list as the background of a view, with variants that scale, repeat or
 * tile it. The list and the shown bitmap hold separate references, so a bitmap can stay on screen
 * after it has left the list. An attached value picks the entry by number through updateFrom and
 * selectFrame, and showBitmap does the switch. drawBackground prepares the port and calls paint,
 * which each variant defines in its own way. Presses, releases and moves of the mouse go to the
 * listener before the base class gets them.
 */
#include "ui/controls/uimage.h"

#include "base/fmessage.h"
#include "base/upoint.h"
#include "ui/controls/uanimatedimage.h"
#include "ui/controls/ucustomimage.h"
#include "ui/graphics/bitmaptiling.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/uvalue.h"

namespace
{
// Margins that add up to nothing mean the skins' usual border of 18.
Rect marginsOrDefault(const Rect& margins)
{
    // One non-zero margin is enough to keep the given ones, zeros included: (0, 0, 0, 5) stays as
    // it is.
    if (margins.left + margins.top + margins.right + margins.bottom == 0)
        return Rect(18, 18, 18, 18);
    return margins;
}

// A frame without width or height takes the bitmap's.
Rect frameFor(const Rect& frame, UBitmap* bitmap)
{
    // Width and height are filled in separately: a frame of (10, 10, 10, 50) with a 64 by 32
    // bitmap gets right = 74 and keeps bottom = 50.
    Rect r = frame;
    if (!bitmap)
        return r;
    if (r.width() <= 0)
        r.right = r.left + bitmap->getWidth();
    if (r.height() <= 0)
        r.bottom = r.top + bitmap->getHeight();
    return r;
}
} // namespace

UImage::UImage(const Rect& frame, UBitmap* bitmap) : UView(frameFor(frame, bitmap))
{
    if (!bitmap)
        return;
    // This reference is the list's; showBitmap takes another for the shown bitmap.
    bitmap->addRef();
    bitmaps.push_back(bitmap);
    showBitmap(bitmap);
}

UImage::UImage(const UImage& other)
    : UView(other), bitmaps(other.bitmaps), listener(other.listener), drawMode(other.drawMode)
{
    // Copying the list copies only pointers, so each entry needs a reference for the new owner.
    for (UBitmap* bitmap : bitmaps)
        bitmap->addRef();
    showBitmap(other.current);
    setValue(other.value);
}

UImage::~UImage()
{
    // The value is let go first, so that none of its messages can select a frame while the list is
    // being emptied.
    setValue(nullptr);
    showBitmap(nullptr);
    clearBitmaps();
}

UImage* UImage::create(const Rect& frame, UBitmap* bitmap, std::int32_t style, const Rect& margins)
{
    // The low byte picks the class. The scaled image gets only the flags above it, while the
    // repeated one gets the full style, as its paint tests the repeat bits.
    switch (style & 0xFF)
    {
    case kScale:
        return new UScaledImage(frame, bitmap, style & ~0xFF);
    case kHorizontalRepeat:
    case kVerticalRepeat:
    case kHorizontalRepeat | kVerticalRepeat:
        return new URepeatedImage(frame, bitmap, style);
    case kAnimate:
        return new UAnimatedImage(frame, bitmap, UAnimatedImage::kAutoStart, nullptr, 1);
    case kCustom:
    case kCustom | kScale:
        // Without a bitmap there is no custom image, so callers must expect null from create.
        return bitmap ? new UCustomImage(frame, bitmap, style) : nullptr;
    case kTiledMargin:
        return new UTiledMarginImage(frame, bitmap, margins);
    case kTiledBorder:
        return new UTiledBorderImage(frame, bitmap, margins);
    default:
        return new UImage(frame, bitmap);
    }
}

void UImage::showBitmap(UBitmap* bitmap)
{
    // Showing the same bitmap again changes no reference and causes no redraw.
    if (bitmap == current)
        return;
    if (bitmap)
        bitmap->addRef();
    if (current)
        current->release();
    current = bitmap;
    invalidate();
}

bool UImage::addBitmap(UBitmap* bitmap)
{
    if (!bitmap)
        return false;
    bitmap->addRef();
    bitmaps.push_back(bitmap);
    // Shows the first entry, not always the new one: after selectFrame was given a number out of
    // range, adding a bitmap brings back entry 0.
    if (!current)
        showBitmap(bitmaps.front());
    return true;
}

// The shown bitmap keeps its own reference and stays visible.
void UImage::clearBitmaps()
{
    for (UBitmap* bitmap : bitmaps)
        bitmap->release();
    bitmaps.clear();
}

bool UImage::selectFrame(std::int32_t index)
{
    // Only the low 16 bits count, with a sign: 65535 becomes -1 and shows nothing, 65536 becomes 0
    // and shows the first entry.
    const std::int32_t entry = static_cast<std::int16_t>(index);
    showBitmap(entry >= 0 && entry < countBitmaps() ? bitmaps[static_cast<std::size_t>(entry)] : nullptr);
    return true;
}

bool UImage::replaceBitmap(UBitmap* bitmap)
{
    if (current)
    {
        // Only the first matching entry goes, and the new bitmap is added at the end, so later
        // entries move up one place: A B C with B shown, replaced by D, becomes A C D. Null just
        // removes the shown one.
        for (auto it = bitmaps.begin(); it != bitmaps.end(); ++it)
            if (*it == current)
            {
                (*it)->release();
                bitmaps.erase(it);
                break;
            }
        showBitmap(nullptr);
    }
    if (bitmap)
    {
        bitmap->addRef();
        bitmaps.push_back(bitmap);
        showBitmap(bitmap);
    }
    invalidate();
    return true;
}

void UImage::setValue(UValue* newValue)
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
        value->addRef();
        value->addDependent(this);
        // updateFrom acts on message 1, so this brings the frame in line with the number the value
        // already has.
        value->deferChanged(1);
    }
}

void UImage::updateFrom(CmObject* changed, std::int32_t message)
{
    if (message == 1 && value && changed == value)
        selectFrame(value->getValue());
}

bool UImage::drawBackground(Rect& update)
{
    if (!current)
        return false;
    // The port may run view code that changes the image; the bitmap stays
    // alive for the pass.
    UBitmap* bitmap = current;
    bitmap->addRef();
    {
        // The inner block ends the port before the bitmap's extra reference is dropped.
        UDrawPort port(this);
        port.beginLocalCoordinates();
        paint(port, *bitmap, bounds, update);
    }
    bitmap->release();
    return true;
}

void UImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect&, const Rect& update)
{
    // The bitmap is drawn unscaled from the view's corner, so source and target are the same
    // rectangle, cut to the area to update. For a 100 by 50 bitmap and an update of (80, 20, 200,
    // 90) that is (80, 20, 100, 50).
    Rect r;
    if (Rect(0, 0, bitmap.getWidth(), bitmap.getHeight()).intersection(update, r) && !r.isEmpty())
        port.drawBitmap(&bitmap, r, r, drawMode);
}

void UImage::tellListener(const char* name, const Point& local)
{
    if (!listener)
        return;
    FMessage message(name);
    message.setObject("Where", new UPoint(local.x, local.y), true);
    message.setObject("View", this, false);
    listener->receiveMessage(&message);
}

bool UImage::onMouseDown(Point& local)
{
    tellListener("MouseDown", local);
    return UView::onMouseDown(local);
}

bool UImage::onMouseUp(Point& local)
{
    tellListener("MouseUp", local);
    return UView::onMouseUp(local);
}

bool UImage::onMouseMove(Point& local)
{
    tellListener("MouseMove", local);
    return UView::onMouseMove(local);
}

bool UImage::onMouseEnter(Point&)
{
    // Entering is accepted only when there is a listener to hear of the mouse.
    return listener != nullptr;
}

bool UScaledImage::sizeChanged(const Rect& oldBounds)
{
    // A new size rescales every part of the picture, so redrawing just the uncovered strip would
    // leave old pixels beside it.
    invalidate();
    return UImage::sizeChanged(oldBounds);
}

void UScaledImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect&)
{
    // Without kKeepAspect the bitmap is stretched to the bounds, in each direction by its own
    // factor.
    if (flags & kKeepAspect)
        drawBitmapFitted(port, bitmap, bounds, false);
    else
        port.drawBitmap(&bitmap, Rect(0, 0, bitmap.getWidth(), bitmap.getHeight()), bounds, getDrawMode());
}

void URepeatedImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update)
{
    // The last branch is the vertical case, as create makes this class only with at least one
    // repeat bit set.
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

void UTiledMarginImage::resetBounds()
{
    UImage::resetBounds();
    // The tiles are laid out from the bounds, so new bounds can change the picture everywhere, not
    // just at its edge.
    invalidate();
}

void UTiledMarginImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update)
{
    drawTiledMargins(port, bounds, &update, bitmap, margins);
}

UTiledBorderImage::UTiledBorderImage(const Rect& frame, UBitmap* bitmap, const Rect& margins)
    : UImage(frame, bitmap), margins(marginsOrDefault(margins))
{
}

void UTiledBorderImage::resetBounds()
{
    UImage::resetBounds();
    invalidate();
}

void UTiledBorderImage::paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update)
{
    drawTiledBorder(port, bounds, &update, bitmap, margins);
}
