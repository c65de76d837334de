/*
 * Paints a slider from two optional bitmaps, with the value and the base behaviour coming from
 * USlider. drawTrack picks one background layout from the style bits and hands the split ones to
 * drawSplit; both send their pieces through drawPart. drawHandle fills the light strip first, then
 * puts the handle and, with kShowValue, the value's text on top. redrawRect goes through the
 * window when something behind the slider can show. A reference on each bitmap is held from
 * construction or copying until destruction.
 */
#include "ui/controls/ubitmapslider.h"

#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/urootview.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
// The light strip's colour when the scheme names none (standard colour).
constexpr std::int32_t kStripFallback = 15;
// Room beside the value's text in a handle that shows it.
constexpr std::int32_t kTextRoom = 12;
// Widening of the "on" band of a centred split, horizontal and vertical.
constexpr std::int32_t kBandHorizontal = 3;
constexpr std::int32_t kBandVertical = 2;
// The handle extent a light strip assumes without a handle bitmap.
constexpr std::int32_t kNoHandleExtent = 10;

// Without a default scheme a plain UFont stands in. The constructor measures with this font and
// drawHandle draws with it, so the handle's width matches its text.
UFont valueFont()
{
    UScheme* scheme = UScheme::getDefault();
    return scheme ? scheme->getFont(UScheme::kSmallDataFont) : UFont();
}
} // namespace

UBitmapSlider::UBitmapSlider(const Rect& frame, std::uint32_t style, UValue* value, UBitmap* handle,
                             UBitmap* background, const Point& offset)
    : USlider(frame, style, value), background(background), offset(offset), handle(handle)
{
    if (background)
        background->addRef();
    if (handle)
        handle->addRef();
    handleSize = handle ? (isVertical() ? handle->getHeight() : handle->getWidth()) : 1;
    // A horizontal handle that carries text takes its width from the text, not from the bitmap.
    // The texts at the two ends of the range are measured and the wider one counts, so a value in
    // between must not need more room. The parameter hides the member of the same name, hence
    // this->value.
    if ((style & kShowValue) && !isVertical())
    {
        String atMin, atMax;
        this->value->toStringAt(this->value->getMin(), atMin);
        this->value->toStringAt(this->value->getMax(), atMax);
        const UFont font = valueFont();
        const std::int32_t b = kTextRoom + std::max(measureStringWidth(font, atMin.text16()),
                                                    measureStringWidth(font, atMax.text16()));
        handleSize = b + b % 8;
    }
    UScheme* scheme = UScheme::getDefault();
    if (scheme)
        scheme->getColor("lightstrip", kStripFallback, stripColor);
    else
        stripColor = UColor::standard(kStripFallback);
}

UBitmapSlider::UBitmapSlider(const UBitmapSlider& other)
    : USlider(other), background(other.background), offset(other.offset), handle(other.handle),
      stripColor(other.stripColor)
{
    // The copy shares the bitmaps, so it takes references of its own for its destructor to give
    // back.
    if (background)
        background->addRef();
    if (handle)
        handle->addRef();
}

UBitmapSlider::~UBitmapSlider()
{
    if (background)
        background->release();
    if (handle)
        handle->release();
}

bool UBitmapSlider::sizeChanged(const Rect& oldBounds)
{
    const bool answer = USlider::sizeChanged(oldBounds);
    // Scaled and tiled tracks and the light strip are laid out from the view's size, so a resize
    // makes the whole picture stale, not just the newly uncovered part.
    invalidate();
    return answer;
}

bool UBitmapSlider::isSeeThrough() const
{
    // A missing handle counts as see-through even over an opaque background; a missing background
    // alone does not.
    return !handle || handle->hasTransparency() || (background && background->hasTransparency());
}

bool UBitmapSlider::redrawRect(Rect& local)
{
    URootView* window = getRootView();
    if (!window || !isAttached() || !isSeeThrough())
        return USlider::redrawRect(local);
    // The slider's own redraw only marks the rectangle while the window
    // holds its painting; the window then paints it from the top, the
    // parent's background first.
    window->suspendPainting();
    // No return may come between suspending and resuming, or the window's painting would stay
    // held.
    USlider::redrawRect(local);
    window->resumePainting();
    invalidRect(local);
    window->invalidateAll();
    return true;
}

void UBitmapSlider::drawPart(UDrawDevice& device, const Rect& source, const Rect& target)
{
    // Callers have already checked that there is a background. Empty pieces are a normal case,
    // such as the filled part of a segment track at the lowest value.
    if (source.isEmpty() || target.isEmpty())
        return;
    device.drawBitmap(background, source, target, kBitmapNormal);
}

void UBitmapSlider::drawTrack(UDrawDevice& device, const Rect& update)
{
    if (!background)
        return;
    const std::int32_t w = getWidth();
    const std::int32_t h = getHeight();
    const std::int32_t bw = background->getWidth();
    const std::int32_t bh = background->getHeight();
    const bool vertical = isVertical();
    // The layouts are tested in a fixed order and the first match wins: scaled, tiled, split,
    // segments, then the plain copy.
    if (style & kScale)
    {
        drawPart(device, Rect(0, 0, bw, bh), Rect(0, 0, w, h));
        return;
    }
    if (style & kTiled)
    {
        // Ends kept, the middle repeated along the track.
        const std::int32_t c = handle ? (vertical ? handle->getHeight() : handle->getWidth()) / 2 : 0;
        const std::int32_t length = vertical ? bh : bw;
        const std::int32_t viewLength = vertical ? h : w;
        // The end pieces are half a handle long. With a 50 pixel bitmap, a 20 pixel handle and a
        // 100 pixel view, c is 10 and middle 30: the middle goes to 10, 40 and 70, the last piece
        // cut to 20, and the end piece lands at 90. Without a handle c is 0 and the whole bitmap
        // repeats.
        const std::int32_t middle = length - 2 * c;
        auto part = [&](std::int32_t from, std::int32_t size, std::int32_t at)
        {
            if (vertical)
                drawPart(device, Rect(0, from, bw, from + size), Rect(0, at, bw, at + size));
            else
                drawPart(device, Rect(from, 0, from + size, bh), Rect(at, 0, at + size, bh));
        };
        part(0, c, 0);
        // The loop advances by middle, so a bitmap no longer than its two end pieces must skip it;
        // with a middle of 0 it would never end.
        if (middle > 0)
            for (std::int32_t at = c; at < viewLength - c; at += middle)
                part(c, std::min(middle, viewLength - c - at), at);
        part(length - c, c, viewLength - c);
        return;
    }
    if (style & (kSplit | kSplitCentered | kSplitReversed))
    {
        drawSplit(device);
        return;
    }
    if ((style & kSegments) && !vertical)
    {
        // The bitmap holds two pictures, one above the other. The lower one shows up to the value
        // and the upper one after it: at 0.4 of a 100 pixel bitmap the change comes at 40. A
        // vertical slider with this style gets the plain copy below.
        const std::int32_t half = bh / 2;
        const auto at = static_cast<std::int32_t>(bw * value->getNormalized());
        drawPart(device, Rect(0, half, at, bh), Rect(0, 0, at, half));
        drawPart(device, Rect(at, 0, w, half), Rect(at, 0, w, half));
        return;
    }
    // Just the part to be updated is copied, shifted into the bitmap: with an offset of 5, view
    // column 10 shows bitmap column 15.
    Rect source = update;
    source.offset(offset.x, offset.y);
    drawPart(device, source, update);
}

void UBitmapSlider::drawSplit(UDrawDevice& device)
{
    const std::int32_t bw = background->getWidth();
    const std::int32_t bh = background->getHeight();
    const float x = value->getNormalized();
    if (!isVertical())
    {
        // "off" above, "on" below, each half the height.
        const std::int32_t half = bh / 2;
        const std::int32_t hw = handle ? handle->getWidth() : 0;
        // p is the centre of the handle, so the change between the images hides under it. With a
        // 200 pixel bitmap, a 20 pixel handle and x at 0.25, p is 45 + 10 = 55; the reversed style
        // mirrors it to 145.
        std::int32_t p = static_cast<std::int32_t>(x * static_cast<float>(bw - hw)) + hw / 2;
        if (style & kHorizontalSmallReversed)
            p = bw - p;
        auto off = [&](std::int32_t from, std::int32_t to)
        { drawPart(device, Rect(from, 0, to, half), Rect(from, 0, to, half)); };
        auto on = [&](std::int32_t from, std::int32_t to)
        { drawPart(device, Rect(from, half, to, bh), Rect(from, 0, to, half)); };
        if (style & kSplitCentered)
        {
            // The "on" band runs between the middle and the handle, whichever comes first. For p =
            // 55 and a middle of 100 it covers 52 to 103; the widening keeps it visible when the
            // two meet.
            const std::int32_t middle = bw / 2;
            const std::int32_t from = std::min(middle, p) - kBandHorizontal;
            const std::int32_t to = std::max(middle, p) + kBandHorizontal;
            off(0, from);
            on(from, to);
            off(to, bw);
        }
        else if (style & kSplitReversed)
        {
            off(0, p);
            on(p, bw);
        }
        else
        {
            on(0, p);
            off(p, bw);
        }
        return;
    }
    // "off" left, "on" right, each half the width; p from the top. A
    // reversed split has no vertical form.
    if ((style & kSplitReversed) && !(style & (kSplit | kSplitCentered)))
        return;
    const std::int32_t half = bw / 2;
    const std::int32_t hh = handle ? handle->getHeight() : 0;
    // The value grows upwards, so the travel is subtracted: with a 200 pixel bitmap, a 20 pixel
    // handle and x at 0.25, p is 180 - 45 + 10 = 145, and "on" fills from there down.
    const std::int32_t p = (bh - hh) - static_cast<std::int32_t>(x * static_cast<float>(bh - hh)) + hh / 2;
    auto off = [&](std::int32_t from, std::int32_t to)
    { drawPart(device, Rect(0, from, half, to), Rect(0, from, half, to)); };
    auto on = [&](std::int32_t from, std::int32_t to)
    { drawPart(device, Rect(half, from, bw, to), Rect(0, from, half, to)); };
    if (style & kSplitCentered)
    {
        const std::int32_t middle = bh / 2;
        const std::int32_t from = std::min(middle, p) - kBandVertical;
        const std::int32_t to = std::max(middle, p) + kBandVertical;
        off(0, from);
        on(from, to);
        off(to, bh);
        return;
    }
    off(0, p);
    on(p, bh);
}

Rect UBitmapSlider::getLightStripRect(const Rect& at)
{
    if (!(style & kLightStrips))
        return Rect();
    Rect whole;
    getSizeRect(whole);
    Rect strip = whole;
    if (!isVertical())
    {
        const std::int32_t e = handle ? handle->getWidth() : kNoHandleExtent;
        const std::int32_t middle = whole.width() / 2;
        if (style & kLightStripLinear)
            strip.right = at.left;
        else if (style & kLightStripLinearMax)
            strip.left = at.right;
        else if (at.left < middle)
        {
            // The strip joins the middle to the handle's near edge. In a 200 pixel wide view with
            // a 10 pixel handle, a handle at 30 gives 40 to 100 and one at 150 gives 100 to 150.
            strip.left = at.left + e;
            strip.right = middle;
        }
        else
        {
            strip.left = middle;
            strip.right = at.left;
        }
        strip.top += 2;
        // top has already moved down by 2, so even a very flat view keeps a strip 2 pixels high.
        strip.bottom = std::max(strip.bottom - 2, strip.top + 2);
        return strip;
    }
    const std::int32_t e = handle ? handle->getHeight() : kNoHandleExtent;
    const std::int32_t middle = whole.height() / 2;
    // The range starts at the bottom here, so the strip from the start lies below the handle and
    // the one to the end above it.
    if (style & kLightStripLinear)
        strip.top = at.top + e;
    else if (style & kLightStripLinearMax)
        strip.bottom = at.top;
    else if (at.top < middle)
    {
        strip.top = at.top + e;
        strip.bottom = middle;
    }
    else
    {
        strip.top = middle;
        strip.bottom = at.top;
    }
    strip.left += 2;
    strip.right -= 2;
    return strip;
}

void UBitmapSlider::drawHandle(UDrawDevice& device, const Rect& at)
{
    // The strip goes first so that the handle is painted over it; it is drawn even without a
    // handle bitmap.
    const Rect strip = getLightStripRect(at);
    if (!strip.isEmpty())
    {
        device.setBrush(UBrush(stripColor));
        device.fillRect(strip);
    }
    if (!handle)
        return;
    if (!(style & kShowValue))
    {
        device.drawBitmapAt(handle, Point(at.left, at.top), kBitmapNormal);
        return;
    }
    String text;
    value->toString(text);
    const std::int32_t hw = handle->getWidth();
    const std::int32_t hh = handle->getHeight();
    Rect textRect;
    if (!isVertical())
    {
        // The handle's halves at the rectangle's ends, so that it stretches
        // to the text.
        const std::int32_t half = at.width() / 2;
        // Each half of the bitmap is stretched on its own: a 30 pixel handle in a 52 pixel
        // rectangle has each 15 pixel half drawn 26 wide. The height is left unscaled.
        const std::int32_t sourceHalf = hw / 2;
        device.drawBitmap(handle, Rect(0, 0, sourceHalf, hh),
                          Rect(at.left, at.top, at.left + half, at.top + hh), kBitmapNormal);
        device.drawBitmap(handle, Rect(hw - sourceHalf, 0, hw, hh),
                          Rect(at.right - half, at.top, at.right, at.top + hh), kBitmapNormal);
        textRect = Rect(at.left, at.top, at.right, at.top + hh);
    }
    else
    {
        device.drawBitmapAt(handle, Point(at.left, at.top), kBitmapNormal);
        // A vertical handle is not widened; its text may use the full width of the background, or
        // of the view if there is none.
        const std::int32_t across = background ? background->getWidth() : getWidth();
        textRect = Rect(at.left, at.top, at.left + across, at.bottom);
    }
    UFont font = valueFont();
    font.setMode(0);
    device.setFont(font);
    device.drawStringInRect(text.text16(), textRect, 0, 0);
}
