/*
 * Holds a reference to an optional script for the view's lifetime and runs it on each content
 * draw, ahead of the base class's drawing.
 */
#include "ui/description/ugraphicsview.h"

#include "ui/description/uiscriptcontext.h"

UGraphicsView::UGraphicsView(const Rect& frame, const char16_t* title, UIScript* drawing)
    : UView(frame, title), script(drawing)
{
    if (script)
        script->addRef();
}

UGraphicsView::~UGraphicsView()
{
    if (script)
        script->release();
}

bool UGraphicsView::drawContent(Rect& update)
{
    if (script)
        (void)script->runWithView(this);
    return UView::drawContent(update);
}
