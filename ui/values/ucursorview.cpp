/*
 * Keeps one counted reference to its cursor, taken in either constructor and released in the
 * destructor, and sets that cursor when the mouse enters the view.
 */
#include "ui/values/ucursorview.h"

#include "ui/graphics/ucursor.h"

UCursorView::UCursorView(const Rect& frame, UCursor* cursor, const char16_t* title)
    : UView(frame, title), cursor(cursor)
{
    if (cursor)
        cursor->addRef();
}

UCursorView::UCursorView(const UCursorView& other) : UView(other), cursor(other.cursor)
{
    if (cursor)
        cursor->addRef();
}

UCursorView::~UCursorView()
{
    if (cursor)
        cursor->release();
}

bool UCursorView::onMouseEnter(Point&)
{
    return cursor && setCursor(cursor);
}
