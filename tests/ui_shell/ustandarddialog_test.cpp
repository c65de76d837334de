/*
 * Runs standard dialogs in a test platform window, where a step set beforehand takes the place of
 * the user inside the modal loop, and checks what each run reports afterwards. The fixture puts
 * the schemes and the test button maker in place first. A step then finds the dialog through the
 * desktop and ends it by a button value, a key, a message or a direct close. The outcome comes
 * back as the result of runModalView or runDialogTemplate, so the step has to be set before either
 * is called.
 */
#include "teststandardbutton.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/uhelpbutton.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <functional>
#include <vector>

namespace
{
// A controller with its own answers to "modal apply" and "hasOwnButtons".
class DialogController : public RecordingController
{
public:
    // With the flag off the name is not looked at and the answer is no. The answers to "modal
    // apply" come from the inherited answers map, which a test fills.
    bool supports(const char* name) override { return ownButtons && std::string(name) == "hasOwnButtons"; }
    bool ownButtons = false;
};

class StandardDialogTest : public WindowTest
{
protected:
    // The base fixture comes up first and goes down last; the schemes and the button maker are
    // added on top of it and taken away in the opposite order.
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        UStandardDialog::setStandardButtonMaker(makeTestStandardButton);
    }
    void TearDown() override
    {
        // The maker is set through a static call and would outlast the fixture, so it is cleared
        // here before the next test.
        UStandardDialog::setStandardButtonMaker(nullptr);
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }

    // The dialog being run, for the step of its modal loop.
    static UStandardDialog* running()
    {
        // The cast is unchecked: the modal dialog found must be a UStandardDialog, and the result
        // is usable just while a run is going on.
        return static_cast<UStandardDialog*>(UDesktop::get()->findWindowByType(UWindow::kModalDialog));
    }
    // Gives null when the dialog has no control with that tag, which the tests use to show that a
    // button is absent.
    static UControl* button(std::int32_t tag) { return UModalDialog::findControlByTag(running(), tag); }
    // Acts as a click by editing the button's value to 1. The control must exist, as nothing here
    // checks for null.
    static void press(UControl* control) { control->getValueObject()->editIntValue(1); }
};

TEST_F(StandardDialogTest, TheOutcomeFollowsTheWayTheDialogEnded)
{
    struct Case
    {
        const char* name;
        bool withCancel;
        // What the controller answers to "modal apply": with 0 the OK press ends the dialog as
        // accepted, with -1 it is refused.
        std::int32_t applyAnswer;
        std::function<void()> end;
        bool expected;
    };
    // Escape is sent as a key with just its virtual key set. It cancels a dialog that has a Cancel
    // button and accepts one that has none.
    const auto escape = []
    {
        UKeyCode key;
        key.virtualKey = UKeyCode::kEscape;
        running()->onKeyDown(key);
    };
    const Case cases[] = {
        {"OK", true, 0, [] { press(button(UStandardDialog::kOkTag)); }, true},
        {"Cancel", true, 0, [] { press(button(UStandardDialog::kCancelTag)); }, false},
        {"Escape", true, 0, escape, false},
        {"Escape without a Cancel button", false, 0, escape, true},
        {"accepted by a message, then cancelled", true, 0,
         []
         {
             // The message accepts the dialog and the cancel follows within the same step; the run
             // is expected to give false, so the later cancel decides.
             FMessage accepted("modal ok");
             running()->receiveMessage(&accepted);
             running()->cancel();
         },
         false},
        {"OK refused by the controller, then Escape", true, -1,
         [escape]
         {
             // The controller answers -1, so this press is refused; the Escape after it then ends
             // the dialog as cancelled.
             press(button(UStandardDialog::kOkTag));
             escape();
         },
         false},
    };
    for (const Case& c : cases)
    {
        // A fresh controller for each case keeps the answer of one case out of the next.
        DialogController dialogController;
        dialogController.answers["modal apply"] = c.applyAnswer;
        TestPlatformWindow::setModalStep(c.end);
        auto* content = new UView(Rect(0, 0, 200, 80));
        EXPECT_EQ(runModalView(content, 0, c.withCancel, u"Title", &dialogController), c.expected) << c.name;
        // No window may be left, or running() could find the dialog of an earlier case.
        EXPECT_EQ(desktop().getWindowCount(), 0) << c.name;
    }
}

TEST_F(StandardDialogTest, ButtonsSitBelowTheContentAndTheDialogKeepsItsFirstSize)
{
    TestPlatformWindow::setModalStep(
        []
        {
            UStandardDialog* dialog = running();
            UControl* ok = button(UStandardDialog::kOkTag);
            UControl* cancel = button(UStandardDialog::kCancelTag);
            ASSERT_NE(ok, nullptr);
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(dialog->getDefaultButton(), ok);
            EXPECT_EQ(ok->getParent()->getFirstSubView(), ok) << "the default button comes first in its row";
            // The button's own corner, turned into window coordinates. The content is 80 high, so
            // a row below it starts at 80 or more, whatever the margin adds.
            Point okCorner;
            ok->frameToWindow(okCorner);
            EXPECT_GE(okCorner.y, 80) << "below the content";

            Point size;
            dialog->getSize(size);
            // A request for 10 by 10 must leave the size as it was read just before.
            dialog->setSize(Point(10, 10));
            Point after;
            dialog->getSize(after);
            EXPECT_EQ(after, size);
            // Closing without a button counts as not accepted here because the dialog has a Cancel
            // button; in the tests whose dialogs have none, the same call gives true.
            dialog->closeNow();
        });
    auto* content = new UView(Rect(0, 0, 200, 80));
    EXPECT_FALSE(runModalView(content, 0, true, nullptr, nullptr));
}

TEST_F(StandardDialogTest, AControllerWithItsOwnButtonsGetsNone)
{
    DialogController dialogController;
    dialogController.ownButtons = true;
    // Shows that the step ran at all: expectations inside a step that is never called would pass
    // unnoticed.
    bool checked = false;
    TestPlatformWindow::setModalStep(
        [&]
        {
            EXPECT_EQ(button(UStandardDialog::kOkTag), nullptr);
            // The one subview is the content; no row of buttons was added beside it.
            EXPECT_EQ(running()->countSubViews(), 1);
            checked = true;
            running()->closeNow();
        });
    auto* content = new UView(Rect(0, 0, 200, 80));
    EXPECT_TRUE(runModalView(content, 0, false, nullptr, &dialogController));
    EXPECT_TRUE(checked);
}

// A template's "buttons" "cancel" gives its dialog a Cancel button, and the
// run of the template tells the dialog's outcome as a dialog around a view
// does: not accepted when cancelled. Without one, nothing cancels it.
TEST_F(StandardDialogTest, ATemplateDialogTellsWhetherItWasCancelled)
{
    // Each run in the loop reads its template from this wizard, so it is released after the last
    // one.
    auto* wizard = new UIWizard;
    ASSERT_TRUE(
        wizard->loadDescriptionText("<templates>"
                                    "<template name=\"Cancellable\" size=\"0,0,200,80\" buttons=\"cancel\"/>"
                                    "<template name=\"OkOnly\" size=\"0,0,200,80\"/>"
                                    "</templates>"));
    const auto escape = []
    {
        UKeyCode key;
        key.virtualKey = UKeyCode::kEscape;
        running()->onKeyDown(key);
    };
    struct Case
    {
        const char* name;
        const char* templateName;
        std::function<void()> end;
        bool cancelButton;
        bool accepted;
    };
    const Case cases[] = {
        {"OK", "Cancellable", [] { press(button(UStandardDialog::kOkTag)); }, true, true},
        {"Cancel", "Cancellable", [] { press(button(UStandardDialog::kCancelTag)); }, true, false},
        {"Escape", "Cancellable", escape, true, false},
        {"Escape without a Cancel button", "OkOnly", escape, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool hadCancelButton = false;
        TestPlatformWindow::setModalStep(
            [&]
            {
                // Read before the dialog is ended, while running() can still find it, and compared
                // after the run.
                hadCancelButton = button(UStandardDialog::kCancelTag) != nullptr;
                c.end();
            });
        EXPECT_EQ(runDialogTemplate(c.templateName, nullptr, 0, nullptr, wizard, nullptr, nullptr),
                  c.accepted);
        EXPECT_EQ(hadCancelButton, c.cancelButton);
        EXPECT_EQ(desktop().getWindowCount(), 0);
    }
    wizard->release();
}

// Keeps no record of the topics. What counts for the test is whether an online help is installed.
class RecordingHelp final : public OnlineHelp
{
public:
    bool showHelp(const char*) override { return true; }
};

// Looks through the dialog's direct subviews, not deeper, and gives the first help button or null.
UHelpButton* helpButtonOf(UWindow* dialog)
{
    for (UView* view : dialog->getSubViews())
        if (view->isTypeOf("UHelpButton", true))
            return static_cast<UHelpButton*>(view);
    return nullptr;
}

// A template's help topic gives its dialog a help button at the bottom
// left while the online help exists; a dialog without margins takes the
// default scheme's "windowTransparency" as its transparent colour.
TEST_F(StandardDialogTest, ATemplateDialogTakesItsHelpTopicAndWithoutMarginsItsTransparentColour)
{
    // Has to be set before the dialogs run. The components are 16 bits wide and the expected
    // colour has 8 for each, red highest: 0, 0xFF00, 0xFF00 becomes 0x00FFFF.
    UScheme::getDefault()->setNamedColor("windowTransparency", RgbColor(0, 0xFF00, 0xFF00));
    auto* wizard = new UIWizard;
    ASSERT_TRUE(wizard->loadDescriptionText("<templates><template name=\"Helped\" size=\"0,0,200,80\" "
                                            "help=\"uploading\"/></templates>"));
    struct Case
    {
        const char* what;
        bool helpInstalled;
        std::uint32_t style;
        bool helpButton;
        std::vector<std::uint32_t> transparent;
    };
    const Case cases[] = {
        {"with online help", true, 0, true, {}},
        {"without online help", false, 0, false, {}},
        {"without margins", true, UWindow::kBackgroundDrag, true, {0x00FFFF}},
    };
    for (const Case& c : cases)
    {
        RecordingHelp help;
        if (c.helpInstalled)
            OnlineHelp::install(&help);
        bool checked = false;
        TestPlatformWindow::setModalStep(
            [&]
            {
                UStandardDialog* dialog = running();
                UHelpButton* helpButton = helpButtonOf(dialog);
                EXPECT_EQ(helpButton != nullptr, c.helpButton) << c.what;
                if (helpButton)
                {
                    EXPECT_STREQ(helpButton->getTopic().text8(), "uploading") << c.what;
                    // The button sits one margin from the left and from the bottom, measured by
                    // the dialog's own scheme. This holds for the case without margins too.
                    const std::int32_t m =
                        dialog->getScheme()->getMetric(UScheme::schemeMetricIndex("margin"));
                    EXPECT_EQ(helpButton->getFrame().left, m) << c.what;
                    EXPECT_EQ(helpButton->getFrame().bottom, dialog->getHeight() - m) << c.what;
                    EXPECT_EQ(helpButton->getAttachment(), UView::kAttachLeft | UView::kAttachBottom) << c.what;
                }
                // Dialogs with margins must have set no transparent colour, hence the empty lists
                // in the table.
                EXPECT_EQ(TestPlatformWindow::of(dialog)->transparentColors, c.transparent) << c.what;
                checked = true;
                dialog->closeNow();
            });
        // This template asks for no Cancel button, so the plain close in the step counts as
        // accepted.
        EXPECT_TRUE(runDialogTemplate("Helped", nullptr, c.style, nullptr, wizard, nullptr, nullptr)) << c.what;
        EXPECT_TRUE(checked) << c.what;
        // The help lives on the stack of this turn of the loop, so it is taken out before it goes;
        // the next case then starts without one.
        OnlineHelp::install(nullptr);
    }
    wizard->release();
}
} // namespace
