/*
 * Drives panels, document windows and a modal dialog through showing, closing, remembering their
 * state, placing, sizing and mouse or key input, with a test platform window in place of a native
 * one. Each test acts on the window and then reads the outcome from the window, from the desktop's
 * record of open, modal, capturing and hovered windows, or from the messages a recording
 * controller got. closeNow gives up the reference that a shown window holds, so a test that reads
 * the window afterwards takes one of its own first. Several switches are static and outlive a
 * window, among them the frame margins, the minimize switch and pointer tracking, so tests that
 * turn them on also put them back.
 */
#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/upoint.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "recordingplatformmenu.h"
#include "ui/description/uieventcollection.h"
#include "ui/description/uieventhandler.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/ulabel.h"
#include "ui/graphics/textmeasure.h"
#include "ui/shell/iwindowstatecontroller.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/upanel.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <limits>
#include <string>

namespace
{
// Reads a reference count through the value addRef returns, which already includes the reference
// just taken. With two holders addRef gives 3, release brings the count back to 2, and 3 - 1 = 2
// is returned. The object must have at least one reference on entry, or the release here would be
// its last.
std::uint32_t countOf(FObject* object)
{
    const std::uint32_t count = object->addRef();
    object->release();
    return count - 1;
}

// A view that takes (or refuses) presses and records what it is told.
class PressView : public UView
{
public:
    // In takesPresses(takesPresses) the outer name is the member and the inner one the parameter.
    PressView(const Rect& frame, bool takesPresses) : UView(frame), takesPresses(takesPresses) {}
    bool onMouseDown(Point&) override
    {
        // Counted before the answer is given, so a refused press counts as well.
        ++presses;
        return takesPresses;
    }
    bool onMouseEnter(Point&) override
    {
        ++enters;
        return true;
    }
    bool onMouseMove(Point&) override { return true; }
    bool onMouseLeave(Point&) override
    {
        ++leaves;
        return true;
    }

    // The answer to every press. False leaves the press to the window, which ContextView relies on
    // to get its context menu.
    bool takesPresses;
    int presses = 0;
    int enters = 0;
    int leaves = 0;
};

// Builds an event whose point is relative to the window's client area, not to the screen: the drag
// test presses at (10, 10) in a window that stands at (100, 100). Moves and releases leave the
// button at 0.
WindowMouseEvent mouseEvent(std::int32_t kind, Point point, std::int32_t button = 0)
{
    WindowMouseEvent event;
    event.kind = kind;
    event.point = point;
    event.button = button;
    return event;
}

using WindowLifecycleTest = WindowTest;

TEST_F(WindowLifecycleTest, ShowingRegistersAndOpensAndClosingNowFinishesAndDropsTheOwnReference)
{
    RecordingController windowController;
    auto* window = new UPanel(Rect(10, 10, 210, 110), 0, u"Panel");
    window->setController(&windowController);
    ASSERT_TRUE(window->show());

    TestPlatformWindow* native = TestPlatformWindow::of(window);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->visible);
    EXPECT_TRUE(desktop().containsWindow(window));
    EXPECT_TRUE(window->isAttached());
    EXPECT_TRUE(windowController.got("Before Open"));

    // Keeps the object alive past closeNow, so that its count and its platform window can still be
    // read.
    window->addRef();
    // Taken after the test's own addRef, so the check below sees exactly one reference go.
    const std::uint32_t before = countOf(window);
    window->closeNow();
    EXPECT_EQ(countOf(window), before - 1);
    EXPECT_TRUE(windowController.got("Before Close"));
    // A window that was shown ends with "Before Close"; "Window Canceled" is for one that was
    // never shown, as the next test checks.
    EXPECT_FALSE(windowController.got("Window Canceled"));
    EXPECT_FALSE(desktop().containsWindow(window));
    EXPECT_EQ(window->getPlatformWindow(), nullptr);
    EXPECT_FALSE(window->isVisible());

    // A second closeNow does nothing (it would release a reference again).
    window->closeNow();
    EXPECT_EQ(countOf(window), before - 1);
    window->release();
}

TEST_F(WindowLifecycleTest, ClosingAWindowThatWasNeverShownCancelsItAndRemembersNothing)
{
    RecordingController windowController;
    // Both remember flags are set, so an empty settings pool can only come from the window never
    // having been shown.
    auto* window =
        new UPanel(Rect(0, 0, 100, 100), UWindow::kRememberSize | UWindow::kRememberLocation, nullptr);
    window->setSettingsName("NeverShownPanel");
    window->setController(&windowController);
    window->addRef();
    window->closeNow();
    EXPECT_TRUE(windowController.got("Window Canceled"));
    EXPECT_FALSE(windowController.got("Before Close"));
    // With false as the last argument the lookup does not create the group, so null proves that
    // closing wrote nothing under this name.
    EXPECT_EQ(FDefaultPool::instance().getDefaults("NeverShownPanel", 0, false), nullptr);
    window->release();
}

TEST_F(WindowLifecycleTest, AWindowThatCannotGetAPlatformWindowIsNotShownAndDoesNotRunModally)
{
    TestPlatformWindow::setCreationFails(true);
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    EXPECT_FALSE(window->show());
    // Has to come back by itself: nothing in this test would close the window and so end a modal
    // loop.
    window->runModal();
    EXPECT_FALSE(desktop().containsWindow(window));
    // Neither the failed show nor the failed run has used up the creator's reference, so the test
    // gives it up here.
    window->release();
}

TEST_F(WindowLifecycleTest, SizeAndLocationAreRememberedUnderTheSettingsNameAndVersion)
{
    constexpr std::uint32_t kStyle = UWindow::kSizable | UWindow::kRememberSize | UWindow::kRememberLocation;
    auto* first = new UPanel(Rect(0, 0, 200, 100), kStyle, nullptr);
    // Name and version must be set before show, which looks up the remembered state under them.
    first->setSettingsName("RememberedPanel");
    first->setSettingsVersion(3);
    first->show();
    first->setSize(Point(300, 240));
    first->setPosition(Point(100, 120));
    first->closeNow();

    struct Case
    {
        std::int32_t version;
        // For the matching version the position (100, 120) and the size 300 by 240 give the right
        // edge 100 + 300 = 400 and the bottom edge 120 + 240 = 360. For the other version the
        // constructor's frame stays.
        Rect expected;
    };
    const Case cases[] = {
        {3, Rect(100, 120, 400, 360)},
        // A group of another version is not this window's state.
        {4, Rect(0, 0, 200, 100)},
    };
    // The matching version runs first, while the settings still hold what the first window left;
    // every window here is closed in turn and may store its own state.
    for (const Case& c : cases)
    {
        auto* next = new UPanel(Rect(0, 0, 200, 100), kStyle, nullptr);
        next->setSettingsName("RememberedPanel");
        next->setSettingsVersion(c.version);
        next->show();
        EXPECT_EQ(static_cast<const Rect&>(next->getFrame()), c.expected) << "version " << c.version;
        next->closeNow();
    }
}

TEST_F(WindowLifecycleTest, CloseAsksTheControllerAndTheChildWindowsFirst)
{
    struct Case
    {
        const char* name;
        // An answer to MsgCloseRequest: 0 lets the close go on, -1 refuses it.
        std::int32_t parentAnswer;
        std::int32_t childAnswer;
        bool closes;
    };
    const Case cases[] = {
        {"both agree", 0, 0, true},
        {"the parent's controller refuses", -1, 0, false},
        {"the child's controller refuses", 0, -1, false},
    };
    for (const Case& c : cases)
    {
        RecordingController parentController;
        RecordingController childController;
        parentController.answers["MsgCloseRequest"] = c.parentAnswer;
        childController.answers["MsgCloseRequest"] = c.childAnswer;
        auto* parent = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
        auto* child = new UPanel(Rect(0, 0, 50, 50), 0, nullptr);
        parent->setController(&parentController);
        child->setController(&childController);
        parent->show();
        child->show();
        parent->addChildWindow(child);
        // A successful close drops the windows' own references, so the test holds both windows to
        // be able to ask about them afterwards.
        parent->addRef();
        child->addRef();

        EXPECT_EQ(parent->close(), c.closes) << c.name;
        EXPECT_EQ(desktop().containsWindow(parent), !c.closes) << c.name;
        // The child shares its parent's fate in every case: a refusal by either controller leaves
        // both windows open, not just the one that refused.
        EXPECT_EQ(desktop().containsWindow(child), !c.closes) << c.name;

        if (!c.closes)
        {
            // The refusing answer is still set, yet closeNow closes the window: unlike close, it
            // does not let a controller stop it.
            parent->closeNow();
            EXPECT_FALSE(desktop().containsWindow(child)) << c.name << ": children close with their parent";
        }
        child->release();
        parent->release();
    }
}

TEST_F(WindowLifecycleTest, AChildThatClaimsToCloseButStaysFirstMakesTheParentsCloseFail)
{
    class StubbornPanel : public UPanel
    {
    public:
        using UPanel::UPanel;
        // Reports success without closing anything, so the child stays registered with the
        // desktop.
        bool close() override { return true; }
    };
    auto* parent = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* child = new StubbornPanel(Rect(0, 0, 50, 50), 0, nullptr);
    parent->show();
    child->show();
    parent->addChildWindow(child);
    // The parent must look at whether the child is really gone and not rely on the child's answer,
    // or it would close and leave an open child behind.
    EXPECT_FALSE(parent->close());
    EXPECT_TRUE(desktop().containsWindow(parent));
    parent->closeNow();
}

TEST_F(WindowLifecycleTest, RunModalRunsUntilTheWindowClosesAndCountsItAsModalMeanwhile)
{
    RecordingController windowController;
    auto* dialog = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    dialog->setController(&windowController);
    int turns = 0;
    // Starts at a value that differs from both expected depths, so a step that never ran cannot
    // pass for a correct one.
    std::int32_t depthInLoop = -1;
    // The step runs once in each turn of the modal loop, in place of the input a user would give.
    // It captures the locals by reference and so must not be called after this test has returned.
    TestPlatformWindow::setModalStep(
        [&]
        {
            depthInLoop = desktop().getModalDepth();
            // Ends the loop from inside, on the third turn; without it runModal would have nothing
            // to return for.
            if (++turns == 3)
                dialog->closeNow();
        });
    // The test's own reference, which makes it possible to count the holders after the run.
    dialog->addRef();
    dialog->runModal();

    EXPECT_EQ(turns, 3);
    EXPECT_TRUE(windowController.got("Window beginModal"));
    // The depth is 1 while the loop turns and back to 0 after it, so the modal run has to undo its
    // own count when the dialog closes.
    EXPECT_EQ(depthInLoop, 1);
    EXPECT_EQ(desktop().getModalDepth(), 0);
    EXPECT_FALSE(desktop().containsWindow(dialog));
    // The creator's reference and the test's: closing released the one of
    // the modal run.
    EXPECT_EQ(countOf(dialog), 2u);
    // One release for the test's addRef and one for the creator's reference, which a modal run
    // leaves with the caller.
    dialog->release();
    dialog->release();
}

TEST_F(WindowLifecycleTest, ADocumentWindowDoesNotRunModally)
{
    auto* document = new UDocWindow(Rect(), 0, nullptr);
    // An empty rectangle is replaced by the document window's default frame, 450 wide and 350
    // high.
    EXPECT_EQ(static_cast<const Rect&>(document->getFrame()), Rect(50, 50, 500, 400));
    document->runModal();
    // No platform window was made at all, so the modal run was refused before the window could be
    // shown.
    EXPECT_EQ(document->getPlatformWindow(), nullptr);
    EXPECT_FALSE(document->isVisible());
    document->release();
}

TEST_F(WindowLifecycleTest, EscapeInACloseKeyWindowClosesItAtIdleUnlessTheControllerHandlesIt)
{
    // With 0 the controller leaves Escape to the window; with 1 it has handled the key, and the
    // window stays open.
    for (const std::int32_t answer : {0, 1})
    {
        RecordingController windowController;
        windowController.answers["MsgCloseEscape"] = answer;
        auto* window = new UPanel(Rect(0, 0, 100, 100), UWindow::kCloseKeys, nullptr);
        window->setController(&windowController);
        window->show();
        // The window may be closed during idle below, and its address is still used after that.
        window->addRef();
        UKeyCode escape;
        escape.virtualKey = UKeyCode::kEscape;
        // The key counts as taken with either answer, so the return value does not tell whether
        // the window is going to close.
        EXPECT_TRUE(window->onKeyDown(escape));
        EXPECT_TRUE(windowController.got("MsgCloseEscape"));
        EXPECT_TRUE(desktop().containsWindow(window)) << "closes only at idle";
        // Carries out the close that the key only asked for, so the window is still there when its
        // own key handling returns.
        idle();
        EXPECT_EQ(desktop().containsWindow(window), answer == 1) << "answer " << answer;
        if (answer == 1)
            window->closeNow();
        window->release();
    }
}

TEST_F(WindowLifecycleTest, TheFocusViewIsForgottenWhenItLeavesTheWindow)
{
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* view = new UView(Rect(0, 0, 10, 10));
    window->addView(view);
    window->setFocusView(view);
    EXPECT_EQ(window->getFocusView(), view);
    window->removeView(view);
    EXPECT_EQ(window->getFocusView(), nullptr);
    // removeView leaves the view's reference with the caller; the window no longer releases it.
    view->release();
    window->release();
}

TEST_F(WindowLifecycleTest, ListenersHearOnceThatTheWindowClosed)
{
    // A listener handed over from outside, found by its interface ID; the
    // window asks for it and keeps no reference.
    class Listener : public IWindowListener
    {
    public:
        // With offers false the object denies being a window listener, although its class is one.
        explicit Listener(bool offers) : offers(offers) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            *obj = nullptr;
            // The window gets hold of the listener only through this query, so a refusal here
            // means that windowClosed is not called.
            if (!offers || iid != IWindowListener::iid)
                return E_NOINTERFACE;
            *obj = static_cast<IWindowListener*>(this);
            // The caller receives a reference of its own and has to give it back; the check of
            // count at the end depends on that.
            addRef();
            return S_OK;
        }
        // Plain counting without deletion, because the listeners live on the stack of the test.
        std::uint32_t addRef() override { return ++count; }
        std::uint32_t release() override { return --count; }
        void windowClosed(IWindow* window) override { closed.push_back(window); }
        bool offers;
        // Stands for the test's own hold. A value of 1 at the end shows that each reference the
        // window took was released.
        std::uint32_t count = 1;
        // Keeps every call, so that a second notification would show up as a second entry.
        std::vector<IWindow*> closed;
    };
    Listener listener(true);
    Listener removed(true);
    Listener silent(false);
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    window->show();
    window->asInterface()->addListener(&listener);
    window->asInterface()->addListener(&removed);
    window->asInterface()->addListener(&silent);
    window->asInterface()->removeListener(&removed);
    // Without it the first closeNow could free the window before the second call.
    window->addRef();
    window->closeNow();
    window->closeNow();
    // Comparing the whole list checks two things at once: the window that was reported, and that
    // the second closeNow reported nothing more.
    EXPECT_EQ(listener.closed, (std::vector<IWindow*>{window->asInterface()}));
    EXPECT_EQ(listener.count, 1u);
    EXPECT_TRUE(removed.closed.empty());
    EXPECT_TRUE(silent.closed.empty());
    window->release();
}

TEST_F(WindowLifecycleTest, TheStoredStateOfOneWindowRestoresAnother)
{
    constexpr std::uint32_t kStyle = UWindow::kSizable | UWindow::kMaximizeBox | UWindow::kMinimizeBox;
    auto* stored = new UPanel(Rect(30, 40, 230, 140), kStyle, nullptr);
    // Neither window of this test is shown, so the state goes into the attributes and out again
    // without a platform window.
    stored->setStateQuietly(UWindow::kMaximized);
    auto* attributes = new FAttributes;
    ASSERT_TRUE(stored->storeAttributes(attributes));

    auto* restored = new UPanel(Rect(0, 0, 100, 100), kStyle, nullptr);
    ASSERT_TRUE(restored->restoreAttributes(attributes));
    EXPECT_EQ(restored->getState(), UWindow::kMaximized);
    // The ordinary frame travels along with the maximized state, so the window still knows what
    // size to go back to.
    EXPECT_EQ(static_cast<const Rect&>(restored->getFrame()), Rect(30, 40, 230, 140));
    // The attributes belong to the test; storing into them and restoring from them leaves that
    // reference alone.
    attributes->release();
    restored->release();
    stored->release();
}

namespace
{
// Keeps a number of its own with its window's state.
class StateKeeper final : public IWindowStateController
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        // Offers nothing by query. StateKeepingController hands out the keeper itself when it is
        // asked for the interface.
        return E_NOINTERFACE;
    }
    // Counts only and deletes nothing, since the keeper is a member of its controller and goes
    // away with it.
    std::uint32_t addRef() override { return ++references; }
    std::uint32_t release() override { return --references; }
    void storeWindowState(UWindow* window, FAttributes* attributes) override
    {
        EXPECT_NE(window, nullptr);
        // Writes into the same attributes as the window, so the key must differ from those the
        // window uses for itself.
        attributes->setInt64("Keeper", number);
    }
    void restoreWindowState(UWindow*, FAttributes* attributes) override
    {
        // Reads the key that storeWindowState wrote, straight into number.
        attributes->getInt64("Keeper", number);
    }

    // Starts at 1 for the controller that contains the keeper. The test expects 1 again once
    // storing and restoring are done.
    std::uint32_t references = 1;
    std::int64_t number = 0;
};

// Answers one more interface than its base and leaves every other query to RecordingController.
class StateKeepingController : public RecordingController
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IWindowStateController::iid)
        {
            // The reference goes to the caller, which must release it after use.
            keeper.addRef();
            *obj = &keeper;
            return S_OK;
        }
        return RecordingController::queryInterface(iid, obj);
    }
    // Lives inside the controller, so the controller must outlast any use of the pointer that
    // queryInterface gives out.
    StateKeeper keeper;
};
} // namespace

// Position, size, state and opacity go from one window to another through
// the stored attributes, and so does what the controller keeps with them.
TEST_F(WindowLifecycleTest, TheControllerKeepsItsOwnStateWithTheWindows)
{
    constexpr std::uint32_t kStyle = UWindow::kSizable | UWindow::kMinimizeBox | UWindow::kOpacityFlag |
                                     UWindow::kRememberOpacity;
    StateKeepingController storing;
    // Differs from the 0 a keeper starts with, so finding 42 in the second keeper proves that it
    // came through the attributes.
    storing.keeper.number = 42;
    auto* stored = new UPanel(Rect(30, 40, 230, 140), kStyle, nullptr);
    stored->setController(&storing);
    stored->setOpacity(0.5f);
    stored->setStateQuietly(UWindow::kMinimized);
    auto* attributes = new FAttributes;
    ASSERT_TRUE(stored->storeAttributes(attributes));

    StateKeepingController restoring;
    auto* restored = new UPanel(Rect(0, 0, 100, 100), kStyle, nullptr);
    // The controller must be set before restoreAttributes, which passes the attributes on to it.
    restored->setController(&restoring);
    ASSERT_TRUE(restored->restoreAttributes(attributes));
    EXPECT_EQ(restoring.keeper.number, 42);
    EXPECT_EQ(restored->getState(), UWindow::kMinimized);
    EXPECT_FLOAT_EQ(restored->getOpacity(), 0.5f);
    EXPECT_EQ(static_cast<const Rect&>(restored->getFrame()), Rect(30, 40, 230, 140));
    // Back at 1: the window returned the reference it got for storing, and likewise the one for
    // restoring below.
    EXPECT_EQ(storing.keeper.references, 1u);
    EXPECT_EQ(restoring.keeper.references, 1u);

    // A controller without the interface adds nothing and reads nothing.
    RecordingController plain;
    auto* plainWindow = new UPanel(Rect(0, 0, 100, 100), kStyle, nullptr);
    plainWindow->setController(&plain);
    auto* plainAttributes = new FAttributes;
    ASSERT_TRUE(plainWindow->storeAttributes(plainAttributes));
    // The false result alone tells that the key is absent; the variable only has to be there for
    // the call.
    std::int64_t absent = -1;
    EXPECT_FALSE(plainAttributes->getInt64("Keeper", absent));
    plainAttributes->release();
    plainWindow->release();

    attributes->release();
    restored->release();
    stored->release();
}

using WindowGeometryTest = WindowTest;

TEST_F(WindowGeometryTest, ViewsReachTheScreenThroughTheClientOriginInsideTheFrame)
{
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* view = new UView(Rect(10, 10, 30, 30));
    window->addView(view);
    window->show();
    // A native window with a border of 4 and a caption of 20.
    window->setFrameAndBounds(Rect(100, 100, 300, 250), Rect(4, 20, 196, 146));
    Point origin;
    view->localToScreen(origin);
    EXPECT_EQ(origin, Point(114, 130));
    window->closeNow();
}

TEST_F(WindowGeometryTest, SizesAreKeptWithinTheLimitsAndOnlyPositiveLimitsReplaceTheOldOnes)
{
    struct Case
    {
        const char* name;
        // Left and top hold the least width and height, right and bottom the greatest. A side that
        // is zero or negative leaves the earlier limit in force, which for a new window means at
        // least 80 by 20.
        Rect limits;
        Point asked;
        Point expected;
    };
    // In the last case the width 350 lies between the maximum 300 and the minimum 400 and comes
    // out as 400, so the minimum has the last word. The height 100 has no new limit and stays.
    const Case cases[] = {
        {"default limits raise a small size", Rect(0, 0, 0, 0), Point(50, 10), Point(80, 20)},
        {"negative limits leave the old ones", Rect(-5, -5, -5, -5), Point(50, 10), Point(80, 20)},
        {"a maximum cuts", Rect(0, 0, 300, 200), Point(500, 500), Point(300, 200)},
        {"a minimum above the maximum wins", Rect(400, 0, 300, 0), Point(350, 100), Point(400, 100)},
    };
    for (const Case& c : cases)
    {
        auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
        window->setSizeLimits(c.limits);
        window->setSize(c.asked);
        Point size;
        window->getSize(size);
        EXPECT_EQ(size, c.expected) << c.name;
        window->release();
    }
}

TEST_F(WindowGeometryTest, AShownWindowIsSizedThroughItsPlatformWindowAndTellsItsController)
{
    RecordingController windowController;
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    window->setController(&windowController);
    window->show();
    // 160 by 90 is above the default minimum of 80 by 20, so the limits do not change the size
    // asked for.
    window->setSize(Point(160, 90));
    Point size;
    window->getSize(size);
    EXPECT_EQ(size, Point(160, 90));
    EXPECT_TRUE(windowController.got("MsgWindowSized"));
    window->closeNow();
}

TEST_F(WindowGeometryTest, WindowsAreKeptOnTheDesktopUnlessTheyStillShowOnIt)
{
    const Rect screen = desktop().getScreenRect();
    struct Case
    {
        const char* name;
        Point asked;
        Point expected;
    };
    // Only a window with no part on the screen is moved, and only as far as it takes to show it
    // whole. Standing 500 left of the screen, the 200 wide window ends 300 short of it and moves
    // to the left edge; with 50 columns still showing on the right it stays put.
    const Case cases[] = {
        {"wholly right of the screen", Point(screen.right + 500, 100), Point(screen.right - 200, 100)},
        {"partly off the right edge", Point(screen.right - 50, 100), Point(screen.right - 50, 100)},
        {"wholly above the screen", Point(10, screen.top - 400), Point(10, screen.top)},
        {"wholly left of the screen", Point(screen.left - 500, 10), Point(screen.left, 10)},
    };
    for (const Case& c : cases)
    {
        auto* window = new UPanel(Rect(0, 0, 200, 100), 0, nullptr);
        // The window is not shown here, so the position is corrected as it is set and not first on
        // opening.
        window->setPosition(c.asked);
        Point position;
        window->getPosition(position);
        EXPECT_EQ(position, c.expected) << c.name;
        window->release();
    }
}

// A stored position that would show the window nowhere (a larger screen
// left behind, a damaged file) opens it wholly on the screen, and that is
// the position stored again, so that the next start finds it too; one that
// shows the window, even partly, is kept.
TEST_F(WindowGeometryTest, AStoredPositionOffTheScreenOpensTheWindowOnItAndIsStoredSo)
{
    // The extremes check the arithmetic: the right edge of a window at 2^31 - 1 would be that plus
    // 200, which does not fit into 32 bits, so the placement must not wrap round.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const Rect screen = desktop().getScreenRect();
    const Point lowestRight(screen.right - 200, screen.bottom - 100); // the window is 200 by 100
    struct Case
    {
        const char* name;
        Point stored;
        Point expected;
    };
    // Touching an edge counts as being off the screen: at screen.left - 200 the window's right
    // edge falls on screen.left and no column shows. At screen.bottom - 30 thirty rows show, so
    // the position is kept. Each axis is corrected by itself, so a good coordinate survives next
    // to a bad one.
    const Case cases[] = {
        {"far below", Point(10, screen.bottom + 5000), Point(10, lowestRight.y)},
        {"just below, touching the bottom edge", Point(10, screen.bottom), Point(10, lowestRight.y)},
        {"far right", Point(screen.right + 5000, 10), Point(lowestRight.x, 10)},
        {"right and below", Point(screen.right, screen.bottom), lowestRight},
        {"far left and above", Point(screen.left - 5000, screen.top - 5000), Point(screen.left, screen.top)},
        {"just left, touching the left edge", Point(screen.left - 200, 10), Point(screen.left, 10)},
        {"at 2^31 - 1", Point(kMax, kMax), lowestRight},
        {"at -2^31", Point(kMin, kMin), Point(screen.left, screen.top)},
        {"below at -2^31 across", Point(kMin, kMax), Point(screen.left, lowestRight.y)},
        {"on the screen", Point(100, 120), Point(100, 120)},
        {"partly over the bottom edge", Point(10, screen.bottom - 30), Point(10, screen.bottom - 30)},
    };
    constexpr std::uint32_t kStyle = UWindow::kRememberLocation;
    for (const Case& c : cases)
    {
        // True creates the group if it is missing. Later cases get the same group and overwrite
        // its "Location".
        FDefaults* group = FDefaultPool::instance().getDefaults("PlacedPanel", 0, true);
        ASSERT_NE(group, nullptr);
        // The test does not release the new UPoint; it belongs to the group from here on.
        group->setObject("Location", new UPoint(c.stored.x, c.stored.y));

        auto* window = new UPanel(Rect(0, 0, 200, 100), kStyle, nullptr);
        window->setSettingsName("PlacedPanel");
        // Reads the stored position, which is why the group is filled and the settings name set
        // before this call.
        ASSERT_TRUE(window->show()) << c.name;
        Point position;
        window->getPosition(position);
        EXPECT_EQ(position, c.expected) << c.name;
        window->closeNow();

        // Looked up only after closeNow has stored the position. Asking by class name is what
        // makes the static_cast to UPoint valid.
        auto* stored = static_cast<UPoint*>(group->getObjectOfClass("Location", "UPoint"));
        ASSERT_NE(stored, nullptr) << c.name;
        EXPECT_EQ(static_cast<const Point&>(*stored), c.expected) << c.name << ": stored again";
    }
}

// The same counted as the window shows: a native frame of a border of 3
// and a caption of 19 around the client area (the program's main window's),
// where a stored position is the frame's outer corner. Only the client area
// shows without a window manager: a window whose frame alone would touch
// the screen opens on it too, and a window pulled back stands on the screen
// whole, frame and all.
TEST_F(WindowGeometryTest, AStoredPositionOpensTheWindowWholeWithItsFrameCounted)
{
    const Rect screen = desktop().getScreenRect();
    // Left, top, right and bottom of the frame around the client area; the top is the border and
    // the caption together, 3 + 19 = 22.
    const Rect margins(3, 22, 3, 3);
    // The window's client area is 200 by 100, its frame 206 by 125.
    const Point lowestRight(screen.right - 206, screen.bottom - 125);
    struct Case
    {
        const char* name;
        Point stored;
        Point expected;
    };
    // A position is judged by the client area. At screen.bottom - 15 the client area starts 22
    // lower, at screen.bottom + 7, so only caption shows and the window is pulled back. At
    // screen.bottom - 30 it starts at screen.bottom - 8, and eight rows are enough to keep it. At
    // screen.left - 203 the client area ends at -203 + 3 + 200 = 0 from the edge, so nothing of it
    // shows.
    const Case cases[] = {
        {"its frame's corner on the screen's last pixel", Point(screen.right - 1, screen.bottom - 1),
         lowestRight},
        {"far right and below", Point(screen.right + 5000, screen.bottom + 5000), lowestRight},
        {"its caption alone over the bottom edge", Point(10, screen.bottom - 15), Point(10, lowestRight.y)},
        {"its left border alone over the left edge", Point(screen.left - 203, 10), Point(screen.left, 10)},
        {"its client area partly over the bottom edge", Point(10, screen.bottom - 30),
         Point(10, screen.bottom - 30)},
        {"on the screen", Point(100, 120), Point(100, 120)},
    };
    // Set before the first window is shown, because the platform windows take their frame from it.
    TestPlatformWindow::setFrameMargins(margins);
    for (const Case& c : cases)
    {
        FDefaults* group = FDefaultPool::instance().getDefaults("FramedPanel", 0, true);
        ASSERT_NE(group, nullptr);
        group->setObject("Location", new UPoint(c.stored.x, c.stored.y));

        auto* window = new UPanel(Rect(0, 0, 200, 100), UWindow::kRememberLocation, nullptr);
        window->setSettingsName("FramedPanel");
        ASSERT_TRUE(window->show()) << c.name;
        // getFrame gives the client area while the stored point is the outer corner, so the two
        // differ by the left and top margins: a stored (100, 120) opens with the frame (103, 142,
        // 303, 242).
        EXPECT_EQ(static_cast<const Rect&>(window->getFrame()),
                  Rect(c.expected.x + 3, c.expected.y + 22, c.expected.x + 203, c.expected.y + 122))
            << c.name << ": the client area";
        window->closeNow();

        auto* stored = static_cast<UPoint*>(group->getObjectOfClass("Location", "UPoint"));
        ASSERT_NE(stored, nullptr) << c.name;
        // What is stored must be the outer corner again. Storing the client origin would shift the
        // window by (3, 22) at every start.
        EXPECT_EQ(static_cast<const Point&>(*stored), c.expected) << c.name << ": stored again";
    }
    // The margins are static; left as they are, they would put a frame around the windows of later
    // tests.
    TestPlatformWindow::setFrameMargins(Rect());
}

TEST_F(WindowGeometryTest, ADocumentWindowOfAFrameApplicationIsNeverConstrained)
{
    // Replaces the fixture's controller before the window is made, so the window is created and
    // placed under the new one.
    controller.reset();
    controller.emplace(0, &handler);
    auto* document = new UDocWindow(Rect(0, 0, 200, 100), 0, nullptr);
    document->setPosition(Point(5000, 5000));
    Point position;
    document->getPosition(position);
    EXPECT_EQ(position, Point(5000, 5000));
    document->release();
}

TEST_F(WindowGeometryTest, MinimizingAndRestoringCarryTheChildWindowsAlong)
{
    struct Case
    {
        const char* name;
        bool switchOn;
        // Tells children with a minimize box from those without. It matters only when the parent
        // is restored with the switch off: a child that has the box then keeps its own state.
        std::uint32_t childStyle;
        // The state the child is in before the parent changes.
        std::int32_t childState;
        bool minimize;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"minimizing leaves children alone by default", false, 0, UWindow::kNormal, true, UWindow::kNormal},
        {"minimizing takes children along with the switch", true, 0, UWindow::kMaximized, true,
         UWindow::kMinimized},
        {"restoring restores children without a minimize box", false, 0, UWindow::kMinimized, false,
         UWindow::kNormal},
        {"restoring leaves children with a minimize box", false, UWindow::kMinimizeBox, UWindow::kMinimized,
         false, UWindow::kMinimized},
        {"with the switch restoring restores every child", true, UWindow::kMinimizeBox, UWindow::kMinimized,
         false, UWindow::kNormal},
        {"maximized children stay maximized", true, 0, UWindow::kMaximized, false, UWindow::kMaximized},
    };
    for (const Case& c : cases)
    {
        // A static switch for all windows, so each case sets it anew.
        UWindow::setMinimizeChildrenWithParent(c.switchOn);
        auto* parent = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
        auto* child = new UPanel(Rect(0, 0, 50, 50), c.childStyle, nullptr);
        parent->show();
        child->show();
        parent->addChildWindow(child);
        // Set after the child is shown and linked, as the starting point of the case and not as an
        // action to be carried to other windows.
        child->setStateQuietly(c.childState);
        // Puts the parent into the opposite state first, so that setMinimized below is a real
        // change.
        parent->setStateQuietly(c.minimize ? UWindow::kNormal : UWindow::kMinimized);

        parent->setMinimized(c.minimize);
        EXPECT_EQ(child->getState(), c.expected) << c.name;
        // The platform window has to agree with the window object. This holds for children that
        // are left alone too, so the quiet change above reaches the platform window as well.
        EXPECT_EQ(TestPlatformWindow::of(child)->state, c.expected) << c.name;
        // Closes the child along with the parent, so the cases leave no window behind.
        parent->closeNow();
    }
    // Back to the default that the first case relies on and that other tests may expect.
    UWindow::setMinimizeChildrenWithParent(false);
}

using WindowInputTest = WindowTest;

TEST_F(WindowInputTest, DraggingTheBackgroundMovesTheWindowUntilTheRelease)
{
    auto* window = new UPanel(Rect(100, 100, 300, 200), UWindow::kBackgroundDrag, nullptr);
    auto* button = new PressView(Rect(150, 50, 190, 90), true);
    window->addView(button);
    window->show();
    TestPlatformWindow* native = TestPlatformWindow::of(window);

    // A press that a view takes moves nothing.
    window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kPress, Point(160, 60), UView::kLeftButton));
    window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kRelease, Point(160, 60)));
    EXPECT_EQ(button->presses, 1);
    // The view took the press, so no drag began and the mouse was not captured.
    EXPECT_FALSE(native->captured);

    window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kPress, Point(10, 10), UView::kLeftButton));
    // The capture keeps moves coming to this window even when the pointer gets outside it during
    // the drag.
    EXPECT_TRUE(native->captured);
    EXPECT_EQ(desktop().getCaptureWindow(), window);
    window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kMove, Point(60, 30)));
    Point position;
    window->getPosition(position);
    // The pointer went from (10, 10) to (60, 30), a step of (50, 20), and the window follows from
    // (100, 100) to (150, 120).
    EXPECT_EQ(position, Point(150, 120));

    // Again (10, 10), since points are relative to the window and the window has caught up: 150 +
    // 10 and 120 + 10 is the same screen point (160, 130) that the move reached as 100 + 60 and
    // 100 + 30.
    window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kRelease, Point(10, 10)));
    EXPECT_FALSE(native->captured);
    EXPECT_EQ(desktop().getCaptureWindow(), nullptr);
    // With the drag over, a further move must leave the position as it is.
    window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kMove, Point(80, 80)));
    window->getPosition(position);
    EXPECT_EQ(position, Point(150, 120));
    window->closeNow();
}

// Records the pointer events of a template's view that started.
class PointerEventLog : public UIEventHandler
{
public:
    PointerEventLog(std::string& log, const char* name) : log(log), name(name) {}
    // Appends only the name given at construction, so the log shows the order in which the
    // handlers of one view ran.
    void start() override { log += std::string(name) + ";"; }
    // Refers to a string of the test, which must outlive every event that can still start this
    // handler.
    std::string& log;
    // Only the pointer is kept; the string literals passed in last for the whole program.
    const char* name;
};

// With pointer tracking on, a window passes its own pointer movement,
// presses and releases to the handlers of the views under the pointer
// before its views handle them; with it off, or while a modal dialog is
// open elsewhere, the handlers hear nothing.
TEST_F(WindowInputTest, PointerEventsOfTemplateViewsComeThroughTheWindowsOwnMouseInput)
{
    auto* window = new UPanel(Rect(0, 0, 200, 100), 0, nullptr);
    auto* button = new PressView(Rect(10, 10, 50, 50), true);
    window->addView(button);
    window->show();
    UIEventCollection& events = UIEventCollection::instance();
    std::string log;
    // The second argument selects the event: 0 for the pointer coming over the view, 1 for it
    // leaving, 2 for a press and 3 for a release. The handlers are set out of the order in which
    // they fire, so the log's order comes from the events.
    events.setHandler(button, 0, new PointerEventLog(log, "over"));
    events.setHandler(button, 1, new PointerEventLog(log, "out"));
    events.setHandler(button, 2, new PointerEventLog(log, "down"));
    events.setHandler(button, 3, new PointerEventLog(log, "up"));
    // Moves onto the view, clicks it, and moves off again to (150, 80), which is outside the view
    // but still inside the 200 by 100 window. One run should therefore start each of the four
    // handlers once.
    auto pointAndClick = [&]
    {
        window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kMove, Point(20, 20)));
        window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kPress, Point(20, 20), UView::kLeftButton));
        window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kRelease, Point(20, 20)));
        window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kMove, Point(150, 80)));
    };

    pointAndClick();
    // The handlers are in place but tracking is still off, so only the view itself hears about the
    // click.
    EXPECT_EQ(log, "");
    EXPECT_EQ(button->presses, 1);

    events.setTracking(true);
    pointAndClick();
    EXPECT_EQ(log, "over;down;up;out;");
    EXPECT_EQ(button->presses, 2) << "the view still takes the press";

    log.clear();
    auto* dialog = new UModalDialog(Rect(300, 300, 400, 400), UWindow::kTitle, u"Elsewhere");
    // Only marks the dialog as modal. No modal loop runs, so the test can go on sending events to
    // the other window.
    dialog->setModal(true);
    pointAndClick();
    EXPECT_EQ(log, "");
    // The handlers hear the pointer again as soon as the modal state ends, although the dialog is
    // still there until the end of the test.
    dialog->setModal(false);
    pointAndClick();
    EXPECT_EQ(log, "over;down;up;out;");

    // The collection is shared by the whole program, so tracking goes off again and the view is
    // taken out while the view and the log its handlers write to still exist.
    events.setTracking(false);
    events.removeView(button);
    dialog->closeNow();
    window->closeNow();
}

TEST_F(WindowInputTest, ARightClickNoViewTakesGoesToTheControllerAsRightMouseClick)
{
    for (const std::int32_t answer : {0, 1})
    {
        RecordingController windowController;
        windowController.answers["RightMouseClick"] = answer;
        auto* window = new UPanel(Rect(0, 0, 200, 100), 0, nullptr);
        // Would take a press if it were offered one, so a count of 0 shows that a right click does
        // not reach onMouseDown.
        auto* view = new PressView(Rect(10, 10, 50, 50), true);
        window->addView(view);
        window->setController(&windowController);
        window->show();
        const bool taken = window->dispatchMouseEvent(
            mouseEvent(WindowMouseEvent::kPress, Point(20, 20), UView::kRightButton));
        EXPECT_EQ(view->presses, 0) << "the view does not take right clicks";
        EXPECT_TRUE(windowController.got("RightMouseClick"));
        // The controller's answer becomes the result of the dispatch: 1 means the click was taken,
        // and with 0 nobody took it, as this view adds no menu items.
        EXPECT_EQ(taken, answer == 1);
        window->closeNow();
    }
}

// A view that puts an item into context menus.
class ContextView : public PressView
{
public:
    // Refuses presses, so that nothing but the context menu can account for a right click being
    // taken.
    explicit ContextView(const Rect& frame) : PressView(frame, false) {}
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("ContextMenu"))
            return PressView::receiveMessage(message);
        // The cast relies on the sender having put a UMenu under "Menu". The item is added
        // straight to that menu, which the window then opens.
        static_cast<UMenu*>(message->getObject("Menu"))->addItem(u"Inspect", 1, nullptr);
        return 0;
    }
};

// A right click that nothing takes, and the context-menu key, open the
// context menu of the view under the mouse or of the focus view.
TEST_F(WindowInputTest, ARightClickAndTheContextMenuKeyOpenTheContextMenu)
{
    // Stays in scope for the whole test, so every menu opened below goes to the recording menu.
    PlatformMenuScope platformMenus;
    std::vector<std::u16string> shown;
    // Called in place of a menu on the screen. It notes the title of the first item, so it counts
    // on the menu having at least one, and returns null as if the user had chosen nothing.
    RecordingPlatformMenu::choice = [&](UMenu* menu) -> UMenuItem*
    {
        shown.push_back(text(menu->getItemAt(0)->getTitle()));
        return nullptr;
    };
    RecordingController windowController;
    auto* window = new UPanel(Rect(0, 0, 200, 100), 0, nullptr);
    auto* view = new ContextView(Rect(10, 10, 50, 50));
    window->addView(view);
    window->setController(&windowController);
    window->show();
    EXPECT_TRUE(
        window->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kPress, Point(20, 20), UView::kRightButton)));
    // The controller hears of the click too, but has no answer set for it, so the menu still
    // opens.
    EXPECT_TRUE(windowController.got("RightMouseClick"));
    EXPECT_EQ(shown, std::vector<std::u16string>{u"Inspect"});

    // Over the window's own background nothing adds items: no menu.
    EXPECT_FALSE(window->dispatchMouseEvent(
        mouseEvent(WindowMouseEvent::kPress, Point(150, 80), UView::kRightButton)));
    // Still the one entry from before, so an empty menu was not opened at all.
    EXPECT_EQ(shown.size(), 1u);

    UKeyCode appKey(0, UKeyCode::kAppKey, 0);
    EXPECT_FALSE(window->onKeyDown(appKey)); // no focus view: the window alone adds nothing
    // The key has no pointer position to go by, so the view that has the focus supplies the items.
    window->setFocusView(view);
    EXPECT_TRUE(window->onKeyDown(appKey));
    EXPECT_EQ(shown.size(), 2u);
    window->closeNow();
}

TEST_F(WindowInputTest, TheHoveredViewHearsWhenTheMouseGoesToAnotherWindow)
{
    auto* first = new UPanel(Rect(0, 0, 200, 100), 0, nullptr);
    auto* second = new UPanel(Rect(300, 0, 500, 100), 0, nullptr);
    auto* view = new PressView(Rect(10, 10, 50, 50), true);
    first->addView(view);
    first->show();
    second->show();

    // Makes the view the hovered one of its window and the window the one the desktop notes as
    // having the mouse; both are needed for the leave further down.
    EXPECT_TRUE(first->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kMove, Point(20, 20))));
    EXPECT_EQ(view->enters, 1);
    EXPECT_EQ(first->getMouseOverView(), view);
    EXPECT_EQ(desktop().getMouseWindow(), first);

    second->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kMove, Point(20, 20)));
    // The first window got no event of its own. The desktop's note of which window had the mouse
    // is what lets its view hear that the pointer has gone.
    EXPECT_EQ(view->leaves, 1);
    EXPECT_EQ(first->getMouseOverView(), nullptr);
    EXPECT_EQ(desktop().getMouseWindow(), second);
    // A release for a window the mouse is not over is not its.
    EXPECT_FALSE(first->dispatchMouseEvent(mouseEvent(WindowMouseEvent::kRelease, Point(20, 20))));
    first->closeNow();
    second->closeNow();
}
} // namespace

namespace
{
// Labels added to a window: as wide as their text, along the edge the
// flags name, moved in by the distances.
TEST_F(WindowLifecycleTest, LabelsAreAddedAtTheirPlaceAndAsWideAsTheirText)
{
    auto* window = new UPanel(Rect(0, 0, 200, 100), 0, u"Panel");
    const UFont font(0, 12);
    // A label is two wider than its measured text, and every expected edge below is worked out
    // from this width.
    const std::int32_t textWidth = measureStringWidth(font, u"Status") + 2;
    const struct
    {
        std::int32_t flags;
        // Without a left or right flag the label is centred and the distance of 10 has no effect.
        // The right-aligned one ends at 200 - 10 = 190. The distance of 5 shows in the top only
        // together with kAlignTop; the bottom-aligned label keeps its top at 0.
        std::int32_t left, top, right;
    } cases[] = {
        {ULabel::kAlignLeft | ULabel::kAlignTop, 10, 5, 10 + textWidth},
        {ULabel::kAlignRight | ULabel::kAlignBottom, 190 - textWidth, 0, 190},
        {ULabel::kAlignTop, (200 - textWidth) / 2, 5, (200 - textWidth) / 2 + textWidth},
    };
    for (const auto& c : cases)
    {
        // The last two arguments are the distances from the edge, 10 across and 5 down.
        ULabel* label = window->addEdgeLabel(u"Status", font, c.flags, 10, 5);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), window);
        EXPECT_EQ(label->getAlignment(), c.flags);
        EXPECT_EQ(label->getFrame().left, c.left) << c.flags;
        EXPECT_EQ(label->getFrame().right, c.right) << c.flags;
        EXPECT_EQ(label->getFrame().top, c.top) << c.flags;
    }
    ULabel* placed = window->addLabel(Rect(20, 30, 25, 50), u"Status", font, ULabel::kAlignLeft);
    // The rectangle passed in is only 5 wide. Its left, top and bottom stay, and the right edge
    // moves out to fit the text.
    EXPECT_EQ(Rect(placed->getFrame()), Rect(20, 30, 20 + textWidth, 50));
    // The labels belong to the window and go with it, so they are not released one by one.
    window->release();
}
} // namespace

namespace
{
// Answers "GetToolTip" with its own text for the control it is asked about.
class TipGivingController : public FController
{
public:
    explicit TipGivingController(const char* tip) : tip(tip) {}
    // Returns 1 only when a tip was written. A 0 tells the asker that there is no answer here and
    // that it has to look elsewhere.
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("GetToolTip"))
            return 0;
        // Noted before the result is checked, so it also records a request that could not be
        // answered.
        asked = message->getObject("control");
        // Gives null both when the message carries no result and when it is of another class; in
        // either case nothing is written.
        auto* result = dynamic_cast<CmString*>(message->getObject("result"));
        if (!result)
            return 0;
        result->assign8(tip);
        return 1;
    }
    // Not copied, so the text must outlive the controller; the tests pass string literals.
    const char* tip;
    // Holds no reference and may point to a control that is gone by the end of the test, so it may
    // be compared with null but not used.
    CmObject* asked = nullptr;
};
} // namespace

// A control asks its window's controller for its tip first, its value's
// target only when the window has no controller.
TEST_F(WindowLifecycleTest, AControlAsksItsWindowsControllerForItsTipBeforeItsValuesTarget)
{
    // Both controllers are made once and shared by the two cases, so they outlive the windows and
    // controls that ask them.
    SharedRef<TipGivingController> windowController(new TipGivingController("from the window"));
    SharedRef<TipGivingController> target(new TipGivingController("from the target"));
    struct Case
    {
        const char* name;
        bool withController;
        const char* expected;
    };
    const Case cases[] = {
        {"window with a controller", true, "from the window"},
        {"window without a controller", false, "from the target"},
    };
    for (const Case& test : cases)
    {
        auto* window = new UPanel(Rect(100, 100, 300, 200), UWindow::kTitle, u"Tips");
        if (test.withController)
            window->setController(windowController.get());
        auto* control = new UControl(Rect(10, 10, 50, 30), nullptr, nullptr, 0);
        control->setTarget(target.get(), 0);
        // Set in both cases but expected in neither: an answer from a controller or a target comes
        // before the control's own text.
        control->setTooltip(u"own tip");
        window->addView(control);
        window->show();
        String tip;
        control->getTooltip(tip, nullptr);
        EXPECT_EQ(tip.text8(), std::string(test.expected)) << test.name;
        window->closeNow();
    }
    // Only the first case sets this controller on a window, so a control noted here proves that
    // the request really went to it.
    EXPECT_NE(windowController->asked, nullptr);
}
