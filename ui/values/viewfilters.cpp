/*
 * Narrows an object to a view before acceptsView sees it, so objects that are no views fail and
 * the subclasses need no null test.
 */
#include "ui/values/viewfilters.h"

#include "ui/values/uview.h"

bool ViewFilter::matches(CmObject* object)
{
    UView* view = asView(object);
    return view && acceptsView(view);
}

bool FocusableViewFilter::acceptsView(UView* view)
{
    Rect visible;
    return view->wantsFocus() && view->isVisible() && view->isEnabled() && view->getVisibleRect(visible);
}
