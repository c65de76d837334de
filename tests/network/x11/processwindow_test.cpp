// The window search of child processes on a real X display (a private Xvfb,
// see tests/platform/x11/with-xvfb.sh): the children are the tests' partner
// program (network_test_peer) showing a window each.

#include "network/fsystemprocess.h"
#include "tests/network/peerreports.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{

bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The tests' own look at the display.
class DisplayView
{
public:
    DisplayView() : display(XOpenDisplay(nullptr)) {}
    ~DisplayView()
    {
        if (display)
            XCloseDisplay(display);
    }
    DisplayView(const DisplayView&) = delete;
    DisplayView& operator=(const DisplayView&) = delete;

    // The top-level windows, bottom first: the window manager's stacking
    // list when one runs, else the root's children.
    std::vector<::Window> windowsBottomUp()
    {
        std::vector<::Window> windows;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display),
                               XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False), 0, 1024, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success &&
            data && format == 32)
        {
            const auto* listed = reinterpret_cast<const unsigned long*>(data);
            windows.assign(listed, listed + count);
        }
        if (data)
            XFree(data);
        if (!windows.empty())
            return windows;
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &childCount) && children)
        {
            windows.assign(children, children + childCount);
            XFree(children);
        }
        return windows;
    }

    // The process of the topmost shown window that names one; 0 for none.
    unsigned long topmostProcess()
    {
        const std::vector<::Window> windows = windowsBottomUp();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, *it, &attributes) && attributes.map_state == IsViewable)
                if (const unsigned long pid = processOf(*it))
                    return pid;
        }
        return 0;
    }

    // The first top-level window of the process, watched for being mapped
    // and unmapped; 0 when it has none.
    ::Window watchWindowOf(unsigned long pid)
    {
        ::Window found = 0;
        for (::Window window : windowsBottomUp())
            if (processOf(window) == pid)
            {
                found = window;
                break;
            }
        if (found)
            XSelectInput(display, found, StructureNotifyMask);
        XSync(display, False);
        return found;
    }

    // The kinds of the structure events that came for the window, in order.
    std::vector<int> mapEvents(::Window window)
    {
        XSync(display, False);
        std::vector<int> kinds;
        XEvent event{};
        while (XCheckWindowEvent(display, window, StructureNotifyMask, &event))
            if (event.type == UnmapNotify || event.type == MapNotify)
                kinds.push_back(event.type);
        return kinds;
    }

    Display* display;

private:
    unsigned long processOf(::Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        unsigned long pid = 0;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && count == 1)
            pid = *reinterpret_cast<const unsigned long*>(data);
        if (data)
            XFree(data);
        return pid;
    }
};

class ProcessWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("QF_NO_XVFB"))
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(view.display, nullptr);
        ::setenv("QF_PEER_MODE", "window", 1);
    }
    void TearDown() override { ::unsetenv("QF_PEER_MODE"); }

    // A child that shows a window with the title.
    std::unique_ptr<FSystemProcess> showing(const char* title)
    {
        auto child = std::make_unique<FSystemProcess>(QF_NETWORK_TEST_PEER, nullptr, 0);
        EXPECT_TRUE(child->start({title})) << child->getErrorText();
        return child;
    }

    DisplayView view;
    // The children's own faults fail the test.
    PeerReports peerReports;
};

TEST_F(ProcessWindow, AChildsWindowIsHiddenAndShownAgainAndComesToTheFront)
{
    std::unique_ptr<FSystemProcess> first = showing("First");
    ASSERT_TRUE(waitFor([&] { return view.watchWindowOf(static_cast<unsigned long>(first->getProcessId())) != 0; }));
    std::unique_ptr<FSystemProcess> second = showing("Second");
    const auto secondPid = static_cast<unsigned long>(second->getProcessId());
    ASSERT_TRUE(waitFor([&] { return view.topmostProcess() == secondPid; }));

    const ::Window window = view.watchWindowOf(static_cast<unsigned long>(first->getProcessId()));
    ASSERT_NE(window, 0u);
    const auto firstPid = static_cast<unsigned long>(first->getProcessId());
    // The watch may have begun before the child mapped its window: that first
    // map is not the activation's.
    ASSERT_TRUE(waitFor([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(view.display, window, &attributes) && attributes.map_state == IsViewable;
    }));
    (void)view.mapEvents(window);
    EXPECT_TRUE(first->activateWindow());
    // A window manager maps the window again in its own time.
    EXPECT_TRUE(waitFor([&] { return view.topmostProcess() == firstPid; }));
    EXPECT_EQ(view.mapEvents(window), (std::vector<int>{UnmapNotify, MapNotify}));

    // The same for the other one, by its process number alone.
    EXPECT_TRUE(findProcessWindow(second->getProcessId()));
    EXPECT_TRUE(waitFor([&] { return view.topmostProcess() == secondPid; }));

    // A running child with a window is not started again.
    EXPECT_TRUE(first->startOrActivate({"Again"}));
    EXPECT_TRUE(waitFor([&] { return view.topmostProcess() == firstPid; }));

    // A stopped child has no window to show.
    second->stop();
    EXPECT_FALSE(second->activateWindow());
    EXPECT_FALSE(findProcessWindow(static_cast<std::int32_t>(secondPid)));
    first->stop();
}

TEST_F(ProcessWindow, AChildWithoutAWindowIsNotFoundAndAProcessObjectStartsOneChildOnly)
{
    FSystemProcess quiet("/bin/sleep", nullptr, 0);
    EXPECT_FALSE(quiet.activateWindow()); // not started yet
    ASSERT_TRUE(quiet.startOrActivate({"30"})) << quiet.getErrorText();
    EXPECT_TRUE(quiet.isRunning());
    EXPECT_FALSE(quiet.activateWindow());
    // Running without a window: a second child is not started in its place.
    EXPECT_FALSE(quiet.startOrActivate({"30"}));
    quiet.stop();
    EXPECT_FALSE(findProcessWindow(0));
}

} // namespace
