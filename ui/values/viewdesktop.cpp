/*
 * Keeps the focus view, the input state and the idle listeners as plain members, and hands out the
 * desktop through get. Views are held as bare pointers, so forgetView and setListener must be
 * called before a view goes away.
 */
#include "ui/values/viewdesktop.h"

#include "ui/values/uview.h"

#include <algorithm>

namespace
{
ViewDesktop* installedDesktop = nullptr;

ViewDesktop& builtInDesktop()
{
    // Made on the first call, so it can be used whatever the order of static initialisation.
    static ViewDesktop desktop;
    return desktop;
}
} // namespace

ViewDesktop& ViewDesktop::get()
{
    return installedDesktop ? *installedDesktop : builtInDesktop();
}

void ViewDesktop::install(ViewDesktop* desktop)
{
    installedDesktop = desktop;
}

void ViewDesktop::takeFocusView(UView* view)
{
    if (view == focusView)
        return;
    UView* old = focusView;
    // Set before the hooks run, so that onFocusLost already finds the new focus view.
    focusView = view;
    if (old)
        old->onFocusLost();
    // The old view's hook may have moved the focus again.
    if (view && focusView == view)
        view->onFocusTaken();
}

void ViewDesktop::forgetView(UView* view)
{
    // No onFocusLost is sent here, unlike in takeFocusView.
    if (view && focusView == view)
        focusView = nullptr;
}

void ViewDesktop::setMouseState(std::int32_t lastButton, std::int32_t buttons, std::int32_t modifierKeys)
{
    lastMouseButton = lastButton;
    mouseButtons = buttons;
    modifiers = modifierKeys;
}

bool ViewDesktop::setCursor(UCursor* newCursor, UView*)
{
    cursor = newCursor;
    return true;
}

void ViewDesktop::setListener(UView* view, bool add)
{
    const auto found = std::find(listeners.begin(), listeners.end(), view);
    // Null is not listed, since notifyListeners calls through every entry.
    if (add && view && found == listeners.end())
        listeners.push_back(view);
    else if (!add && found != listeners.end())
        listeners.erase(found);
}

bool ViewDesktop::isListener(const UView* view) const
{
    return std::find(listeners.begin(), listeners.end(), view) != listeners.end();
}

void ViewDesktop::notifyListeners(std::uint32_t ticks)
{
    // A listener may remove itself or others while it is told: walk a copy
    // and skip those that left.
    const std::vector<UView*> told = listeners;
    // isListener compares pointers only, so a view that left is not touched. One added during the
    // tick waits for the next.
    for (UView* view : told)
        if (isListener(view))
            view->notifyHook(ticks);
}
