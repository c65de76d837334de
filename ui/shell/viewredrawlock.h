#pragma once

// ViewRedrawLock: suspends the redraw of a view's window for a scope around
// a change. At its end the window's previous state returns; the outermost
// lock (the one that found redraw running) invalidates the whole window.
//
// Threads: main thread only.

class UView;
class UWindow;

class ViewRedrawLock
{
public:
    // invalidateView: the view is invalidated at once as well.
    ViewRedrawLock(UView* view, bool invalidateView);
    ViewRedrawLock(const ViewRedrawLock&) = delete;
    ViewRedrawLock& operator=(const ViewRedrawLock&) = delete;
    ~ViewRedrawLock();

private:
    UWindow* window = nullptr;
    bool wasSuspended = false;
};
