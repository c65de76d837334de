/*
 * Suspends the window's redraw and remembers whether it was suspended already, so that nested
 * locks restore the state they found.
 */
#include "ui/shell/viewredrawlock.h"

#include "ui/shell/uwindow.h"

ViewRedrawLock::ViewRedrawLock(UView* view, bool invalidateView)
{
    UView* top = view ? view->getWindow() : nullptr;
    // A view outside a UWindow leaves the window null, and the destructor then does nothing.
    if (top && top->isTypeOf("UWindow", true))
    {
        window = static_cast<UWindow*>(top);
        wasSuspended = (window->getWindowFlags() & UWindow::kRedrawSuspended) != 0;
        window->setRedrawSuspended(true);
    }
    if (view && invalidateView)
        view->invalidate();
}

ViewRedrawLock::~ViewRedrawLock()
{
    if (!window)
        return;
    window->setRedrawSuspended(wasSuspended);
    if (!wasSuspended)
        window->invalidateAll();
    window = nullptr;
}
