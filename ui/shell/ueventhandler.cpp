/*
 * Passes each input or window event to a list of registered listeners and merges their answers.
 * Every event method goes through askAll with a small lambda, so all share one calling order and
 * one rule for the result. The newest instance publishes itself in theHandler, which get() reads.
 */
#include "ui/shell/ueventhandler.h"

#include <algorithm>

namespace
{

UEventHandler* theHandler = nullptr;

// Every listener is asked (a listener may remove itself meanwhile); true
// when one of them answered true.
template <class Call> bool askAll(const std::vector<IEventListener*>& listeners, Call call)
{
    // Removal erases from the member vector, which would upset a loop running over it. A listener
    // added during the call first hears the next event.
    const std::vector<IEventListener*> snapshot = listeners;
    // The call stands left of ||, so an earlier true answer does not short-circuit the listeners
    // that follow.
    bool taken = false;
    for (IEventListener* listener : snapshot)
        taken = call(listener) || taken;
    return taken;
}

} // namespace

UEventHandler::UEventHandler()
{
    theHandler = this;
}

UEventHandler::~UEventHandler()
{
    // A handler made later has replaced the pointer, and destroying the older one must leave it in
    // place.
    if (theHandler == this)
        theHandler = nullptr;
}

UEventHandler* UEventHandler::get()
{
    return theHandler;
}

void UEventHandler::addListener(IEventListener* listener)
{
    if (listener)
        listeners.push_back(listener);
}

void UEventHandler::removeListener(IEventListener* listener)
{
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

bool UEventHandler::mouseDown(UWindow* window, const Point& point)
{
    return askAll(listeners, [&](IEventListener* l) { return l->mouseDown(window, point); });
}

bool UEventHandler::mouseUp(UWindow* window, std::int32_t button)
{
    return askAll(listeners, [&](IEventListener* l) { return l->mouseUp(window, button); });
}

bool UEventHandler::mouseMoved(UWindow* window)
{
    return askAll(listeners, [&](IEventListener* l) { return l->mouseMoved(window); });
}

bool UEventHandler::keyDown(const UKeyCode& key)
{
    return askAll(listeners, [&](IEventListener* l) { return l->keyDown(key); });
}

bool UEventHandler::keyUp(const UKeyCode& key)
{
    return askAll(listeners, [&](IEventListener* l) { return l->keyUp(key); });
}

void UEventHandler::mouseOverChecked(UWindow* window)
{
    askAll(listeners,
           [&](IEventListener* l)
           {
               l->mouseOverChecked(window);
               // The event has no answer; false only satisfies askAll, whose result is dropped.
               return false;
           });
}

void UEventHandler::windowSized(UWindow* window)
{
    askAll(listeners,
           [&](IEventListener* l)
           {
               l->windowSized(window);
               return false;
           });
}
