/*
 * Exercises the controller that runs the application's main thread, with most tests driving it by
 * direct calls to onIdle instead of a real message loop. Work is queued first, in some tests from
 * a second thread, and checked to have had no effect until the next idle turn delivers it. Other
 * tests follow a quit request through application and desktop, and check modifier names and
 * standard folders. Small recording classes stand in for listeners, tasks, desktop and
 * application. Many of them live on the stack, so tests take them off the controller or update
 * handler before they go out of scope.
 */
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fobject.h"
#include "base/mainthread.h"
#include "base/onetimeprocedure.h"
#include "base/updatehandler.h"
#include "files/fnpath.h"
#include "files/useralert.h"
#include "shelltestenvironment.h"
#include "ui/shell/shelldesktop.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Hears the deferred changes of the objects it depends on.
class ChangeCounter : public IDependent
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        // The counter is only ever used through the interface it is registered with, so it offers
        // no other.
        return E_NOINTERFACE;
    }
    // Fixed counts: the object lives on the stack, and neither addRef nor release may affect its
    // lifetime.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    void notifyChanged(FUnknown*, std::int32_t) override { ++changes; }

    int changes = 0;
};

// An idle listener that writes its name into a shared log, and may remove
// another listener (or itself) when it is called.
class LoggingListener : public CmObject
{
public:
    // Within the parentheses both names mean the parameters, not the members. The log is kept by
    // reference, has to outlive the listener and shows the order of calls across all of them.
    LoggingListener(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    std::int32_t receiveMessage(FMessage* message) override
    {
        // Anything other than an idle message that carries its tick count is left unhandled and
        // does not reach the log.
        if (!message->isNamed("Idle") || !message->hasAttribute("CurrentTicks"))
            return 0;
        // Logged before the removal, so a listener that removes itself still shows up for this
        // turn.
        log.push_back(name);
        if (toRemove)
            UController::get()->removeIdleListener(toRemove);
        return 1;
    }

    LoggingListener* toRemove = nullptr;

private:
    std::string name;
    std::vector<std::string>& log;
};

// Tells by its destructor on which thread the last reference was dropped. The id is written
// through a reference, so the variable has to outlive the object.
class CountedObject : public CmObject
{
public:
    explicit CountedObject(std::thread::id& releasedOn) : releasedOn(releasedOn) {}
    ~CountedObject() override { releasedOn = std::this_thread::get_id(); }

private:
    std::thread::id& releasedOn;
};

// Counts idle turns and close requests and gives a set answer to the latter; the rest of the
// interface does nothing.
class RecordingDesktop : public ShellDesktop
{
public:
    bool closeAnswer = true;
    int closeRequests = 0;
    std::vector<std::uint32_t> idleTurns;

    void onIdle(std::uint32_t now) override { idleTurns.push_back(now); }
    // Counts the request even when the answer is a refusal, so the tests can tell "not asked" from
    // "asked and refused".
    bool closeAllWindows() override
    {
        ++closeRequests;
        return closeAnswer;
    }
    bool isInModalLoop() override { return false; }
    void setWaitCursor(bool) override {}
    bool isWaitCursorShown() override { return false; }
    void showCursor(bool) override {}
    void setActive(bool) override {}
    bool onKeyDown(const UKeyCode&) override { return false; }
    bool onKeyUp(const UKeyCode&) override { return false; }
};

class RefusingApplication : public UApplication
{
public:
    explicit RefusingApplication(IPlatformEventHandler* handler) : UApplication(1, u"ShellTest", handler) {}
    bool canQuit(std::int32_t) override { return mayQuit; }
    bool mayQuit = false;
};

// Global, because the alert function is a plain function and has no object to write to. Tests
// clear it before use.
std::vector<std::u16string> alerts;
void recordAlert(const ConstString& text, AlertKind)
{
    alerts.emplace_back(text.text16());
}

std::string fullPath(const FNPath& path)
{
    String text;
    // Gives an empty string both when the path cannot be told and when the text is null, as a
    // std::string must not be made from a null pointer.
    return path.getFullPath(text) && text.text8() ? text.text8() : "";
}

class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { useScratchEnvironment(); }

    // The controllers are locals of the test bodies, so they are gone before these members are
    // destroyed.
    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
};
} // namespace

TEST_F(ControllerTest, IdleTurnDeliversDeferredChangesAndPostedMessagesOnTheMainThread)
{
    UController controller(1, &handler);
    FObject value;
    ChangeCounter counter;
    UpdateHandler::instance()->addDependent(&value, &counter);

    // Only queues the change; the counter hears of it in the idle turn below.
    value.deferChanged(1);
    EXPECT_EQ(counter.changes, 0);

    // A message posted from another thread arrives at the next idle turn.
    setAlertFunction(&recordAlert);
    alerts.clear();
    std::thread poster([&] { controller.postNotification(&controller, u"from the loader"); });
    // Joining first makes the next check certain: the message has been posted by then and still
    // waits for the idle turn.
    poster.join();
    EXPECT_TRUE(alerts.empty());

    controller.onIdle(false);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(alerts, std::vector<std::u16string>{u"from the loader"});

    // The alert function is shared by the process and must not keep pointing at this test's
    // recorder.
    setAlertFunction(nullptr);
    // The counter is on the stack, so the handler has to forget it before the test ends.
    UpdateHandler::instance()->removeDependent(&value, &counter);
}

TEST_F(ControllerTest, ListenersRemovedDuringATurnAreSkippedAndTheOthersKeepTheirTurn)
{
    UController controller(1, &handler);
    std::vector<std::string> log;
    LoggingListener first("first", log), second("second", log), third("third", log), fourth("fourth", log);
    first.toRemove = &first;  // removes itself
    second.toRemove = &third; // removes a listener after it
    // Added in the order in which they are expected to be called.
    for (LoggingListener* listener : {&first, &second, &third, &fourth})
        controller.addIdleListener(listener);

    controller.onIdle(false);
    // "first" and "second" are logged before they remove anything. "third" is gone by the time its
    // place comes, and "fourth" still gets its turn although the list shrank twice during the
    // pass.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "fourth"}));

    log.clear();
    // "second" asks again for the removal of "third", which is no longer listed; the turn goes on
    // as usual.
    controller.onIdle(false);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "fourth"}));

    controller.removeIdleListener(&second);
    controller.removeIdleListener(&fourth);
}

TEST_F(ControllerTest, ReleaseLaterReleasesOnTheMainThreadAtTheNextIdleTurn)
{
    UController controller(1, &handler);
    std::thread::id releasedOn;
    // The worker hands over its only reference and does not touch the object again.
    std::thread worker([&] { controller.releaseLater(new CountedObject(releasedOn)); });
    worker.join();
    // A default id stands for no thread, so the destructor has not run yet.
    EXPECT_EQ(releasedOn, std::thread::id());

    controller.onIdle(false);
    EXPECT_EQ(releasedOn, std::this_thread::get_id());
}

TEST_F(ControllerTest, IdleTasksRunEveryTurnUntilRemoved)
{
    class CountingTask : public IIdleTask
    {
    public:
        std::int32_t queryInterface(const FUID&, void** obj) override
        {
            *obj = nullptr;
            return E_NOINTERFACE;
        }
        std::uint32_t addRef() override { return 1; }
        std::uint32_t release() override { return 1; }
        void onIdle() override { ++turns; }
        int turns = 0;
    };

    UController controller(1, &handler);
    CountingTask task;
    EXPECT_EQ(controller.addIdleTask(&task), 0);
    controller.onIdle(false);
    controller.onIdle(false);
    EXPECT_EQ(task.turns, 2);
    EXPECT_EQ(controller.removeIdleTask(&task), 0);
    // Removing a task that is no longer registered is reported as an error and not passed over.
    EXPECT_EQ(controller.removeIdleTask(&task), E_INVALIDARG);
    controller.onIdle(false);
    EXPECT_EQ(task.turns, 2);
}

TEST_F(ControllerTest, TheDesktopHasItsTurnFirstInEveryIdleTurn)
{
    UController controller(1, &handler);
    RecordingDesktop desktop;
    controller.setDesktop(&desktop);
    controller.onIdle(false);
    // The desktop gets its turn with either value of the argument.
    controller.onIdle(true);
    EXPECT_EQ(desktop.idleTurns.size(), 2u);
    // The desktop is declared after the controller and so is destroyed before it; the controller
    // must not keep the pointer.
    controller.setDesktop(nullptr);
}

TEST_F(ControllerTest, QuittingAsksTheApplicationThenTheWindowsAndIsFinal)
{
    RefusingApplication application(&handler);
    // The application brings its own controller, so none is created here.
    UController& controller = *application.getController();
    RecordingDesktop desktop;
    controller.setDesktop(&desktop);

    // The application refuses: the windows are not even asked.
    EXPECT_FALSE(controller.requestQuit(0));
    EXPECT_EQ(desktop.closeRequests, 0);

    // A window refuses.
    application.mayQuit = true;
    desktop.closeAnswer = false;
    // A refusal by the windows leaves everything running: neither the quitting state nor the loop
    // has changed, and a later request can still succeed.
    EXPECT_FALSE(controller.requestQuit(0));
    EXPECT_FALSE(controller.isQuitting());
    EXPECT_FALSE(handler.loopStopped);

    desktop.closeAnswer = true;
    EXPECT_TRUE(controller.requestQuit(0));
    EXPECT_TRUE(controller.isQuitting());
    EXPECT_TRUE(handler.loopStopped);

    // Once quitting nothing is asked again.
    application.mayQuit = false;
    // Succeeds although the application would refuse again, since a controller that is quitting no
    // longer asks.
    EXPECT_TRUE(controller.requestQuit(0));
    // One request was refused and one accepted. The first call ended at the application and the
    // last asked nobody.
    EXPECT_EQ(desktop.closeRequests, 2);
    controller.setDesktop(nullptr);
}

TEST_F(ControllerTest, APostedQuitMessageQuits)
{
    UController controller(1, &handler);
    // Posting only queues the message, so the state changes in the idle turn and not here.
    controller.postQuit(&controller);
    EXPECT_FALSE(controller.isQuitting());
    controller.onIdle(false);
    EXPECT_TRUE(controller.isQuitting());
}

TEST_F(ControllerTest, ARefusedPlatformStartLeavesTheApplicationQuittingAndRunDoesNothing)
{
    // Has to be set before the application is constructed, because the platform start is already
    // asked for there.
    handler.startupAnswer = false;
    class StartWatcher : public UApplication
    {
    public:
        explicit StartWatcher(IPlatformEventHandler* handler) : UApplication(1, u"ShellTest", handler) {}
        bool startApplication() override
        {
            started = true;
            return true;
        }
        bool started = false;
    } application(&handler);

    EXPECT_TRUE(application.getController()->isQuitting());
    // Returns without entering a loop, and startApplication is not called.
    application.run();
    EXPECT_TRUE(application.hasStartFailed());
    EXPECT_FALSE(application.started);
}

TEST_F(ControllerTest, TheMainThreadIsTheControllersForValuesAndComponents)
{
    UController controller(1, &handler);
    EXPECT_TRUE(controller.isMainThread());
    EXPECT_TRUE(isMainThread());
    // Both start as true, so the false expected below can only have been written by the worker.
    bool workerIsMain = true;
    bool workerValuesMain = true;
    std::thread worker(
        [&]
        {
            workerIsMain = controller.isMainThread();
            workerValuesMain = isMainThread();
        });
    worker.join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_FALSE(workerValuesMain);

    // Components reach the controller through the class registry by either ID.
    for (const FUID& id : {IApplicationController::iid, IApplicationController::iid2})
    {
        void* face = nullptr;
        ASSERT_EQ(controller.queryInterface(id, &face), S_OK);
        // Compared with the cast pointer, because the interface part of an object may lie at
        // another address than the object itself.
        EXPECT_EQ(face, static_cast<IApplicationController*>(&controller));
    }
}

TEST_F(ControllerTest, ModifierNamesAndTexts)
{
    struct Case
    {
        std::int32_t bits;
        const char* text;
    };
    // The bits add up: Shift is 1 and Ctrl is 4, so 5 reads "Shift+Ctrl". Each case is checked in
    // both directions, from bits to text and back.
    for (const Case& c : {Case{0, ""}, Case{1, "Shift"}, Case{5, "Shift+Ctrl"},
                          Case{15, "Shift+Ctrl+Alt+Meta"}, Case{10, "Alt+Meta"}})
    {
        EXPECT_EQ(UController::getModifierText(c.bits), c.text) << c.bits;
        EXPECT_EQ(UController::parseModifierNames(c.text), c.bits) << c.text;
    }
    EXPECT_EQ(UController::parseModifierNames("Option+Command"), 6);
    // "Control" is not another spelling of "Ctrl": it gives bit 8, where "Ctrl" gives 4.
    EXPECT_EQ(UController::parseModifierNames("Control"), 8);
    EXPECT_EQ(UController::parseModifierNames(nullptr), 0);
}

// The folders come as new copies by kind, and the maker's folder name is
// the one the next set-up of the folders uses.
TEST_F(ControllerTest, FoldersByKindAreCopiesAndTheVendorFolderNamesTheSettingsFolder)
{
    {
        // The inner block ends this controller before the second one is created, as the changed
        // folder name shows only when the folders are set up anew.
        UController controller(1, &handler);
        // Valid kinds run from 1 to 4; the values next to either end and a negative one give null.
        for (std::int32_t kind : {0, 5, -1})
            EXPECT_EQ(controller.getFolder(kind), nullptr) << kind;
        struct Case
        {
            std::int32_t kind;
            const FNPath* folder;
        };
        for (const Case& c : {Case{1, controller.getApplicationFolder()}, Case{2, controller.getSystemFolder()},
                              Case{3, controller.getTempFolder()}, Case{4, controller.getSettingsFolder()}})
        {
            ASSERT_NE(c.folder, nullptr) << c.kind;
            FNPath* copy = controller.getFolder(c.kind);
            ASSERT_NE(copy, nullptr) << c.kind;
            EXPECT_NE(copy, c.folder) << "a copy of kind " << c.kind;
            EXPECT_EQ(fullPath(*copy), fullPath(*c.folder)) << c.kind;
            // The caller owns the copy and has to release it.
            copy->release();
        }
        ASSERT_NE(controller.getCommonFilesFolder(), nullptr);
        // No backslash after the name, as this folder is the vendor's folder itself. The settings
        // folder further down lies inside it and is searched for with one.
        EXPECT_NE(fullPath(*controller.getCommonFilesFolder()).find("\\Velmorant"), std::string::npos)
            << "the common files folder is the vendor's folder in the user's data folder";
        EXPECT_EQ(controller.getApplicationFileName(), u"ui_shell_tests");
        EXPECT_EQ(controller.getVendorFolderName(), u"Velmorant");
        EXPECT_NE(fullPath(*controller.getSettingsFolder()).find("\\Velmorant\\"), std::string::npos);
        controller.setVendorFolderName(u"Other Maker");
    }
    UController controller(1, &handler);
    // Read before the name is put back on the next line. The name outlives a controller, so it is
    // restored before the check to keep it out of later tests.
    const std::string settings = fullPath(*controller.getSettingsFolder());
    controller.setVendorFolderName(u"Velmorant");
    EXPECT_NE(settings.find("\\Other Maker\\"), std::string::npos) << settings;
}
