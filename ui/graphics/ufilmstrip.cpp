/*
 * Presents one frame of a larger bitmap as a bitmap of its own. setFrame turns the frame index
 * into frameOffset, and moved applies that offset to rectangles on their way to the source, so
 * copying and drawing work in frame coordinates. drawFrame and drawPartial bypass the offset: they
 * compute source rectangles directly and leave the current frame as it is. The offset is stored,
 * so it follows a change of the source's size only at the next setFrame.
 */
#include "ui/graphics/ufilmstrip.h"

#include "ui/graphics/udrawdevice.h"

#include <algorithm>

// The count is raised to 1 because it is a divisor and, less one, the upper bound of the clamp.
// setFrame comes last, as it reads the source, count and orientation.
UFilmStrip::UFilmStrip(UBitmap* source, std::int32_t frameCount, std::int32_t orientation,
                       std::int32_t interval, std::int32_t initialFrame)
    : source(source), frameCount(std::max(frameCount, 1)), orientation(orientation), interval(interval)
{
    if (source)
        source->addRef();
    setFrame(initialFrame);
}

UFilmStrip::UFilmStrip(const UFilmStrip& other)
    : UBitmap(), source(other.source), frameCount(other.frameCount), orientation(other.orientation),
      currentFrame(other.currentFrame), interval(other.interval), frameOffset(other.frameOffset)
{
    // The copy shares the source and needs its own reference, which its destructor gives back.
    if (source)
        source->addRef();
}

UFilmStrip::~UFilmStrip()
{
    if (source)
        source->release();
}

std::int32_t UFilmStrip::sourceWidth() const
{
    return source ? source->getWidth() : 0;
}

std::int32_t UFilmStrip::sourceHeight() const
{
    return source ? source->getHeight() : 0;
}

void UFilmStrip::setFrame(std::int32_t index)
{
    currentFrame = index;
    // With 4 frames, index 9 shows frame 3 while getFrame still returns 9.
    const std::int32_t shown = std::clamp(index, 0, frameCount - 1);
    frameOffset.reset();
    if (orientation == kHorizontal)
        frameOffset.offsetBy(Point(shown * (sourceWidth() / frameCount), 0));
    else
        frameOffset.offsetBy(Point(0, shown * (sourceHeight() / frameCount)));
}

// The index is used as given; drawFrame clamps it before calling, and the overload with a position
// cannot leave the range.
Rect UFilmStrip::getFrameRect(std::int32_t index)
{
    if (orientation == kHorizontal)
    {
        const std::int32_t w = sourceWidth() / frameCount;
        return Rect(index * w, 0, index * w + w, sourceHeight());
    }
    const std::int32_t h = sourceHeight() / frameCount;
    return Rect(0, index * h, sourceWidth(), index * h + h);
}

Rect UFilmStrip::getFrameRect(float position)
{
    position = std::clamp(position, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest frame: with 5 frames, position 0.6 gives 4 * 0.6 + 0.5 =
    // 2.9, which is frame 2.
    return getFrameRect(static_cast<std::int32_t>(static_cast<float>(frameCount - 1) * position + 0.5f));
}

Rect UFilmStrip::getPartialRect(float fraction)
{
    // Cuts down to whole frames: 4 frames at 0.6 give 2.4, so two are covered.
    const auto m = static_cast<std::int32_t>(static_cast<float>(frameCount) * fraction);
    if (orientation == kHorizontal)
        return Rect(0, 0, m * (sourceWidth() / frameCount), sourceHeight());
    return Rect(0, 0, sourceWidth(), m * (sourceHeight() / frameCount));
}

void UFilmStrip::drawFrame(UDrawDevice& port, const Point& point, std::int32_t index, BitmapDrawMode mode)
{
    const Rect frame = getFrameRect(std::clamp(index, 0, frameCount - 1));
    port.drawBitmap(source, frame, Rect(point.x, point.y, point.x + frame.width(), point.y + frame.height()),
                    mode);
}

void UFilmStrip::drawFrame(UDrawDevice& port, const Point& point, float position, BitmapDrawMode mode)
{
    const Rect frame = getFrameRect(position);
    port.drawBitmap(source, frame, Rect(point.x, point.y, point.x + frame.width(), point.y + frame.height()),
                    mode);
}

void UFilmStrip::drawPartial(UDrawDevice& port, const Point& offset, float fraction)
{
    const Rect part = getPartialRect(fraction);
    Rect target = part;
    target.offsetByPoint(offset);
    port.drawBitmap(source, part, target, kBitmapNormal);
}

// With frames 20 rows high in a vertical strip, frame 2 moves rows 5..15 to 45..55 of the source.
// The result is not cut to the frame, so the rectangle must lie within it.
Rect UFilmStrip::moved(const Rect& r) const
{
    Rect out = r;
    frameOffset.transformRect(out);
    return out;
}

HBITMAP UFilmStrip::getHandle()
{
    // This handle is that of the whole source with all its frames, not of the current frame.
    return source ? source->getHandle() : nullptr;
}

std::int32_t UFilmStrip::getWidth()
{
    return orientation == kHorizontal ? sourceWidth() / frameCount : sourceWidth();
}

std::int32_t UFilmStrip::getHeight()
{
    return orientation != kVertical ? sourceHeight() : sourceHeight() / frameCount;
}

std::int32_t UFilmStrip::getDepth()
{
    return source ? source->getDepth() : 0;
}

void UFilmStrip::setTransparentColor(const RgbColor& color)
{
    if (source)
        source->setTransparentColor(color);
}

void UFilmStrip::clearTransparency()
{
    if (source)
        source->clearTransparency();
}

bool UFilmStrip::hasTransparency()
{
    return source && source->hasTransparency();
}

const UColor* UFilmStrip::getTransparentColor()
{
    return source ? source->getTransparentColor() : nullptr;
}

bool UFilmStrip::copyFromDevice(UPhysicalDrawDevice& device, const Rect& sourceRect, const Rect& target)
{
    // The strip is the destination here and in drawFrom, so the target is moved and the source
    // rectangle stays as it is; in draw it is the other way round.
    return source && source->copyFromDevice(device, sourceRect, moved(target));
}

bool UFilmStrip::drawFrom(UBitmap& from, const Rect& sourceRect, const Rect& target, BitmapDrawMode mode)
{
    return source && source->drawFrom(from, sourceRect, moved(target), mode);
}

UBitmap* UFilmStrip::copyRect(const Rect& r)
{
    return source ? source->copyRect(moved(r)) : nullptr;
}

bool UFilmStrip::draw(UPhysicalDrawDevice& device, const Rect& sourceRect, const Rect& target,
                      BitmapDrawMode mode)
{
    return source && source->draw(device, moved(sourceRect), target, mode);
}
