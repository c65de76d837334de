/*
 * Carries messages to window procedures and supplies the default behaviour for what those
 * procedures leave alone. A sent message runs the procedure directly when the calling thread owns
 * the window, and otherwise waits on the owning thread's queue; a posted one is queued there and
 * the caller goes on. The default procedure turns one message into others, such as a key into a
 * system command and that into a close, so a window can step in at each stage. Window data is read
 * under WindowLock in short blocks that end before a procedure is called or a message sent,
 * because a receiver may run any code, including code that takes the lock or destroys the window.
 */
#include "platform/win32/user32message.h"
#include "platform/win32/user32modes.h"

#include "platform/win32/gdi32.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/menubar.h"
#include "platform/win32/messagequeue.h"
#include "platform/win32/sessionwindows.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

#include <algorithm>
#include <string>

using namespace win32;

namespace
{

// These two flags arrive in WINDOWPOS::flags and say that the client area kept its size or its
// place. The default handling of WM_WINDOWPOSCHANGED reads them to leave out WM_SIZE or WM_MOVE.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

// The background of a class: a brush, or a system colour index + 1.
LRESULT eraseBackground(HWND window, HDC dc)
{
    HBRUSH brush = nullptr;
    {
        WindowLock lock;
        Window* w = lock.table().find(window);
        if (!w)
            return 0;
        brush = w->windowClass->info.hbrBackground;
    }
    // A class without a brush answers 0, which tells the sender that the background was not
    // erased.
    if (!brush)
        return 0;
    RECT client{};
    GetClientRect(window, &client);
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // Small values are not handles but a colour index plus one, so that index 0 can be told from a
    // null brush. COLOR_WINDOW, index 5, is stored as 6 and gives GetSysColor(5). Null has already
    // returned above, so the index never falls below 0.
    if (value <= COLOR_MENUBAR + 1)
    {
        HBRUSH solid = CreateSolidBrush(GetSysColor(static_cast<int>(value) - 1));
        FillRect(dc, &client, solid);
        DeleteObject(solid);
    }
    else
        FillRect(dc, &client, brush);
    return 1;
}

// Names the part of the window under a screen point by elimination: outside, client area, menu
// bar, caption, and border for whatever is left. The order matters, since the menu bar also lies
// above the client area and would otherwise count as caption.
LRESULT hitTest(HWND window, LPARAM lParam)
{
    const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT outer{};
    if (!GetWindowRect(window, &outer))
        return HTNOWHERE;
    // The right and bottom edges are exclusive: a window from 100 to 300 contains x = 299 but not
    // x = 300.
    if (screen.x < outer.left || screen.x >= outer.right || screen.y < outer.top || screen.y >= outer.bottom)
        return HTNOWHERE;
    POINT client = screen;
    ScreenToClient(window, &client);
    RECT inside{};
    GetClientRect(window, &inside);
    if (client.x >= 0 && client.y >= 0 && client.x < inside.right && client.y < inside.bottom)
        return HTCLIENT;
    POINT clientTop{0, 0};
    ClientToScreen(window, &clientTop);
    if (const RECT bar = menuBarRect(window); bar.bottom > bar.top)
    {
        // The bar's rectangle is relative to the window's top left corner, so the screen point is
        // shifted to match. An empty rectangle means there is no bar.
        const POINT local{screen.x - outer.left, screen.y - outer.top};
        if (local.x >= bar.left && local.x < bar.right && local.y >= bar.top && local.y < bar.bottom)
            return HTMENU;
    }
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    // WS_CAPTION is two bits, one of them WS_BORDER, so both must be present; a plain nonzero test
    // would give bordered windows a caption.
    if ((static_cast<DWORD>(style) & WS_CAPTION) == WS_CAPTION && screen.y < clientTop.y)
        return HTCAPTION;
    return HTBORDER;
}

// The windows a broadcast reaches: the top-level windows as they stand now
// (a window made or destroyed by a receiver does not change the round).
std::vector<HWND> broadcastTargets()
{
    WindowLock lock;
    // The handles are returned as a list of their own, so the lock is free again before the first
    // receiver runs.
    return lock.table().topLevels();
}

// The command a media or volume key stands for; 0 for other keys.
UINT appCommandOfKey(WPARAM key)
{
    switch (key)
    {
    case VK_MEDIA_PLAY_PAUSE:
        return APPCOMMAND_MEDIA_PLAY_PAUSE;
    case VK_MEDIA_STOP:
        return APPCOMMAND_MEDIA_STOP;
    case VK_MEDIA_PREV_TRACK:
        return APPCOMMAND_MEDIA_PREVIOUSTRACK;
    case VK_MEDIA_NEXT_TRACK:
        return APPCOMMAND_MEDIA_NEXTTRACK;
    case VK_VOLUME_UP:
        return APPCOMMAND_VOLUME_UP;
    case VK_VOLUME_DOWN:
        return APPCOMMAND_VOLUME_DOWN;
    default:
        return 0;
    }
}

// The key states a command carries: those of the Control and Shift keys.
WORD commandKeyState()
{
    WORD state = 0;
    // A negative state means that the key is down. The low bit is only the toggle state, so a
    // nonzero test would also report keys that are up.
    if (GetKeyState(VK_CONTROL) < 0)
        state |= MK_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0)
        state |= MK_SHIFT;
    return state;
}

} // namespace

namespace win32
{

// Calls the window's procedure on the current thread without checking who owns the window;
// SendMessageW makes that check first. The procedure pointer is fetched under the lock and called
// after its release. A window that no longer exists gives 0.
LRESULT deliverToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure = nullptr;
    {
        WindowLock lock;
        Window* w = lock.table().find(window);
        if (!w)
            return 0;
        procedure = w->procedure;
    }
    return procedure(window, message, wParam, lParam);
}

} // namespace win32

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == HWND_BROADCAST)
    {
        // Each target goes through SendMessageW again, so each is reached on its own thread. The
        // receivers' answers are dropped.
        for (HWND target : broadcastTargets())
            SendMessageW(target, message, wParam, lParam);
        return TRUE;
    }
    DWORD owner = 0;
    {
        WindowLock lock;
        Window* w = lock.table().find(window);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        owner = w->threadId;
    }
    if (owner == GetCurrentThreadId())
        return deliverToWindow(window, message, wParam, lParam);
    // The owning thread may have no queue; the send then answers 0, the same value a procedure may
    // return.
    std::shared_ptr<MessageQueue> queue = MessageQueue::ofThread(owner);
    if (!queue)
        return 0;
    return queue->sendAndWait(MSG{window, message, wParam, lParam, GetTickCount(), {}});
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    // Session windows are tested before the broadcast and the table lookup, because they are
    // posted to by a route of their own.
    if (isSessionWindowHandle(window))
        return postToSessionWindow(window, message, wParam, lParam) ? TRUE : FALSE;
    if (window == HWND_BROADCAST)
    {
        // One failed post does not end the round: the remaining windows still get the message, and
        // the result is FALSE if at least one post failed.
        BOOL posted = TRUE;
        for (HWND target : broadcastTargets())
            if (!PostMessageW(target, message, wParam, lParam))
                posted = FALSE;
        return posted;
    }
    DWORD owner = 0;
    {
        WindowLock lock;
        Window* w = lock.table().find(window);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        owner = w->threadId;
    }
    std::shared_ptr<MessageQueue> queue = MessageQueue::ofThread(owner);
    POINT cursor{};
    GetCursorPos(&cursor);
    // A thread without a queue and a queue that refuses the message are reported alike, with
    // ERROR_NOT_ENOUGH_QUOTA.
    if (!queue || !queue->post(MSG{window, message, wParam, lParam, GetTickCount(), cursor}))
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

namespace
{
constexpr WPARAM kF4Key = 0x73; // VK_F4
} // namespace

// Handles what a window procedure passes on; unknown messages answer 0. Several cases forward to
// the parent, and they test WS_CHILD as well because GetParent also returns the owner of a popup
// window, which must not receive them.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Alt or F10 pressed and let go alone opens the menu bar by keyboard.
    thread_local WPARAM lastKeyDown = 0;
    switch (message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Recorded for each key so that a later release can tell whether Alt or F10 was pressed
        // alone. With Alt down, F down, Alt up, the last key is F and the release opens nothing.
        lastKeyDown = wParam;
        // Alt+F4 closes the top-level window, as its system menu's Close
        // does: without a window manager it is the keyboard's way to close.
        if (message == WM_SYSKEYDOWN && wParam == kF4Key && (lParam & (1 << 29)))
        {
            HWND top = GetAncestor(window, GA_ROOT);
            bool closable = false;
            {
                WindowLock lock;
                const Window* w = lock.table().find(top);
                closable = w && !(w->windowClass->info.style & CS_NOCLOSE);
            }
            // Posted, not sent, so the window is closed from the message loop after this key's
            // handling has returned. A class with CS_NOCLOSE swallows the key without closing.
            if (closable)
                PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        // wParam names the window that got the key, and stays the same while the command climbs
        // through the parents. The low word of lParam holds the Control and Shift states, the high
        // word the command marked as coming from a key.
        if (const UINT command = appCommandOfKey(wParam))
            SendMessageW(window, WM_APPCOMMAND, reinterpret_cast<WPARAM>(window),
                         MAKELPARAM(commandKeyState(), static_cast<WORD>(command | FAPPCOMMAND_KEY)));
        return 0;
    case WM_APPCOMMAND:
    {
        // A command nobody took goes up to the parent; a top-level window's ends here.
        HWND parent = GetParent(window);
        if (parent && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_CHILD))
            return SendMessageW(parent, message, wParam, lParam);
        return 0;
    }
    case WM_SYSKEYUP:
        if ((wParam == VK_MENU || wParam == VK_F10) && lastKeyDown == wParam)
        {
            // Cleared before sending, so that a further release without a new press does not open
            // the bar again.
            lastKeyDown = 0;
            SendMessageW(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt with a letter: the menu bar item of that mnemonic.
        lastKeyDown = 0;
        // The character travels in lParam, where the SC_KEYMENU case below picks it up; 0 there
        // stands for Alt or F10 alone.
        SendMessageW(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTMENU))
            trackMenuBar(window, menuBarItemAt(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true,
                         false);
        return 0;
    case WM_NCCREATE:
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The name may be a small integer in place of a pointer, and reading text from it would
        // access an invalid address.
        if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
        {
            WindowLock lock;
            if (Window* w = lock.table().find(window))
                w->text = create->lpszName;
        }
        // FALSE would make the creation of the window fail.
        return TRUE;
    }
    case WM_SETTEXT:
    {
        bool topLevel = false;
        {
            WindowLock lock;
            Window* w = lock.table().find(window);
            if (!w)
                return FALSE;
            // A null pointer clears the text.
            w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
            topLevel = !w->parent && !w->messageOnly;
        }
        if (topLevel)
            updatePresenter(window);
        return TRUE;
    }
    case WM_GETTEXT:
    {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        WindowLock lock;
        Window* w = lock.table().find(window);
        if (!w)
            return 0;
        // wParam counts the terminating null. With wParam 4 and the text "Hello", three characters
        // and the null are written and 3 is returned. A wParam of 0 was turned away above, as
        // subtracting 1 would wrap to a huge size.
        const std::size_t copied = std::min(static_cast<std::size_t>(wParam) - 1, w->text.size());
        std::copy_n(w->text.data(), copied, buffer);
        buffer[copied] = 0;
        return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH:
    {
        WindowLock lock;
        Window* w = lock.table().find(window);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE:
        // Closing destroys the window here, so a window that wants to ask the user first must
        // handle WM_CLOSE itself and not pass it on.
        DestroyWindow(window);
        return 0;
    case WM_CANCELMODE:
        if (GetCapture())
            ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system's use and must be
        // masked off before comparing: 0xF061 still matches SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            SendMessageW(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(window, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        case SC_KEYMENU:
            openMenuBarByKey(window, static_cast<char16_t>(lParam));
            break;
        default:
            break;
        }
        return 0;
    case WM_PAINT:
    {
        // The pair validates the update region even though nothing is drawn; without it the window
        // would be asked to paint again and again.
        PAINTSTRUCT paint{};
        if (BeginPaint(window, &paint))
            EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return eraseBackground(window, reinterpret_cast<HDC>(wParam));
    // The default source of WM_MOVE and WM_SIZE: a window that handles this message without
    // passing it on does not get them from here.
    case WM_WINDOWPOSCHANGED:
    {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        RECT client{};
        POINT origin{0, 0};
        WPARAM sizeType = SIZE_RESTORED;
        {
            WindowLock lock;
            Window* w = lock.table().find(window);
            if (!w)
                return 0;
            // Position, size and state are taken under one lock so that they belong together. The
            // origin is the client area's corner, not the window's: with the window at x = 100 and
            // the client area 4 in, WM_MOVE carries 104.
            const RECT inside = lock.table().clientInWindow(*w);
            origin = POINT{w->rect.left + inside.left, w->rect.top + inside.top};
            client = RECT{0, 0, inside.right - inside.left, inside.bottom - inside.top};
            // Minimized is tested first, so a window that is both iconic and zoomed reports
            // SIZE_MINIMIZED.
            sizeType = w->iconic ? SIZE_MINIMIZED : w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
        }
        if (!(pos->flags & SWP_NOCLIENTMOVE))
            SendMessageW(window, WM_MOVE, 0, pointToLParam(origin.x, origin.y));
        if (!(pos->flags & SWP_NOCLIENTSIZE))
            SendMessageW(window, WM_SIZE, sizeType,
                         MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        return 0;
    }
    case WM_GETMINMAXINFO:
    {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        if (limits)
        {
            limits->ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
            // The negative position pushes the frame of a maximized window off the screen: a frame
            // 4 wide puts the corner at -4.
            limits->ptMaxPosition = POINT{-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME)};
            limits->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            limits->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        }
        return 0;
    }
    case WM_NCHITTEST:
        return hitTest(window, lParam);
    case WM_SETCURSOR:
    {
        // A parent may decide a child's cursor first.
        HWND parent = GetParent(window);
        if (parent && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_CHILD) &&
            SendMessageW(parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT)
        {
            HCURSOR cursor = nullptr;
            {
                WindowLock lock;
                if (Window* w = lock.table().find(window))
                    cursor = w->windowClass->info.hCursor;
            }
            if (cursor)
            {
                SetCursor(cursor);
                return TRUE;
            }
        }
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
    {
        HWND parent = GetParent(window);
        // The parent is asked first and a nonzero answer is final; 0 counts as no decision. If
        // each window up the chain uses this default, the topmost answers MA_ACTIVATE and that
        // comes back down.
        if (parent && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_CHILD))
            if (const LRESULT answer = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam))
                return answer;
        return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
        // The high word is nonzero when the window is minimized, and it then takes no focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
        {
            HWND focus = GetFocus();
            // A focus already on the window or on one of its descendants is kept, so activation
            // does not pull it away from a control.
            if (focus != window && !IsChild(window, focus))
                SetFocus(window);
        }
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_QUERYENDSESSION:
        // A window with nothing to say lets the session end.
        return TRUE;
    case WM_MOUSEWHEEL:
    {
        HWND parent = GetParent(window);
        // The wheel climbs from child to parent until a procedure takes it, and ends at the first
        // window that is no child.
        if (parent && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_CHILD))
            return SendMessageW(parent, message, wParam, lParam);
        return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int background = message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(background));
        // The text background matches the brush, so no box shows behind the characters. The brush
        // belongs to the system and must not be deleted by the receiver.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
    }
    default:
        return 0;
    }
}

// Turns a key press into character messages in front of the calling thread's queue, so it has to
// run on the thread that took the message out. FALSE covers null, other messages and keys without
// text.
BOOL TranslateMessage(const MSG* message)
{
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    MessageQueue& queue = MessageQueue::current();
    // The text was fixed when the key went down, with the modifiers of that moment.
    const std::u16string text = queue.keyTextOf(*message);
    if (text.empty())
        return FALSE;
    // A system key gives WM_SYSCHAR, which the default procedure uses as a menu mnemonic; an
    // ordinary one gives WM_CHAR.
    const UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Put first in reverse order, so that they are read in order and before anything else.
    for (auto c = text.rbegin(); c != text.rend(); ++c)
        queue.postFirst(MSG{message->hwnd, charMessage, static_cast<WPARAM>(*c), message->lParam & 0xFFFF00FF,
                            message->time, message->pt});
    return TRUE;
}

LONG GetMessageTime()
{
    return static_cast<LONG>(MessageQueue::current().lastMessageTime());
}

DWORD GetMessagePos()
{
    const POINT p = MessageQueue::current().lastMessagePos();
    // Each coordinate is cut to a signed 16-bit half. An x of -5 is stored as 0xFFFB, so callers
    // need GET_X_LPARAM to get -5 back; LOWORD would give 65531.
    return static_cast<DWORD>(
        MAKELONG(static_cast<WORD>(static_cast<short>(p.x)), static_cast<WORD>(static_cast<short>(p.y))));
}
