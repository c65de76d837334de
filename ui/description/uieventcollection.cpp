#include "ui/description/uieventcollection.h"

#include "ui/description/uieventhandler.h"
#include "ui/values/viewgonehook.h"

namespace
{
// A view that goes takes its handlers with it, so that a later view at the
// same address does not inherit them.
[[maybe_unused]] const bool installed = []
{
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
        if (handler)
            handler->release();
        return;
    }
    if (UIEventHandler* old = handlers[event])
    {
        if (running == old)
            running = nullptr;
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
