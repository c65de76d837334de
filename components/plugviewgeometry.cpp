/*
 * Computes where a plug-in's child window lies and carries a plug-in's resize over to the host
 * view and then to the window around it.
 */
#include "components/plugviewgeometry.h"

#include "ui/shell/uwindow.h"

Rect frameInWindow(UView& view)
{
    Point origin(0, 0);
    view.frameToWindow(origin);
    return Rect(origin.x, origin.y, origin.x + view.getFrame().width(), origin.y + view.getFrame().height());
}

void resizeWithWindow(UView& view, const Rect& newSize, bool& resizing)
{
    const Rect frame = view.getFrame();
    Rect newFrame = frame;
    newFrame.right = newFrame.left + newSize.width();
    newFrame.bottom = newFrame.top + newSize.height();
    if (newFrame == frame)
        return;
    view.setFrame(newFrame, true);
    resizing = true;
    if (UWindow* window = asWindow(view.getWindow()))
    {
        Rect windowFrame = window->getFrame();
        // The window changes by the difference, not to the size: a view going from 400 to 500 wide
        // makes a 600 wide window 700.
        windowFrame.right += newFrame.width() - frame.width();
        windowFrame.bottom += newFrame.height() - frame.height();
        window->setFrame(windowFrame, true);
    }
    resizing = false;
}
