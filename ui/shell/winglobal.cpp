#include "ui/shell/winglobal.h"

#include "ui/shell/mseventhandler.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"

namespace
{

HWND frameWindow()
{
    UController* controller = UController::get();
    auto* handler = controller ? dynamic_cast<MsEventHandler*>(controller->getEventHandler()) : nullptr;
    return handler ? handler->getFrameWindow() : nullptr;
}

} // namespace

HWND findOwnerWindowHandle(HWND handle)
{
    if (handle)
        return handle;
    if (UDesktop* desktop = UDesktop::get())
    {
        UWindow* candidates[] = {desktop->findWindowByType(UWindow::kModalDialog), desktop->getActiveWindow(),
                                 desktop->findWindowByType(UWindow::kDocument)};
        for (UWindow* window : candidates)
            if (window && window->getPlatformHandle())
                return window->getPlatformHandle();
    }
    return frameWindow();
}

SystemDialogScope::SystemDialogScope(HWND given) : owner(findOwnerWindowHandle(given))
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop || desktop->getModalDepth() == 0)
    {
        const HWND frame = frameWindow();
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM list)
            {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&disabled));
        std::erase_if(disabled,
                      [frame](HWND window)
                      {
                          return window == frame || !IsWindowEnabled(window) || !IsWindowVisible(window) ||
                                 !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
                      });
        for (HWND window : disabled)
            EnableWindow(window, FALSE);
    }
    if (desktop)
        desktop->changeModalDepth(true);
}

SystemDialogScope::~SystemDialogScope()
{
    UDesktop* desktop = UDesktop::get();
    if (desktop)
        desktop->changeModalDepth(false);
    if (!desktop || desktop->getModalDepth() == 0)
        for (HWND window : disabled)
            EnableWindow(window, TRUE);
}
