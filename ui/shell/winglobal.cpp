/*
 * Finds the native windows that the shell works with and puts them in the right state around
 * system dialogs. The frame and MDI client lookups go through getMsEventHandler, so they give null
 * when there is no controller or its handler is of another class, and the functions that use them
 * test for that. SystemDialogScope builds on the owner search and the thread's window list: its
 * constructor changes enabled states and the desktop's modal count, and its destructor takes those
 * changes back.
 */
#include "ui/shell/winglobal.h"

#include "base/onetimeprocedure.h"
#include "ui/graphics/ucolor.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"

namespace
{

// The brush of the MDI client's class; main thread only.
HBRUSH mdiBackground = nullptr;

// Clearing the pointer makes a second call harmless; setMdiBackground uses this too, to drop the
// brush it has just replaced.
bool deleteMdiBackground()
{
    if (mdiBackground)
        DeleteObject(mdiBackground);
    mdiBackground = nullptr;
    return true;
}

OneTimeProcedure winGlobalTerminate(false, &deleteMdiBackground, "WinGlobal", 50);

} // namespace

MsEventHandler* getMsEventHandler()
{
    UController* controller = UController::get();
    return controller ? dynamic_cast<MsEventHandler*>(controller->getEventHandler()) : nullptr;
}

HWND getMainFrameWindow()
{
    MsEventHandler* handler = getMsEventHandler();
    return handler ? handler->getFrameWindow() : nullptr;
}

HWND getMdiClientWindow()
{
    MsEventHandler* handler = getMsEventHandler();
    return handler && UWindow::isDocumentApplication() ? handler->getMdiClient() : nullptr;
}

std::vector<HWND> getThreadWindows()
{
    std::vector<HWND> windows;
    // The callback captures nothing, so the list reaches it through the LPARAM; returning TRUE
    // keeps the enumeration going.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list)
        {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND findOwnerWindowHandle(HWND handle)
{
    if (handle)
        return handle;
    if (UDesktop* desktop = UDesktop::get())
    {
        // Without a controller the mode counts as 1, which admits panels as owners but not child
        // windows.
        const std::int32_t mode = UController::get() ? UController::get()->getMode() : 1;
        const std::vector<UWindow*>& windows = desktop->getWindows();
        UWindow* front = windows.empty() ? nullptr : windows.front();
        // The order is the priority. A candidate without a native window is passed over, so a
        // modal dialog that has no handle yet leaves the choice to the front window.
        UWindow* candidates[] = {desktop->findWindowByType(UWindow::kModalDialog), front,
                                 desktop->findWindowByType(UWindow::kDocument),
                                 mode == 3 ? desktop->findWindowByType(UWindow::kChild) : nullptr,
                                 mode != 0 ? desktop->findWindowByType(UWindow::kPanel) : nullptr};
        for (UWindow* window : candidates)
            if (window && window->getPlatformHandle())
                return window->getPlatformHandle();
    }
    return getMainFrameWindow();
}

void activateMainWindowInMdi()
{
    if (HWND frame = getMainFrameWindow(); frame && UWindow::isDocumentApplication())
        SetActiveWindow(frame);
}

void enableMainWindow(bool enabled)
{
    HWND frame = getMainFrameWindow();
    if (!frame)
        return;
    EnableWindow(frame, enabled ? TRUE : FALSE);
    if (enabled)
        SetForegroundWindow(frame);
    else
        SendMessageW(frame, WM_NCACTIVATE, 0, 0);
}

void restoreMainWindow()
{
    if (HWND frame = getMainFrameWindow(); frame && UWindow::isDocumentApplication())
    {
        ShowWindow(frame, SW_RESTORE);
        SetForegroundWindow(frame);
    }
}

bool setMdiBackground(const UColor& color)
{
    HWND client = getMdiClientWindow();
    if (!client)
        return false;
    HBRUSH brush = CreateSolidBrush(color.toColorRef());
    // The class gets the new brush before the old one is deleted, so it never refers to a deleted
    // brush.
    SetClassLongPtrW(client, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
    deleteMdiBackground();
    mdiBackground = brush;
    InvalidateRect(client, nullptr, TRUE);
    return true;
}

SystemDialogScope::SystemDialogScope(HWND given) : owner(findOwnerWindowHandle(given))
{
    UDesktop* desktop = UDesktop::get();
    // The depth has to be read before this scope raises it. With two nested scopes the outer one
    // sees 0 and disables the tool windows, while the inner one sees 1 and keeps an empty list.
    if (!desktop || desktop->getModalDepth() == 0)
    {
        const HWND frame = getMainFrameWindow();
        disabled = getThreadWindows();
        // Windows that are already disabled leave the list, so the destructor does not enable a
        // window that this scope never disabled.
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
    keptEnabled = MsWindow::stopKeepingEnabled(owner);
}

SystemDialogScope::~SystemDialogScope()
{
    MsWindow::keepEnabledAgain(keptEnabled);
    UDesktop* desktop = UDesktop::get();
    if (desktop)
        desktop->changeModalDepth(false);
    // Tested after the count has gone down: the windows come back only when no modal state is
    // left.
    if (!desktop || desktop->getModalDepth() == 0)
        for (HWND window : disabled)
            EnableWindow(window, TRUE);
}
