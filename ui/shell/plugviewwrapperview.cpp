/*
 * Ties a native child window to the wrapper object that hosts a plug-in's view.
 * createPlugViewWindow registers the class if needed and makes the window; the constructor then
 * stores the wrapper in the window's user data, where the static procedure looks it up for each
 * message. From there, size changes and clicks go to the owner, and the rest falls to the default
 * procedure.
 */
#include "ui/shell/plugviewwrapperview.h"

#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "ui/shell/iembeddedview.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/plugviewhost.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/winglobal.h"

namespace
{
// Main thread only, like every window.
bool classRegistered = false;

bool unregisterWrapperClass()
{
    if (classRegistered)
        UnregisterClassW(PlugViewWrapperView::kClassName, nullptr);
    classRegistered = false;
    return true;
}

OneTimeProcedure unregisterProcedure(false, &unregisterWrapperClass, "PlugViewWrapperView", 50);
} // namespace

PlugViewWrapperView::PlugViewWrapperView(PlugViewHost* owner, HWND hwnd) : owner(owner), hwnd(hwnd)
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

PlugViewWrapperView::~PlugViewWrapperView()
{
    // Destroying a parent window destroys its children too, so the handle may already be gone.
    if (!IsWindow(hwnd))
        return;
    // Messages of the destruction find no wrapper any more.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

std::int32_t PlugViewWrapperView::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPlugViewWrapper::iid)
    {
        addRef();
        *obj = static_cast<IPlugViewWrapper*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

void PlugViewWrapperView::setRect(const Rect& rect)
{
    // A size change sends WM_SIZE to the procedure during this call, so the host can receive
    // requestViewResize before it returns.
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.width(), rect.height(), 0);
}

std::int32_t PlugViewWrapperView::attachView()
{
    if (!hwnd)
        return 0;
    // Read before the move, because afterwards the window no longer knows its old parent.
    HWND parent = GetParent(hwnd);
    SetParent(hwnd, HWND_MESSAGE);
    owner->getEmbeddedView()->attachToParent(hwnd, "HWND");
    SetParent(hwnd, parent);
    return 0;
}

LRESULT PlugViewWrapperView::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A key the framework takes ends here and never reaches the default procedure.
    if (MsEventHandler* handler = getMsEventHandler())
        if (handler->dispatchKeyMessage(MSG{hwnd, message, wParam, lParam, 0, {}}))
            return 0;
    // Null while CreateWindowExW is still running, as the constructor has not stored the wrapper
    // yet; those messages get default handling.
    auto* wrapper = reinterpret_cast<PlugViewWrapperView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    PlugViewHost* owner = wrapper ? wrapper->owner : nullptr;
    if (owner && message == WM_SIZE)
    {
        // A plug-in resizes itself by resizing its parent window.
        Rect size(0, 0, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        owner->getHostFrame()->requestViewResize(owner->getEmbeddedView(), &size);
        return 0;
    }
    // Presses inside a child window go to that child, and the system tells its parents through
    // WM_PARENTNOTIFY.
    if (owner && message == WM_PARENTNOTIFY &&
        (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN))
    {
        givePlugViewFocus(owner->getHostView());
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

IPlugViewWrapper* createPlugViewWindow(PlugViewHost* owner)
{
    if (!owner)
        return nullptr;
    if (!classRegistered)
    {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = &PlugViewWrapperView::procedure;
        info.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        info.lpszClassName = PlugViewWrapperView::kClassName;
        // A failed registration leaves the flag false, so the next call tries again.
        classRegistered = RegisterClassExW(&info) != 0;
    }
    UWindow* window = asWindow(owner->getHostView()->getWindow());
    HWND parent = window ? window->getPlatformHandle() : nullptr;
    if (!parent)
        return nullptr;
    HWND hwnd = CreateWindowExW(0, PlugViewWrapperView::kClassName, u"Plugin View",
                                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent, nullptr, nullptr,
                                nullptr);
    if (!hwnd)
        return nullptr;
    return new PlugViewWrapperView(owner, hwnd);
}

void givePlugViewFocus(UView* host)
{
    UWindow* window = asWindow(host->getWindow());
    if (UView* old = window ? window->getFocusView() : nullptr)
    {
        UDesktop* desktop = UDesktop::get();
        // When the desktop's focus view is the old view, the desktop clears it. Otherwise only the
        // window remembers it, so the window's entry is cleared and the view is told by hand.
        // Either way this comes before the host takes the focus.
        if (desktop && desktop->getFocusView() == old)
            desktop->takeFocusView(UDesktop::kClearFocus);
        else
        {
            window->setFocusView(nullptr);
            old->onFocusLost();
        }
    }
    host->takeFocus();
}
