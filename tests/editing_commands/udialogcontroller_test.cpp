#include "editing/commands/udialogcontroller.h"

#include "editing/commands/gaction.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandeditcontroller.h"
#include "editing/commands/gcommandmanager.h"
#include "base/fmessage.h"
#include "teststandardbutton.h"
#include "ui/controls/ucontrol.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ustandarddialog.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr const char* kTemplates = R"(<templates>
  <template name="Named" title="Named Title" size="0,0,200,80" buttons="cancel">
    <button name="apply" title="Apply" size="10,10,80,30"/>
  </template>
  <template name="Untitled" size="0,0,200,80"/>
</templates>)";

// A dialog controller with one value, "apply" (tag 7), and a default tag
// chosen by the test.
class ApplyController : public UDialogController
{
public:
    ApplyController(const char* name, UIWizard* wizard, std::int32_t defaultTag)
        : UDialogController(name, 0, wizard), defaultTag(defaultTag)
    {
        addValue(this, 7, "apply");
    }
    std::int32_t getDefaultTag() const override { return defaultTag; }
    std::int32_t defaultTag;
};

class DialogControllerTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        UStandardDialog::setStandardButtonMaker(makeTestStandardButton);
        wizard = new UIWizard;
        ASSERT_TRUE(wizard->loadDescriptionText(kTemplates));
    }
    void TearDown() override
    {
        TestPlatformWindow::setModalStep(nullptr);
        wizard->release();
        UStandardDialog::setStandardButtonMaker(nullptr);
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
    UIWizard* wizard = nullptr;
};

// The title comes from the caller, else the template, else the template's
// name; while the dialog runs the controller knows it, and cancel ends it
// as cancelled. A controller without a template opens nothing.
TEST_F(DialogControllerTest, OpensItsTemplateKnowsTheRunningDialogAndCancelsIt)
{
    struct Case
    {
        const char* templateName;
        const char16_t* title;
        const char* shown;
        // Cancelled counts only where the template asks for a Cancel button.
        bool accepted;
    };
    const Case cases[] = {
        {"Named", u"Given", "Given", false},
        {"Named", nullptr, "Named Title", false},
        {"Untitled", nullptr, "Untitled", true},
    };
    for (const Case& c : cases)
    {
        auto* controller = new ApplyController(c.templateName, wizard, 1);
        std::string title;
        bool known = false;
        TestPlatformWindow::setModalStep(
            [&]
            {
                UWindow* dialog = controller->getDialog();
                known = dialog != nullptr && dialog == desktop().findWindowByType(UWindow::kModalDialog);
                if (dialog)
                    title = dialog->getTitle().text8();
                controller->cancel();
            });
        EXPECT_EQ(controller->openDialog(0, c.title, nullptr), c.accepted) << c.templateName;
        EXPECT_TRUE(known) << c.templateName;
        EXPECT_EQ(title, c.shown) << c.templateName;
        EXPECT_EQ(controller->getDialog(), nullptr) << c.templateName;
        controller->release();
    }

    bool ran = false;
    TestPlatformWindow::setModalStep([&] { ran = true; });
    auto* nameless = new ApplyController("", wizard, 1);
    EXPECT_FALSE(nameless->openDialog(0, nullptr, nullptr));
    auto* missing = new ApplyController("Missing", wizard, 1);
    EXPECT_FALSE(missing->openDialog(0, nullptr, nullptr));
    EXPECT_FALSE(ran);
    nameless->release();
    missing->release();
}

// The control with the default tag becomes the default button; the tag of
// the standard OK button (1) keeps OK.
TEST_F(DialogControllerTest, TheDefaultTagChoosesTheDefaultButton)
{
    for (const std::int32_t tag : {1, 7})
    {
        auto* controller = new ApplyController("Named", wizard, tag);
        std::int32_t defaultTag = 0;
        TestPlatformWindow::setModalStep(
            [&]
            {
                auto* dialog = static_cast<UModalDialog*>(controller->getDialog());
                if (dialog && dialog->getDefaultButton())
                    defaultTag = dialog->getDefaultButton()->getTag();
                controller->cancel();
            });
        static_cast<void>(controller->openDialog(0, nullptr, nullptr));
        EXPECT_EQ(defaultTag, tag);
        controller->release();
    }
}

// The key command editor runs through its dialog controller: it opens on
// the command fired last, the command that opens it closes it again (the
// editor has no Cancel: its changes are made at once), and the command
// focused when it closes is where the next one opens.
TEST_F(DialogControllerTest, TheKeyCommandEditorClosesOnItsOwnCommand)
{
    GCommandManager* manager = GCommandManager::instance();
    GCommand* print = manager->getCommand("Dialog File", "Print", nullptr);
    GCommand* close = manager->getCommand("Dialog File", "Close", nullptr);
    GCommand::lastFired().assign(*print);
    bool open = false;
    GCommand* first = nullptr;
    std::int32_t answer = 0;
    TestPlatformWindow::setModalStep(
        [&]
        {
            UWindow* dialog = desktop().findWindowByType(UWindow::kModalDialog);
            open = dialog != nullptr && dialog->getTitle().equals8("Key Commands");
            auto* editor = dialog ? dynamic_cast<GCommandEditController*>(dialog->getControllerObject()) : nullptr;
            if (!editor)
                return;
            first = editor->getFocusedCommand();
            editor->focusCommand(close);
            GAction action("File", "Key Commands");
            FMessage interpret("Interpret");
            interpret.setObject("Action", &action, false);
            answer = editor->handleMessage(&interpret);
        });
    EXPECT_TRUE(GCommandEditController::runEditor(manager));
    EXPECT_TRUE(open);
    EXPECT_EQ(first, print);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(desktop().findWindowByType(UWindow::kModalDialog), nullptr);
    EXPECT_TRUE(GCommand::lastFired().getName().equals8("Close"));
    manager->removeCategory("Dialog File");
}
} // namespace
