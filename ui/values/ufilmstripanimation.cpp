/*
 * Moves a frame index through a film strip and paints the strip at that index. rewind sets the
 * starting direction and index; step tests for the end of the run, invalidates the view and then
 * advances; draw only reads the index. Between steps the index may lie outside the strip: draw
 * refuses it and the next step turns or wraps it.
 */
#include "ui/values/ufilmstripanimation.h"

#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/ufilmstrip.h"

UFilmStripAnimation::UFilmStripAnimation(UView* view, UFilmStrip* strip)
    : UAnimation(view, strip ? strip->getInterval() : 1000), strip(strip),
      frame(strip ? strip->getFrame() : 0)
{
    if (strip)
        strip->addRef();
}

UFilmStripAnimation::UFilmStripAnimation(const UFilmStripAnimation& other)
    : UAnimation(other), strip(other.strip), frame(other.frame), forwards(other.forwards)
{
    if (strip)
        strip->addRef();
}

UFilmStripAnimation::~UFilmStripAnimation()
{
    // Stops while the strip is still referenced and this class's overrides can still be reached.
    stop();
    if (strip)
        strip->release();
}

bool UFilmStripAnimation::rewind()
{
    const std::int32_t count = strip ? strip->getFrameCount() : 0;
    forwards = getDirection() != kBackwards;
    frame = forwards ? 0 : count - 1;
    return true;
}

bool UFilmStripAnimation::step()
{
    if ((flags & kEndOnStop) && (flags & kStopped))
        return false;
    const std::int32_t count = strip ? strip->getFrameCount() : 0;
    const bool backAndForth = getDirection() == kBackAndForth;
    if (forwards && frame >= count)
    {
        // With 4 frames the turn comes at index 4 and goes on at 2, since 3 has just been passed.
        // Looping is not tested here but at the lower end, so a run without it still plays the way
        // back.
        if (backAndForth)
        {
            forwards = false;
            frame = count - 2;
        }
        else
        {
            frame = 0;
            if (!loops())
                return false;
        }
    }
    else if (!forwards && frame < 0)
    {
        if (backAndForth)
        {
            forwards = true;
            frame = 0;
        }
        else
            frame = count - 1;
        if (!loops())
            return false;
    }
    invalidateView(true);
    frame += forwards ? 1 : -1;
    return true;
}

bool UFilmStripAnimation::draw(UDrawDevice& device, const Rect&, const Rect& bounds)
{
    if (!strip || frame < 0 || frame >= strip->getFrameCount())
        return false;
    if (flags & (kStopped | kDrawNothing))
        return true;
    const std::int32_t width = strip->getWidth();
    const std::int32_t height = strip->getHeight();
    const Point corner(bounds.left + (bounds.width() - width) / 2,
                       bounds.top + (bounds.height() - height) / 2);
    // The flag's own value doubles as the draw mode, so kStripMode must stay a valid
    // BitmapDrawMode.
    strip->drawFrame(device, corner, frame,
                     (flags & kStripMode) ? static_cast<BitmapDrawMode>(kStripMode) : kBitmapNormal);
    return true;
}
