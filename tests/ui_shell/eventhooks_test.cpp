/*
 * Checks two hooks around the shell's windows: listeners that are asked about keys and presses
 * before a view gets them, and locks that hold back a window's redraw. The helper classes only log
 * or count, so a test sends input through the controller or a real panel and then compares the
 * records with what should have got through. The listeners of a test write to one shared log,
 * which makes the order of asking visible. They are registered by address and have to be removed
 * while they still exist.
 */
#include "base/sharedref.h"
#include "ui/shell/ueventhandler.h"
#include "ui/shell/upanel.h"
#include "ui/shell/viewredrawlock.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <string>
#include <vector>

namespace
{

// Answers as told and records what it was asked.
class Listener : public IEventListener
{
public:
    Listener(std::string name, std::vector<std::string>& log, bool answer)
        : name(std::move(name)), log(log), answer(answer)
    {
    }
    bool keyDown(const UKeyCode&) override
    {
        // The entry is made whatever the answer is, so a listener that refuses still shows in the
        // log.
        log.push_back(name + " key");
        return answer;
    }
    bool mouseDown(UWindow*, const Point& point) override
    {
        log.push_back(name + " down " + std::to_string(point.x) + "," + std::to_string(point.y));
        return answer;
    }

    std::string name;
    // Refers to the test's own vector, so the vector must outlive the listener.
    std::vector<std::string>& log;
    bool answer;
};

// A view that records the keys and presses that reach it.
class RecordingView : public UView
{
public:
    explicit RecordingView(const Rect& frame) : UView(frame) { setWantsFocus(true); }
    bool onKeyDown(UKeyCode&) override
    {
        ++keys;
        return true;
    }
    bool onMouseDown(Point&) override
    {
        ++presses;
        return true;
    }
    int keys = 0;
    int presses = 0;
};

// A panel that counts the whole-window invalidations it would pass on.
class CountingPanel : public UPanel
{
public:
    using UPanel::UPanel;
    void invalidateAll() override
    {
        // Calls made under a lock are passed on but not counted. The count therefore rises only if
        // the suspended flag is already clear when the call arrives.
        if (!(getWindowFlags() & kRedrawSuspended))
            ++wholeInvalidations;
        UPanel::invalidateAll();
    }
    int wholeInvalidations = 0;
};

using EventHooks = WindowTest;

} // namespace

TEST_F(EventHooks, ListenersAreAllAskedAndAnyOneConsumesTheInput)
{
    SharedRef<UEventHandler> hook(new UEventHandler);
    ASSERT_EQ(UEventHandler::get(), hook.get());
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* view = new RecordingView(Rect(0, 0, 100, 100));
    window->addView(view);
    window->show();
    view->takeFocus();
    UKeyCode key;
    key.character = u'a';

    // No listener: the windows and the controller handle everything.
    EXPECT_FALSE(hook->keyDown(key));
    EXPECT_TRUE(controller->onKeyDown(key));
    EXPECT_EQ(view->keys, 1);

    std::vector<std::string> log;
    Listener refusing("first", log, false);
    Listener takingOne("second", log, true);
    Listener takingTwo("third", log, true);
    hook->addListener(&refusing);
    hook->addListener(&takingOne);
    hook->addListener(&takingTwo);
    // The second listener takes the key, yet the third must still be asked: a true answer decides
    // the result but does not end the round.
    EXPECT_TRUE(controller->onKeyDown(key));
    EXPECT_EQ(view->keys, 1) << "a consumed key does not reach the focus view";
    WindowMouseEvent press;
    press.kind = WindowMouseEvent::kPress;
    press.point = Point(5, 6);
    press.button = 1;
    EXPECT_TRUE(window->dispatchMouseEvent(press));
    EXPECT_EQ(view->presses, 0);
    const std::vector<std::string> expected = {"first key",      "second key",      "third key",
                                               "first down 5,6", "second down 5,6", "third down 5,6"};
    EXPECT_EQ(log, expected);

    hook->removeListener(&takingOne);
    hook->removeListener(&takingTwo);
    // Only the refusing listener is left, so the press is offered to it and then goes on to the
    // view.
    EXPECT_TRUE(window->dispatchMouseEvent(press));
    EXPECT_EQ(view->presses, 1) << "a press no listener took reaches the view";
    hook->removeListener(&refusing);
    window->closeNow();
}

TEST_F(EventHooks, OnlyTheOutermostRedrawLockInvalidatesTheWindow)
{
    auto* window = new CountingPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* view = new UView(Rect(0, 0, 50, 50));
    window->addView(view);
    window->show();
    // Showing the window may have invalidated it already; from here on the count belongs to the
    // locks alone.
    window->wholeInvalidations = 0;
    {
        ViewRedrawLock outer(view, false);
        {
            ViewRedrawLock inner(view, true);
            EXPECT_TRUE(window->getWindowFlags() & UWindow::kRedrawSuspended);
        }
        EXPECT_TRUE(window->getWindowFlags() & UWindow::kRedrawSuspended) << "the outer lock still holds";
        EXPECT_EQ(window->wholeInvalidations, 0);
    }
    EXPECT_FALSE(window->getWindowFlags() & UWindow::kRedrawSuspended);
    // The outer lock has to clear the flag before it invalidates. In the other order CountingPanel
    // would skip the call and the count would stay 0.
    EXPECT_EQ(window->wholeInvalidations, 1);
    {
        ViewRedrawLock withoutWindow(nullptr, true); // nothing to lock
    }
    window->closeNow();
}
