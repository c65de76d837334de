/*
 * Finds the nearest entry in a direction with one linear pass, measuring from the centre of the
 * starting frame.
 */
#include "ui/controls/overlayfocusnavigation.h"

#include <cmath>
#include <limits>

UView* OverlayFocusNavigation::neighbour(const UView* view, bool forward, std::int32_t axis) const
{
    if (axis != kHorizontal && axis != kVertical)
        return nullptr;
    const Entry* from = nullptr;
    // Runs to the end without stopping, so a view added twice starts from its last frame.
    for (const Entry& entry : entries)
        if (entry.view == view)
            from = &entry;
    if (!from)
        return nullptr;
    const double cx = (from->frame.left + from->frame.right) / 2.0;
    const double cy = (from->frame.top + from->frame.bottom) / 2.0;
    UView* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const Entry& entry : entries)
    {
        if (&entry == from)
            continue;
        const Rect& r = entry.frame;
        double x = 0;
        double y = 0;
        bool qualifies = false;
        if (axis == kHorizontal)
        {
            x = forward ? r.left : r.right;
            y = (r.top + r.bottom) / 2.0;
            // Strict on both sides: with cx 10, a left edge at 30 qualifies going right, one at
            // exactly 10 does not.
            qualifies = forward ? cx < x : x < cx;
        }
        else
        {
            x = (r.left + r.right) / 2.0;
            y = forward ? r.top : r.bottom;
            qualifies = forward ? cy < y : y < cy;
        }
        // Straight-line distance, so an offset across the axis counts too: 30 along and 40 across
        // gives 50 and loses to 45 straight ahead.
        const double distance = std::hypot(x - cx, y - cy);
        if (qualifies && distance < bestDistance)
        {
            best = entry.view;
            bestDistance = distance;
        }
    }
    return best;
}
