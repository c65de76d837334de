// The name of a new workspace or a recaptured layout is asked in its own
// dialog, run modally in a real native window and driven by injected keys
// and clicks. The first run leaves the dialog's picture, "New
// Workspace.png", in the test's working folder (the build folder).

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "shelltestenvironment.h"
#include "tests/platform/dialogscript.h"
#include "ui/controls/uplatformcontrol.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mscontrol.h"
#include "ui/shell/standardbutton.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/unewlayoutdialog.h"
#include "ui/shell/uwindowlayout.h"
#include "ui/shell/uwindowmanager.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using dialogscript::Script;

namespace
{
// The type check comes before the cast, so another kind of modal dialog, or none at all, gives
// null and not a wrongly typed pointer.
UNewLayoutDialog* runningDialog()
{
    UWindow* window = UDesktop::get()->findWindowByType(UWindow::kModalDialog);
    return window && window->isTypeOf("UNewLayoutDialog", true) ? static_cast<UNewLayoutDialog*>(window)
                                                                : nullptr;
}

// The script is built before the dialog runs, so the step captures only the tag, by value, and
// looks the button up when its turn comes.
Script::Step click(std::int32_t buttonTag)
{
    return [buttonTag]
    {
        auto* control =
            static_cast<UPlatformControl*>(UModalDialog::findControlByTag(runningDialog(), buttonTag));
        auto* native = control ? dynamic_cast<MsControl*>(control->getNativeControl()) : nullptr;
        // Without a native control the step returns without a click and reports nothing itself;
        // the expectations after the run have to show it.
        if (!native)
            return;
        RECT r{};
        GetClientRect(native->getHandle(), &r);
        // A client rectangle starts at 0,0, so half of right and bottom is its middle: a button of
        // 80 by 24 pixels gives 40,12. ClientToScreen then turns that into the screen position to
        // be clicked.
        POINT centre{r.right / 2, r.bottom / 2};
        ClientToScreen(native->getHandle(), &centre);
        win32::injectClick(centre);
    };
}

// The name edit has the keyboard and its field is open, the name in it
// selected (typing replaces it); its title is kept.
Script::Step waitForNameField(std::u16string& title)
{
    // The condition holds a reference to the caller's string, so that string must be declared
    // before the script and outlive it.
    return dialogscript::waitFor(
        [&title]
        {
            auto* edit = dynamic_cast<UTextEdit*>(ViewDesktop::get().getFocusView());
            if (!edit || !edit->isEditing())
                return false;
            // The text is copied out while the field is open, so the test can still compare it
            // after the dialog has gone.
            title = edit->getTitle().text16();
            return true;
        });
}

class NewLayoutDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The environment is prepared before the controller is built, and the schemes and the
        // button maker are in place before any test can open a dialog.
        setenv("QF_HEADLESS", "1", 1);
        useScratchEnvironment();
        controller.emplace(1);
        UScheme::createApplicationSchemes();
        previousMaker = UModalDialog::setStandardButtonMaker(makeStandardButton);
        // Releasing the manager here makes the next call of manager() ask for a new instance, so
        // workspaces of an earlier test do not change the counts.
        UWindowManager::releaseInstance();
        manager().initProject(nullptr);
    }
    void TearDown() override
    {
        // The manager goes first, while the schemes and the controller still exist. The active
        // scheme is cleared before the schemes are released, so none stays active after its
        // release.
        UWindowManager::releaseInstance();
        UModalDialog::setStandardButtonMaker(previousMaker);
        UScheme::setActive(nullptr);
        UScheme::releaseApplicationSchemes();
        controller.reset();
    }
    UWindowManager& manager() { return *UWindowManager::instance(); }

    // Declared before the controller, so it is constructed earlier and destroyed later than the
    // controller.
    OneTimeProcedure::IsolatedLists procedures;
    std::optional<UController> controller;
    UModalDialog::ButtonMaker previousMaker = nullptr;
};
} // namespace

TEST_F(NewLayoutDialogTest, TheTypedNameNamesTheNewWorkspaceOnOkAndCancelMakesNone)
{
    struct Case
    {
        const char* what;
        std::int32_t button;
        bool made;
    };
    const Case cases[] = {
        {"OK", UModalDialog::kOkTag, true},
        {"Cancel", UModalDialog::kCancelTag, false},
    };
    for (const Case& c : cases)
    {
        // A new workspace is expected at the end of the list: with 2 workspaces before, OK must
        // return index 2, while Cancel must return -1 and leave 2.
        const std::int32_t before = manager().workspaceCount();
        std::u16string title;
        Script script({waitForNameField(title), dialogscript::type(u"Mixing"), click(c.button)});
        // Only the first case has the picture folder set, and it is unset right after the dialog,
        // so the second run does not take a picture.
        if (&c == &cases[0])
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        // The call returns only when the modal dialog has ended, so the script has to exist before
        // it; the steps run inside this call.
        const std::int32_t index = manager().newWorkspace(true);
        unsetenv("QF_SCREENSHOT_DIR");
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(title, u"Workspace Name") << c.what;
        if (c.made)
        {
            ASSERT_EQ(index, before) << c.what;
            EXPECT_TRUE(manager().workspaceName(index).equals16(u"Mixing")) << c.what;
        }
        else
        {
            EXPECT_EQ(index, -1) << c.what;
            EXPECT_EQ(manager().workspaceCount(), before) << c.what;
        }
    }
}

TEST_F(NewLayoutDialogTest, RecapturingALayoutAsksItsNameAndCancelLeavesIt)
{
    ASSERT_GE(manager().newLayout(false), 0);
    // The same layout pointer is checked after both recaptures, so the test also relies on a
    // recapture changing this object and not replacing it.
    UWindowLayout* layout = manager().layoutAt(manager().currentLayoutIndex());
    ASSERT_NE(layout, nullptr);

    std::u16string title;
    Script accepted({waitForNameField(title), dialogscript::type(u"Tracking"), click(UModalDialog::kOkTag)});
    EXPECT_TRUE(manager().recaptureLayout());
    EXPECT_TRUE(accepted.finished());
    EXPECT_EQ(title, u"Layout Name");
    EXPECT_TRUE(layout->getName().equals16(u"Tracking"));

    // Cleared so that the second title check cannot pass on the text kept from the first dialog.
    title.clear();
    Script cancelled(
        {waitForNameField(title), dialogscript::type(u"Editing"), click(UModalDialog::kCancelTag)});
    EXPECT_FALSE(manager().recaptureLayout());
    EXPECT_TRUE(cancelled.finished());
    EXPECT_EQ(title, u"Layout Name");
    // "Editing" was typed before Cancel, so finding "Tracking" here shows that typed text reaches
    // the layout only on acceptance.
    EXPECT_TRUE(layout->getName().equals16(u"Tracking"));
}

// Return in the name field presses OK: the layout takes the typed name;
// Escape there cancels and leaves the name. Either key ends the dialog
// itself (the script did not have to).
TEST_F(NewLayoutDialogTest, ReturnInTheNameFieldAcceptsTheNameAndEscapeCancels)
{
    struct Case
    {
        const char* what;
        int key;
        bool accepted;
        std::u16string name;
    };
    const Case cases[] = {
        {"Return", VK_RETURN, true, u"Tracking"},
        {"Escape", VK_ESCAPE, false, u"Old Name"},
    };
    for (const Case& c : cases)
    {
        // Each case has its own layout named "Old Name", declared before the dialog that refers to
        // it and so still alive when the dialog is released.
        SharedRef<UWindowLayout> layout(new UWindowLayout);
        layout->setName(u"Old Name");
        // The test keeps its reference to the dialog across runModal, since isAccepted is read
        // afterwards; release gives it back at the end of the case.
        auto* dialog = new UNewLayoutDialog(*layout, u"Layout Name");
        std::u16string title;
        Script script({waitForNameField(title), dialogscript::type(u"Tracking"), dialogscript::key(c.key)});
        dialog->runModal();
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_FALSE(script.endedTheDialog()) << c.what;
        EXPECT_EQ(dialog->isAccepted(), c.accepted) << c.what;
        EXPECT_EQ(std::u16string(layout->getName().text16()), c.name) << c.what;
        dialog->release();
    }
}
