/*
 * Draws a scroll bar from a collection of bitmaps and turns presses, drags and the wheel into
 * value changes. track, the length between the arrows, is refreshed on resizing and drawing;
 * computeThumbRect derives the thumb from it and the value, and partAt uses the result to name the
 * part under the pointer. onMouseDown keeps that part in pressedPart while its loop runs, and
 * drawContent reads it to show a pressed arrow. A UScrollValue also supplies the visible size and
 * the steps; other values get defaults.
 */
#include "ui/controls/ubitmapscrollbar.h"

#include "base/fmessage.h"
#include "platform/win32/kernel32.h"
#include "ui/graphics/bitmaptiling.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/urootview.h"
#include "ui/values/uscrollvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kSwitchUnit = 1;
constexpr std::int32_t kReversedUnit = 4;

// Shared by all scroll bars; setTickSource replaces it.
UBitmapScrollBar::TickSource tickSource = GetTickCount;

std::int32_t widthOf(UBitmap* bitmap) { return bitmap ? bitmap->getWidth() : 0; }
std::int32_t heightOf(UBitmap* bitmap) { return bitmap ? bitmap->getHeight() : 0; }

// Takes the collection as an argument because barFrame needs it for the base constructor, before
// the bitmaps member is set.
UBitmap* firstArrow(UBitmapCollection* bitmaps, bool vertical)
{
    if (!bitmaps)
        return nullptr;
    return bitmaps->at(vertical ? UBitmapScrollBar::kFirstArrow
                                : UBitmapScrollBar::kFirstArrow + UBitmapScrollBar::kHorizontalOffset);
}

// The frame made as thick as the arrow bitmap across the bar.
Rect barFrame(const Rect& frame, UBitmapCollection* bitmaps, bool vertical)
{
    Rect r = frame;
    UBitmap* arrow = firstArrow(bitmaps, vertical);
    if (!arrow)
        return r;
    // A vertical bar is only ever narrowed, while a horizontal one takes the arrow's height even
    // if its frame was lower.
    if (vertical && r.width() > arrow->getWidth())
        r.right = r.left + arrow->getWidth();
    else if (!vertical)
        r.bottom = r.top + arrow->getHeight();
    return r;
}
} // namespace

UBitmapScrollBar::UBitmapScrollBar(const Rect& frame, UBitmapCollection* collection, std::uint32_t style,
                                   UValue* givenValue, std::int32_t stretch, std::int32_t minimumThumbMiddle,
                                   BitmapDrawMode mode)
    : UControl(barFrame(frame, collection, (style & kVertical) != 0), nullptr, givenValue, style),
      tiled(stretch == 0), vertical((style & kVertical) != 0), minThumbMiddle(minimumThumbMiddle),
      drawMode(mode), bitmaps(collection)
{
    if (!givenValue)
    {
        auto* own = new UScrollValue;
        setValueObject(own);
        // The control holds the value from here on, so the reference that came with new is given
        // back.
        own->release();
    }
    if (bitmaps)
        bitmaps->addRef();
    UBitmap* arrow = firstArrow(bitmaps, vertical);
    barThickness = static_cast<std::int16_t>(vertical ? widthOf(arrow) : heightOf(arrow));
    // An arrow bitmap holds the normal and the pressed picture one after the other along the bar,
    // so 32 rows make an arrow of 16.
    if (!(style & kNoArrows))
        arrowSize = static_cast<std::int16_t>((vertical ? heightOf(arrow) : widthOf(arrow)) / 2);
    track = barLength() - 2 * arrowSize;
    if (track == 0)
        track = 1;
    // track is negative on a bar shorter than its two arrows, hence the divisor of at least 1. A
    // range of 1000 over a track of 200 gives 5 a line and 25 a page.
    lineStep = std::max(1, getRange() / std::max(track, 1));
    pageStep = 5 * lineStep;
}

UBitmapScrollBar::UBitmapScrollBar(const UBitmapScrollBar& other)
    : UControl(other), tiled(other.tiled), noThumb(other.noThumb), halfArrows(other.halfArrows),
      vertical(other.vertical), track(other.track), minThumbMiddle(other.minThumbMiddle),
      drawMode(other.drawMode), pressedPart(other.pressedPart), bitmaps(other.bitmaps),
      lineStep(other.lineStep), pageStep(other.pageStep), thumbLength(other.thumbLength),
      arrowSize(other.arrowSize), barThickness(other.barThickness)
{
    if (bitmaps)
        bitmaps->addRef();
}

UBitmapScrollBar::~UBitmapScrollBar()
{
    if (bitmaps)
        bitmaps->release();
}

void UBitmapScrollBar::setTickSource(TickSource source)
{
    tickSource = source ? source : GetTickCount;
}

std::int32_t UBitmapScrollBar::getRange() const
{
    return static_cast<std::int32_t>(value->getMax() - value->getMin());
}

UBitmap* UBitmapScrollBar::bitmap(std::int32_t index) const
{
    return bitmaps ? bitmaps->at(index) : nullptr;
}

Rect UBitmapScrollBar::along(std::int32_t start, std::int32_t end) const
{
    return vertical ? Rect(0, start, getWidth(), end) : Rect(start, 0, end, getHeight());
}

// Also refreshes thumbLength and noThumb, which partAt and the thumb drag read, so it has to run
// before them once the value or the track has changed.
Rect UBitmapScrollBar::computeThumbRect()
{
    const std::int32_t range = getRange();
    const UScrollValue* scroll = asScrollValue(value);
    const std::int64_t visible = scroll ? std::max(scroll->getVisibleSize(), 0) : 1;
    // The thumb takes the visible share of the track: 50 visible, a range of 150 and a track of
    // 200 give 50 * 200 / 200 = 50. The product is 64 bits wide.
    thumbLength = range != 0 ? static_cast<std::int32_t>(visible * track / (visible + range)) : track;
    // The caps drawn on this bar, measured along it.
    const std::int32_t offset = vertical ? 0 : kHorizontalOffset;
    UBitmap* startCap = bitmap(kThumbStart + offset);
    UBitmap* endCap = bitmap(kThumbEnd + offset);
    const std::int32_t caps = vertical ? heightOf(startCap) + heightOf(endCap) : widthOf(startCap) + widthOf(endCap);
    // Both caps are drawn at full length, so the thumb must hold them and the smallest middle:
    // caps of 6 and 6 with a middle of 4 keep it at 16 or more.
    thumbLength = std::max(thumbLength, caps + minThumbMiddle);
    if (track - thumbLength < 1 || range < 1)
    {
        // There is no room to move or nothing to scroll. thumbLength is set to at least track,
        // which the drag code tests before it divides by their difference.
        noThumb = true;
        thumbLength = track + track % 2;
        return Rect(0, 0, getWidth(), getHeight());
    }
    noThumb = false;
    const double position = static_cast<double>(value->getValue()) - value->getMin();
    // The free travel stands for the whole range, rounded to the nearest pixel: position 75 of 150
    // with a travel of 150 and arrows of 16 starts the thumb at 91.
    const auto start = static_cast<std::int32_t>(position * (track - thumbLength) / range + arrowSize + 0.5);
    return along(start, start + thumbLength);
}

void UBitmapScrollBar::updateFrom(CmObject* changed, std::int32_t message)
{
    if (UScrollValue* scroll = asScrollValue(value))
    {
        // Read again at each update, as the scroll value may have new steps; a step below 1 would
        // leave the arrows or paging without effect.
        lineStep = std::max(1, scroll->getLineStep());
        pageStep = std::max(1, scroll->getPageStep());
    }
    UControl::updateFrom(changed, message);
}

std::int32_t UBitmapScrollBar::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Wheel"))
        return UControl::receiveMessage(message);
    // Returns 1 without moving anything, so the base does not get the message either.
    if (!value->isEnabled() || value->getUnit() == kSwitchUnit)
        return 1;
    std::int64_t distance = message->getInt("Distance");
    if (value->getUnit() == kReversedUnit)
        distance = -distance;
    // The two reversals cancel out: a vertical bar with kReversedUnit keeps the sign of the
    // distance.
    if (vertical)
        distance = -distance;
    // Up to this span a message moves one unit whatever its distance, since a hundredth of a small
    // range can be less than one unit.
    if (static_cast<std::int64_t>(value->getMax()) - value->getMin() <= 149)
    {
        if (distance < 0)
            value->decrement();
        else
            value->increment();
        return 1;
    }
    // A distance of 3 moves the value by 0.03 of its range, or by 0.006 with the modifier bit set.
    const float step = (ViewDesktop::get().getModifiers() & 1) ? 0.002f : 0.01f;
    const float x = std::clamp(value->getNormalized() + static_cast<float>(distance) * step, 0.0f, 1.0f);
    value->setNormalized(x);
    value->valueEdited();
    return 1;
}

UBitmapScrollBar::Part UBitmapScrollBar::partAt(std::int32_t p, const Rect& thumb) const
{
    const std::int32_t length = barLength();
    // When drawing found no room for a track, the two arrows share the whole bar, split at the
    // middle.
    const std::int32_t arrow = halfArrows ? length / 2 : arrowSize;
    if (p < arrow)
        return Part::FirstArrow;
    if (p >= length - arrow)
        return Part::SecondArrow;
    // This must come before the thumb tests: without a thumb, computeThumbRect returns the whole
    // view, which would count as a hit on the thumb.
    if (noThumb)
        return Part::None;
    const std::int32_t thumbStart = vertical ? thumb.top : thumb.left;
    const std::int32_t thumbEnd = vertical ? thumb.bottom : thumb.right;
    if (p < thumbStart)
        return Part::PageBack;
    if (p >= thumbEnd)
        return Part::PageForward;
    return Part::Thumb;
}

void UBitmapScrollBar::tellWindow(const char* name)
{
    if (URootView* window = getRootView())
    {
        FMessage message(name);
        window->receiveMessage(&message);
    }
}

// Handles the whole press in one loop, until the button is up or tracking ends. Each pass first
// applies the action of pressedPart, so a short click still takes one step, and then reads the
// pointer. Arrows and paging pause between passes; a thumb drag does not.
bool UBitmapScrollBar::onMouseDown(Point& local)
{
    if (!value->isEnabled())
        return true;
    Rect thumb = computeThumbRect();
    std::int32_t p = vertical ? local.y : local.x;
    Part part = partAt(p, thumb);
    if (part == Part::None)
        return true;
    // Where on the thumb the pointer took hold; a drag subtracts it so that the thumb does not
    // jump to the pointer.
    std::int32_t grab = p - (vertical ? thumb.top : thumb.left);
    pressedPart = part;
    tellWindow(vertical ? "VerticalScroll" : "HorizontalScroll");
    ViewDesktop& desktop = ViewDesktop::get();
    const std::int32_t minimum = value->getMin();
    const std::int32_t maximum = value->getMax();
    const std::int32_t range = getRange();
    std::int32_t last = value->getValue();
    bool firstStep = true;
    bool released = false;
    Point where = local;
    while (!released)
    {
        const std::uint32_t stepStart = tickSource();
        // In 64 bits, so a step past the int32 limits meets the clamp below instead of
        // overflowing.
        std::int64_t next = last;
        switch (pressedPart)
        {
        case Part::FirstArrow: next -= lineStep; break;
        case Part::SecondArrow: next += lineStep; break;
        case Part::PageBack: next -= pageStep; break;
        case Part::PageForward: next += pageStep; break;
        case Part::Thumb:
            // Reverses computeThumbRect: with a track of 200, a thumb of 50, arrows of 16 and a
            // range of 150, p - grab = 91 gives 75 above the minimum. A thumb without free travel
            // gives the middle of the range and avoids a division by zero.
            next = thumbLength < track
                       ? static_cast<std::int64_t>(minimum + static_cast<double>(p - grab - arrowSize) * range /
                                                                 (track - thumbLength) +
                                                     0.5)
                       : minimum + range / 2;
            break;
        case Part::None: break;
        }
        const auto wanted = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, minimum, maximum));
        if (wanted != last)
        {
            value->beginEdit();
            value->setValue(wanted);
            value->valueEdited();
            value->endEdit(false);
            // Read back rather than copied from wanted, so the next step starts from what the
            // value really holds.
            last = value->getValue();
            thumb = computeThumbRect();
        }
        if (getMouseButtons() == 0 || !desktop.trackMouseStep())
            break;
        if (getMousePosition(where))
            p = vertical ? where.y : where.x;
        // Paging stops where the thumb meets the pointer, which then drags it.
        const std::int32_t thumbStart = vertical ? thumb.top : thumb.left;
        const std::int32_t thumbEnd = vertical ? thumb.bottom : thumb.right;
        if ((pressedPart == Part::PageBack && thumbStart <= p) ||
            (pressedPart == Part::PageForward && thumbEnd >= p))
        {
            pressedPart = Part::Thumb;
            // Measured anew, because the old distance belongs to the press on the track and would
            // make the thumb jump.
            grab = p - thumbStart;
        }
        invalidate();
        if (pressedPart == Part::Thumb)
            continue;
        // The first repeat comes 500 ms after the pass began, later ones after 20 ms. The unsigned
        // difference stays right when the tick count wraps.
        const std::uint32_t pause = firstStep ? 500 : 20;
        firstStep = false;
        while (tickSource() - stepStart < pause)
        {
            if (getMouseButtons() == 0 || !desktop.trackMouseStep())
            {
                // Ends the outer loop too, so that letting go during the pause adds no further
                // step.
                released = true;
                break;
            }
        }
    }
    // Reset before the repaint is requested, so that the arrow is drawn normal again.
    pressedPart = Part::None;
    invalidate();
    tellWindow("ScrollDone");
    return true;
}

void UBitmapScrollBar::drawFill(UDrawPort& port, UBitmap* fill, const Rect& target)
{
    // Caps can use up the whole stretch and leave its start at or past its end.
    if (!fill || target.width() <= 0 || target.height() <= 0)
        return;
    if (!tiled)
    {
        port.drawBitmap(fill, Rect(0, 0, fill->getWidth(), fill->getHeight()), target, drawMode);
        return;
    }
    if (vertical)
        drawBitmapRepeatY(port, *fill, target, target);
    else
        drawBitmapRepeatX(port, *fill, target, target);
}

// Draws one stretch of the track. ends tells which of its ends are ends of the whole track, so the
// pieces beside the thumb get no cap on the thumb's side.
void UBitmapScrollBar::drawTrack(UDrawPort& port, std::int32_t start, std::int32_t end, TrackEnds ends)
{
    if (hasStyle(kTrackCaps))
    {
        UBitmap* startCap = bitmap(vertical ? kVerticalTrackStart : kHorizontalTrackStart);
        UBitmap* endCap = bitmap(vertical ? kVerticalTrackEnd : kHorizontalTrackEnd);
        if (startCap && (ends & kTrackStartEnd))
        {
            const std::int32_t length = vertical ? startCap->getHeight() : startCap->getWidth();
            // On a stretch shorter than the cap only the target is cut: a cap of 6 on a stretch of
            // 4 is squeezed into 4.
            port.drawBitmap(startCap, Rect(0, 0, startCap->getWidth(), startCap->getHeight()),
                            along(start, std::min(start + length, end)), drawMode);
            start += length;
        }
        if (endCap && (ends & kTrackFinalEnd))
        {
            const std::int32_t length = vertical ? endCap->getHeight() : endCap->getWidth();
            port.drawBitmap(endCap, Rect(0, 0, endCap->getWidth(), endCap->getHeight()),
                            along(std::max(end - length, start), end), drawMode);
            end -= length;
        }
    }
    drawFill(port, bitmap(vertical ? kTrack : kTrack + kHorizontalOffset), along(start, end));
}

void UBitmapScrollBar::drawThumb(UDrawPort& port, const Rect& thumb)
{
    const std::int32_t offset = vertical ? 0 : kHorizontalOffset;
    UBitmap* startCap = bitmap(kThumbStart + offset);
    UBitmap* endCap = bitmap(kThumbEnd + offset);
    std::int32_t start = vertical ? thumb.top : thumb.left;
    std::int32_t end = vertical ? thumb.bottom : thumb.right;
    if (startCap)
    {
        const std::int32_t length = vertical ? startCap->getHeight() : startCap->getWidth();
        port.drawBitmap(startCap, Rect(0, 0, startCap->getWidth(), startCap->getHeight()),
                        along(start, start + length), drawMode);
        start += length;
    }
    if (endCap)
    {
        const std::int32_t length = vertical ? endCap->getHeight() : endCap->getWidth();
        port.drawBitmap(endCap, Rect(0, 0, endCap->getWidth(), endCap->getHeight()), along(end - length, end),
                        drawMode);
        end -= length;
    }
    // The middle fills what the caps leave: a thumb of 50 with caps of 6 and 6 has 38.
    drawFill(port, bitmap(kThumbMiddle + offset), along(start, end));
}

void UBitmapScrollBar::drawArrow(UDrawPort& port, std::int32_t index, const Rect& target, bool pressed)
{
    UBitmap* arrow = bitmap(vertical ? index : index + kHorizontalOffset);
    if (!arrow)
        return;
    // The normal picture in the first half of the bitmap, the pressed one in
    // the second.
    Rect source;
    if (vertical)
    {
        const std::int32_t half = arrow->getHeight() / 2;
        // Ending at 2 * half keeps both pictures equal when the height is odd: 33 rows give 0 to
        // 16 and 16 to 32.
        source = pressed ? Rect(0, half, arrow->getWidth(), 2 * half) : Rect(0, 0, arrow->getWidth(), half);
    }
    else
    {
        const std::int32_t half = arrow->getWidth() / 2;
        source = pressed ? Rect(half, 0, 2 * half, arrow->getHeight()) : Rect(0, 0, half, arrow->getHeight());
    }
    port.drawBitmap(arrow, source, target, drawMode);
}

// Besides painting, this sets halfArrows, track and, through computeThumbRect, the thumb's state,
// which the mouse handling uses later.
bool UBitmapScrollBar::drawContent(Rect&)
{
    UDrawPort port(this);
    const std::int32_t length = barLength();
    const std::int32_t inner = length - 2 * arrowSize;
    const bool firstPressed = pressedPart == Part::FirstArrow;
    const bool secondPressed = pressedPart == Part::SecondArrow;
    if (inner <= 0)
    {
        halfArrows = true;
        drawArrow(port, kFirstArrow, along(0, length / 2), firstPressed);
        drawArrow(port, kSecondArrow, along(length / 2, length), secondPressed);
        return true;
    }
    halfArrows = false;
    track = inner;
    const std::int32_t trackEnd = length - arrowSize;
    // A disabled bar shows its track without a thumb; onMouseDown ignores presses in that state.
    if (!value->isEnabled())
        drawTrack(port, arrowSize, trackEnd, kTrackBothEnds);
    else
    {
        const Rect thumb = computeThumbRect();
        // With kWholeTrack the track also runs beneath the thumb; otherwise it is drawn only on
        // both sides of it.
        if (noThumb || hasStyle(kWholeTrack))
            drawTrack(port, arrowSize, trackEnd, kTrackBothEnds);
        else
        {
            drawTrack(port, arrowSize, vertical ? thumb.top : thumb.left, kTrackStartEnd);
            drawTrack(port, vertical ? thumb.bottom : thumb.right, trackEnd, kTrackFinalEnd);
        }
        if (!noThumb)
            drawThumb(port, thumb);
    }
    if (arrowSize > 0)
    {
        drawArrow(port, kFirstArrow, along(0, arrowSize), firstPressed);
        drawArrow(port, kSecondArrow, along(trackEnd, length), secondPressed);
    }
    return true;
}

bool UBitmapScrollBar::sizeChanged(const Rect& oldBounds)
{
    invalidate();
    // Held at 1 or more here, since drawContent leaves track alone when the arrows fill the bar.
    track = std::max(1, barLength() - 2 * arrowSize);
    return UControl::sizeChanged(oldBounds);
}

// Keeps the frame's length but takes the thickness from the track bitmap, or from the frame if
// there is none.
void UBitmapScrollBar::resetBounds()
{
    if (vertical)
    {
        UBitmap* trackBitmap = bitmap(kTrack);
        bounds = URect(0, 0, trackBitmap ? trackBitmap->getWidth() : frame.width(), frame.height());
    }
    else
    {
        UBitmap* trackBitmap = bitmap(kTrack + kHorizontalOffset);
        bounds = URect(0, 0, frame.width(), trackBitmap ? trackBitmap->getHeight() : frame.height());
    }
}
