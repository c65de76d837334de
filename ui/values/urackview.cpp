/*
 * Stacks views in a column and keeps those that are expand views in a second list, expandViews,
 * which the index, name and state methods work on. The add and insert methods feed that list
 * through track, and removeView takes entries out again. The list holds plain pointers without
 * references, so it must never outlast a view's stay in the column. Expanding and collapsing goes
 * through setExpanded on the single views, and the methods that do so for several of them walk a
 * copy of the list.
 */
#include "ui/values/urackview.h"

#include "base/fmessage.h"
#include "files/fattributes.h"
#include "ui/values/uexpandview.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
// An expand view's name as an attribute name.
String attributeName(const UExpandView& view)
{
    String name(view.getName());
    name.text8();
    return name;
}
} // namespace

URackView::URackView(const Rect& frame, UValue* value)
    : URowColumn(frame, URowColumnLayout::kVertical), boundValue(value)
{
    if (boundValue)
        boundValue->addRef();
    setFlag(kStoresState, true);
}

URackView::URackView(const URackView& other) : URowColumn(other), boundValue(other.boundValue)
{
    if (boundValue)
        boundValue->addRef();
}

URackView::~URackView()
{
    if (boundValue)
        boundValue->release();
}

void URackView::track(UView* view)
{
    auto* expandView = dynamic_cast<UExpandView*>(view);
    // Only direct children are listed, and a view that comes through here twice is listed once.
    // New entries go to the end, so an index follows the order of tracking, not the position given
    // to insertView.
    if (expandView && view->getParent() == this &&
        std::find(expandViews.begin(), expandViews.end(), expandView) == expandViews.end())
        expandViews.push_back(expandView);
}

bool URackView::addView(UView* view)
{
    if (!URowColumn::addView(view))
        return false;
    track(view);
    return true;
}

bool URackView::insertView(std::int32_t index, UView* view)
{
    if (!URowColumn::insertView(index, view))
        return false;
    track(view);
    return true;
}

bool URackView::removeView(UView* view)
{
    if (!URowColumn::removeView(view))
        return false;
    // Only addresses are compared, so an ordinary view is simply not found and a removed one is
    // not touched again.
    expandViews.erase(std::remove(expandViews.begin(), expandViews.end(), view), expandViews.end());
    return true;
}

std::int32_t URackView::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("UExpandViewAware"))
        return 1;
    if (message && message->isNamed("expandStateChanged"))
    {
        if (boundValue)
        {
            // A view opened or closed by itself no longer matches what the bound value stood for,
            // so the value goes back to 0 and reports this as an edit.
            boundValue->setValue(0);
            boundValue->valueEdited();
        }
        return 1;
    }
    return URowColumn::receiveMessage(message);
}

bool URackView::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (UExpandView* view : expandViews)
        attributes->setInt64(attributeName(*view).text8(), view->isExpanded() ? 1 : 0);
    return true;
}

bool URackView::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Expanding or collapsing one view may change the list (an extension
    // may hold expand views of its own), so the walk takes a copy.
    const std::vector<UExpandView*> views = expandViews;
    for (UExpandView* view : views)
    {
        std::int64_t state = 0;
        // A view without a stored state is collapsed, not left as it was.
        const bool found = attributes->getInt64(attributeName(*view).text8(), state);
        view->setExpanded(found && state > 0);
    }
    return true;
}

UExpandView* URackView::getExpandView(std::int32_t index) const
{
    // An index out of range gives null, which showOnly ignores; the stepping methods rely on this
    // when the rack has no expand views.
    return index >= 0 && index < countExpandViews() ? expandViews[static_cast<std::size_t>(index)] : nullptr;
}

void URackView::showOnly(UExpandView* view, bool exclusive)
{
    checkThread();
    if (!view)
        return;
    // Without exclusive the given view is collapsed and the others keep their state.
    if (!exclusive)
    {
        view->setExpanded(false);
        return;
    }
    const std::vector<UExpandView*> views = expandViews;
    for (UExpandView* other : views)
        other->setExpanded(other == view);
}

std::int32_t URackView::expandedIndex() const
{
    for (std::size_t k = 0; k < expandViews.size(); ++k)
        if (expandViews[k]->isExpanded())
            return static_cast<std::int32_t>(k);
    return -1;
}

void URackView::expandNext()
{
    // With nothing expanded, expandedIndex gives -1 and the first view opens. With the last of
    // three open, next is 3 and wraps round to 0.
    const std::int32_t next = expandedIndex() + 1;
    showOnly(getExpandView(next < countExpandViews() ? next : 0), true);
}

void URackView::expandPrevious()
{
    std::int32_t previous = expandedIndex() - 1;
    // Both 0 and -1 (nothing expanded) lead to the last view. In an empty rack previous stays -1
    // and nothing happens.
    if (previous < 0)
        previous = countExpandViews() - 1;
    showOnly(getExpandView(previous), true);
}

void URackView::expandFirst()
{
    showOnly(getExpandView(0), true);
}

void URackView::expandAll(bool state)
{
    checkThread();
    const std::vector<UExpandView*> views = expandViews;
    for (UExpandView* view : views)
        view->setExpanded(state);
}

void URackView::expandByBits(std::uint32_t bits)
{
    checkThread();
    const std::vector<UExpandView*> views = expandViews;
    // Bit k stands for view k, so bits of 5 expand views 0 and 2 and collapse the rest. Views from
    // index 32 on have no bit and are collapsed; the test also keeps the shift within the width of
    // the type.
    for (std::size_t k = 0; k < views.size(); ++k)
        views[k]->setExpanded(k < 32 && (bits >> k) & 1);
}

UExpandView* URackView::findByName(const char16_t* name) const
{
    // A null name matches nothing, and of several views with the same name the first is found.
    for (UExpandView* view : expandViews)
        if (name && view->getName().equals16(name))
            return view;
    return nullptr;
}

bool URackView::setExpandedByName(const char16_t* name, bool state, bool exclusive)
{
    UExpandView* view = findByName(name);
    if (!view)
        return false;
    // Here state is passed as the exclusive argument: true opens this view and closes the others,
    // while false closes only this one.
    if (exclusive)
        showOnly(view, state);
    else
        view->setExpanded(state);
    return true;
}

bool URackView::isExpandedByName(const char16_t* name) const
{
    const UExpandView* view = findByName(name);
    return view && view->isExpanded();
}
