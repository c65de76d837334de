/*
 * Keeps the event handlers of views and starts them when an event number arrives for a view.
 * Pointer input enters through trackMouse, onMouseDown and onMouseUp, which look for an entry
 * under the point and fire it; other callers fire by view. The entry starts the handler of that
 * number and remembers it as running until it reports its end or another one takes over. Entries
 * own a reference to their handlers, while the running handler and the hovered view and entry are
 * plain pointers, cleared before what they point to goes.
 */
#include "ui/description/uieventcollection.h"

#include "ui/description/uieventhandler.h"
#include "ui/values/urootview.h"
#include "ui/values/viewgonehook.h"

namespace
{
// A view that goes takes its handlers with it, so that a later view at the
// same address does not inherit them.
[[maybe_unused]] const bool installed = []
{
    // The collection is looked up on each call, so installing the hook does not build it yet.
    setViewGoneHook([](UView* view) { UIEventCollection::instance().removeView(view); });
    return true;
}();
} // namespace

UIEventEntry::~UIEventEntry()
{
    for (UIEventHandler* handler : handlers)
        if (handler)
            handler->release();
}

void UIEventEntry::setHandler(std::int32_t event, UIEventHandler* handler)
{
    if (event < 0 || event >= kEventCount)
    {
        // The caller has already given its reference away, so a refused handler must be released
        // here or it would leak.
        if (handler)
            handler->release();
        return;
    }
    if (UIEventHandler* old = handlers[event])
    {
        // running holds no reference, so it is forgotten before the release below can destroy the
        // handler.
        if (running == old)
            running = nullptr;
        // A replaced handler that someone else still holds no longer reports its end to this
        // entry.
        old->setEntry(nullptr);
        old->release();
    }
    handlers[event] = handler;
    if (handler)
        handler->setEntry(this);
}

UIEventHandler* UIEventEntry::getHandler(std::int32_t event) const
{
    return event >= 0 && event < kEventCount ? handlers[event] : nullptr;
}

bool UIEventEntry::fire(std::int32_t event)
{
    if (UIEventHandler* handler = getHandler(event))
    {
        if (running && running != handler)
            running->stop(true);
        // Set before start, because a handler that ends within start reports back at once and is
        // cleared only if it is already the running one.
        running = handler;
        handler->start();
        return true;
    }
    if (running)
        running->stop(false);
    return true;
}

void UIEventEntry::handlerFinished(UIEventHandler* handler)
{
    // A late report from a handler that was replaced must not clear its successor.
    if (running == handler)
        running = nullptr;
}

UIEventCollection& UIEventCollection::instance()
{
    static UIEventCollection collection;
    return collection;
}

UIEventCollection::~UIEventCollection()
{
    setViewGoneHook(nullptr);
}

bool UIEventCollection::setHandler(UView* view, std::int32_t event, UIEventHandler* handler)
{
    // Checked before the map is touched, so that a refused event leaves no empty entry behind.
    if (event < 0 || event >= UIEventEntry::kEventCount)
    {
        if (handler)
            handler->release();
        return false;
    }
    std::unique_ptr<UIEventEntry>& entry = entries[view];
    if (!entry)
        entry = std::make_unique<UIEventEntry>();
    entry->setHandler(event, handler);
    return true;
}

bool UIEventCollection::fire(UView* view, std::int32_t event)
{
    auto found = entries.find(view);
    return found != entries.end() && found->second->fire(event);
}

void UIEventCollection::removeView(UView* view)
{
    // hoveredEntry points to the entry erased below, so both hover pointers go first.
    if (view == hoveredView)
    {
        hoveredView = nullptr;
        hoveredEntry = nullptr;
    }
    entries.erase(view);
}

bool UIEventCollection::hasEntry(UView* view) const
{
    return entries.count(view) != 0;
}

UIEventHandler* UIEventCollection::getHandler(UView* view, std::int32_t event) const
{
    auto found = entries.find(view);
    return found != entries.end() ? found->second->getHandler(event) : nullptr;
}

namespace
{
UIEventCollection::ModalRootHook modalRootHook = nullptr;

// Whether a modal window is open that is not the given one.
bool blockedByModal(URootView* window)
{
    URootView* modal = modalRootHook ? modalRootHook() : nullptr;
    return modal && modal != window;
}
} // namespace

void UIEventCollection::setModalRootHook(ModalRootHook hook)
{
    modalRootHook = hook;
}

UIEventEntry* UIEventCollection::findEntry(UView* view) const
{
    auto found = entries.find(view);
    return found != entries.end() ? found->second.get() : nullptr;
}

void UIEventCollection::trackMouse(UView* view, const Point& point)
{
    if (!view || blockedByModal(view->getRootView()))
        return;
    UView* under = view->findViewAt(point, true, nullptr);
    if (!under || !under->isVisible() || under == hoveredView)
        return;
    if (hoveredEntry)
    {
        hoveredEntry->fire(1);
        hoveredEntry = nullptr;
    }
    if (UIEventEntry* entry = findEntry(under))
    {
        entry->fire(0);
        hoveredEntry = entry;
    }
    // Remembered even without an entry, so that further moves over the same view end at the check
    // above.
    hoveredView = under;
}

UIEventEntry* UIEventCollection::findEntryAt(UView* view, const Point& point) const
{
    if (!view)
        return nullptr;
    // A sub-view that is hit but yields no entry does not end the search; its later siblings are
    // tried too. The view passed in is itself never looked up.
    for (UView* sub : view->getSubViews())
    {
        if (!sub->isVisible())
            continue;
        Point local = point;
        sub->parentToLocal(local);
        Rect size;
        sub->getSizeRect(size);
        if (!size.pointInside(local))
            continue;
        if (UIEventEntry* inner = findEntryAt(sub, local))
            return inner;
        if (UIEventEntry* own = findEntry(sub))
            return own;
    }
    return nullptr;
}

void UIEventCollection::onMouseButton(URootView* window, const Point& point, std::int32_t event)
{
    if (!window || blockedByModal(window))
        return;
    if (UIEventEntry* entry = findEntryAt(static_cast<UView*>(window), point))
        entry->fire(event);
}

void UIEventCollection::onMouseDown(URootView* window, const Point& point)
{
    onMouseButton(window, point, 2);
}

void UIEventCollection::onMouseUp(URootView* window, const Point& point)
{
    onMouseButton(window, point, 3);
}
