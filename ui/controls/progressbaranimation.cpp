/*
 * Moves a segment to and fro on timer ticks: each tick steps the position and invalidates the bar,
 * and draw later paints from that state.
 */
#include "ui/controls/progressbaranimation.h"

#include "ui/graphics/uscheme.h"
#include "ui/values/uview.h"

ProgressBarAnimation::ProgressBarAnimation(UView& bar)
    : bar(bar), timer(WinPlatformTimer::create(this, kPeriodMs))
{
}

ProgressBarAnimation::~ProgressBarAnimation()
{
    if (timer)
    {
        // Stopped before the release, so that no tick arrives for a destroyed animation.
        timer->stop();
        timer->release();
    }
}

void ProgressBarAnimation::step(const Rect& rect)
{
    position += forward ? kStep : -kStep;
    // Once the segment has left the bar it turns round one segment back,
    // so that it comes in again at the same end.
    if (forward && position >= rect.right + kSegment)
    {
        // The position changes from right end to left end while the segment stays put: in a bar
        // from 0 to 300 it turns at 400, becomes 300, and still covers 300 to 400.
        position -= kSegment;
        forward = false;
    }
    else if (!forward && position <= rect.left - kSegment)
    {
        position += kSegment;
        forward = true;
    }
    bar.invalidate();
}

void ProgressBarAnimation::draw(UDrawDevice& device, UScheme& scheme, const Rect& rect) const
{
    scheme.drawProgress(device, rect, 0.0f, nullptr);
    Rect segment = forward ? Rect(position - kSegment, rect.top, position, rect.bottom)
                           : Rect(position, rect.top, position + kSegment, rect.bottom);
    if (segment.bound(rect))
        scheme.drawProgress(device, segment, 1.0f, nullptr);
}

void ProgressBarAnimation::onTimer(WinPlatformTimer*)
{
    // Read afresh on each tick, so a resized bar moves the turning points with it.
    Rect area;
    bar.getSizeRect(area);
    step(area);
}
