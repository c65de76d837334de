#include "platform/win32/x11presenter.h"

#include "platform/win32/kernel32thread.h"
#include "platform/win32/messagequeue.h"
#include "platform/win32/sessionmanagerclient.h"
#include "platform/win32/user32input.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/utf16.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/xsettings.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno> // program_invocation_short_name
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <xcb/xcb.h>

// Xlib last: its macros (None, Bool, Status, ...) must not reach our headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace win32
{

namespace
{

bool sameRects(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RECT& x, const RECT& y)
                      { return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom; });
}

// An event of the display, taken under the lock and handled after it.
struct Incoming
{
    enum Kind
    {
        PointerMoved,
        ButtonChanged,
        WheelTurned,
        KeyChanged,
        Exposed,
        Configured,
        CloseAsked,
        Activated,
        // The window manager minimized the window, or brought it back.
        Minimized,
        Restored,
        DisplayChanged,
        SettingsChanged
    } kind = PointerMoved;
    HWND window = nullptr;
    POINT at{}; // in the window's client area
    MouseButton button = MouseButton::Left;
    bool down = false;
    int delta = 0;
    int virtualKey = 0;
    bool fromKeypad = false; // a navigation key of the keypad (NumLock off)
    std::u16string text;
    RECT area{}; // exposed part (client), new client rectangle (screen) or the new screen
    HWND awaited = nullptr; // the window that had asked for the keyboard, when it went elsewhere
    std::vector<XSettingChange> settings; // what the desktop's settings manager changed
};

// The largest settings blob read from the desktop's settings manager: a
// larger one is not read and changes nothing.
constexpr long maximumSettingsBytes = 1 << 20;

// How long focus events are held back for the window manager's answer at
// most, from the request for the keyboard. A manager that has not answered
// the question yet may list it and never answer, which would keep the
// program from following the keyboard for good: it is waited for half a
// second, which still reads as a prompt answer to the user's click on another
// window. A manager that has answered before is known to answer, and its
// answer is late only because it lags (a loaded machine): the focus it gives
// meanwhile may be for an earlier request, and followed it would move the
// keyboard away from the window activated last. It is waited for longer,
// still not for good, for it may hang or be held still.
constexpr std::chrono::milliseconds focusHoldLimit{500};
constexpr std::chrono::milliseconds answeringManagerHoldLimit{5000};

// The keypad's keys with NumLock off, as the navigation keys they stand for.
int keypadNavigationKeyOf(KeySym symbol)
{
    switch (symbol)
    {
    case XK_KP_Insert:
        return VK_INSERT;
    case XK_KP_End:
        return VK_END;
    case XK_KP_Down:
        return VK_DOWN;
    case XK_KP_Next:
        return VK_NEXT;
    case XK_KP_Left:
        return VK_LEFT;
    case XK_KP_Begin:
        return VK_CLEAR;
    case XK_KP_Right:
        return VK_RIGHT;
    case XK_KP_Home:
        return VK_HOME;
    case XK_KP_Up:
        return VK_UP;
    case XK_KP_Prior:
        return VK_PRIOR;
    case XK_KP_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

int virtualKeyOf(KeySym symbol)
{
    if (symbol >= XK_a && symbol <= XK_z)
        return static_cast<int>('A' + (symbol - XK_a));
    if (symbol >= XK_A && symbol <= XK_Z)
        return static_cast<int>('A' + (symbol - XK_A));
    if (symbol >= XK_0 && symbol <= XK_9)
        return static_cast<int>('0' + (symbol - XK_0));
    if (symbol >= XK_F1 && symbol <= XK_F12)
        return VK_F1 + static_cast<int>(symbol - XK_F1);
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
        return VK_NUMPAD0 + static_cast<int>(symbol - XK_KP_0);
    switch (symbol)
    {
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_BackSpace:
        return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return VK_TAB;
    case XK_space:
        return VK_SPACE;
    case XK_Left:
        return VK_LEFT;
    case XK_Up:
        return VK_UP;
    case XK_Right:
        return VK_RIGHT;
    case XK_Down:
        return VK_DOWN;
    case XK_Home:
        return VK_HOME;
    case XK_End:
        return VK_END;
    case XK_Prior:
        return VK_PRIOR;
    case XK_Next:
        return VK_NEXT;
    case XK_Insert:
        return VK_INSERT;
    case XK_Delete:
        return VK_DELETE;
    case XK_Shift_L:
        return VK_LSHIFT;
    case XK_Shift_R:
        return VK_RSHIFT;
    case XK_Control_L:
        return VK_LCONTROL;
    case XK_Control_R:
        return VK_RCONTROL;
    case XK_Alt_L:
    case XK_Meta_L:
        return VK_LMENU;
    case XK_Alt_R:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift:
        return VK_RMENU;
    case XK_Super_L:
        return VK_LWIN;
    case XK_Super_R:
        return VK_RWIN;
    case XK_Menu:
        return VK_APPS;
    case XK_Caps_Lock:
        return VK_CAPITAL;
    case XK_Num_Lock:
        return VK_NUMLOCK;
    case XK_Scroll_Lock:
        return VK_SCROLL;
    case XK_Pause:
        return VK_PAUSE;
    case XK_Print:
        return VK_SNAPSHOT;
    case XK_KP_Multiply:
        return VK_MULTIPLY;
    case XK_KP_Add:
        return VK_ADD;
    case XK_KP_Subtract:
        return VK_SUBTRACT;
    case XK_KP_Decimal:
        return VK_DECIMAL;
    case XK_KP_Divide:
        return VK_DIVIDE;
    case XK_semicolon:
        return VK_OEM_1;
    case XK_equal:
        return VK_OEM_PLUS;
    case XK_comma:
        return VK_OEM_COMMA;
    case XK_minus:
        return VK_OEM_MINUS;
    case XK_period:
        return VK_OEM_PERIOD;
    case XK_slash:
        return VK_OEM_2;
    case XK_grave:
        return VK_OEM_3;
    case XK_bracketleft:
        return VK_OEM_4;
    case XK_backslash:
        return VK_OEM_5;
    case XK_bracketright:
        return VK_OEM_6;
    case XK_apostrophe:
        return VK_OEM_7;
    case XF86XK_AudioPlay:
    case XF86XK_AudioPause:
        return VK_MEDIA_PLAY_PAUSE;
    case XF86XK_AudioStop:
        return VK_MEDIA_STOP;
    case XF86XK_AudioPrev:
        return VK_MEDIA_PREV_TRACK;
    case XF86XK_AudioNext:
        return VK_MEDIA_NEXT_TRACK;
    case XF86XK_AudioRaiseVolume:
        return VK_VOLUME_UP;
    case XF86XK_AudioLowerVolume:
        return VK_VOLUME_DOWN;
    case XF86XK_AudioMute:
        return VK_VOLUME_MUTE;
    default:
        return 0;
    }
}

// The position of a channel in a visual's mask, and its width.
struct Channel
{
    int shift = 0;
    int bits = 0;

    explicit Channel(unsigned long mask)
    {
        if (!mask)
            return;
        while (!(mask & 1))
        {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1)
        {
            mask >>= 1;
            ++bits;
        }
    }
    unsigned long encode(unsigned value) const
    {
        return bits >= 8 ? static_cast<unsigned long>(value) << (shift + bits - 8)
                         : static_cast<unsigned long>(value >> (8 - bits)) << shift;
    }
    unsigned decode(unsigned long pixel) const
    {
        const unsigned long raw = (pixel >> shift) & ((1ul << bits) - 1);
        return bits >= 8 ? static_cast<unsigned>(raw >> (bits - 8))
                         : static_cast<unsigned>(raw * 255 / ((1ul << bits) - 1));
    }
};

// The window manager's Motif hints (_MOTIF_WM_HINTS): which functions the
// user is offered and which parts of the frame are drawn.
struct MotifHints
{
    enum : unsigned long
    {
        HasFunctions = 1,
        HasDecorations = 2
    };
    enum : unsigned long
    {
        Resize = 2,
        Move = 4,
        Minimize = 8,
        Maximize = 16,
        Close = 32
    };
    enum : unsigned long
    {
        Border = 2,
        ResizeHandles = 4,
        Title = 8,
        Menu = 16,
        MinimizeButton = 32,
        MaximizeButton = 64
    };
    // In the property's order: flags, functions, decorations, input mode, status.
    unsigned long fields[5] = {HasFunctions | HasDecorations, 0, 0, 0, 0};

    bool operator==(const MotifHints&) const = default;
};

// What a window's style offers the user. The boxes show only in a title bar
// with the window menu, as on Windows; a window that keeps its size cannot
// be maximized.
MotifHints motifHintsOf(const TopLevelState& state)
{
    MotifHints hints;
    const bool maximizable = state.maximizeBox && !state.fixedSize;
    unsigned long functions = MotifHints::Move;
    if (!state.fixedSize)
        functions |= MotifHints::Resize;
    if (state.minimizeBox)
        functions |= MotifHints::Minimize;
    if (maximizable)
        functions |= MotifHints::Maximize;
    if (state.systemMenu)
        functions |= MotifHints::Close;
    unsigned long decorations = 0;
    if (state.framed)
        decorations |= MotifHints::Border;
    if (state.framed && !state.fixedSize)
        decorations |= MotifHints::ResizeHandles;
    if (state.caption)
    {
        decorations |= MotifHints::Title;
        if (state.systemMenu)
        {
            decorations |= MotifHints::Menu;
            if (state.minimizeBox)
                decorations |= MotifHints::MinimizeButton;
            if (maximizable)
                decorations |= MotifHints::MaximizeButton;
        }
    }
    hints.fields[1] = functions;
    hints.fields[2] = decorations;
    return hints;
}

// The width of the display's own border around a top-level window: one
// pixel for a window with a frame, so that without a window manager it
// stands out from the window behind it. A window manager that draws frames
// takes the border away while it manages the window; an override-redirect
// popup is never framed by it and draws its own.
unsigned borderWidthOf(const TopLevelState& state)
{
    return state.framed && !state.popup ? 1 : 0;
}

XErrorHandler previousErrorHandler = nullptr;

// The request code of XSetInputFocus (X_SetInputFocus of <X11/Xproto.h>,
// whose types clash with the platform's own).
constexpr unsigned char setInputFocusRequest = 42;

// Set while the windows of other processes are looked at: one may go at
// any moment, and asking after it then fails with BadWindow.
std::atomic<bool> lookingAtOthers{false};

int ignoreRefusedFocus(Display* display, XErrorEvent* error)
{
    if (error->request_code == setInputFocusRequest)
        return 0;
    if (lookingAtOthers && error->error_code == BadWindow)
        return 0;
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

} // namespace

struct X11Presenter::Impl
{
    struct Entry
    {
        ::Window native = 0;
        XIC inputContext = nullptr;
        GC gc = nullptr;
        // The client area on the screen as the window has it: where the
        // program put it, or what the window took when it followed the
        // display. Only a change of the program's goes to the display. What
        // the display reports (ConfigureNotify) counts once the window
        // follows it, not when it is read: a change of the window handled in
        // between (an activation, say) comes with the place and size the
        // window still has, which would otherwise go back to the display as
        // the program's, undoing the user's sizing.
        RECT client{};
        std::u16string title;
        ::Window transientFor = 0; // the owner's window named in WM_TRANSIENT_FOR
        bool fixedSize = false;
        bool minimizable = false; // the style has a minimize box
        MotifHints motif;
        Atom type = 0; // _NET_WM_WINDOW_TYPE
        bool modal = false;
        // The display's border asked for the window. A window manager that
        // frames the window takes it away while it manages it, and reads the
        // places asked for as if it were there (static gravity: the client
        // area stays inside it).
        unsigned border = 0;
        BYTE opacity = 255;
        bool shaped = false;
        std::vector<RECT> shape; // the window's region in client coordinates, while shaped
        bool mapped = false;
        bool iconic = false; // as the program last told the display
        // As the window manager last set it (WM_STATE): the program follows
        // each change (Incoming::Minimized, Restored).
        bool iconicByManager = false;
        bool active = false;
    };

    mutable std::mutex lock; // guards the display's use and everything below
    Display* display = nullptr;
    int screen = 0;
    // The screen's size, followed through the root window's ConfigureNotify
    // (a change of the display's configuration, RandR's resize among them).
    SIZE screenSize{};
    Visual* visual = nullptr;
    int depth = 0;
    XIM inputMethod = nullptr;
    Atom wmProtocols = 0, wmDeleteWindow = 0, netWmName = 0, utf8String = 0, netWmWindowOpacity = 0;
    Atom netActiveWindow = 0, netSupportingWmCheck = 0;
    Atom netWmPid = 0, netClientList = 0;
    Atom motifWmHints = 0, netWmWindowType = 0, netWmWindowTypeNormal = 0, netWmWindowTypeDialog = 0;
    Atom netWmState = 0, netWmStateModal = 0, wmState = 0;
    // WM_CLASS: the program's name, and the same with a capital as its class.
    std::string instanceName, className;
    // The desktop's settings: the manager's selection, its property, and the
    // root's MANAGER message that announces a new manager.
    Atom settingsSelection = 0, settingsProperty = 0, manager = 0;
    ::Window settingsOwner = 0; // the settings manager's window, whose property is followed
    XSettings desktopSettings;  // the settings last read
    // The session manager's client, when one runs (its connection is polled
    // with the display's, its messages read on the windows' thread).
    std::unique_ptr<SessionManagerClient> session;
    std::string hostName;
    // Focus events the display made before the last request for the keyboard
    // are stale: they must not take the activation back.
    unsigned long focusRequested = 0;
    // The window that asked for the keyboard and has not had it yet.
    ::Window focusAwaited = 0;
    // The window the display's last focus events left the keyboard with: one
    // that asks for the keyboard while it has it gets no focus event and so
    // must not wait for one.
    ::Window focused = 0;
    // A window manager moves the keyboard as it works through what it was
    // asked, and the focus it gives for an earlier request may reach the
    // display after the program's later request did: the request's serial
    // does not tell such an event stale. So each request for the keyboard is
    // followed by a question the manager answers in the order it hears (the
    // frame it would give questionWindow, never shown, answered with
    // _NET_FRAME_EXTENTS there). Until the last question is answered the
    // focus events are held back; then the program follows the window that
    // has the keyboard. The wait ends after focusHoldLimit, or
    // answeringManagerHoldLimit once the manager has answered a question (a
    // manager may list the question and never answer it). The focus of the
    // window asked for last does not end it: the manager may give it that
    // window for an earlier request, or on its own as it shows the window,
    // and then go on to what it was asked in between.
    ::Window questionWindow = 0;
    Atom netSupported = 0, netRequestFrameExtents = 0, netFrameExtents = 0;
    // Answers come in the order of the questions, so the count answered
    // names the last question answered.
    unsigned questionsAsked = 0, questionsAnswered = 0;
    // The question whose answer ends the wait; the wait is over once it is
    // answered (0: no wait).
    unsigned heldUntilAnswer = 0;
    std::chrono::steady_clock::time_point holdStarted; // the request the wait is for
    X11Presenter::Clock clock = &std::chrono::steady_clock::now; // what the waits are counted by
    // The manager (its _NET_SUPPORTING_WM_CHECK window) asked the last
    // question, and the last manager that answered one: known to answer.
    ::Window askedManager = 0, answeringManager = 0;
    bool focusHeldBack = false; // focus events came in during the wait
    std::unordered_map<HWND, Entry> byWindow;
    std::unordered_map<::Window, HWND> byNative;
    std::set<DWORD> threads;      // the threads to wake when events come
    std::deque<Incoming> pending; // taken from the display, not yet turned into messages

    // The watcher's hand-shake: it waits after waking until the events were read.
    std::condition_variable eventsRead;
    unsigned readings = 0;
    // A byte written here makes the watcher look at its state again: to stop,
    // or to wait for the end of a new wait for the window manager. Both ends
    // are non-blocking: a writer never waits for the watcher.
    int watcherPipe[2] = {-1, -1};
    bool stopping = false;
    std::thread watcher;

    ~Impl()
    {
        {
            std::lock_guard guard(lock);
            stopping = true;
            ++readings;
        }
        wakeWatcher();
        eventsRead.notify_all();
        if (watcher.joinable())
            watcher.join();
        for (int fd : watcherPipe)
            if (fd >= 0)
                close(fd);
        if (inputMethod)
            XCloseIM(inputMethod);
        if (display)
            XCloseDisplay(display);
    }

    void wakeWatcher()
    {
        if (watcherPipe[1] >= 0)
        {
            const char look = 1;
            (void)!write(watcherPipe[1], &look, 1); // a full pipe wakes the watcher as well
        }
    }

    // The watcher wakes the readers when the display or the session manager
    // has something for them, and when the wait for the window manager's
    // answer runs out: no event may come then, and the readers end the wait
    // (endHoldOnTime) when they read.
    void watch()
    {
        const int connection = ConnectionNumber(display);
        for (;;)
        {
            unsigned seen = 0;
            int sessionConnection = -1;
            int timeout = -1;
            {
                std::lock_guard guard(lock);
                if (stopping)
                    return;
                seen = readings;
                sessionConnection = session ? session->connectionNumber() : -1;
                timeout = millisecondsToHoldEnd();
            }
            pollfd fds[3] = {
                {connection, POLLIN, 0}, {watcherPipe[0], POLLIN, 0}, {sessionConnection, POLLIN, 0}};
            if (poll(fds, 3, timeout) < 0)
                continue;
            if (fds[1].revents)
            {
                char drained[64];
                while (read(watcherPipe[0], drained, sizeof drained) > 0)
                {
                }
                continue;
            }
            std::vector<DWORD> toWake;
            {
                std::lock_guard guard(lock);
                toWake.assign(threads.begin(), threads.end());
            }
            for (DWORD thread : toWake)
                if (std::shared_ptr<MessageQueue> queue = MessageQueue::ofThread(thread))
                    queue->wake();
            // Until a reader took the events the connection stays readable: wait for it, not in a spin.
            std::unique_lock guard(lock);
            eventsRead.wait_for(guard, std::chrono::milliseconds(250), [&] { return readings != seen; });
        }
    }

    HWND windowOf(::Window native) const
    {
        auto found = byNative.find(native);
        return found != byNative.end() ? found->second : nullptr;
    }

    void setTitle(const Entry& entry, const std::u16string& title)
    {
        std::string utf8;
        utf16ToUtf8(title.c_str(), utf8);
        XChangeProperty(display, entry.native, netWmName, utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
        // The old property takes Latin-1: keep what is ASCII.
        std::string plain;
        for (char16_t c : title)
            plain.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        XStoreName(display, entry.native, plain.c_str());
    }

    // The window goes where the program put it, not where the window
    // manager would: its place is the user's, and follows every move (a
    // window manager reads it again when the window is mapped). The place is
    // that of the client area itself (static gravity): a window manager would
    // otherwise put its frame there and the client area below the title, so
    // that a place read back and set again moved the window by the frame's
    // size each time. A window without a sizing frame asks to keep its size.
    void setPlaceHints(const Entry& entry, const RECT& c, bool fixedSize)
    {
        XSizeHints hints{};
        hints.flags = PPosition | PSize | USPosition | USSize | PWinGravity;
        hints.win_gravity = StaticGravity;
        hints.x = c.left - static_cast<int>(entry.border);
        hints.y = c.top - static_cast<int>(entry.border);
        hints.width = static_cast<int>(c.right - c.left);
        hints.height = static_cast<int>(c.bottom - c.top);
        if (fixedSize)
        {
            hints.flags |= PMinSize | PMaxSize;
            hints.min_width = hints.max_width = hints.width;
            hints.min_height = hints.max_height = hints.height;
        }
        XSetWMNormalHints(display, entry.native, &hints);
    }

    // Whether a window manager runs: it then decides where the keyboard goes
    // and is asked for it; without one the window takes the keyboard itself.
    // A manager names a window of its own on the root, and that window names
    // itself; one that ended (killed, crashed) leaves the root's mark behind
    // but not its window, and would otherwise be asked for the keyboard in
    // vain.
    bool windowManagerRuns() const { return runningWindowManager() != 0; }

    // The running window manager's check window (which names itself); 0
    // when none runs.
    ::Window runningWindowManager() const
    {
        const ::Window check = supportingWindowNamedBy(RootWindow(display, screen));
        if (!check)
            return 0;
        // The window belongs to the manager and may be gone.
        const bool wasLooking = lookingAtOthers.exchange(true);
        const bool alive = supportingWindowNamedBy(check) == check;
        lookingAtOthers = wasLooking;
        return alive ? check : 0;
    }

    // The window that `native`'s _NET_SUPPORTING_WM_CHECK names; 0 without one.
    ::Window supportingWindowNamedBy(::Window native) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ::Window named = 0;
        if (XGetWindowProperty(display, native, netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            data && format == 32 && count == 1)
            named = static_cast<::Window>(*reinterpret_cast<const unsigned long*>(data));
        if (data)
            XFree(data);
        return named;
    }

    // The top-level windows of the screen, bottom first: those the window
    // manager manages when it lists them, else the root's children.
    std::vector<::Window> topLevelWindows()
    {
        std::vector<::Window> windows;
        const ::Window root = RootWindow(display, screen);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (windowManagerRuns() &&
            XGetWindowProperty(display, root, netClientList, 0, 65536, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success &&
            data && format == 32)
        {
            const auto* listed = reinterpret_cast<const unsigned long*>(data);
            windows.assign(listed, listed + count);
        }
        if (data)
            XFree(data);
        if (!windows.empty())
            return windows;
        ::Window parent = 0, rootReturned = 0;
        ::Window* children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(display, root, &rootReturned, &parent, &children, &childCount) && children)
        {
            windows.assign(children, children + childCount);
            XFree(children);
        }
        return windows;
    }

    // The process a window names, when it is one of this host; 0 otherwise.
    unsigned long processOf(::Window native)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        unsigned long pid = 0;
        if (XGetWindowProperty(display, native, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32 && count == 1)
            pid = *reinterpret_cast<const unsigned long*>(data);
        if (data)
            XFree(data);
        if (pid == 0)
            return 0;
        // A process number says nothing of a window from another host.
        data = nullptr;
        if (XGetWindowProperty(display, native, XA_WM_CLIENT_MACHINE, 0, 256, False, XA_STRING, &type, &format,
                               &count, &after, &data) == Success &&
            data && format == 8 && std::string(reinterpret_cast<const char*>(data), count) != hostName)
            pid = 0;
        if (data)
            XFree(data);
        return pid;
    }

    bool raiseProcessWindow(unsigned long processId)
    {
        lookingAtOthers = true;
        bool found = false;
        std::vector<::Window> windows = topLevelWindows();
        // The topmost first: the window the user saw last.
        for (auto it = windows.rbegin(); it != windows.rend() && !found; ++it)
        {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, *it, &attributes) || attributes.map_state != IsViewable ||
                processOf(*it) != processId)
                continue;
            XWithdrawWindow(display, *it, screen);
            XMapRaised(display, *it);
            found = true;
        }
        XSync(display, False);
        lookingAtOthers = false;
        return found;
    }

    // Follows the desktop's settings manager, the one that owns the selection
    // now: its window's property changes and its end. The changes from the
    // settings read before.
    std::vector<XSettingChange> followSettingsOwner()
    {
        std::vector<XSettingChange> changes;
        // The manager may go at any moment: asking after its window then fails.
        lookingAtOthers = true;
        settingsOwner = XGetSelectionOwner(display, settingsSelection);
        if (settingsOwner)
        {
            XSelectInput(display, settingsOwner, PropertyChangeMask | StructureNotifyMask);
            changes = readSettings();
        }
        XSync(display, False);
        lookingAtOthers = false;
        return changes;
    }

    // Reads the manager's settings; a blob that cannot be read whole or is
    // malformed changes nothing.
    std::vector<XSettingChange> readSettings()
    {
        std::vector<XSettingChange> changes;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        lookingAtOthers = true;
        if (XGetWindowProperty(display, settingsOwner, settingsProperty, 0, maximumSettingsBytes / 4, False,
                               settingsProperty, &type, &format, &count, &after, &data) == Success &&
            data && type == settingsProperty && format == 8 && after == 0)
        {
            if (std::optional<XSettings> read = parseXSettings(std::span<const std::uint8_t>(data, count)))
            {
                changes = changedXSettings(desktopSettings, *read);
                desktopSettings = std::move(*read);
            }
        }
        if (data)
            XFree(data);
        XSync(display, False);
        lookingAtOthers = false;
        return changes;
    }

    // The keyboard goes to the window the program activated, as it does on
    // Windows, not to wherever the pointer happens to be.
    void takeKeyboard(::Window native)
    {
        focusRequested = NextRequest(display);
        focusAwaited = focused == native ? 0 : native;
        if (const ::Window manager = runningWindowManager())
        {
            askWindowManager(native, netActiveWindow, {1}); // asked by an application, at no known time
            if (managerAnswersQuestions())
            {
                // The display numbers the windows of a client as it did
                // those of one that has gone: a manager whose window has the
                // number of the one asked before is another one when that
                // one's end waits to be read. The end is taken here, else it
                // would be read as this one's.
                XEvent ended{};
                if (manager != askedManager ||
                    XCheckTypedWindowEvent(display, askedManager, DestroyNotify, &ended))
                {
                    // Questions another manager was asked go unanswered:
                    // this one's answers are counted from its first
                    // question, and it is known to answer once it has. It is
                    // followed to its end (its window goes), where the
                    // questions asked of it go unanswered too.
                    questionsAnswered = questionsAsked;
                    if (answeringManager == askedManager)
                        answeringManager = 0;
                    lookingAtOthers = true;
                    XSelectInput(display, manager, StructureNotifyMask);
                    XSync(display, False);
                    lookingAtOthers = false;
                }
                askWindowManager(questionWindow, netRequestFrameExtents, {});
                heldUntilAnswer = ++questionsAsked;
                askedManager = manager;
                holdStarted = clock();
                wakeWatcher(); // to wake the readers when the wait runs out
                return;
            }
        }
        else
            XSetInputFocus(display, native, RevertToPointerRoot, CurrentTime);
        // Nobody answers the questions asked before (the manager ended or
        // was replaced): the focus events are followed as they come again.
        questionsAnswered = questionsAsked;
        heldUntilAnswer = 0;
        focusHeldBack = false;
    }

    // Whether focus events are held back for the window manager's answer.
    bool holdingFocus() const { return questionsAnswered < heldUntilAnswer; }

    // When the wait for the window manager's answer runs out: later once the
    // manager is known to answer, which it may become while the program waits.
    std::chrono::steady_clock::time_point holdEnds() const
    {
        return holdStarted + (askedManager == answeringManager ? answeringManagerHoldLimit : focusHoldLimit);
    }

    // The milliseconds until the wait for the window manager's answer runs
    // out (rounded up, so that the wait has run out then); -1 without a wait.
    int millisecondsToHoldEnd() const
    {
        if (!holdingFocus())
            return -1;
        const auto left = holdEnds() - clock();
        if (left <= std::chrono::steady_clock::duration::zero())
            return 0;
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }

    // The wait for the window manager is over: the focus events held back
    // meanwhile are followed.
    void endHoldingFocus(std::deque<Incoming>& out)
    {
        heldUntilAnswer = 0;
        if (focusHeldBack)
            followHeldBackFocus(out);
    }

    // Ends the wait for the window manager's answer once it ran out.
    void endHoldOnTime(std::deque<Incoming>& out)
    {
        if (holdingFocus() && clock() >= holdEnds())
            endHoldingFocus(out);
    }

    // Sends the window manager a request about a window, as EWMH asks: a
    // client message to the root with the window and up to five values.
    void askWindowManager(::Window about, Atom request, std::initializer_list<long> values)
    {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = about;
        message.xclient.message_type = request;
        message.xclient.format = 32;
        std::copy_n(values.begin(), std::min<std::size_t>(values.size(), 5), message.xclient.data.l);
        XSendEvent(display, RootWindow(display, screen), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &message);
    }

    // Whether the running window manager answers the question asked after a
    // request for the keyboard (it lists _NET_REQUEST_FRAME_EXTENTS among
    // what it supports).
    bool managerAnswersQuestions() const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool answers = false;
        if (questionWindow &&
            XGetWindowProperty(display, RootWindow(display, screen), netSupported, 0, 4096, False, XA_ATOM, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 32)
        {
            const auto* supported = reinterpret_cast<const unsigned long*>(data);
            answers = std::find(supported, supported + count, netRequestFrameExtents) != supported + count;
        }
        if (data)
            XFree(data);
        return answers;
    }

    // The wait for the window manager is over: the program follows the
    // window its focus events, held back meanwhile, left the keyboard with.
    void followHeldBackFocus(std::deque<Incoming>& out)
    {
        focusHeldBack = false;
        const HWND window = windowOf(focused);
        if (!window)
            return;
        Incoming in;
        in.kind = Incoming::Activated;
        in.window = window;
        if (focusAwaited && focusAwaited != focused)
            in.awaited = windowOf(focusAwaited);
        focusAwaited = 0;
        out.push_back(in);
    }

    // The state the window manager keeps the window in (WM_STATE):
    // NormalState, IconicState, or WithdrawnState when it has none.
    unsigned long stateOnDisplay(::Window native)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        unsigned long state = WithdrawnState;
        if (XGetWindowProperty(display, native, wmState, 0, 1, False, wmState, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32 && count == 1)
            state = *reinterpret_cast<const unsigned long*>(data);
        if (data)
            XFree(data);
        return state;
    }

    // Whether the window's owner is one the program shows.
    bool ownerShown(const Entry& entry) const
    {
        const HWND owner = windowOf(entry.transientFor);
        const auto found = owner ? byWindow.find(owner) : byWindow.end();
        return found != byWindow.end() && found->second.mapped;
    }

    // Some window managers offer to minimize every window whatever its hints
    // say, and take its owners along. A window without a minimize box over
    // an owner the program shows (a dialog, a message box) is shown again
    // once the window manager has it minimized (the state set and the window
    // unmapped, in either order), as mapping it asks: the user could not
    // minimize it away from the owner it keeps disabled on Windows either.
    // A window with no owner shown is what the user sees of the program
    // (the main window of a dialog application, over a frame window that is
    // never shown): it stays minimized, else the window manager's button
    // would do nothing, and comes back as the desktop brings windows back.
    // keptShown: whether the window is one shown again.
    bool keptShown(const Entry& entry) const
    {
        return entry.mapped && !entry.iconic && !entry.minimizable && ownerShown(entry);
    }
    void refuseMinimizing(const Entry& entry)
    {
        if (!keptShown(entry) || stateOnDisplay(entry.native) != IconicState)
            return;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, entry.native, &attributes) && attributes.map_state == IsUnmapped)
            XMapRaised(display, entry.native);
    }

    // Every other window the window manager minimizes is minimized for the
    // program too, as the user sees it (IsIconic, WM_SIZE), and restored
    // when the manager brings it back (a task bar): the program brings back
    // a window it knows minimized, and only such a one, when it activates it.
    void followMinimizing(HWND window, Entry& entry, std::deque<Incoming>& out)
    {
        const unsigned long state = stateOnDisplay(entry.native);
        // A window withdrawn (hidden by the program) keeps the state it had.
        if (state != IconicState && state != NormalState)
            return;
        const bool iconic = state == IconicState;
        if (iconic == entry.iconicByManager)
            return;
        entry.iconicByManager = iconic;
        Incoming in;
        in.kind = iconic ? Incoming::Minimized : Incoming::Restored;
        in.window = window;
        out.push_back(in);
    }

    // The window's state as the window manager keeps it: modal or not.
    void writeWindowState(const Entry& entry)
    {
        if (entry.modal)
            XChangeProperty(display, entry.native, netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&netWmStateModal), 1);
        else
            XDeleteProperty(display, entry.native, netWmState);
    }

    // Tells the window manager what the window's style and owner say: whom
    // it belongs to (WM_TRANSIENT_FOR), whether it is a dialog, which
    // functions and frame it has, whether it keeps its size and whether it
    // is modal; and gives it the display's border when its frame comes or
    // goes. Only what changed is sent; a new window gets everything.
    void tellWindowManager(Entry& entry, const TopLevelState& state, bool made)
    {
        ::Window transientFor = 0;
        if (auto owner = byWindow.find(state.owner); state.owner && owner != byWindow.end())
            transientFor = owner->second.native;
        if (made || transientFor != entry.transientFor)
        {
            entry.transientFor = transientFor;
            if (transientFor)
                XSetTransientForHint(display, entry.native, transientFor);
            else
                XDeleteProperty(display, entry.native, XA_WM_TRANSIENT_FOR);
        }
        const Atom type =
            state.owner && state.caption && !state.popup ? netWmWindowTypeDialog : netWmWindowTypeNormal;
        if (made || type != entry.type)
        {
            entry.type = type;
            XChangeProperty(display, entry.native, netWmWindowType, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&type), 1);
        }
        const MotifHints motif = motifHintsOf(state);
        if (made || !(motif == entry.motif))
        {
            entry.motif = motif;
            XChangeProperty(display, entry.native, motifWmHints, motifWmHints, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(motif.fields), 5);
        }
        if (!made && state.fixedSize != entry.fixedSize)
            setPlaceHints(entry, entry.client, state.fixedSize);
        entry.fixedSize = state.fixedSize;
        entry.minimizable = state.minimizeBox;
        if (const unsigned border = borderWidthOf(state); border != entry.border)
        {
            // The client area stays where it is, inside the new border.
            entry.border = border;
            XWindowChanges changes{};
            changes.x = entry.client.left - static_cast<int>(border);
            changes.y = entry.client.top - static_cast<int>(border);
            changes.border_width = static_cast<int>(border);
            XConfigureWindow(display, entry.native, CWX | CWY | CWBorderWidth, &changes);
            setPlaceHints(entry, entry.client, state.fixedSize);
        }
        if (state.modal != entry.modal)
        {
            entry.modal = state.modal;
            // A window not shown yet has its state written when it is shown;
            // a window manager changes the state of a managed one when asked.
            if (entry.mapped && windowManagerRuns())
                // Added or removed; no second state; asked by an application.
                askWindowManager(entry.native, netWmState,
                                 {state.modal ? 1 : 0, static_cast<long>(netWmStateModal), 0, 1});
            else if (entry.mapped)
                writeWindowState(entry);
        }
    }

    Entry& create(const TopLevelState& state)
    {
        Entry& entry = byWindow[state.window];
        const ::Window root = RootWindow(display, screen);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = WhitePixel(display, screen);
        attributes.border_pixel = BlackPixel(display, screen);
        attributes.override_redirect = state.popup ? True : False;
        attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                                ButtonPressMask | ButtonReleaseMask | PointerMotionMask | FocusChangeMask |
                                PropertyChangeMask;
        const RECT& c = state.client;
        // The display places a window by its border's outer corner.
        const unsigned border = borderWidthOf(state);
        entry.native = XCreateWindow(
            display, root, c.left - static_cast<int>(border), c.top - static_cast<int>(border),
            static_cast<unsigned>(std::max<LONG>(c.right - c.left, 1)),
            static_cast<unsigned>(std::max<LONG>(c.bottom - c.top, 1)), border, depth, InputOutput, visual,
            CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWEventMask, &attributes);
        entry.client = c;
        entry.border = border;
        byNative[entry.native] = state.window;
        XSetWMProtocols(display, entry.native, &wmDeleteWindow, 1);
        setPlaceHints(entry, c, state.fixedSize);
        if (!instanceName.empty())
        {
            XClassHint names{instanceName.data(), className.data()};
            XSetClassHint(display, entry.native, &names);
        }
        // Which process shows the window, on which host: others find it by that.
        const unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(display, entry.native, netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        if (!hostName.empty())
            XChangeProperty(display, entry.native, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(hostName.data()),
                            static_cast<int>(hostName.size()));
        entry.gc = XCreateGC(display, entry.native, 0, nullptr);
        if (inputMethod)
            entry.inputContext =
                XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                          entry.native, XNFocusWindow, entry.native, nullptr);
        return entry;
    }

    void translate(XEvent& event, std::deque<Incoming>& out)
    {
        std::vector<XSettingChange> settingChanges;
        if (event.type == ClientMessage && event.xclient.window == RootWindow(display, screen) &&
            event.xclient.message_type == manager && static_cast<Atom>(event.xclient.data.l[1]) == settingsSelection)
            settingChanges = followSettingsOwner(); // a new settings manager
        else if (settingsOwner && event.xany.window == settingsOwner)
        {
            if (event.type == PropertyNotify && event.xproperty.atom == settingsProperty)
                settingChanges = readSettings();
            else if (event.type == DestroyNotify)
                settingsOwner = 0; // its settings stay until a new manager tells others
            else
                return;
        }
        if (!settingChanges.empty())
        {
            Incoming in;
            in.kind = Incoming::SettingsChanged;
            in.settings = std::move(settingChanges);
            out.push_back(std::move(in));
            return;
        }
        if (event.type == ConfigureNotify && event.xconfigure.window == RootWindow(display, screen))
        {
            const SIZE size{event.xconfigure.width, event.xconfigure.height};
            if (size.cx == screenSize.cx && size.cy == screenSize.cy)
                return;
            screenSize = size;
            Incoming in;
            in.kind = Incoming::DisplayChanged;
            in.area = RECT{0, 0, size.cx, size.cy};
            out.push_back(in);
            return;
        }
        if (event.type == DestroyNotify && event.xdestroywindow.window == askedManager)
        {
            // The manager asked last ended: nobody answers its questions, and
            // a manager that comes after it (whose window may have the same
            // number) is known to answer only once it has.
            const bool wasHolding = holdingFocus();
            questionsAnswered = questionsAsked;
            if (answeringManager == askedManager)
                answeringManager = 0;
            askedManager = 0;
            if (wasHolding)
                endHoldingFocus(out);
            return;
        }
        if (questionWindow && event.xany.window == questionWindow)
        {
            if (event.type == PropertyNotify && event.xproperty.atom == netFrameExtents &&
                questionsAnswered != questionsAsked)
            {
                const bool wasHolding = holdingFocus();
                ++questionsAnswered;
                answeringManager = askedManager;
                if (wasHolding && !holdingFocus())
                    endHoldingFocus(out);
            }
            return;
        }
        HWND window = windowOf(event.xany.window);
        if (!window)
            return;
        Incoming in;
        in.kind = Incoming::PointerMoved;
        in.window = window;
        switch (event.type)
        {
        case MotionNotify:
            in.at = POINT{event.xmotion.x, event.xmotion.y};
            break;
        case ButtonPress:
        case ButtonRelease:
            in.at = POINT{event.xbutton.x, event.xbutton.y};
            in.down = event.type == ButtonPress;
            if (event.xbutton.button == Button4 || event.xbutton.button == Button5)
            {
                if (!in.down)
                    return;
                in.kind = Incoming::WheelTurned;
                in.delta = event.xbutton.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
                break;
            }
            if (event.xbutton.button > Button3)
                return;
            in.kind = Incoming::ButtonChanged;
            in.button = event.xbutton.button == Button1   ? MouseButton::Left
                        : event.xbutton.button == Button2 ? MouseButton::Middle
                                                          : MouseButton::Right;
            break;
        case KeyPress:
        case KeyRelease:
        {
            in.kind = Incoming::KeyChanged;
            in.down = event.type == KeyPress;
            in.virtualKey = virtualKeyOf(XLookupKeysym(&event.xkey, 0));
            if (in.down)
            {
                char buffer[64];
                KeySym symbol = 0;
                std::string typed;
                auto found = byWindow.find(window);
                if (found != byWindow.end() && found->second.inputContext)
                {
                    Status status = 0;
                    const int length = Xutf8LookupString(found->second.inputContext, &event.xkey, buffer,
                                                         sizeof buffer, &symbol, &status);
                    if (status == XLookupChars || status == XLookupBoth)
                        typed.assign(buffer, static_cast<std::size_t>(std::max(length, 0)));
                }
                else
                {
                    // Without an input method the keyboard map gives Latin-1.
                    const int length = XLookupString(&event.xkey, buffer, sizeof buffer, &symbol, nullptr);
                    for (int i = 0; i < length; ++i)
                    {
                        const auto byte = static_cast<unsigned char>(buffer[i]);
                        if (byte < 0x80)
                            typed.push_back(static_cast<char>(byte));
                        else
                        {
                            typed.push_back(static_cast<char>(0xC0 | (byte >> 6)));
                            typed.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
                        }
                    }
                }
                // Delete types nothing on Windows.
                if (typed != "\x7f")
                    in.text = utf8ToUtf16(typed);
            }
            if (!in.virtualKey)
            {
                // A keypad key types its digit with NumLock on and moves with it off.
                const KeySym keypad = XLookupKeysym(&event.xkey, 0);
                if (const int navigation = keypadNavigationKeyOf(keypad))
                {
                    const bool numLock = (event.xkey.state & Mod2Mask) != 0;
                    in.virtualKey = numLock ? virtualKeyOf(XLookupKeysym(&event.xkey, 1)) : navigation;
                    in.fromKeypad = !numLock;
                    if (in.virtualKey)
                        break;
                }
                // A key Windows has no name for may still type text.
                if (in.down && !in.text.empty())
                {
                    in.kind = Incoming::KeyChanged;
                    in.virtualKey = -1;
                    break;
                }
                return;
            }
            break;
        }
        case Expose:
            in.kind = Incoming::Exposed;
            in.area = RECT{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                           event.xexpose.y + event.xexpose.height};
            break;
        case ConfigureNotify:
        {
            in.kind = Incoming::Configured;
            int x = 0, y = 0;
            ::Window child = 0;
            XTranslateCoordinates(display, event.xconfigure.window, RootWindow(display, screen), 0, 0, &x, &y,
                                  &child);
            // Every report is followed, the echoes of the program's own
            // requests too (the window finds it has that place and size
            // already): one passed over because it matched a place the
            // window had not taken yet would leave the display and the
            // window apart.
            in.area = RECT{x, y, x + event.xconfigure.width, y + event.xconfigure.height};
            break;
        }
        case PropertyNotify:
            if (event.xproperty.atom == wmState)
            {
                Entry& entry = byWindow[window];
                if (keptShown(entry))
                    refuseMinimizing(entry);
                else
                    followMinimizing(window, entry, out);
            }
            return;
        case UnmapNotify:
            refuseMinimizing(byWindow[window]);
            return;
        case ClientMessage:
            if (event.xclient.message_type != wmProtocols ||
                static_cast<Atom>(event.xclient.data.l[0]) != wmDeleteWindow)
                return;
            in.kind = Incoming::CloseAsked;
            break;
        case FocusOut:
            if (event.xfocus.mode == NotifyNormal && event.xfocus.window == focused)
                focused = 0;
            return;
        case FocusIn:
            if (event.xfocus.mode != NotifyNormal)
                return;
            focused = event.xfocus.window;
            if (holdingFocus())
            {
                focusHeldBack = true;
                return;
            }
            // The window that asked for the keyboard may get it before the
            // request is seen (a window manager focuses a new window on its
            // own): it waits no longer, though the event itself is stale.
            if (event.xfocus.serial < focusRequested)
            {
                if (event.xfocus.window == focusAwaited)
                    focusAwaited = 0;
                return;
            }
            in.kind = Incoming::Activated;
            if (focusAwaited != event.xfocus.window)
                in.awaited = windowOf(focusAwaited);
            focusAwaited = 0;
            break;
        default:
            return;
        }
        out.push_back(in);
    }
};

namespace
{

// Whether `owner` owns `window`, directly or through its owners.
bool ownsWindow(HWND owner, HWND window)
{
    for (HWND up = GetWindow(window, GW_OWNER); up; up = GetWindow(up, GW_OWNER))
        if (up == owner)
            return true;
    return false;
}

// Turns one event taken from the display into messages. Returns the window
// that must ask for the keyboard again, if any.
HWND handle(const Incoming& in)
{
    POINT screen = in.at;
    switch (in.kind)
    {
    case Incoming::PointerMoved:
        ClientToScreen(in.window, &screen);
        injectMouseMove(screen);
        break;
    case Incoming::ButtonChanged:
        ClientToScreen(in.window, &screen);
        injectMouseButton(screen, in.button, in.down);
        break;
    case Incoming::WheelTurned:
        ClientToScreen(in.window, &screen);
        injectWheel(screen, in.delta);
        break;
    case Incoming::KeyChanged:
        if (in.virtualKey > 0)
            injectKey(in.virtualKey, in.down, in.text, in.fromKeypad);
        else
            injectText(in.text);
        break;
    case Incoming::Exposed:
        InvalidateRect(in.window, &in.area, FALSE);
        break;
    case Incoming::Configured:
        followDisplayGeometry(in.window, in.area);
        break;
    case Incoming::CloseAsked:
        // A disabled window (the owner of a modal dialog) takes no input
        // from the user, its frame's close box included.
        if (IsWindowEnabled(in.window))
            PostMessageW(in.window, WM_CLOSE, 0, 0);
        break;
    case Incoming::DisplayChanged:
        // Every window hears of it: the bits per pixel of the screen's
        // contexts (GetDeviceCaps), and the new width and height.
        SendMessageW(HWND_BROADCAST, WM_DISPLAYCHANGE, 32,
                     MAKELPARAM(static_cast<WORD>(in.area.right), static_cast<WORD>(in.area.bottom)));
        break;
    case Incoming::SettingsChanged:
        announceXSettingChanges(in.settings);
        break;
    case Incoming::Minimized:
        if (IsWindowVisible(in.window) && !IsIconic(in.window))
            ShowWindow(in.window, SW_SHOWMINNOACTIVE);
        break;
    case Incoming::Restored:
        if (IsWindowVisible(in.window) && IsIconic(in.window))
            ShowWindow(in.window, SW_SHOWNOACTIVATE);
        break;
    case Incoming::Activated:
    {
        const HWND active = GetActiveWindow();
        if (active == in.window)
            break;
        // A window manager gives the focus back to the owner when a dialog
        // goes away, and may do so after the owner's next dialog asked for
        // it: that dialog stays active and asks once more.
        if (active && active == in.awaited && IsWindowVisible(active) && ownsWindow(in.window, active))
            return active;
        if (IsWindowEnabled(in.window))
            activateWindow(in.window, WA_ACTIVE);
        break;
    }
    }
    return nullptr;
}

// Why the display of that name did not open. Xlib does not tell: a second
// attempt through xcb does (the server's own words on a refusal, which xcb
// writes to standard error itself, stand above).
std::string whyNotOpened(const char* name)
{
    int screen = 0;
    errno = 0;
    xcb_connection_t* connection = xcb_connect(name, &screen);
    const int error = xcb_connection_has_error(connection);
    const int systemError = errno;
    xcb_disconnect(connection);
    switch (error)
    {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "that is not the name of a display";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the display has no such screen";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return "not enough memory";
    case XCB_CONN_ERROR:
        if (systemError != 0)
            return std::system_category().message(systemError);
        return "the X server refused the connection";
    case 0:
        // The second attempt was let in where the first was not.
        return "the X server refused the connection";
    default:
        return "the connection failed (xcb error " + std::to_string(error) + ")";
    }
}

} // namespace

std::unique_ptr<WindowPresenter> X11Presenter::open(std::string& failure)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
    {
        failure = "cannot open a display: DISPLAY is not set";
        return nullptr;
    }
    XInitThreads();
    Display* display = XOpenDisplay(name);
    if (!display)
    {
        failure = std::string("cannot open the display \"") + name + "\": " + whyNotOpened(name);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->display = display;
    impl->screen = DefaultScreen(display);
    impl->visual = DefaultVisual(display, impl->screen);
    impl->depth = DefaultDepth(display, impl->screen);
    impl->screenSize = SIZE{DisplayWidth(display, impl->screen), DisplayHeight(display, impl->screen)};
    XSelectInput(display, RootWindow(display, impl->screen), StructureNotifyMask);
    impl->wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    impl->wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    impl->netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    impl->utf8String = XInternAtom(display, "UTF8_STRING", False);
    impl->netWmWindowOpacity = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
    impl->netActiveWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    impl->netSupportingWmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    impl->netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    impl->netClientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    impl->motifWmHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    impl->netWmWindowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    impl->netWmWindowTypeNormal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    impl->netWmWindowTypeDialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    impl->netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    impl->netWmStateModal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    impl->wmState = XInternAtom(display, "WM_STATE", False);
    impl->netSupported = XInternAtom(display, "_NET_SUPPORTED", False);
    impl->netRequestFrameExtents = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    impl->netFrameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    impl->questionWindow = XCreateSimpleWindow(display, RootWindow(display, impl->screen), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, impl->questionWindow, PropertyChangeMask);
    // The program's name as it was started (argv[0] without its folder).
    impl->instanceName = program_invocation_short_name;
    impl->className = impl->instanceName;
    if (!impl->className.empty())
        impl->className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(impl->className[0])));
    const std::string settingsSelection = "_XSETTINGS_S" + std::to_string(impl->screen);
    impl->settingsSelection = XInternAtom(display, settingsSelection.c_str(), False);
    impl->settingsProperty = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
    impl->manager = XInternAtom(display, "MANAGER", False);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        impl->hostName = host;
    // Asking for the keyboard for a window the display does not show yet is
    // refused with an error; the request is dropped, the program goes on.
    previousErrorHandler = XSetErrorHandler(&ignoreRefusedFocus);
    // The input method follows the user's locale; without one, keys type through the keyboard map.
    XSetLocaleModifiers("");
    impl->inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
    // The settings the desktop has now are where its changes start from.
    (void)impl->followSettingsOwner();
    impl->session = SessionManagerClient::connect();
    if (pipe2(impl->watcherPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        const int systemError = errno;
        failure = std::string("cannot watch the display \"") + name +
                  "\": " + std::system_category().message(systemError);
        return nullptr;
    }
    Impl* watched = impl.get();
    impl->watcher = std::thread([watched] { watched->watch(); });
    return std::unique_ptr<WindowPresenter>(new X11Presenter(std::move(impl)));
}

X11Presenter::X11Presenter(std::unique_ptr<Impl> made) : impl(std::move(made)) {}

X11Presenter::~X11Presenter() = default;

bool X11Presenter::raiseProcessWindow(DWORD processId)
{
    std::lock_guard guard(impl->lock);
    return impl->raiseProcessWindow(processId);
}

SIZE X11Presenter::screenSize() const
{
    std::lock_guard guard(impl->lock);
    return impl->screenSize;
}

void X11Presenter::update(const TopLevelState& state)
{
    std::lock_guard guard(impl->lock);
    Display* display = impl->display;
    auto found = impl->byWindow.find(state.window);
    const bool made = found == impl->byWindow.end();
    Impl::Entry& entry = made ? impl->create(state) : found->second;
    if (entry.title != state.title || made)
    {
        entry.title = state.title;
        impl->setTitle(entry, state.title);
    }
    impl->tellWindowManager(entry, state, made);
    if (entry.opacity != state.opacity)
    {
        // The window manager's compositor shows the window translucent;
        // the colour key has no such hint and is left to the pixels.
        entry.opacity = state.opacity;
        if (state.opacity == 255)
            XDeleteProperty(display, entry.native, impl->netWmWindowOpacity);
        else
        {
            const unsigned long value = static_cast<unsigned long>(state.opacity) * 0x01010101ul;
            XChangeProperty(display, entry.native, impl->netWmWindowOpacity, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&value), 1);
        }
    }
    if (state.shaped != entry.shaped || (state.shaped && !sameRects(state.shape, entry.shape)))
    {
        // The window's region becomes the window's outline on the display.
        entry.shaped = state.shaped;
        entry.shape = state.shape;
        if (state.shaped)
        {
            std::vector<XRectangle> rects;
            for (const RECT& r : state.shape)
                if (r.right > r.left && r.bottom > r.top)
                    rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                               static_cast<unsigned short>(r.right - r.left),
                                               static_cast<unsigned short>(r.bottom - r.top)});
            XShapeCombineRectangles(display, entry.native, ShapeBounding, 0, 0, rects.data(),
                                    static_cast<int>(rects.size()), ShapeSet, Unsorted);
        }
        else
            XShapeCombineMask(display, entry.native, ShapeBounding, 0, 0, None, ShapeSet);
    }
    const RECT& c = state.client;
    if ((c.left != entry.client.left || c.top != entry.client.top || c.right != entry.client.right ||
         c.bottom != entry.client.bottom) &&
        c.right > c.left && c.bottom > c.top)
    {
        entry.client = c;
        impl->setPlaceHints(entry, c, state.fixedSize);
        XMoveResizeWindow(display, entry.native, c.left - static_cast<int>(entry.border),
                          c.top - static_cast<int>(entry.border), static_cast<unsigned>(c.right - c.left),
                          static_cast<unsigned>(c.bottom - c.top));
    }
    if (state.visible && !state.iconic && (!entry.mapped || entry.iconic))
    {
        // A window manager drops a window's state when it is withdrawn.
        if (!entry.mapped)
            impl->writeWindowState(entry);
        XMapRaised(display, entry.native);
        entry.mapped = true;
    }
    else if (state.visible && state.iconic && !entry.iconic)
        XIconifyWindow(display, entry.native, impl->screen);
    else if (!state.visible && entry.mapped)
    {
        XWithdrawWindow(display, entry.native, impl->screen);
        entry.mapped = false;
    }
    entry.iconic = state.iconic;
    if (state.active && !entry.active && entry.mapped && !state.iconic)
        impl->takeKeyboard(entry.native);
    entry.active = state.active && entry.mapped;
    XFlush(display);
}

void X11Presenter::forget(HWND window)
{
    std::lock_guard guard(impl->lock);
    auto found = impl->byWindow.find(window);
    if (found == impl->byWindow.end())
        return;
    if (found->second.inputContext)
        XDestroyIC(found->second.inputContext);
    XFreeGC(impl->display, found->second.gc);
    XDestroyWindow(impl->display, found->second.native);
    impl->byNative.erase(found->second.native);
    impl->byWindow.erase(found);
    XFlush(impl->display);
}

void X11Presenter::present(HWND window, gdi::Surface& pixels)
{
    std::lock_guard guard(impl->lock);
    auto found = impl->byWindow.find(window);
    if (found == impl->byWindow.end())
        return;
    const int width = pixels.width(), height = pixels.height();
    XImage* image = XCreateImage(impl->display, impl->visual, static_cast<unsigned>(impl->depth), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image)
        return;
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
    if (!image->data)
    {
        XDestroyImage(image);
        return;
    }
    const bool sameLayout = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                            image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                            image->byte_order == LSBFirst;
    const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* row = pixels.row(y);
        if (sameLayout)
        {
            std::memcpy(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line, row,
                        static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x)
        {
            std::uint32_t value = 0;
            std::memcpy(&value, row + x * 4, 4);
            XPutPixel(image, x, y,
                      red.encode((value >> 16) & 0xFF) | green.encode((value >> 8) & 0xFF) |
                          blue.encode(value & 0xFF));
        }
    }
    XPutImage(impl->display, found->second.native, found->second.gc, image, 0, 0, 0, 0,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    XDestroyImage(image); // frees the data too
    XFlush(impl->display);
}

void X11Presenter::readEvents()
{
    SessionManagerClient* session = nullptr;
    {
        std::lock_guard guard(impl->lock);
        // Only a thread showing windows reads the display: a worker reading its own queue
        // must not turn the display's events into messages (and sends) for the windows' thread.
        if (!impl->threads.count(GetCurrentThreadId()))
            return;
        session = impl->session.get();
        while (XPending(impl->display))
        {
            XEvent event;
            XNextEvent(impl->display, &event);
            if (XFilterEvent(&event, 0))
                continue;
            impl->translate(event, impl->pending);
        }
        impl->endHoldOnTime(impl->pending);
        ++impl->readings;
    }
    impl->eventsRead.notify_all();
    // What the session manager asks may ask the windows, without the lock.
    if (session)
        session->serve();
    MessageQueue& queue = MessageQueue::current();
    for (;;)
    {
        Incoming in;
        {
            std::lock_guard guard(impl->lock);
            if (impl->pending.empty())
                return;
            // The next event finds its window once the input before it was read, as Windows
            // routes input when it is read: a press handled first may have taken the capture.
            if (queue.hasInput())
                return;
            in = impl->pending.front();
            impl->pending.pop_front();
            // The window has the display's place and size from the moment it
            // follows them, not before (see Entry::client); the same for the
            // minimized state, which the display has already.
            if (auto found = impl->byWindow.find(in.window); found != impl->byWindow.end())
            {
                if (in.kind == Incoming::Configured)
                    found->second.client = in.area;
                else if (in.kind == Incoming::Minimized || in.kind == Incoming::Restored)
                    found->second.iconic = in.kind == Incoming::Minimized;
            }
        }
        // Handled without the lock: the messages they make come back here to update and present.
        if (const HWND window = handle(in))
        {
            std::lock_guard guard(impl->lock);
            if (auto found = impl->byWindow.find(window); found != impl->byWindow.end() && found->second.mapped)
            {
                impl->takeKeyboard(found->second.native);
                XFlush(impl->display);
            }
        }
    }
}

void X11Presenter::watchForThread(DWORD threadId)
{
    std::lock_guard guard(impl->lock);
    impl->threads.insert(threadId);
}

void X11Presenter::setClock(Clock clock)
{
    {
        std::lock_guard guard(impl->lock);
        impl->clock = clock ? clock : &std::chrono::steady_clock::now;
    }
    impl->wakeWatcher(); // to count a wait it watches by the new clock
}

unsigned long X11Presenter::nativeWindow(HWND window) const
{
    std::lock_guard guard(impl->lock);
    auto found = impl->byWindow.find(window);
    return found != impl->byWindow.end() ? found->second.native : 0;
}

bool X11Presenter::displayedPixel(HWND window, int x, int y, COLORREF& out) const
{
    std::lock_guard guard(impl->lock);
    auto found = impl->byWindow.find(window);
    if (found == impl->byWindow.end())
        return false;
    // A window manager shows a window in its own time; reading one it has not
    // shown yet is an error of the display.
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(impl->display, found->second.native, &attributes) ||
        attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(impl->display, found->second.native, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    out = RGB(static_cast<BYTE>(red.decode(pixel)), static_cast<BYTE>(green.decode(pixel)),
              static_cast<BYTE>(blue.decode(pixel)));
    XDestroyImage(image);
    return true;
}

} // namespace win32
