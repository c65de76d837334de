/*
 * Checks the progress dialog from the inside out: the estimate of the remaining time, the dialog
 * with its built-in or described layout, the service that wraps it and the controller's single
 * progress slot. Texts, positions and the abort request are values of the dialog's controller,
 * found by tag, so the tests mostly read and edit those values instead of the views. Aborting only
 * sets a byte that belongs to the caller; closing is a separate step taken by cancel, by the
 * service or by the controller. The fixture adds the application's schemes to the window test's
 * setup.
 */
#include "base/classfactory.h"
#include "platform/win32/wintypes.h"
#include "ui/controls/controlviewmakers.h"
#include "ui/controls/progressbarviewmaker.h"
#include "ui/controls/ucontrol.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/iprogressservice.h"
#include "ui/shell/progressdialogcontroller.h"
#include "ui/shell/progressservice.h"
#include "ui/shell/uprogressdialog.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <string>

namespace
{
// The text's 8-bit form can be null, and building a std::string from a null pointer is undefined,
// so that case becomes an empty string.
std::string text8(const String& text)
{
    return text.text8() ? text.text8() : "";
}

// A button of the scheme's size; it can be the dialog's default.
class TestButton : public UControl
{
public:
    // The frame is only a starting size: the dialog lays the button out itself, 100 wide in the
    // built-in layout.
    TestButton(const char16_t* title, UValue* value) : UControl(Rect(0, 0, 80, 20), title, value, 0) {}
    bool canBeDefault() override { return true; }
    void setDefaultFlag(bool on) override { isDefault = on; }
    bool getDefaultFlag() override { return isDefault; }
    bool isDefault = false;
};

// Has the signature of a standard button maker; the scheme is not needed here.
UControl* makeTestButton(UScheme*, const char16_t* title, UValue* value)
{
    return new TestButton(title, value);
}

// Installs a standard button maker for a test (null: none) and puts the
// one before back.
class ButtonMakerScope
{
public:
    // Setting a maker returns the one it replaces, so installing and remembering happen in one
    // step.
    explicit ButtonMakerScope(UStandardDialog::ButtonMaker maker)
        : previous(UStandardDialog::setStandardButtonMaker(maker))
    {
    }
    ~ButtonMakerScope() { UStandardDialog::setStandardButtonMaker(previous); }
    // A copy would put the earlier maker back a second time, possibly over one installed since.
    ButtonMakerScope(const ButtonMakerScope&) = delete;
    ButtonMakerScope& operator=(const ButtonMakerScope&) = delete;

private:
    UStandardDialog::ButtonMaker previous;
};

UKeyCode key(std::uint8_t code)
{
    UKeyCode k;
    k.virtualKey = code;
    return k;
}

// Asks the dialog's controller for the text of a tag, so it works for a dialog that is not shown
// and whichever layout it has.
std::string valueText(UProgressDialog& dialog, std::int32_t tag)
{
    String text;
    dialog.getDialogController()->toString(tag, text);
    return text8(text);
}

// The value belongs to the dialog's controller; the tests use it while the dialog is open and do
// not release it.
UValue* dialogValue(UProgressDialog& dialog, std::int32_t tag)
{
    return dialog.getDialogController()->getValueByTag(tag);
}

// Dialogs are laid out with the application's schemes.
class ProgressDialogTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
    }
    // The reverse of SetUp: the schemes are released before the window environment they were made
    // in is taken down.
    void TearDown() override
    {
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
};
} // namespace

// The remaining time is the time spent so far scaled by what is left; it
// is rounded coarser for long estimates early on, and does not flicker up
// by small amounts.
TEST(RemainingTimeEstimate, ScalesTheTimeSpentByWhatIsLeftAndKeepsTheLineSteady)
{
    struct Case
    {
        const char* name;
        double fraction;
        std::uint32_t elapsedMs;
        // The shown time goes in and out of the function: the estimate is compared with the last
        // one shown and replaces it only when it is to be displayed.
        std::uint32_t shownBefore;
        bool changes;
        std::uint32_t shownAfter;
        const char* text;
    };
    const std::uint32_t none = UProgressDialog::kNoneShown;
    // The estimate is elapsed * (1 - fraction) / fraction: 10 s at 0.1 gives 10 * 9 = 90 s. The
    // coarse steps depend on the fraction. At 0.001, 4 s gives 3996, shown as 3990, and at 0.005,
    // 1.23 s gives 244.8, shown as 240, both in steps of 10. At 0.02, 2.47 s gives 121, shown as
    // 120 in steps of 5. At 0.03 the result of 79.9 is shown as 80. From an hour on the seconds
    // are left out, so 3990 reads 1 hour 06.
    const Case cases[] = {
        {"not before half a second", 0.1, 499, none, false, none, ""},
        {"10 % after 10 s", 0.1, 10000, none, true, 90, "Estimated Time Remaining: 1minutes 30sec"},
        {"1 % after 10 s", 0.01, 10000, none, true, 990, "Estimated Time Remaining: 16minutes 30sec"},
        {"below a minute in seconds", 0.5, 10000, none, true, 10, "Estimated Time Remaining: 10sec"},
        {"hours and minutes", 0.001, 4000, none, true, 3990, "Estimated Time Remaining: 1hour 06minutes"},
        {"more than done counts as done", 2.0, 10000, none, true, 0, "Estimated Time Remaining: 0sec"},
        {"at 0.5 % to 10 s", 0.005, 1230, none, true, 240, "Estimated Time Remaining: 4minutes 00sec"},
        {"at 2 % to 5 s", 0.02, 2470, none, true, 120, "Estimated Time Remaining: 2minutes 00sec"},
        {"at 3 % exact", 0.03, 2470, none, true, 80, "Estimated Time Remaining: 1minutes 20sec"},
        {"the same is not shown again", 0.5, 100000, 100, false, 100, ""},
        {"growing by 4 s keeps the old one", 0.5, 104000, 100, false, 100, ""},
        {"growing by 5 s keeps the old one", 0.5, 105000, 100, false, 100, ""},
        {"growing by 6 s shows", 0.5, 106000, 100, true, 106, "Estimated Time Remaining: 1minutes 46sec"},
        {"growing by 1 % of a long one keeps it", 0.5, 1010000, 1000, false, 1000, ""},
        {"growing by more than 1 % shows", 0.5, 1011000, 1000, true, 1011,
         "Estimated Time Remaining: 16minutes 51sec"},
        {"dropping by 1 s shows at once", 0.5, 99000, 100, true, 99,
         "Estimated Time Remaining: 1minutes 39sec"},
    };
    // With a time already shown, a longer one has to exceed it by more than 5 s and by more than 1
    // %. From 100 a growth of 5 is kept back and 6 is shown; from 1000 a growth of 10 is kept
    // back, being just 1 %, and 11 is shown. A shorter time has no such threshold, so 99 replaces
    // 100.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A start other than 0 makes sure that the elapsed time is the difference of the two
        // ticks. It must come back unchanged, as only a fraction of nothing done moves it.
        std::uint32_t start = 5000;
        std::uint32_t shown = c.shownBefore;
        String text;
        EXPECT_EQ(estimateRemainingTime(c.fraction, start + c.elapsedMs, start, shown, text), c.changes);
        EXPECT_EQ(shown, c.shownAfter);
        EXPECT_EQ(text8(text), c.text);
        EXPECT_EQ(start, 5000u);
    }
}

// With a fraction of 0 there is nothing to divide by, so the start moves to the current tick and
// the shown time is left alone.
TEST(RemainingTimeEstimate, NothingDoneRestartsTheEstimate)
{
    std::uint32_t start = 1000;
    std::uint32_t shown = 42;
    String text;
    EXPECT_FALSE(estimateRemainingTime(0.0, 90000, start, shown, text));
    EXPECT_EQ(start, 90000u);
    EXPECT_EQ(shown, 42u);
    // Measured from the new start, 90400 - 90000 is 400 ms, under the half second that an estimate
    // needs.
    EXPECT_FALSE(estimateRemainingTime(0.5, 90400, start, shown, text)) << "0.4 s since the restart";
    // Now 2000 ms have passed at one half, so 2 s are left. That is less than the 42 still held as
    // shown, so it appears at once.
    EXPECT_TRUE(estimateRemainingTime(0.5, 92000, start, shown, text));
    EXPECT_EQ(shown, 2u);
}

TEST_F(ProgressDialogTest, TheBuiltInLayoutHasTheLinesTheBarAndTheAbortButton)
{
    // Without a maker the dialog would have no abort button, and the second half of this test
    // needs one.
    ButtonMakerScope maker(makeTestButton);
    // Any value but 0 would do: it shows that the dialog clears the byte when it is given one.
    std::uint8_t abortByte = 7;
    // The null title makes the dialog fall back to its own, "Progress", which goes to both the
    // window and the title value.
    auto* dialog = new UProgressDialog(nullptr, &abortByte, UProgressDialog::kShowTime);
    EXPECT_EQ(abortByte, 0) << "the caller's byte is cleared";
    EXPECT_EQ(text8(dialog->getTitle()), "Progress");
    EXPECT_EQ(valueText(*dialog, ProgressDialogController::kTitleTag), "Progress");
    EXPECT_EQ(dialog->getStyleFlags(), UProgressDialog::kDefaultWindowStyle);
    EXPECT_FALSE(dialog->hasStyle(UWindow::kCloseButton));
    EXPECT_EQ(dialog->getWidth(), 400);
    EXPECT_EQ(dialog->getHeight(), 140);

    UControl* bar = dialog->getProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isTypeOf("UPlatformProgressBar", true));
    // The bar shares the controller's value object, so a change of the value needs no separate
    // call to the bar.
    EXPECT_EQ(bar->getValueObject(), dialogValue(*dialog, ProgressDialogController::kProgressTag));
    EXPECT_EQ(bar->getMax(), 100);
    EXPECT_EQ(bar->getStyleFlags(), 0x11u);
    // Info line, bar, time line, button.
    EXPECT_EQ(dialog->getSubViews().size(), 4u);

    UControl* button = dialog->getAbortButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text8(button->getTitle()), "Abort");
    EXPECT_EQ(dialog->getDefaultButton(), button);
    // The metrics come from the dialog's own scheme, so the check follows the scheme's margin and
    // button height. The button's right and bottom edges lie one margin inside the 400 by 140
    // dialog.
    const std::int32_t m = dialog->getScheme()->getMetric(UScheme::kMargin);
    const std::int32_t b = dialog->getScheme()->getMetric(UScheme::kButtonHeight);
    EXPECT_EQ(button->getFrame(), Rect(400 - m - 100, 140 - m - b, 400 - m, 140 - m));
    dialog->cancel();
}

TEST_F(ProgressDialogTest, WithoutAButtonMakerOrAnAbortFlagThereIsNoAbortButton)
{
    {
        // The inner block ends this scope, which puts the earlier maker back before the next one
        // is installed.
        ButtonMakerScope maker(nullptr);
        std::uint8_t abortByte = 0;
        auto* dialog = new UProgressDialog(u"Copying", &abortByte, 0);
        EXPECT_EQ(dialog->getAbortButton(), nullptr);
        EXPECT_EQ(dialog->getSubViews().size(), 2u) << "info line and bar; no time line";
        UKeyCode escape = key(UKeyCode::kEscape);
        EXPECT_TRUE(dialog->onKeyDown(escape));
        EXPECT_EQ(abortByte, 1) << "Escape still aborts";
        dialog->cancel();
    }
    // The other half of the condition: a maker is there, but with no byte to set there is nothing
    // for a button to do.
    ButtonMakerScope maker(makeTestButton);
    auto* dialog = new UProgressDialog(u"Copying", nullptr, 0);
    EXPECT_EQ(dialog->getAbortButton(), nullptr);
    dialog->cancel();
}

// The abort button's value and Escape set the caller's byte, only when the
// dialog was given one; the dialog stays open for the operation to close.
TEST_F(ProgressDialogTest, AbortingSetsTheCallersByteAndLeavesTheDialogOpen)
{
    ButtonMakerScope maker(makeTestButton);
    struct Case
    {
        const char* name;
        bool withFlag;
        bool byEscape;
    };
    const Case cases[] = {
        {"abort button", true, false},
        {"Escape", true, true},
        {"abort button without a flag", false, false},
        {"Escape without a flag", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::uint8_t abortByte = 0;
        auto* dialog = new UProgressDialog(u"Work", c.withFlag ? &abortByte : nullptr, 0);
        // The extra reference keeps the dialog alive after cancel, so that its closed flag can
        // still be read.
        dialog->addRef();
        dialog->show();
        // The controller answers from whether a flag was given, so a description can ask it the
        // same question.
        EXPECT_EQ(dialog->getDialogController()->supports("canCancel"), c.withFlag);
        // The button is not clicked: setting its value to 1 as an edit takes the same path, and
        // works in the cases that have no button too.
        if (c.byEscape)
        {
            UKeyCode escape = key(UKeyCode::kEscape);
            EXPECT_TRUE(dialog->onKeyDown(escape));
        }
        else
            dialogValue(*dialog, ProgressDialogController::kAbortTag)->editIntValue(1);
        EXPECT_EQ(abortByte, c.withFlag ? 1 : 0);
        // Without a flag neither route counts as an abort, so the dialog does not remember the
        // attempt.
        EXPECT_EQ(dialog->wasAborted(), c.withFlag);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->getWindowFlags() & UWindow::kClosed);
        dialog->cancel();
        EXPECT_TRUE(dialog->getWindowFlags() & UWindow::kClosed);
        dialog->release();
    }
}

TEST_F(ProgressDialogTest, TheUserCannotCloseItAndEveryKeyIsTaken)
{
    auto* dialog = new UProgressDialog(u"Work", nullptr, 0);
    dialog->addRef();
    dialog->show();
    // close is the user's way and is refused; cancel further down is the owner's way and does
    // close it.
    EXPECT_FALSE(dialog->close());
    EXPECT_FALSE(dialog->getWindowFlags() & UWindow::kClosed);
    UKeyCode enter = key(UKeyCode::kReturn);
    // Reported as handled although there is no button it could press, so the key goes no further.
    EXPECT_TRUE(dialog->onKeyDown(enter));
    dialog->cancel();
    EXPECT_TRUE(dialog->getWindowFlags() & UWindow::kClosed);
    dialog->release();
}

TEST_F(ProgressDialogTest, AnAbortFlagGivenLaterBringsTheAbortButton)
{
    ButtonMakerScope maker(makeTestButton);
    auto* dialog = new UProgressDialog(u"Work", nullptr, 0);
    EXPECT_EQ(dialog->getAbortButton(), nullptr);
    std::uint8_t abortByte = 0;
    // The button is made when the flag arrives, not only in the constructor, and becomes the
    // default button as it would have there.
    dialog->setAbortFlag(&abortByte);
    ASSERT_NE(dialog->getAbortButton(), nullptr);
    EXPECT_EQ(dialog->getDefaultButton(), dialog->getAbortButton());
    // Edits the value through the button itself, which shows that the late button is bound to the
    // abort value.
    dialog->getAbortButton()->getValueObject()->editIntValue(1);
    EXPECT_EQ(abortByte, 1);
    dialog->cancel();
}

TEST_F(ProgressDialogTest, ProgressAndTextsGoToTheControllersValues)
{
    auto* dialog = new UProgressDialog(u"Work", nullptr, UProgressDialog::kShowTime);
    dialog->setProgressMin(10);
    dialog->setProgressMax(50);
    dialog->setProgress(30);
    // The numbers are stored as given, without scaling: 30 in a range of 10 to 50 reads back as
    // 30.
    UValue* progress = dialogValue(*dialog, ProgressDialogController::kProgressTag);
    EXPECT_EQ(progress->getMin(), 10);
    EXPECT_EQ(progress->getMax(), 50);
    EXPECT_EQ(progress->getValue(), 30);
    dialog->setInfo(u"Reading the file");
    EXPECT_EQ(valueText(*dialog, ProgressDialogController::kInfoTag), "Reading the file");
    dialog->setStepText(u"Step 2");
    dialog->setStepMax(4);
    dialog->setStepPosition(2);
    EXPECT_EQ(valueText(*dialog, ProgressDialogController::kStepTag), "Step 2");
    EXPECT_EQ(dialog->getStepPosition(), 2);
    // Changes the style of the existing bar, so the dialog need not be rebuilt.
    dialog->setBarStyle(UProgressDialog::kBusy);
    EXPECT_EQ(dialog->getProgressBar()->getStyleFlags(), 4u);

    // The reporter is a second way to the same dialog: it overwrites the range set above, and 50
    // followed by an advance of 25 gives 75 in the same value object.
    ProgressReporter* reporter = dialog->getProgressReporter();
    reporter->setMin(0);
    reporter->setMax(200);
    reporter->setPosition(50);
    reporter->advance(25);
    EXPECT_EQ(progress->getMax(), 200);
    EXPECT_EQ(progress->getValue(), 75);
    EXPECT_EQ(reporter->getPosition(), 75);
    reporter->setText(u"Writing");
    EXPECT_EQ(valueText(*dialog, ProgressDialogController::kInfoTag), "Writing");
    std::uint8_t abortByte = 0;
    // The dialog keeps the address of this local, so it has to be cancelled before the test
    // returns.
    reporter->setAbortFlag(&abortByte);
    EXPECT_EQ(dialog->getAbortFlag(), &abortByte);
    EXPECT_FALSE(reporter->isAborted());
    UKeyCode escape = key(UKeyCode::kEscape);
    dialog->onKeyDown(escape);
    EXPECT_TRUE(reporter->isAborted());
    dialog->cancel();
}

TEST_F(ProgressDialogTest, TheMultiStepDialogAddsAStepLineAndBar)
{
    // Without a flag and without the time style there is neither an abort button nor a time line,
    // so the four views are the two lines and the two bars.
    auto* dialog = new UMultiStepProgressDialog(nullptr, nullptr, 0);
    EXPECT_EQ(dialog->getHeight(), 210);
    UControl* steps = dialog->getStepBar();
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->getValueObject(), dialogValue(*dialog, ProgressDialogController::kStepProgressTag));
    EXPECT_NE(steps, dialog->getProgressBar());
    // Info line, bar, step line, step bar.
    EXPECT_EQ(dialog->getSubViews().size(), 4u);
    dialog->cancel();
}

// A template named after the dialog's class lays it out; its views named
// "progress" and "abort" become the bar and the button, which stays hidden
// while the dialog cannot be aborted.
TEST_F(ProgressDialogTest, ATemplateNamedAfterTheClassReplacesTheLayout)
{
    // The makers of the template's kinds (the program links them whole).
    registerControlViewMakers();
    // The makers have to be registered before the template is used, or its text and progress bar
    // elements could not be turned into views.
    registerProgressBarViewMaker();
    UIWizard wizard;
    // Kept so that the last line can put it back; the new one is a local of this test.
    UIWizard* before = UIWizard::current();
    UIWizard::setCurrent(&wizard);
    ASSERT_TRUE(wizard.loadDescriptionText(
        "<template name=\"UProgressDialog\" style=\"panelstyle\" size=\"0,0,300,80\">"
        "<text name=\"info\" size=\"10,10,280,18\"/>"
        "<progressbar name=\"progress\" size=\"10,30,280,16\"/>"
        "<text name=\"abort\" size=\"10,50,80,18\"/>"
        "</template>"))
        << wizard.getErrorText().text8();
    for (bool withFlag : {false, true})
    {
        SCOPED_TRACE(withFlag ? "with an abort flag" : "without");
        std::uint8_t abortByte = 0;
        auto* dialog = new UProgressDialog(u"Work", withFlag ? &abortByte : nullptr, UProgressDialog::kBusy);
        // Only the low byte is compared; the other style bits are left out of this check.
        EXPECT_EQ(dialog->getStyleFlags() & 0xFFu, 0xD0u);
        EXPECT_EQ(dialog->getWidth(), 300);
        ASSERT_NE(dialog->getProgressBar(), nullptr);
        EXPECT_TRUE(dialog->getProgressBar()->isTypeOf("UPlatformProgressBar", true));
        EXPECT_EQ(dialog->getProgressBar()->getStyleFlags(), 4u) << "the bar style as it stands";
        ASSERT_NE(dialog->getAbortButton(), nullptr);
        // With a template the button exists in both passes, as the view comes from the
        // description. The flag decides only whether it is visible, unlike the built-in layout,
        // where no button is made.
        EXPECT_EQ(dialog->getAbortButton()->hasFlag(UView::kVisible), withFlag);
        dialog->cancel();
    }
    UIWizard::setCurrent(before);
}

// ---- The progress service ----

namespace
{
// The caller gets the new object's reference and has to release it. The cast relies on the factory
// having made the class registered under this id.
IProgressService* makeService()
{
    FUnknown* made = ClassFactory::instance()->createByClassID(IProgressService::iid);
    return static_cast<IProgressService*>(made);
}
} // namespace

TEST_F(ProgressDialogTest, TheServiceIsMadeByClassIdAndOpensOneDialogAtATime)
{
    IProgressService* service = makeService();
    ASSERT_NE(service, nullptr);
    // The interface has no access to the dialog, so the tests go to the implementing class for it.
    auto* object = static_cast<ProgressService*>(service);
    // 4 is not one of the modes, so the call reports 1 and leaves no dialog behind; the checks
    // below depend on that.
    EXPECT_EQ(service->open(4, nullptr, nullptr), 1);
    EXPECT_EQ(object->getDialog(), nullptr);

    // Nothing open: every operation but open is unexpected.
    EXPECT_EQ(service->setMin(0), E_UNEXPECTED);
    EXPECT_EQ(service->setMax(1), E_UNEXPECTED);
    EXPECT_EQ(service->setPosition(1), E_UNEXPECTED);
    EXPECT_EQ(service->setText(u"a"), E_UNEXPECTED);
    EXPECT_EQ(service->setStepMax(1), E_UNEXPECTED);
    EXPECT_EQ(service->advance(1), E_UNEXPECTED);
    EXPECT_EQ(service->setInfo(u"a"), E_UNEXPECTED);
    EXPECT_EQ(service->show(), E_UNEXPECTED);
    EXPECT_EQ(service->close(), E_UNEXPECTED);

    EXPECT_EQ(service->open(IProgressService::kWithTime, u"Copying", nullptr), 0);
    UProgressDialog* dialog = object->getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getBarStyle(), UProgressDialog::kShowTime);
    // A second open fails and leaves the first dialog in place, as the calls below still reach it.
    EXPECT_EQ(service->open(IProgressService::kWithTime, u"Again", nullptr), E_FAIL);
    // These two calls return 1, not an error code: a dialog is open, but its mode has no use for
    // them.
    EXPECT_EQ(service->setStepMax(5), 1) << "multi-step only";
    EXPECT_EQ(service->setInfo(u"x"), 1) << "multi-step only";
    EXPECT_EQ(service->setMax(40), 0);
    EXPECT_EQ(service->setPosition(10), 0);
    // Adds to the current position: 10 + 5 is the 15 checked below.
    EXPECT_EQ(service->advance(5), 0);
    EXPECT_EQ(service->setText(u"file.txt"), 0);
    EXPECT_EQ(dialogValue(*dialog, ProgressDialogController::kProgressTag)->getValue(), 15);
    EXPECT_EQ(valueText(*dialog, ProgressDialogController::kInfoTag), "file.txt");
    EXPECT_EQ(service->show(), 0);
    EXPECT_TRUE(dialog->isVisible());
    // The service lets go of the dialog when it closes it, so the test needs its own reference to
    // look at the flag afterwards.
    dialog->addRef();
    EXPECT_EQ(service->close(), 0);
    EXPECT_TRUE(dialog->getWindowFlags() & UWindow::kClosed);
    dialog->release();
    EXPECT_EQ(object->getDialog(), nullptr);

    // After a close the same service can open again, here in another mode.
    EXPECT_EQ(service->open(IProgressService::kBusy, nullptr, nullptr), 0);
    EXPECT_EQ(object->getDialog()->getBarStyle(), UProgressDialog::kBusy);
    service->release(); // closes the dialog it holds
}

TEST_F(ProgressDialogTest, InMultiStepModeTheRangeIsTheStepsAndTheTextTheStepName)
{
    IProgressService* service = makeService();
    auto* object = static_cast<ProgressService*>(service);
    ASSERT_EQ(service->open(IProgressService::kMultiStep, u"Installing", nullptr), 0);
    UProgressDialog* dialog = object->getDialog();
    ASSERT_TRUE(dialog->isTypeOf("UMultiStepProgressDialog", true));
    // In this mode setMax, setPosition and setText go to the step line and step bar, while
    // setStepMax and advance drive the main bar within the step. So 3 and 1 end up in the step
    // value, 50 and 20 in the progress value.
    EXPECT_EQ(service->setMax(3), 0);
    EXPECT_EQ(service->setPosition(1), 0);
    EXPECT_EQ(service->setStepMax(50), 0);
    EXPECT_EQ(service->advance(20), 0);
    EXPECT_EQ(service->setText(u"Copying"), 0);
    EXPECT_EQ(service->setInfo(u"Installing the driver"), 0);
    UValue* steps = dialogValue(*dialog, ProgressDialogController::kStepProgressTag);
    UValue* progress = dialogValue(*dialog, ProgressDialogController::kProgressTag);
    EXPECT_EQ(steps->getMax(), 3);
    EXPECT_EQ(steps->getValue(), 1);
    EXPECT_EQ(progress->getMax(), 50);
    EXPECT_EQ(progress->getValue(), 20);
    EXPECT_EQ(valueText(*dialog, ProgressDialogController::kStepTag), "Copying");
    EXPECT_EQ(valueText(*dialog, ProgressDialogController::kInfoTag), "Installing the driver");

    EXPECT_EQ(service->close(), 0);
    // Opens in a mode that is not multi-step, yet setStepMax returns 0 here and not the 1 of a
    // service that never was multi-step.
    EXPECT_EQ(service->open(IProgressService::kWithTime, nullptr, nullptr), 0);
    EXPECT_EQ(service->setStepMax(5), 0) << "the mode stays for the service's life";
    service->release();
}

// The controller keeps one progress window at a time: its own progress
// dialog, or a caller's window made modal while the work goes on. An abort
// ends the progress at the next idle turn.
TEST_F(ProgressDialogTest, TheControllerRunsOneProgressAtATimeAndEndsAnAbortedOne)
{
    // No abort button is needed: Escape sets the abort byte without one.
    ButtonMakerScope maker(nullptr);
    EXPECT_EQ(controller->endProgress(), E_FAIL) << "none open";
    ASSERT_EQ(controller->beginProgress(u"Uploading"), 0);
    EXPECT_EQ(controller->beginProgress(u"Again"), E_FAIL);
    // beginProgress returns only a result code, so the dialog is looked up on the desktop by its
    // type name.
    UWindow* open = desktop().findWindow([](UWindow* window) { return window->isTypeOf("UProgressDialog", true); });
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isVisible());

    // Escape aborts; the next idle turn closes the dialog and frees the slot.
    UKeyCode escape = key(UKeyCode::kEscape);
    // Escape only records the abort. The dialog stays until the idle turn below, where the
    // controller notices it.
    EXPECT_TRUE(open->onKeyDown(escape));
    idle();
    // Searches again and does not use the old pointer, since the dialog may have been deleted when
    // it closed.
    EXPECT_EQ(desktop().findWindow([](UWindow* window) { return window->isTypeOf("UProgressDialog", true); }),
              nullptr);
    EXPECT_EQ(controller->endProgress(), E_FAIL) << "already ended";

    // A window of the caller's controller serves as progress window.
    EXPECT_EQ(controller->beginProgressWindow(nullptr), E_INVALIDARG);
    // The controller alone is not enough: its window is looked up on the desktop, so it is refused
    // while it has no window and also while its window has not been shown.
    RecordingController owner;
    EXPECT_EQ(controller->beginProgressWindow(&owner), E_INVALIDARG) << "a controller of no window";
    auto* window = new UModalDialog(Rect(0, 0, 100, 60), 0, u"Work");
    window->setController(&owner);
    EXPECT_EQ(controller->beginProgressWindow(&owner), E_INVALIDARG) << "not on the desktop before it is shown";
    window->show();
    ASSERT_EQ(controller->beginProgressWindow(&owner), 0);
    EXPECT_TRUE(window->isVisible());
    // beginProgressWindow returns at once, so the window blocks the others without running a loop
    // of its own, and the caller can get on with the work.
    EXPECT_TRUE(window->isModalWithoutLoop());
    EXPECT_EQ(controller->beginProgress(nullptr), E_FAIL) << "one at a time";
    // Ending closes the caller's window too, so afterwards it is looked up by its controller and
    // the window pointer is not used.
    EXPECT_EQ(controller->endProgress(), 0);
    EXPECT_EQ(desktop().findWindowByController(&owner), nullptr) << "closed (and gone: not touched again)";
}
