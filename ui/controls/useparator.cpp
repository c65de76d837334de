/*
 * Draws the scheme's separator over the view's whole size rectangle and repaints all of the view
 * when a redrawing frame change really alters its frame; without a scheme nothing is drawn.
 */
#include "ui/controls/useparator.h"

#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"

USeparator::USeparator(const Rect& frame) : UView(frame) {}

USeparator::~USeparator() = default;

bool USeparator::drawBackground(Rect&)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    Rect r;
    getSizeRect(r);
    scheme->drawSeparator(port, r);
    return true;
}

bool USeparator::setFrame(const Rect& rect, bool redraw)
{
    // Copied before the base call, which may change the frame.
    const Rect before = frame;
    const bool result = UView::setFrame(rect, redraw);
    if (redraw && before != static_cast<const Rect&>(frame))
        invalidate();
    return result;
}
