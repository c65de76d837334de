/*
 * Hosts an older embedded view in a native child window and passes events in both directions.
 * Downwards, attached creates the window, attaches the view and starts the idle calls, while the
 * message, key, focus and size handlers forward what the framework reports. Upwards, the window
 * procedure finds its view through the window's user data and turns a new window size into
 * requestViewResize, where the resizing flag ends the echo. The window class has to be registered
 * before a view is attached, and idle calls stop before the embedded view leaves its window.
 */
#include "components/uplugviewobsolete.h"

#include "base/fmessage.h"
#include "base/programmingerror.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "components/plugviewgeometry.h"
#include "platform/win32.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/plugviewwrapperview.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/winglobal.h"
#include "ui/values/ukeycode.h"

namespace
{
bool registerWhenRunning()
{
    // Without a controller nothing is registered, and the answer is still true.
    return UController::get() ? UPlugViewObsolete::registerWindowClass() : true;
}

bool unregisterWhenRunning()
{
    return UController::get() ? UPlugViewObsolete::unregisterWindowClass() : true;
}

// The first argument tells the start-up procedure (true) from the exit procedure (false); both
// carry the same name.
OneTimeProcedure registerProcedure(true, &registerWhenRunning, "UPlugViewObsolete", 50);
OneTimeProcedure unregisterProcedure(false, &unregisterWhenRunning, "UPlugViewObsolete", 50);

bool isKeyMessage(UINT message)
{
    // The WM_SYS pair covers keys pressed together with Alt. WM_CHAR is not in the set, so
    // procedure leaves it to the default handling.
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP;
}

// The low byte of the framework's character, as the older views take it.
char narrowCharacter(const UKeyCode& key)
{
    // Codes up to 0xFF keep their bits; a wider one loses its upper byte, so 0x20AC arrives as
    // 0xAC.
    return static_cast<char>(key.character & 0xFF);
}
} // namespace

UPlugViewObsolete::UPlugViewObsolete(const Rect& frame, const char16_t* title, IEmbeddedViewOld* view)
    : UView(frame, title), view(view)
{
    QF_ASSERT(view, "a plug-in view is hosted without an embedded view");
    setWantsFocus(true);
}

UPlugViewObsolete::~UPlugViewObsolete()
{
    // Gone while still in a window: nothing may call it at idle any more,
    // and the embedded view leaves its parent window before that goes.
    if (childWindow)
    {
        if (UController* controller = UController::get())
            controller->removeIdleListener(this);
        view->detachFromParent();
        // Only the second interface knows a host frame; an embedded view without it is just
        // detached.
        if (QueryPtr<IEmbeddedViewOld2> view2(view); view2)
            view2->setHostFrame(nullptr);
        destroyChildWindow();
    }
    view->release();
}

std::int32_t UPlugViewObsolete::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IEmbeddedViewFrameOld::iid)
    {
        addRef();
        *obj = static_cast<IEmbeddedViewFrameOld*>(this);
        return S_OK;
    }
    return UView::queryInterface(iid, obj);
}

bool UPlugViewObsolete::registerWindowClass()
{
    // The instance handle stays null here, in CreateWindowExW and in UnregisterClassW, so all
    // three name the class in the same way. The result of the registration is not used: without
    // the class, CreateWindowExW gives null and attached goes on without a child window.
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = &UPlugViewObsolete::procedure;
    info.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    info.lpszClassName = kClassName;
    (void)RegisterClassExW(&info);
    return true;
}

bool UPlugViewObsolete::unregisterWindowClass()
{
    UnregisterClassW(kClassName, nullptr);
    return true;
}

void UPlugViewObsolete::destroyChildWindow()
{
    HWND closing = childWindow;
    // Cleared before the window goes, so that code running during the destruction finds no child
    // window in this object.
    childWindow = nullptr;
    // The handle may be null, or Windows may have destroyed the child window already along with
    // its parent.
    if (!IsWindow(closing))
        return;
    // Messages of the destruction find no view any more.
    SetWindowLongPtrW(closing, GWLP_USERDATA, 0);
    DestroyWindow(closing);
}

bool UPlugViewObsolete::attached(UView* parent)
{
    if (QueryPtr<IEmbeddedViewOld2> view2(view); view2)
        view2->setHostFrame(this);
    UWindow* window = asWindow(getWindow());
    if (window && !window->getFocusView())
        window->setFocusView(this);
    HWND parentHandle = window ? window->getPlatformHandle() : nullptr;
    if (!childWindow && parentHandle)
    {
        const Rect place = frameInWindow(*this);
        // Messages sent during creation find the user data still zero, so the window's first size
        // does not become a resize request.
        childWindow = CreateWindowExW(0, kClassName, u"Plugin View", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                      place.left, place.top, place.width(), place.height(), parentHandle, nullptr,
                                      nullptr, nullptr);
        if (childWindow)
            SetWindowLongPtrW(childWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Without its child window the view has no parent to attach to.
    if (childWindow)
    {
        // The idle calls start only after this, when the embedded view has its parent window.
        view->attachToParent(childWindow);
        if (UController* controller = UController::get())
            controller->addIdleListener(this);
    }
    return UView::attached(parent);
}

bool UPlugViewObsolete::detached(UView* parent)
{
    if (childWindow)
    {
        // The reverse of attached: no idle call may reach an embedded view that has left its
        // window.
        if (UController* controller = UController::get())
            controller->removeIdleListener(this);
        view->detachFromParent();
    }
    if (QueryPtr<IEmbeddedViewOld2> view2(view); view2)
        view2->setHostFrame(nullptr);
    destroyChildWindow();
    return UView::detached(parent);
}

bool UPlugViewObsolete::setFrame(const Rect& rect, bool redraw)
{
    if (resizing)
        return true;
    const Rect before = frame;
    const bool answer = UView::setFrame(rect, redraw);
    // A move without a size change still moves the child window.
    if (childWindow && before.width() == frame.width() && before.height() == frame.height() &&
        (before.left != frame.left || before.top != frame.top))
    {
        const Rect place = frameInWindow(*this);
        // Null as the insert position with no flags also puts the child window on top of its
        // siblings.
        SetWindowPos(childWindow, nullptr, place.left, place.top, place.width(), place.height(), 0);
    }
    return answer;
}

bool UPlugViewObsolete::sizeChanged(const Rect& oldBounds)
{
    UView::sizeChanged(oldBounds);
    if (childWindow)
    {
        const Rect place = frameInWindow(*this);
        // A changed size sends WM_SIZE to procedure within this call, which asks for a resize
        // again. If a resize is already running, requestViewResize refuses that echo with 1.
        SetWindowPos(childWindow, nullptr, place.left, place.top, place.width(), place.height(), 0);
    }
    Rect size(0, 0, bounds.width(), bounds.height());
    view->setViewSize(&size);
    return true;
}

std::int32_t UPlugViewObsolete::requestViewResize(IEmbeddedViewOld* requester, Rect* newSize)
{
    if (requester != view || !newSize || resizing)
        return 1;
    resizeWithWindow(*this, *newSize, resizing);
    return 0;
}

std::int32_t UPlugViewObsolete::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("Idle"))
    {
        view->onIdle();
        return 1;
    }
    if (message->isNamed("Wheel"))
        return view->onMouseWheel(static_cast<float>(message->getInt("Distance"))) == 0 ? 1 : 0;
    return 0;
}

bool UPlugViewObsolete::onKeyDown(UKeyCode& key)
{
    return view->onKeyDown(narrowCharacter(key), key.virtualKey, key.modifiers) == 0;
}

bool UPlugViewObsolete::onKeyUp(UKeyCode& key)
{
    // Key releases and focus changes exist only in the second interface. Without it the answer is
    // false, so the key counts as not taken.
    QueryPtr<IEmbeddedViewOld2> view2(view);
    return view2 && view2->onKeyUp(narrowCharacter(key), key.virtualKey, key.modifiers) == 0;
}

void UPlugViewObsolete::onFocusTaken()
{
    if (QueryPtr<IEmbeddedViewOld2> view2(view); view2)
        view2->setFocused(true);
}

void UPlugViewObsolete::onFocusLost()
{
    if (QueryPtr<IEmbeddedViewOld2> view2(view); view2)
        view2->setFocused(false);
}

LRESULT UPlugViewObsolete::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The framework's handler sees keys first, and a key it takes skips the default handling. The
    // MSG is put together here with time 0 and an empty point, so the handler must not rely on
    // those two fields.
    if (isKeyMessage(message))
        if (MsEventHandler* handler = getMsEventHandler())
            if (handler->dispatchKeyMessage(MSG{hwnd, message, wParam, lParam, 0, {}}))
                return 0;
    // Null until attached has stored the pointer, and again once destroyChildWindow has cleared
    // it; each use below has to check it.
    auto* self = reinterpret_cast<UPlugViewObsolete*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message)
    {
    case WM_MOVE:
        return 0;
    // Width is in the low word and height in the high word: an lParam of 0x00C80140 asks for 320 x
    // 200.
    case WM_SIZE:
        if (self)
        {
            // An older plug-in resizes itself by resizing its parent window.
            Rect size(0, 0, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
            self->requestViewResize(self->view, &size);
            return 0;
        }
        break;
    // A press in one of the plug-in's inner windows is not sent to this window as a button
    // message; Windows reports it here with the button message in wParam. Other reports, such as a
    // child's creation, leave the focus alone.
    case WM_PARENTNOTIFY:
        if (self && (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN))
            givePlugViewFocus(self);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
