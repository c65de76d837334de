/*
 * Turns pointer, button, wheel and key events into window messages and answers questions about key
 * states and the US layout. Each inject function first records the event in the shared WindowTable
 * under WindowLock, picks a target there, then releases the lock before sending or posting. Hit
 * tests, activation and cursor messages are sent at once through SendMessageW, while the input
 * message itself is posted last, to the queue of the thread owning the target. The keyboard
 * functions at the end share characterOfKey with injectKey, so typed keys and layout queries agree
 * on one table.
 */
#include "platform/win32/user32input.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/messagequeue.h"
#include "platform/win32/user32mdi.h"
#include "platform/win32/user32menubar.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

#include <cstdlib>
#include <vector>

namespace win32
{

namespace
{

struct ButtonMessages
{
    // The button's three messages, with key as the index of its entry in WindowTable::keys, so
    // that one routing function can serve every button.
    UINT down, up, doubleClick;
    int key;
};

ButtonMessages messagesOf(MouseButton button)
{
    switch (button)
    {
    case MouseButton::Right:
        return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, VK_RBUTTON};
    case MouseButton::Middle:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, VK_MBUTTON};
    // Any value other than Right and Middle is treated as the left button.
    default:
        return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, VK_LBUTTON};
    }
}

// The MK_ flags of the buttons and keys down now.
WPARAM keyFlagsLocked(const WindowTable& table)
{
    // Tests only the high bit, 0x80, which means down; bit 0 is the toggle and must not count. The
    // table is passed in, so the caller has to hold the WindowLock while this reads it.
    WPARAM flags = 0;
    if (table.keys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (table.keys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (table.keys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (table.keys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (table.keys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

// The deepest visible, enabled window at a screen point; blocked is set when
// the point is over a disabled top-level window, which takes no input.
HWND targetAtLocked(WindowTable& table, POINT screen, bool& blocked, const std::vector<HWND>& skip)
{
    // Two stages: the loop finds the first top-level window containing the point and decides
    // whether it refuses input, then windowAt does the real search. Hidden and minimized windows
    // do not count in the loop, so they can neither block nor end it.
    blocked = false;
    for (HWND top : table.topLevels())
    {
        Window* window = table.find(top);
        if (!window || !window->visible() || window->iconic)
            continue;
        // The edges are half open: a window at x 100 that is 50 wide covers 100 to 149, and 150
        // already belongs to whatever lies beside it.
        const POINT origin = table.windowOrigin(*window);
        if (screen.x < origin.x || screen.y < origin.y ||
            screen.x >= origin.x + window->rect.right - window->rect.left ||
            screen.y >= origin.y + window->rect.bottom - window->rect.top)
            continue;
        if (!window->enabled())
        {
            // A disabled window swallows the point instead of letting it fall to the windows
            // behind, which is what keeps the owner of a modal dialog from being clicked through.
            blocked = true;
            return nullptr;
        }
        // Only the first window containing the point decides; a disabled one further behind it
        // must not block.
        break;
    }
    // The whole top-level list is searched again with skip, so a window that let the point through
    // can give way to another top-level window and not just to a sibling.
    return table.windowAt(table.topLevels(), screen, skip);
}

void postTo(InputTarget target, HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT screen,
            std::u16string text)
{
    // Copies the owning thread's id out under the lock and releases it before touching the queue.
    // The message is dropped quietly when the window is gone or its thread has no queue.
    DWORD thread = 0;
    {
        WindowLock lock;
        Window* w = lock.table().find(window);
        if (!w)
            return;
        thread = w->threadId;
    }
    // The message is stamped with the tick count and screen point of the injection, not of the
    // moment it is read. The text travels beside the MSG, which has no field for it.
    if (std::shared_ptr<MessageQueue> queue = MessageQueue::ofThread(thread))
        queue->postInput(MSG{window, message, wParam, lParam, GetTickCount(), screen}, std::move(text), target);
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT screen)
{
    postTo(InputTarget::Window, window, message, wParam, lParam, screen, {});
}

// A key's message goes to the window that has the keyboard when the message
// is read: a click read before it may have moved the focus (into a text
// field, say), and what is typed right after the click belongs there.
void postKeyboard(HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT screen, std::u16string text)
{
    postTo(InputTarget::KeyboardWindow, window, message, wParam, lParam, screen, std::move(text));
}

// Ends leave tracking of the window the pointer was over when it is not over it any more.
void updateUnderPointer(HWND now, POINT screen)
{
    HWND left = nullptr;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        // The previous window is swapped out on each call, tracking or not, so the next call
        // compares against the right one. now may be null when the pointer is over no window.
        HWND before = table.underPointer;
        table.underPointer = now;
        if (Window* w = table.find(before); w && w->trackingLeave)
        {
            const POINT origin = table.clientOrigin(*w);
            const SIZE size = table.clientSize(*w);
            // Leaving means the client area, not the window: moving onto the window's own title
            // bar counts, and so does moving onto one of its children, since now then differs from
            // before.
            const bool inside = before == now && screen.x >= origin.x && screen.y >= origin.y &&
                                screen.x < origin.x + size.cx && screen.y < origin.y + size.cy;
            if (!inside)
            {
                // Tracking is cleared before the post, so one TrackMouseEvent request yields one
                // WM_MOUSELEAVE; the window has to ask again for the next.
                w->trackingLeave = false;
                left = before;
            }
        }
    }
    if (left)
        PostMessageW(left, WM_MOUSELEAVE, 0, 0);
}

// The point in the window's client coordinates, packed.
LPARAM clientPoint(HWND window, POINT screen)
{
    // Works on a copy because ScreenToClient converts in place and the caller still needs the
    // screen point.
    POINT client = screen;
    ScreenToClient(window, &client);
    return pointToLParam(client.x, client.y);
}

// A press in a child window tells its parents first, each with the point
// in its own client area, up the chain of children without
// WS_EX_NOPARENTNOTIFY.
void notifyParentsOfPress(HWND child, UINT message, POINT screen)
{
    HWND window = child;
    while (window)
    {
        HWND parent = nullptr;
        {
            WindowLock lock;
            Window* found = lock.table().find(window);
            // The window is looked up anew on each step because the message just sent may have
            // destroyed it or changed its parent. The walk also ends at a top-level window, which
            // has no parent to tell.
            if (!found || !found->isChild() || (found->exStyle & WS_EX_NOPARENTNOTIFY))
                return;
            parent = found->parent;
        }
        // Sent outside the lock, because the parent's window procedure runs here. The low word
        // names the press, for example WM_LBUTTONDOWN; the caller passes the plain press message
        // even when the child is about to get a double click.
        SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(message), 0),
                     clientPoint(parent, screen));
        window = parent;
    }
}

// The character a key types without an input method (a US keyboard).
char16_t characterOfKey(int key, bool shift, bool capsLock, bool control)
{
    // Relies on letters and digits having their ASCII code as virtual key. A result of 0 means
    // that the key types nothing.
    if (key >= 'A' && key <= 'Z')
    {
        // Control with a letter gives the ASCII control character: A gives 1, C gives 3, Z gives
        // 26.
        if (control)
            return static_cast<char16_t>(key - 'A' + 1);
        // Shift and Caps Lock cancel each other, hence the comparison: with both on, or both off,
        // the letter is lower case.
        return static_cast<char16_t>(shift != capsLock ? key : key - 'A' + 'a');
    }
    // Has to follow the letters: with Control down no other key types a character, not even Space
    // or Enter.
    if (control)
        return 0;
    // The string is indexed by the digit, so it starts with the parenthesis above 0: Shift+7 picks
    // index 7, the ampersand. Caps Lock has no effect on digits.
    if (key >= '0' && key <= '9')
        return shift ? u")!@#$%^&*("[key - '0'] : static_cast<char16_t>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return static_cast<char16_t>(u'0' + (key - VK_NUMPAD0));
    switch (key)
    {
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_BACK:
        return u'\b';
    case VK_TAB:
        return u'\t';
    case VK_ESCAPE:
        return 0x1B;
    case VK_MULTIPLY:
        return u'*';
    case VK_ADD:
        return u'+';
    case VK_SUBTRACT:
        return u'-';
    case VK_DECIMAL:
        return u'.';
    case VK_DIVIDE:
        return u'/';
    case VK_OEM_1:
        return shift ? u':' : u';';
    case VK_OEM_PLUS:
        return shift ? u'+' : u'=';
    case VK_OEM_COMMA:
        return shift ? u'<' : u',';
    case VK_OEM_MINUS:
        return shift ? u'_' : u'-';
    case VK_OEM_PERIOD:
        return shift ? u'>' : u'.';
    case VK_OEM_2:
        return shift ? u'?' : u'/';
    case VK_OEM_3:
        return shift ? u'~' : u'`';
    case VK_OEM_4:
        return shift ? u'{' : u'[';
    case VK_OEM_5:
        return shift ? u'|' : u'\\';
    case VK_OEM_6:
        return shift ? u'}' : u']';
    case VK_OEM_7:
        return shift ? u'"' : u'\'';
    default:
        return 0;
    }
}

// Routes a move or a button change; message is WM_MOUSEMOVE or a button's down or up message.
// A press inside a document of an MDI client makes it the client's active
// document, also when the frame around it is active already.
void activateMdiDocumentAt(HWND target)
{
    // Climbs from the pressed window through its parents while they are child windows, and stops
    // at the first MDI document. With nested MDI clients only the innermost document is activated.
    for (HWND w = target; w && (static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)) & WS_CHILD);
         w = GetParent(w))
        if (static_cast<DWORD>(GetWindowLongW(w, GWL_EXSTYLE)) & WS_EX_MDICHILD)
        {
            // Asks the client first, so that a press in the document already active does not send
            // it another activation.
            if (reinterpret_cast<HWND>(SendMessageW(GetParent(w), WM_MDIGETACTIVE, 0, 0)) != w)
                SendMessageW(w, WM_CHILDACTIVATE, 0, 0);
            return;
        }
}

// Routes one move (button null) or one button change. The steps depend on their order: record
// state, find the target, end leave tracking, activate, set the cursor, then post the message.
// Window procedures run during the sent messages, so the lock is taken in short blocks and the
// target is checked again before the end.
void mouse(POINT screen, UINT message, const ButtonMessages* button)
{
    HWND target = nullptr;
    bool captured = false, blocked = false;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        table.cursor = screen;
        // The button's state is written before the flags are gathered further down, so a left
        // press carries MK_LBUTTON and its release does not.
        if (button)
            table.keys[button->key] = message == button->down ? 0x80 : 0;
        // A capturing window receives the message wherever the pointer is, so no search and no hit
        // test are made for it.
        captured = table.capture != nullptr;
        target = captured ? table.capture : targetAtLocked(table, screen, blocked, {});
    }
    // Stays HTCLIENT under capture, which lets the message past the client area check below.
    LRESULT hit = HTCLIENT;
    // A window answering HTTRANSPARENT lets the point through to the windows below it.
    std::vector<HWND> passedThrough;
    while (target && !captured &&
           (hit = SendMessageW(target, WM_NCHITTEST, 0, pointToLParam(screen.x, screen.y))) == HTTRANSPARENT)
    {
        // The list grows by one window per pass, so the search cannot return the same window twice
        // and the loop ends. The lock lives only inside the body and is released before the loop
        // condition sends the next WM_NCHITTEST.
        passedThrough.push_back(target);
        WindowLock lock;
        target = targetAtLocked(lock.table(), screen, blocked, passedThrough);
    }
    // Runs even without a target, so that a window the pointer has left for empty space still gets
    // its WM_MOUSELEAVE.
    updateUnderPointer(target, screen);
    if (!target)
        return;
    const bool down = button && message == button->down;
    if (down && !captured)
    {
        // WM_MOUSEACTIVATE goes to the pressed window, but it is the top-level window above it
        // that gets activated. Nothing is asked when that one is active already.
        HWND root = GetAncestor(target, GA_ROOT);
        if (root && GetActiveWindow() != root)
        {
            const LRESULT answer =
                SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                             MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
                activateWindow(root, WA_CLICKACTIVE);
            // The two EAT answers discard the press: no cursor, parent or button message follows.
            // MA_NOACTIVATE passes both tests, so the press is delivered without activation.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
                return;
        }
        activateMdiDocumentAt(target);
    }
    // Sent for moves and presses but not for releases, and not under capture, where the capturing
    // window controls the cursor itself.
    if (!captured && (message == WM_MOUSEMOVE || down))
        SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    // A press on the menu bar is the window's to handle (its menu opens).
    if (down && !captured && hit == HTMENU && message == WM_LBUTTONDOWN && IsWindow(target))
    {
        post(target, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU), pointToLParam(screen.x, screen.y), screen);
        return;
    }
    // The target may have been destroyed by a handler during the messages sent above. Hits outside
    // the client area, such as the title bar, end here without a button or move message.
    if (!IsWindow(target) || (hit != HTCLIENT && !captured))
        return;
    UINT sent = message;
    WPARAM flags = 0;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        flags = keyFlagsLocked(table);
        if (down)
        {
            Window* window = table.find(target);
            const DWORD now = GetTickCount();
            WindowTable::Click& last = table.lastClick;
            // A double click needs the class style, the same window and button, and closeness in
            // time and place. The unsigned difference survives the tick count's wrap: from
            // 0xFFFFFFF0 to 0x10 is 32 ms. The double click size is a full width centred on the
            // first press, so 4 allows 2 pixels to either side.
            const bool doubleClick =
                window && (window->windowClass->info.style & CS_DBLCLKS) && last.window == target &&
                last.message == message && now - last.time <= GetDoubleClickTime() &&
                std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            if (doubleClick)
            {
                sent = button->doubleClick;
                // Four quick presses therefore give down, double click, down, double click: the
                // third finds no record to match and is stored as a new first press.
                last = {}; // a third press starts over
            }
            else
                last = WindowTable::Click{target, message, now, screen};
        }
    }
    // These messages are sent and the press is posted after them, so the parents have handled the
    // notification before the child can read its press.
    if (down)
        notifyParentsOfPress(target, message, screen);
    post(target, sent, flags, clientPoint(target, screen), screen);
}

} // namespace

void injectMouseMove(POINT screen)
{
    mouse(screen, WM_MOUSEMOVE, nullptr);
}

void injectMouseButton(POINT screen, MouseButton button, bool down)
{
    // A press at a new place is preceded by a move there, so the window under the pointer sees
    // WM_MOUSEMOVE and leave tracking is settled before the button changes.
    POINT now{};
    GetCursorPos(&now);
    if (now.x != screen.x || now.y != screen.y)
        injectMouseMove(screen);
    const ButtonMessages messages = messagesOf(button);
    mouse(screen, down ? messages.down : messages.up, &messages);
}

void injectClick(POINT screen, MouseButton button)
{
    // Press and release are routed separately; if handling the press changes the windows or the
    // capture, the release can go to another window.
    injectMouseButton(screen, button, true);
    injectMouseButton(screen, button, false);
}

void injectWheel(POINT screen, int delta)
{
    HWND target = nullptr;
    WPARAM flags = 0;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        table.cursor = screen;
        // The wheel goes to the window with the keyboard, not to the one under the pointer.
        target = table.keyboardWindow();
        flags = keyFlagsLocked(table);
    }
    // The low word holds the key flags and the high word the signed delta: -120 becomes 0xFF88.
    // The point stays in screen coordinates, unlike that of the button messages.
    if (target)
        post(target, WM_MOUSEWHEEL,
             MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(static_cast<short>(delta))),
             pointToLParam(screen.x, screen.y), screen);
}

namespace
{
bool isExtendedKey(int virtualKey)
{
    // The range from VK_PRIOR to VK_DOWN takes in the paging keys, End, Home and the four arrows.
    // The keypad can send these same virtual keys, so the code alone does not tell the two apart
    // and injectKey also looks at fromKeypad.
    return (virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN) || virtualKey == VK_INSERT ||
           virtualKey == VK_DELETE || virtualKey == VK_RCONTROL || virtualKey == VK_RMENU ||
           virtualKey == VK_DIVIDE || virtualKey == VK_LWIN || virtualKey == VK_RWIN || virtualKey == VK_APPS;
}
} // namespace

void injectKey(int virtualKey, bool down, const std::u16string& text, bool fromKeypad)
{
    // Text from the caller wins; only when it is empty does the US table supply the character.
    std::u16string typed = text;
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    // The messages name the generic key; the state knows both.
    int generic = virtualKey;
    if (virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT)
        generic = VK_SHIFT;
    else if (virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL)
        generic = VK_CONTROL;
    else if (virtualKey == VK_LMENU || virtualKey == VK_RMENU)
        generic = VK_MENU;
    HWND target = nullptr;
    bool wasDown = false, alt = false, control = false;
    POINT cursor{};
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        // Read before the update below, as it tells a first press from an auto-repeat.
        wasDown = (table.keys[generic] & 0x80) != 0;
        // Updates the specific and the generic entry, for example VK_LSHIFT and then VK_SHIFT. For
        // other keys both are the same, and the break keeps the toggle from being flipped twice,
        // which would undo it.
        for (int key : {virtualKey, generic})
        {
            BYTE& state = table.keys[key];
            // Toggles on the first press only, not on repeats. Caps Lock goes from 0x00 to 0x81
            // when pressed, 0x01 when released, 0x80 on the next press and back to 0x00.
            if (down && !wasDown)
                state ^= 0x01;
            state = static_cast<BYTE>(down ? (state | 0x80) : (state & ~0x80));
            if (key == generic)
                break;
        }
        // Taken after the update, so a press of Alt counts itself as down and its release counts
        // it as up.
        alt = (table.keys[VK_MENU] & 0x80) != 0;
        control = (table.keys[VK_CONTROL] & 0x80) != 0;
        // Control counts only without Alt: AltGr arrives as Control with Alt and must not turn
        // letters into control characters.
        if (down && typed.empty())
            if (const char16_t c = characterOfKey(generic, (table.keys[VK_SHIFT] & 0x80) != 0,
                                                  (table.keys[VK_CAPITAL] & 0x01) != 0, control && !alt))
                typed.push_back(c);
        target = table.keyboardWindow();
        cursor = table.cursor;
    }
    // The key state above is recorded even when no window has the keyboard; only the message is
    // left out.
    if (!target)
        return;
    // Alt (without Control, which makes AltGr) and F10 make system keys.
    const bool system = (alt && !control) || generic == VK_MENU || generic == 0x79;
    // On the release of Alt the alt flag is already false, so it is the test for VK_MENU that
    // still makes it WM_SYSKEYUP.
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Builds the standard key lParam: repeat count 1, bit 24 extended key, bit 29 Alt down, bit 30
    // key was down before, bit 31 release. A first press of an arrow gives 0x01000001, a repeat of
    // A 0x40000001 and its release 0xC0000001.
    LPARAM lParam = 1;
    if (isExtendedKey(virtualKey) && !fromKeypad)
        lParam |= static_cast<LPARAM>(1) << 24;
    if (alt)
        lParam |= 1 << 29;
    if (wasDown)
        lParam |= 1 << 30;
    if (!down)
        lParam |= (1 << 30) | (static_cast<LPARAM>(1) << 31);
    // Text goes with the press alone; a release carries none, or the character could be typed
    // twice.
    postKeyboard(target, message, static_cast<WPARAM>(generic), lParam, cursor, down ? typed : std::u16string());
}

void injectText(const std::u16string& text)
{
    HWND target = nullptr;
    POINT cursor{};
    {
        WindowLock lock;
        target = lock.table().keyboardWindow();
        cursor = lock.table().cursor;
    }
    if (!target)
        return;
    // Sends one WM_CHAR per UTF-16 unit, so a character outside the basic plane arrives as two
    // messages, high surrogate first. No key states change and no key messages are made.
    for (char16_t c : text)
        postKeyboard(target, WM_CHAR, static_cast<WPARAM>(c), 1, cursor, {});
}

} // namespace win32

BOOL GetKeyboardState(BYTE* state)
{
    if (!state)
        return FALSE;
    // One lock spans the whole copy, so the 256 bytes belong to a single moment. The caller's
    // buffer must have room for all of them.
    win32::WindowLock lock;
    for (int key = 0; key < 256; ++key)
        state[key] = lock.table().keys[key];
    return TRUE;
}

int ToUnicode(UINT virtualKey, UINT, const BYTE* state, LPWSTR buffer, int size, UINT)
{
    if (!state || !buffer || size < 1 || virtualKey > 255)
        return 0;
    // The key being handled: what the display made of it, when that is text.
    const std::u16string typed = win32::MessageQueue::current().lastKeyTextFor(virtualKey);
    // The display's text is used only when it is a single printable unit. Control characters and
    // longer input method results fall through to the US table, which works from the state passed
    // in rather than the current one.
    char16_t c = typed.size() == 1 && typed[0] >= 0x20 ? typed[0] : 0;
    if (!c)
        c = win32::characterOfKey(static_cast<int>(virtualKey), (state[VK_SHIFT] & 0x80) != 0,
                                  (state[VK_CAPITAL] & 0x01) != 0,
                                  (state[VK_CONTROL] & 0x80) != 0 && (state[VK_MENU] & 0x80) == 0);
    if (!c)
        return 0;
    // Writes exactly one unit and no terminating null, so a buffer of size 1 is enough.
    buffer[0] = static_cast<WCHAR>(c);
    return 1;
}

SHORT VkKeyScanW(WCHAR character)
{
    // The lowest key wins, tried without Shift first: 'a' gives 0x41, 'A' gives 0x141, and '1'
    // gives the main block's 0x31 because the keypad's 0x61 comes later.
    for (int key = 1; key < 256; ++key)
        for (const bool shift : {false, true})
            if (win32::characterOfKey(key, shift, false, false) == character)
                return static_cast<SHORT>(key | (shift ? 0x100 : 0));
    return -1;
}

namespace
{
// The US keyboard's main block and keypad: scan code (set 1) and the virtual
// key it sends with NumLock on.
struct ScanCodeKey
{
    UINT scanCode;
    int virtualKey;
};
// Searched from the front in both directions, so the first match counts. The left Shift is listed
// under the generic VK_SHIFT, while the right one has its own code.
constexpr ScanCodeKey kScanCodes[] = {{0x01, VK_ESCAPE},
                                      {0x02, '1'},
                                      {0x03, '2'},
                                      {0x04, '3'},
                                      {0x05, '4'},
                                      {0x06, '5'},
                                      {0x07, '6'},
                                      {0x08, '7'},
                                      {0x09, '8'},
                                      {0x0A, '9'},
                                      {0x0B, '0'},
                                      {0x0C, VK_OEM_MINUS},
                                      {0x0D, VK_OEM_PLUS},
                                      {0x0E, VK_BACK},
                                      {0x0F, VK_TAB},
                                      {0x10, 'Q'},
                                      {0x11, 'W'},
                                      {0x12, 'E'},
                                      {0x13, 'R'},
                                      {0x14, 'T'},
                                      {0x15, 'Y'},
                                      {0x16, 'U'},
                                      {0x17, 'I'},
                                      {0x18, 'O'},
                                      {0x19, 'P'},
                                      {0x1A, VK_OEM_4},
                                      {0x1B, VK_OEM_6},
                                      {0x1C, VK_RETURN},
                                      {0x1D, VK_CONTROL},
                                      {0x1E, 'A'},
                                      {0x1F, 'S'},
                                      {0x20, 'D'},
                                      {0x21, 'F'},
                                      {0x22, 'G'},
                                      {0x23, 'H'},
                                      {0x24, 'J'},
                                      {0x25, 'K'},
                                      {0x26, 'L'},
                                      {0x27, VK_OEM_1},
                                      {0x28, VK_OEM_7},
                                      {0x29, VK_OEM_3},
                                      {0x2A, VK_SHIFT},
                                      {0x2B, VK_OEM_5},
                                      {0x2C, 'Z'},
                                      {0x2D, 'X'},
                                      {0x2E, 'C'},
                                      {0x2F, 'V'},
                                      {0x30, 'B'},
                                      {0x31, 'N'},
                                      {0x32, 'M'},
                                      {0x33, VK_OEM_COMMA},
                                      {0x34, VK_OEM_PERIOD},
                                      {0x35, VK_OEM_2},
                                      {0x36, VK_RSHIFT},
                                      {0x37, VK_MULTIPLY},
                                      {0x38, VK_MENU},
                                      {0x39, VK_SPACE},
                                      {0x3A, VK_CAPITAL},
                                      {0x3B, VK_F1},
                                      {0x3C, VK_F1 + 1},
                                      {0x3D, VK_F1 + 2},
                                      {0x3E, VK_F1 + 3},
                                      {0x3F, VK_F1 + 4},
                                      {0x40, VK_F1 + 5},
                                      {0x41, VK_F1 + 6},
                                      {0x42, VK_F1 + 7},
                                      {0x43, VK_F1 + 8},
                                      {0x44, VK_F1 + 9},
                                      {0x45, VK_NUMLOCK},
                                      {0x46, VK_SCROLL},
                                      {0x47, VK_NUMPAD0 + 7},
                                      {0x48, VK_NUMPAD0 + 8},
                                      {0x49, VK_NUMPAD0 + 9},
                                      {0x4A, VK_SUBTRACT},
                                      {0x4B, VK_NUMPAD0 + 4},
                                      {0x4C, VK_NUMPAD0 + 5},
                                      {0x4D, VK_NUMPAD0 + 6},
                                      {0x4E, VK_ADD},
                                      {0x4F, VK_NUMPAD0 + 1},
                                      {0x50, VK_NUMPAD0 + 2},
                                      {0x51, VK_NUMPAD0 + 3},
                                      {0x52, VK_NUMPAD0},
                                      {0x53, VK_DECIMAL},
                                      {0x56, VK_OEM_102},
                                      {0x57, VK_F11},
                                      {0x58, VK_F12}};
} // namespace

HKL GetKeyboardLayout(DWORD)
{
    // One layout, US English (language 0x0409 in both halves).
    return reinterpret_cast<HKL>(static_cast<ULONG_PTR>(0x04090409));
}

UINT MapVirtualKeyExW(UINT code, UINT mapType, HKL)
{
    switch (mapType)
    {
    case MAPVK_VK_TO_VSC:
        for (const ScanCodeKey& key : kScanCodes)
            if (static_cast<UINT>(key.virtualKey) == code)
                return key.scanCode;
        return 0;
    case MAPVK_VSC_TO_VK:
        // The right Shift's scan code is reported as the generic key, so 0x2A and 0x36 both give
        // VK_SHIFT; the opposite direction keeps them apart.
        for (const ScanCodeKey& key : kScanCodes)
            if (key.scanCode == code)
                return static_cast<UINT>(key.virtualKey == VK_RSHIFT ? VK_SHIFT : key.virtualKey);
        return 0;
    case MAPVK_VK_TO_CHAR:
        if (code > 255)
            return 0;
        // Passes Shift for letters only, to get their upper case: 'A' gives 'A', while VK_OEM_1
        // gives the unshifted semicolon.
        return win32::characterOfKey(static_cast<int>(code), code >= 'A' && code <= 'Z', false, false);
    default:
        return 0;
    }
}
