// The preset chooser view and the dialog that organises a list: storing and
// removing through the view's buttons, renaming and deleting on a copy that
// only OK puts into the list. Both are written as the user sees them, in
// native windows ("Preset Chooser.png" and "Organize Presets.png", in the
// working folder).

#include "editing/commands/fpresetlist.h"
#include "editing/commands/uorganizepresetsdialog.h"
#include "editing/commands/upresetlistvalue.h"
#include "editing/commands/upresetoptionmenu.h"
#include "editing/commands/upresetview.h"

#include "base/cmstring.h"
#include "platform/win32.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/upanel.h"
#include "base/sharedref.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uintvalue.h"
#include "viewtesthost.h"
#include "windowtest.h"

#include <string>
#include <vector>

namespace
{
class FixedName : public IPresetNameCallback
{
public:
    bool askPresetName(CmObject*, String& out) override
    {
        out.assign16(u"Bright");
        return true;
    }
};

std::vector<std::string> names(FPresetList& list)
{
    std::vector<std::string> all;
    for (std::int32_t index = 0; index < list.countPresets(); ++index)
        all.push_back(String(list.getPresetName(index)).text8());
    return all;
}

void press(UView& target, std::int32_t tag)
{
    UIntValue button(0, 1);
    button.setTarget(&target, tag, false);
    button.setValue(1);
    target.updateFrom(&button, 1);
}

TEST(PresetViewTest, StoresAndRemovesThroughItsButtons)
{
    ViewTestHost host(300, 200);
    SharedRef<FPresetList> list(new FPresetList(u"Sounds"));
    list->addPreset(new CmString("soft"), u"Soft", true, -1);
    SharedRef<CmString> tracked(new CmString("soft"));
    auto* value = new UPresetListValue(tracked, list, 0);
    FixedName callback;
    value->setNameCallback(&callback);
    auto* view = host.add(new UPresetView(Point(10, 10), value, false));
    value->release();
    EXPECT_EQ(value->getValue(), 0);

    tracked->setText8("bright");
    press(*view, UPresetView::kStore);
    EXPECT_EQ(names(*list), (std::vector<std::string>{"Soft", "Bright"}));
    EXPECT_EQ(value->getValue(), 1);
    press(*view, UPresetView::kRemove);
    EXPECT_EQ(names(*list), (std::vector<std::string>{"Soft"}));
    EXPECT_EQ(value->getValue(), -1);
}

class OrganizePresetsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        list->addPreset(new CmString("a"), u"Alpha", true, -1);
        list->addPreset(new CmString("b"), u"Beta", true, -1);
        list->addPreset(new CmString("f"), u"Factory", false, -1);
    }
    void TearDown() override
    {
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
    SharedRef<FPresetList> list{new FPresetList(u"Sounds")};
};

TEST_F(OrganizePresetsTest, EditsStayOnTheCopyUntilOk)
{
    {
        auto* dialog = new UOrganizePresetsDialog(list);
        dialog->selectRow(0);
        EXPECT_TRUE(dialog->renameSelected(u"First"));
        dialog->selectRow(1);
        EXPECT_TRUE(dialog->deleteSelected());
        dialog->selectRow(1);
        EXPECT_FALSE(dialog->deleteSelected()) << "a factory preset stays";
        EXPECT_EQ(names(*dialog->getCopy()), (std::vector<std::string>{"First", "Factory"}));
        EXPECT_EQ(names(*list), (std::vector<std::string>{"Alpha", "Beta", "Factory"})) << "cancelled";
        dialog->release();
    }
    auto* dialog = new UOrganizePresetsDialog(list);
    dialog->selectRow(1);
    EXPECT_TRUE(dialog->deleteSelected());
    dialog->takeOver();
    dialog->release();
    EXPECT_EQ(names(*list), (std::vector<std::string>{"Alpha", "Factory"}));
}
// Shows the window natively, paints it into the screenshot folder and
// closes it.
void picture(UWindow* window, WindowTest& test)
{
    setenv("QF_SCREENSHOT_DIR", ".", 1);
    window->show();
    window->invalidateAll();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    unsetenv("QF_SCREENSHOT_DIR");
    window->closeNow();
    (void)test;
}

TEST_F(OrganizePresetsTest, Pictures)
{
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    SharedRef<CmString> tracked(new CmString("a"));
    auto* value = new UPresetListValue(tracked, list, 0);
    auto* panel = new UPanel(Rect(100, 100, 240, 240), 0, u"Preset Chooser");
    panel->addView(new UPresetView(Point(10, 10), value, false));
    value->release();
    picture(panel, *this);
    idle();
    auto* dialog = new UOrganizePresetsDialog(list);
    dialog->selectRow(1);
    picture(dialog, *this);
    idle();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
}
} // namespace
