#pragma once

// IToolTipListener: told by the tool-tip collection (UToolTipCollection)
// whenever the tip under the mouse changes, so that something other than
// the native tip (an info line) can show the tip of the view under the
// mouse. Listeners add and remove themselves; the collection does not own
// them.
//
// Threads: main thread only.

#include "base/point.h"

class UView;

class IToolTipListener
{
public:
    virtual ~IToolTipListener() = default;

    // The view under the mouse whose tip is now shown; point is where the
    // mouse is, in the root view's (the window's) coordinates.
    virtual void tipChanged(UView* rootView, const Point& point, UView* tipView) = 0;
    // Lets go of the view (it is hidden, detached or going away).
    virtual void detach(UView* view) = 0;
};
