// The size grip: which edges a drag moves, within the window's limits, and
// a real drag through the platform's input that the window's size follows.

#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "shelltestenvironment.h"
#include "tests/platform/dialogscript.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/upanel.h"
#include "ui/shell/usizegrip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

TEST(SizeGrip, DraggingMovesTheGripsEdgesWithinTheLimits)
{
    const Rect start(100, 100, 300, 250);
    const Rect limits(80, 60, 400, 300); // minimum width, height; maximum width, height
    struct Case
    {
        const char* name;
        std::int32_t dx, dy;
        Point to;
        Rect expected;
    };
    const Case cases[] = {
        {"corner grows", 1, 1, Point(50, 20), Rect(100, 100, 350, 270)},
        {"held at the maximum width", 1, 1, Point(500, 0), Rect(100, 100, 500, 250)},
        {"left edge shrinks to the minimum", -1, 0, Point(190, 0), Rect(220, 100, 300, 250)},
        {"top edge", 0, -1, Point(0, -30), Rect(100, 70, 300, 250)},
        {"no direction", 0, 0, Point(50, 50), Rect(100, 100, 300, 250)},
    };
    for (const Case& c : cases)
    {
        USizeGrip grip(Rect(0, 0, 10, 10), c.dx, c.dy);
        EXPECT_EQ(grip.dragFrame(start, limits, Point(0, 0), c.to), c.expected) << c.name;
    }
    USizeGrip none(Rect(0, 0, 10, 10), 0, 0);
    Point at(1, 1);
    EXPECT_FALSE(none.onMouseEnter(at));
    EXPECT_FALSE(none.onMouseDown(at));
}

// A window with a grip in its lower right corner, in a native window, and
// a user who presses the grip, moves the pointer in two steps and lets go
// (or presses Escape before letting go): the window's size follows the
// pointer while the button is held and stays where it was let go, or goes
// back to where it was at Escape.
TEST(SizeGrip, ARealDragResizesTheWindowAndEscapePutsItBack)
{
    useScratchEnvironment();
    std::optional<UController> controller;
    controller.emplace(1);
    UScheme::createApplicationSchemes();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    auto* window = new UPanel(Rect(100, 100, 300, 220), UWindow::kTitle, u"Grip");
    window->setSizeLimits(Rect(120, 80, 400, 400));
    auto* grip = new USizeGrip(Rect(188, 108, 200, 120), 1, 1);
    window->addView(grip);
    window->show();
    controller->processPendingEvents();
    const Rect startFrame = window->getFrame();
    ASSERT_EQ(startFrame.width(), 200);
    ASSERT_EQ(startFrame.height(), 120);

    auto onScreen = [](USizeGrip* view, std::int32_t dx, std::int32_t dy)
    {
        Point p(6 + dx, 6 + dy);
        view->localToScreen(p);
        return POINT{p.x, p.y};
    };
    auto clientSize = [window]
    {
        RECT client{};
        GetClientRect(window->getPlatformHandle(), &client);
        return Point(client.right - client.left, client.bottom - client.top);
    };
    struct Case
    {
        const char* name;
        bool escape;
        Point finalSize;
    };
    for (const Case& c : {Case{"let go", false, Point(260, 160)}, Case{"escape", true, Point(200, 120)}})
    {
        SCOPED_TRACE(c.name);
        window->setFrame(startFrame, true);
        controller->processPendingEvents();
        const POINT pressed = onScreen(grip, 0, 0);
        Point midway;
        bool released = false;
        {
            dialogscript::Script script({
                [&] { win32::injectMouseButton(pressed, win32::MouseButton::Left, true); },
                [&] {
                    win32::injectMouseMove(POINT{pressed.x + 30, pressed.y + 20});
                },
                [&]
                {
                    midway = Point(window->getFrame().width(), window->getFrame().height());
                    win32::injectMouseMove(POINT{pressed.x + 60, pressed.y + 40});
                },
                // Escape is held for a turn: the drag reads the key's state.
                [&]
                {
                    if (c.escape)
                        win32::injectKey(VK_ESCAPE, true);
                },
                [&]
                {
                    if (c.escape)
                        win32::injectKey(VK_ESCAPE, false);
                },
                [&]
                {
                    win32::injectMouseButton(POINT{pressed.x + 60, pressed.y + 40}, win32::MouseButton::Left,
                                             false);
                    released = true;
                },
            });
            // The drag runs its own loop inside the press; this one runs
            // until the script has let go and that release was read (a
            // minute at most, so that a broken drag fails instead of hanging).
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!(released && controller->getMouseButtons() == 0) && std::chrono::steady_clock::now() < giveUp)
                controller->processEvent();
            EXPECT_TRUE(script.finished());
        }
        controller->processPendingEvents();
        EXPECT_EQ(midway, Point(230, 140)) << "the size follows the pointer while the button is held";
        EXPECT_EQ(window->getFrame().width(), c.finalSize.x);
        EXPECT_EQ(window->getFrame().height(), c.finalSize.y);
        EXPECT_EQ(window->getFrame().left, startFrame.left) << "the left edge stays";
        EXPECT_EQ(window->getFrame().top, startFrame.top) << "the top edge stays";
        EXPECT_EQ(clientSize(), c.finalSize) << "the native window has the size too";
    }

    window->closeNow();
    controller->processPendingEvents();
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}
} // namespace
