#include "ui/values/viewdesktop.h"

#include "ui/values/uview.h"

namespace
{
ViewDesktop* installedDesktop = nullptr;

ViewDesktop& builtInDesktop()
{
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
    focusView = view;
    if (old)
        old->onFocusLost();
    // The old view's hook may have moved the focus again.
    if (view && focusView == view)
        view->onFocusTaken();
}

void ViewDesktop::forgetView(UView* view)
{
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
