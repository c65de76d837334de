#include "ui/shell/mscontrol.h"

#include "base/sharedref.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/uplatformcontrol.h"
#include "ui/graphics/ufont.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/winglobal.h"
#include "ui/values/uvalue.h"

#include <unordered_map>

namespace
{
// The live native controls by their native window; main thread only.
std::unordered_map<HWND, MsControl*>& liveControls()
{
    static std::unordered_map<HWND, MsControl*> controls;
    return controls;
}
} // namespace

HWND nativeWindowOf(UView* view)
{
    UWindow* window = view ? asWindow(view->getWindow()) : nullptr;
    return window ? window->getPlatformHandle() : nullptr;
}

MsControl::MsControl(UControl* control, LPCWSTR nativeClass, DWORD style, const Rect& r, HWND parent,
                     DWORD exStyle)
    : view(control)
{
    hwnd = CreateWindowExW(exStyle | WS_EX_NOPARENTNOTIFY, nativeClass, control->getTitle().text16(),
                           style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.width(), r.height(), parent,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hwnd)
        liveControls()[hwnd] = this;
}

MsControl::~MsControl()
{
    if (hwnd)
    {
        liveControls().erase(hwnd);
        // Its last messages go to the class's own procedure.
        if (classProcedure)
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProcedure));
        DestroyWindow(hwnd);
    }
    if (font)
        DeleteObject(font);
}

std::int32_t MsControl::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPlatformControl::iid || iid == FUnknown::iid)
    {
        addRef();
        *obj = static_cast<IPlatformControl*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

MsControl* MsControl::fromHandle(HWND window)
{
    auto found = liveControls().find(window);
    return found == liveControls().end() ? nullptr : found->second;
}

void MsControl::setTitle(const char16_t* text)
{
    if (hwnd)
        SetWindowTextW(hwnd, text ? text : u"");
}

void MsControl::setEnabled(bool enabled)
{
    if (hwnd)
        EnableWindow(hwnd, enabled ? TRUE : FALSE);
}

void MsControl::setBounds(const Rect& r)
{
    if (!hwnd)
        return;
    const bool visible = IsWindowVisible(hwnd) != FALSE;
    MoveWindow(hwnd, r.left, r.top, r.width(), r.height(), visible ? TRUE : FALSE);
    UWindow* window = asWindow(view->getWindow());
    if (visible && window && (window->getWindowFlags() & UWindow::kDrawn))
    {
        InvalidateRect(hwnd, nullptr, TRUE);
        if (!window->isUpdateDeferred())
            UpdateWindow(hwnd);
    }
    // A control scrolled or clipped out of sight by its ancestors hides.
    Rect seen;
    const bool empty = !view->getVisibleRect(seen) || seen.isEmpty();
    if (empty == (IsWindowVisible(hwnd) != FALSE))
        ShowWindow(hwnd, empty ? SW_HIDE : SW_SHOW);
}

void MsControl::invalidate(const Rect&)
{
    if (hwnd)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void MsControl::setFocus()
{
    if (hwnd)
        SetFocus(hwnd);
}

void MsControl::killFocus()
{
    if (!hwnd || GetFocus() != hwnd)
        return;
    // Focusing a window of an inactive top-level window would activate it
    // again: when another window took the activation, the focus goes to none.
    HWND window = nativeWindowOf(view);
    const bool keep =
        window && IsWindowVisible(window) && GetActiveWindow() == GetAncestor(window, GA_ROOT);
    SetFocus(keep ? window : nullptr);
}

void MsControl::setFont(const UFont& source)
{
    HFONT made = source.createPlatformFont();
    if (!made)
        return;
    if (hwnd)
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    if (font)
        DeleteObject(font);
    font = made;
}

void MsControl::syncFocus(UView* focused, bool gained, HWND other)
{
    UDesktop* desktop = UDesktop::get();
    UWindow* window = focused ? asWindow(focused->getWindow()) : nullptr;
    if (!desktop || !window)
        return;
    const bool isFocus = desktop->getFocusView() == focused;
    if (gained && !isFocus)
    {
        window->setFocusView(focused);
        desktop->updateFocusView(window);
        return;
    }
    if (gained || !isFocus)
        return;
    const HWND own = window->getPlatformHandle();
    // The window itself was given the keyboard (a dialog over it ended): its
    // native control takes it back from there (returnFocus).
    if (other && other == own && dynamic_cast<UPlatformControl*>(focused))
        return;
    const HWND root = own ? GetAncestor(own, GA_ROOT) : nullptr;
    const bool windowLostKeyboard = other ? GetAncestor(other, GA_ROOT) != root
                                          : root && (GetActiveWindow() != root || !IsWindowEnabled(root) ||
                                                     !IsWindowVisible(root));
    window->setFocusView(nullptr);
    desktop->updateFocusView(window);
    // Another window took the keyboard (a dialog, an alert) or the window
    // went inactive or disabled: as a dialog keeps its focused control, the
    // window keeps the view, which gets the keyboard again when the window
    // is active again.
    if (windowLostKeyboard && focused->isAttached())
        window->setFocusView(focused);
}

void MsControl::returnFocus(UWindow* window)
{
    UDesktop* desktop = UDesktop::get();
    auto* control = dynamic_cast<UPlatformControl*>(window ? window->getFocusView() : nullptr);
    if (desktop && control && desktop->getFocusView() == control)
        control->onFocusTaken();
}

void MsControl::followNativeWindow()
{
    if (!hwnd)
        return;
    classProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MsControl::controlProcedure)));
}

LRESULT MsControl::controlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MsControl* control = fromHandle(window);
    if (!control)
        return DefWindowProcW(window, message, wParam, lParam);
    // The message loop leaves the control's keys to it; the framework hears
    // them first from here, and a key it takes never reaches the control.
    if (MsEventHandler* handler = getMsEventHandler())
        if (handler->dispatchKeyMessage(MSG{window, message, wParam, lParam, 0, {}}))
            return 0;
    // The control may go while its class procedure runs (a click that closes the window).
    const WNDPROC procedure = control->classProcedure;
    const LRESULT answer = CallWindowProcW(procedure, window, message, wParam, lParam);
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
        if (MsControl* still = fromHandle(window))
            syncFocus(still->view, message == WM_SETFOCUS, reinterpret_cast<HWND>(wParam));
    return answer;
}

void MsControl::press(std::int32_t newValue)
{
    // The edit may close the window, and with it the view.
    view->addRef();
    SharedRef<UControl> keep(view);
    if (UController* controller = UController::get())
    {
        POINT cursor{};
        GetCursorPos(&cursor);
        controller->setLastMouseDown(Point(cursor.x, cursor.y), 1);
    }
    if (view->canTakeFocus())
        view->takeFocus();
    view->getValueObject()->editIntValue(newValue);
}
