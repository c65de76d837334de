// The preset controller's values and menu, and the preset hook with the
// same three commands.

#include "editing/commands/upresetcontroller.h"
#include "editing/commands/upresetcontrollerhook.h"

#include "base/cmstring.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/upresetlistvalue.h"
#include "editing/commands/upresetoptionmenu.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/umenuvalue.h"
#include "ui/values/uvalue.h"
#include "viewtesthost.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
class FixedName : public IPresetNameCallback
{
public:
    bool askPresetName(CmObject*, String& out) override
    {
        out.assign16(u"Stored");
        return true;
    }
};

// The user's edit of a value.
void edit(UValue* value, std::int32_t to)
{
    value->setValue(to);
    value->valueEdited();
}

class PresetControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UpdateHandler::instance(true);
        value->setNameCallback(&names);
    }

    FixedName names;
    SharedRef<FPresetList> list{new FPresetList(u"Sounds")};
    SharedRef<CmString> tracked{new CmString("soft")};
    UPresetListValue* value = new UPresetListValue(tracked, list, 0);
};

TEST_F(PresetControllerTest, ValuesAreMadeOnceAndStoreAndRemove)
{
    auto* controller = new UPresetController(value);
    EXPECT_EQ(controller->findValue("preset list"), value);
    UValue* store = controller->findValue("store preset");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(controller->findValue("store preset"), store);
    EXPECT_EQ(controller->findValue("no such value"), nullptr);

    edit(store, 1);
    EXPECT_EQ(list->countPresets(), 1);
    edit(store, 0);
    EXPECT_EQ(list->countPresets(), 1) << "releasing the button stores nothing";

    edit(controller->findValue("remove preset"), 1);
    EXPECT_EQ(list->countPresets(), 0);

    auto* menu = dynamic_cast<UMenuValue*>(controller->findValue("storeremovemenu"));
    ASSERT_NE(menu, nullptr);
    edit(menu, UPresetController::kSaveItem);
    EXPECT_EQ(list->countPresets(), 1);
    edit(menu, UPresetController::kRemoveItem);
    EXPECT_EQ(list->countPresets(), 0);
    controller->release();
}

TEST_F(PresetControllerTest, HookRunsTheCommandsOnItsTarget)
{
    auto* hook = new UPresetControllerHook(value);
    auto* idle = new UPresetControllerHook(nullptr);
    EXPECT_EQ(hook->getCommandCount(), 3);
    EXPECT_STREQ(String(hook->getCommandTitle(UPresetControllerHook::kSavePreset)).text8(), "Save Preset...");
    EXPECT_EQ(hook->getCommandTitle(3), nullptr);

    EXPECT_FALSE(idle->performCommand(UPresetControllerHook::kSavePreset, nullptr, nullptr));
    EXPECT_TRUE(hook->performCommand(UPresetControllerHook::kSavePreset, nullptr, nullptr));
    EXPECT_EQ(list->countPresets(), 1);
    EXPECT_TRUE(hook->performCommand(UPresetControllerHook::kRemovePreset, nullptr, nullptr));
    EXPECT_EQ(list->countPresets(), 0);

    // The value holds what it was given as a hook, and only hooks.
    EXPECT_TRUE(value->addHook(static_cast<IPresetHook*>(idle)));
    EXPECT_FALSE(value->addHook(static_cast<CmObject*>(tracked.get())));
    EXPECT_EQ(value->countHooks(), 1);
    EXPECT_EQ(value->getHook(0), static_cast<IPresetHook*>(idle));
    idle->release();
    hook->release();
    value->release();
}

// A hook on its own value, added to it, keeps neither alive: the value goes
// with its holder's last reference, and the hook, still held elsewhere, then
// does nothing.
TEST_F(PresetControllerTest, HookAddedToItsOwnValueLetsTheValueGo)
{
    auto* hook = new UPresetControllerHook(value);
    ASSERT_TRUE(value->addHook(static_cast<IPresetHook*>(hook)));
    ASSERT_TRUE(value->addHook(static_cast<IPresetHook*>(hook))); // twice: still one back pointer
    EXPECT_TRUE(hook->performCommand(UPresetControllerHook::kSavePreset, nullptr, nullptr));
    EXPECT_EQ(list->countPresets(), 1);

    // A copy is not held by the value, so it holds the value itself: the
    // value goes with the copy.
    auto* copy = static_cast<UPresetControllerHook*>(hook->clone());
    value->release();
    EXPECT_TRUE(copy->performCommand(UPresetControllerHook::kRemovePreset, nullptr, nullptr));
    EXPECT_EQ(list->countPresets(), 0);
    copy->release();

    EXPECT_FALSE(hook->performCommand(UPresetControllerHook::kSavePreset, nullptr, nullptr))
        << "the value is gone";
    EXPECT_EQ(list->countPresets(), 0);
    hook->release();
}

// The "preset control" element of a template, by the words of its style;
// an invisible one leaves its place blank.
TEST_F(PresetControllerTest, ThePresetControlTakesTheWordsOfItsStyle)
{
    // No preset is chosen: "hidefirst" hides that state too.
    const struct
    {
        const char* style;
        std::uint32_t expected;
        bool blank;
    } cases[] = {
        {"", UPresetController::kControlStyle, false},
        {"midiplugstyle", UPresetController::kPlugStyle, false},
        {"invisible", UPresetController::kControlStyle | UOptionMenu::kInvisible, true},
        {"midiplugstyle|hidefirst", UPresetController::kPlugStyle | UOptionMenu::kHideFirst, true},
    };
    auto* controller = new UPresetController(value);
    value = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        ViewTestHost host(120, 40);
        SharedRef<UIWizard> wizard(new UIWizard);
        const std::string text =
            std::string("<template name=\"t\" size=\"0,0,120,40\">"
                        "<control name=\"preset control\" size=\"10,10,100,20\" style=\"") +
            c.style + "\"/></template>";
        ASSERT_TRUE(wizard->loadDescriptionText(text.c_str()));
        UView* top = UIViewBuilder(*wizard).buildTemplate("t", controller);
        ASSERT_NE(top, nullptr);
        host.add(top);
        ASSERT_EQ(top->getSubViews().size(), 1u);
        auto* control = dynamic_cast<UPresetOptionMenu*>(top->getSubViews()[0]);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getStyleFlags() & ~UOptionMenu::kPopDown, c.expected);
        host.runIdle();
        // Blank: as the template's ground beside the control.
        const COLORREF ground = host.pixel(5, 5);
        bool blank = true;
        for (std::int32_t x = 10; x < 110; ++x)
            for (std::int32_t y = 10; y < 30; ++y)
                blank = blank && host.pixel(x, y) == ground;
        EXPECT_EQ(blank, c.blank);
    }
    controller->release();
}
} // namespace
