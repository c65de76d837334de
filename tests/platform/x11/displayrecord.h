#pragma once

// The display's state as another client reads it, for tests of windows on a
// real display: what the tests wait for before they give input (the window
// shown and managed, the keyboard arrived, the pointer resting on the
// window) and after it (the input handed on to its window), instead of
// waiting for a time.

#include "platform/win32/wintypes.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status, ...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11test
{

struct PointerPlace
{
    unsigned long window = 0; // the innermost window under the pointer; 0 over the bare screen
    POINT at{};               // on the screen
};

inline PointerPlace pointerPlace(Display* display)
{
    PointerPlace place;
    ::Window root = 0, child = DefaultRootWindow(display), under = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // Down through the windows that hold the pointer, to the innermost.
    while (child && XQueryPointer(display, child, &root, &under, &x, &y, &windowX, &windowY, &buttons))
    {
        if (child != DefaultRootWindow(display))
            place.window = child;
        child = under;
    }
    place.at = POINT{x, y};
    return place;
}

// Whether no client holds the pointer: a window manager that takes clicks
// on its way to the windows (to focus and raise them) holds the pointer
// from the press until it hands the click on, and keys sent meanwhile reach
// the window first. Once the pointer is free the click before was handed on,
// in order before whatever comes after. (The check holds the pointer for an
// instant itself, with no events.)
inline bool pointerIsFree(Display* display)
{
    const int grabbed = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync,
                                     GrabModeAsync, 0, 0, CurrentTime);
    if (grabbed == GrabSuccess)
        XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return grabbed == GrabSuccess;
}

// The display's record of windows, read from a connection of its own as a
// window manager reads it.
class DisplayRecord
{
public:
    DisplayRecord() : display(XOpenDisplay(nullptr)) {}
    ~DisplayRecord()
    {
        if (display)
            XCloseDisplay(display);
    }
    DisplayRecord(const DisplayRecord&) = delete;
    DisplayRecord& operator=(const DisplayRecord&) = delete;

    [[nodiscard]] bool opened() const { return display != nullptr; }

    // The 32-bit values of a property; empty without it.
    [[nodiscard]] std::vector<unsigned long> longs(unsigned long native, const char* name) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(display, native, XInternAtom(display, name, False), 0, 64, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data && format == 32)
        {
            const auto* read = reinterpret_cast<const unsigned long*>(data);
            values.assign(read, read + count);
        }
        if (data)
            XFree(data);
        return values;
    }

    // The names of the atoms a property lists.
    [[nodiscard]] std::vector<std::string> atomNames(unsigned long native, const char* name) const
    {
        std::vector<std::string> names;
        for (unsigned long atom : longs(native, name))
        {
            char* text = XGetAtomName(display, atom);
            names.emplace_back(text ? text : "");
            if (text)
                XFree(text);
        }
        return names;
    }

    [[nodiscard]] bool hasAtom(unsigned long native, const char* name, const std::string& atom) const
    {
        const std::vector<std::string> names = atomNames(native, name);
        return std::find(names.begin(), names.end(), atom) != names.end();
    }

    // WM_TRANSIENT_FOR; 0 without it.
    [[nodiscard]] unsigned long transientFor(unsigned long native) const
    {
        ::Window owner = 0;
        return XGetTransientForHint(display, native, &owner) ? owner : 0;
    }

    // WM_CLASS as "instance/class".
    [[nodiscard]] std::string classHint(unsigned long native) const
    {
        XClassHint hint{};
        if (!XGetClassHint(display, native, &hint))
            return {};
        std::string both = std::string(hint.res_name) + "/" + hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
        return both;
    }

    [[nodiscard]] XSizeHints normalHints(unsigned long native) const
    {
        XSizeHints hints{};
        long supplied = 0;
        if (!XGetWMNormalHints(display, native, &hints, &supplied))
            hints.flags = 0;
        return hints;
    }

    [[nodiscard]] unsigned border(unsigned long native) const
    {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, borderWidth = 0, depth = 0;
        XGetGeometry(display, native, &root, &x, &y, &width, &height, &borderWidth, &depth);
        return borderWidth;
    }

    // The window's WM_STATE (NormalState, IconicState); -1 while the window manager has none for it.
    [[nodiscard]] long wmState(unsigned long native) const
    {
        const std::vector<unsigned long> state = longs(native, "WM_STATE");
        return state.empty() ? -1 : static_cast<long>(state[0]);
    }

    [[nodiscard]] bool viewable(unsigned long native) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, native, &attributes) && attributes.map_state == IsViewable;
    }

    [[nodiscard]] unsigned long root() const { return DefaultRootWindow(display); }

    // Whether the window is one of the root's children (a top-level window,
    // or a window manager's own).
    [[nodiscard]] bool childOfRoot(unsigned long native) const
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return false;
        const bool found = std::find(children, children + count, native) != children + count;
        if (children)
            XFree(children);
        return found;
    }

    [[nodiscard]] bool windowManagerRuns() const
    {
        return !longs(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK").empty();
    }

    // The window with the display's keyboard.
    [[nodiscard]] unsigned long focus() const
    {
        ::Window focused = 0;
        int revert = 0;
        XGetInputFocus(display, &focused, &revert);
        return focused;
    }

    // The window manager's active window; 0 without one.
    [[nodiscard]] unsigned long managerActive() const
    {
        const std::vector<unsigned long> active = longs(DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : active[0];
    }

    // A round trip through the window manager: asks it for the frame it
    // would give a new window of ours, which it answers with
    // _NET_FRAME_EXTENTS on that window (never shown, so never managed). It
    // answers in the order it hears, so once the answer is there it has
    // handled everything the display passed it before the question. The
    // window names the question; it goes with the connection.
    [[nodiscard]] unsigned long askWindowManager() const
    {
        const ::Window root = DefaultRootWindow(display);
        const ::Window question = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = question;
        request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XSync(display, False);
        return question;
    }

    [[nodiscard]] bool windowManagerAnswered(unsigned long question) const
    {
        return longs(question, "_NET_FRAME_EXTENTS").size() == 4;
    }

    // Whether the display's window manager has come up within the limit:
    // once it answers a question it takes requests in its own loop. It names
    // itself on the root window (_NET_SUPPORTING_WM_CHECK) before that, while
    // it still starts and may pass over what it is asked: a window shown then
    // may be managed without the focus the program asked for. A question
    // asked while it starts may go unanswered, so another is asked every
    // 50 ms; each stays open, so that a slow manager answering late is not
    // outrun by the questions after it.
    [[nodiscard]] bool waitForWindowManager(std::chrono::milliseconds limit) const
    {
        std::vector<unsigned long> questions;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            questions.push_back(askWindowManager());
            for (const unsigned long question : questions)
                if (windowManagerAnswered(question))
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Asks the window manager to minimize a window, as a user's click on its minimize button does.
    void iconify(unsigned long native) const
    {
        XIconifyWindow(display, native, DefaultScreen(display));
        XSync(display, False);
    }

    // Asks the window manager to bring the window back and give it the
    // keyboard, as a task bar or pager does when the user picks the window.
    void activate(unsigned long native) const
    {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = native;
        request.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = 2; // asked by a pager: the user's choice
        request.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
        XSync(display, False);
    }

    // Hears from now on when the display unmaps and maps the window.
    void watchMapping(unsigned long native)
    {
        XSelectInput(display, native, StructureNotifyMask);
        XSync(display, False);
        unmapped = mappedAgain = false;
    }

    // Whether the display has unmapped the watched window and mapped it again since.
    [[nodiscard]] bool unmappedAndMappedAgain()
    {
        while (XPending(display))
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == UnmapNotify)
                unmapped = true;
            else if (event.type == MapNotify && unmapped)
                mappedAgain = true;
        }
        return mappedAgain;
    }

    // Where the display shows the window's top left corner (inside its
    // border), on the screen.
    [[nodiscard]] POINT place(unsigned long native) const
    {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, native, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        return POINT{x, y};
    }

    // Whether the window is on the screen for the user: viewable and, under
    // a window manager, managed by it (it has framed and placed it: a click
    // before that goes to whatever lies beneath).
    [[nodiscard]] bool shown(unsigned long native) const
    {
        return viewable(native) && (!windowManagerRuns() || wmState(native) == NormalState);
    }

    // The innermost window under the pointer, and the pointer's place on the screen.
    [[nodiscard]] PointerPlace pointer() const { return pointerPlace(display); }

    // Whether the pointer rests at the screen point, right on the window.
    [[nodiscard]] bool pointerRestsOn(unsigned long native, POINT screen) const
    {
        const PointerPlace now = pointer();
        return now.window == native && now.at.x == screen.x && now.at.y == screen.y;
    }

    // Whether the pointer is free; see pointerIsFree.
    [[nodiscard]] bool pointerFree() const { return pointerIsFree(display); }

private:
    Display* display;
    bool unmapped = false;
    bool mappedAgain = false;
};

} // namespace x11test
