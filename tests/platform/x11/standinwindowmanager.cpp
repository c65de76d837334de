// A window manager for the X11 window tests that takes requests and leaves
// one kind of question unanswered, or answers it late: it lists
// _NET_REQUEST_FRAME_EXTENTS and _NET_ACTIVE_WINDOW among what it supports,
// maps the windows it is asked to map (marking them managed with WM_STATE),
// configures them as they ask, sets the root's _NET_ACTIVE_WINDOW to the
// window it is asked to activate and, with --gives-keyboard, gives that
// window the keyboard. It answers no _NET_REQUEST_FRAME_EXTENTS as it comes.
// With --answers-when-signalled, SIGUSR1 has it answer those heard so far
// and those to come (_NET_FRAME_EXTENTS, all 0, set on the window asked
// about once per question, in the order asked), as a manager that lags
// behind would, and SIGUSR2 leaves those to come unanswered again; once it
// does which, it says so on the root (QF_STAND_IN_ANSWERS, a CARDINAL: 1 or
// 0). It draws no frames and reparents nothing.
//
// Usage: stand_in_window_manager [--gives-keyboard] [--answers-when-signalled]
// It names itself on the root (_NET_SUPPORTING_WM_CHECK, set last) once it
// takes requests. SIGTERM ends it: it removes what it set on the root and
// lets the display's requests go to their windows again before it exits, so
// that once it has ended the display is as without a window manager. Its
// window goes with its connection: once that window is gone, the display has
// let the manager go, and may number the windows of a client that connects
// after it as it numbered the manager's.
// Exit status 1 when the display does not open or another window manager
// runs.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

int firstError = 0;

// Windows go at any moment; a request about one that went fails, and the
// manager goes on. The first error is kept for the start, where it tells
// that another manager runs.
int noteError(Display*, XErrorEvent* error)
{
    if (!firstError)
        firstError = error->error_code;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool givesKeyboard = false;
    bool answersWhenSignalled = false;
    for (int i = 1; i < argc; ++i)
    {
        givesKeyboard = givesKeyboard || std::strcmp(argv[i], "--gives-keyboard") == 0;
        answersWhenSignalled = answersWhenSignalled || std::strcmp(argv[i], "--answers-when-signalled") == 0;
    }
    // SIGTERM, SIGUSR1 and SIGUSR2 are read from a descriptor, in the loop
    // with the display's events.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGUSR1);
    sigaddset(&handled, SIGUSR2);
    sigprocmask(SIG_BLOCK, &handled, nullptr);
    const int signals = signalfd(-1, &handled, SFD_CLOEXEC);
    Display* display = XOpenDisplay(nullptr);
    if (!display || signals < 0)
    {
        std::fprintf(stderr, "stand_in_window_manager: the display does not open\n");
        return 1;
    }
    XSetErrorHandler(&noteError);
    const ::Window root = DefaultRootWindow(display);
    // Only one client takes the requests of the root's children.
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (firstError)
    {
        std::fprintf(stderr, "stand_in_window_manager: another window manager runs\n");
        return 1;
    }

    const Atom supportingCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supportedList = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const Atom requestFrameExtents = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom frameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const Atom answersNow = XInternAtom(display, "QF_STAND_IN_ANSWERS", False);
    const Atom supported[] = {requestFrameExtents, activeWindow, supportingCheck};
    XChangeProperty(display, root, supportedList, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 3);
    ::Window check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    auto* named = reinterpret_cast<unsigned char*>(&check);
    XChangeProperty(display, check, supportingCheck, XA_WINDOW, 32, PropModeReplace, named, 1);
    XChangeProperty(display, root, supportingCheck, XA_WINDOW, 32, PropModeReplace, named, 1);
    XSync(display, False);

    const long none[4] = {0, 0, 0, 0};
    const auto answer = [&](::Window asked)
    {
        XChangeProperty(display, asked, frameExtents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(none), 4);
    };
    // Whether questions are answered as they come; the windows asked about
    // in those not answered yet, in order.
    unsigned long answering = 0;
    std::vector<::Window> unanswered;
    const int connection = ConnectionNumber(display);
    for (;;)
    {
        while (XPending(display))
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapRequest)
            {
                const unsigned long normal[2] = {NormalState, 0};
                XChangeProperty(display, event.xmaprequest.window, wmState, wmState, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(normal), 2);
                XMapWindow(display, event.xmaprequest.window);
            }
            else if (event.type == ConfigureRequest)
            {
                const XConfigureRequestEvent& asked = event.xconfigurerequest;
                XWindowChanges changes{};
                changes.x = asked.x;
                changes.y = asked.y;
                changes.width = asked.width;
                changes.height = asked.height;
                changes.border_width = asked.border_width;
                changes.sibling = asked.above;
                changes.stack_mode = asked.detail;
                XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
            }
            else if (event.type == ClientMessage && event.xclient.message_type == activeWindow)
            {
                ::Window asked = event.xclient.window;
                XChangeProperty(display, root, activeWindow, XA_WINDOW, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&asked), 1);
                if (givesKeyboard)
                    XSetInputFocus(display, asked, RevertToPointerRoot, CurrentTime);
            }
            else if (event.type == ClientMessage && event.xclient.message_type == requestFrameExtents &&
                     answersWhenSignalled)
            {
                if (answering)
                    answer(event.xclient.window);
                else
                    unanswered.push_back(event.xclient.window);
            }
            // Everything else goes unanswered.
            XFlush(display);
        }
        pollfd fds[2] = {{connection, POLLIN, 0}, {signals, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
        {
            signalfd_siginfo signal{};
            if (read(signals, &signal, sizeof signal) != static_cast<ssize_t>(sizeof signal) ||
                signal.ssi_signo == SIGTERM)
                break;
            answering = signal.ssi_signo == SIGUSR1 ? 1 : 0;
            if (answering)
            {
                for (const ::Window asked : unanswered)
                    answer(asked);
                unanswered.clear();
            }
            XChangeProperty(display, root, answersNow, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&answering), 1);
            XFlush(display);
        }
    }

    XSelectInput(display, root, NoEventMask);
    XDeleteProperty(display, root, supportingCheck);
    XDeleteProperty(display, root, supportedList);
    XDeleteProperty(display, root, activeWindow);
    XDeleteProperty(display, root, answersNow);
    XSync(display, False);
    XCloseDisplay(display);
    close(signals);
    return 0;
}
