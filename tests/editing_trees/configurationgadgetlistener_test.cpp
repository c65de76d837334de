// A popup overlay gadget in a window whose controller is an edit controller
// hears the window's commands through its listener, an edit unit there for
// as long as the gadget is in the window.

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gkeycommand.h"
#include "editing/trees/geditcontroller.h"
#include "editing/trees/uconfigurationgadgetlistener.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/upopupoverlaygadget.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

namespace
{
class EditorRoot : public URootView
{
public:
    EditorRoot(const Rect& frame, GEditController* controller) : URootView(frame), controller(controller) {}
    CmObject* getControllerObject() override { return controller; }

private:
    GEditController* controller;
};

std::int32_t interpret(GEditController& controller, const char* category, const char* name)
{
    SharedRef<GAction> action(new GAction(category, name));
    FMessage message("Interpret");
    message.setObject("Action", action.get(), false);
    return controller.receiveMessage(&message);
}
} // namespace

TEST(ConfigurationGadgetListener, TheNamedCommandOpensTheGadgetWhileItIsInTheWindow)
{
    // The program's command manager reads the names of actions.
    GCommandManager* commands = GCommandManager::instance();
    ASSERT_NE(commands, nullptr);
    ViewTestHost host(10, 10);
    SharedRef<GEditController> controller(new GEditController());
    SharedRef<EditorRoot> window(new EditorRoot(Rect(0, 0, 100, 50), controller.get()));
    window->open();
    auto* gadget =
        new UPopupOverlayGadget(Rect(10, 10, 30, 30), 0, nullptr, nullptr, nullptr, nullptr, "", RgbColor());
    gadget->setString(kCommandCategoryAttribute, "Inline", false);
    gadget->setString(kCommandNameAttribute, "Settings", false);
    window->addView(gadget);
    ASSERT_EQ(controller->countUnits(), 1);
    EXPECT_NE(dynamic_cast<UConfigurationGadgetListener*>(controller->getUnit(0)), nullptr);

    // Shift+F3 is the default key of "Inline"/"Settings".
    UKeyCode settingsKey;
    settingsKey.virtualKey = UKeyCode::kF1 + 2;
    settingsKey.modifiers = UKeyCode::kShift;
    GKeyCommand* bound = commands->findKeyEntry(settingsKey);
    ASSERT_NE(bound, nullptr);
    EXPECT_TRUE(bound->getCategory().equals8("Inline"));
    EXPECT_TRUE(bound->getName().equals8("Settings"));

    EXPECT_NE(interpret(*controller, "Inline", "Help"), 1);
    EXPECT_EQ(gadget->getValue(), 0);
    EXPECT_EQ(interpret(*controller, "Inline", "Settings"), 1);
    EXPECT_EQ(gadget->getValue(), 1);

    window->removeAllViews();
    EXPECT_EQ(controller->countUnits(), 0);
    window->close();
}
