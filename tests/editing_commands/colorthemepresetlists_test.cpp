// The presets of colour themes: stored from the theme editor's preset view
// into the theme's own list, chosen there or from the theme menu, and
// written as the list's file; a picture of the editor window with its
// presets, shown natively ("Color Theme.png", in the working folder).

#include "editing/commands/colorthemepresetlists.h"

#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "editing/commands/upresetlistvalue.h"
#include "editing/commands/upresetview.h"
#include "files/fattributes.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/ucolortheme.h"
#include "ui/description/ucolorthemebitmap.h"
#include "ui/description/ucolorthememanager.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucolorthemepanel.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenuitem.h"
#include "platform/win32.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/values/uintvalue.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const RgbColor kRed(0xFF00, 0, 0);
const RgbColor kBlue(0, 0, 0xFF00);

class NamedPreset : public IPresetNameCallback
{
public:
    explicit NamedPreset(const char16_t* name) : name(name) {}
    bool askPresetName(CmObject*, String& out) override
    {
        out.assign16(name);
        return true;
    }

private:
    const char16_t* name;
};

// The theme's presets kept in a pool of the test's own, a theme of the
// test's own made current.
class ColorThemePresetsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        previous = ColorThemePresets::get();
        ColorThemePresets::install(&lists);
        const std::string name = std::string("Presets") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        UColorThemeManager::instance().setTheme(name.c_str());
        theme = UColorThemeManager::instance().getCurrentTheme();
        theme->findItem("accent", true)->setColor(kRed);
    }
    void TearDown() override
    {
        UColorThemeManager::instance().setTheme(nullptr);
        ColorThemePresets::install(previous);
        WindowTest::TearDown();
    }
    FPresetList& themeList()
    {
        const String name = theme->presetListName();
        return *pool.getPresetList(name.text16(), FPresetList::kOwnFile, nullptr);
    }
    // A preset of the theme with its accent in that colour.
    void addPreset(FPresetList& list, const char16_t* name, const RgbColor& accent)
    {
        const RgbColor kept = theme->findItem("accent", false)->getColor();
        theme->findItem("accent", false)->setColor(accent);
        list.addPreset(UColorThemeManager::instance().storePreset(theme), name, true, -1);
        theme->findItem("accent", false)->setColor(kept);
    }
    RgbColor accent() { return theme->findItem("accent", false)->getColor(); }

    FPresetPool pool;
    ColorThemePresetLists lists{pool};
    ColorThemePresets* previous = nullptr;
    UColorTheme* theme = nullptr;
};

UPresetView* presetViewOf(UView& editor)
{
    for (UView* view : editor.getSubViews())
        if (auto* presets = dynamic_cast<UPresetView*>(view))
            return presets;
    return nullptr;
}

void press(UView& target, std::int32_t tag)
{
    UIntValue button(0, 1);
    button.setTarget(&target, tag, false);
    button.setValue(1);
    target.updateFrom(&button, 1);
}

std::uint32_t tintOf(UColorThemeBitmap& bitmap)
{
    const std::uint8_t* p = static_cast<UDIBitmap*>(bitmap.getDelegate())->getRow(0);
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

std::int32_t menuSelect(std::int64_t tag)
{
    FMessage message("MenuSelect");
    message.setInt("Tag", tag);
    return UColorThemeManager::instance().receiveMessage(&message);
}
} // namespace

// "Store" in the editor keeps the theme's state in the theme's own list
// (written as "<theme>ColorTheme.pxml"); choosing the preset gives the
// theme its colours back and applies them, so themed bitmaps follow.
TEST_F(ColorThemePresetsTest, TheEditorStoresAndRecallsWholeThemeStates)
{
    SharedRef<UDIBitmap> white(new UDIBitmap(Point(1, 1), 32, nullptr));
    std::uint8_t* pixel = white->getRow(0);
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
    SharedRef<UColorThemeBitmap> themed(new UColorThemeBitmap(white, "accent"));
    ViewTestHost host(380, 260);
    auto* editor = host.add(new UColorThemeView(Rect(0, 0, 380, 260), theme));
    UPresetView* presetView = presetViewOf(*editor);
    ASSERT_NE(presetView, nullptr);
    UPresetListValue* value = presetView->getPresetValue();
    NamedPreset name(u"Warm");
    value->setNameCallback(&name);

    press(*presetView, UPresetView::kStore);
    FPresetList& list = themeList();
    ASSERT_EQ(list.countPresets(), 1);
    EXPECT_EQ(std::u16string(list.getPresetName(0)), u"Warm");
    EXPECT_NE(dynamic_cast<FAttributes*>(list.getPresetObject(0)), nullptr);

    theme->findItem("accent", false)->setColor(kBlue);
    UColorThemeManager::instance().applyTheme(theme, nullptr);
    EXPECT_EQ(tintOf(*themed), 0x0000FFu);
    value->setValue(0);
    EXPECT_EQ(accent(), kRed);
    EXPECT_EQ(tintOf(*themed), 0xFF0000u) << "a preset of the current theme is applied";

    TempFolder folder;
    ASSERT_TRUE(pool.savePool(FNPath(ConstString(folder.windows().c_str()), FPath::kFolder)));
    String file = theme->presetListName();
    file.append8(".pxml");
    EXPECT_TRUE(folder.exists(file.text8()));
}

// The theme menu lists the current theme's presets after "Edit Theme...",
// numbered as the preset lists number them (a list's presets before those
// of its sub-lists); a "MenuSelect" of such a number restores the preset.
// A number without a preset and a preset that holds no theme state change
// nothing, and every "MenuSelect" counts as handled.
TEST_F(ColorThemePresetsTest, TheThemeMenuChoosesAPresetByItsNumber)
{
    FPresetList& list = themeList();
    addPreset(*list.addSubList(u"Cold"), u"Ice", kBlue);
    addPreset(list, u"Warm", RgbColor(0xFF00, 0x8000, 0));
    list.addPreset(new CmString("no theme"), u"Stray", true, -1);

    SharedRef<UMenu> menu(UColorThemePanel::createThemeMenu());
    ASSERT_GE(menu->countItems(), 3);
    EXPECT_EQ(menu->getItemAt(0)->getTag(), UColorThemeManager::kEditThemeTag);
    UMenuItem* last = menu->getItemAt(menu->countItems() - 1);
    EXPECT_STREQ(String(last->getTitle()).text8(), "Stray");
    EXPECT_EQ(last->getTag(), 1);

    EXPECT_EQ(menuSelect(2), 1);
    EXPECT_EQ(accent(), kBlue) << "the sub-list's preset comes after the list's own";
    EXPECT_EQ(menuSelect(0), 1);
    EXPECT_EQ(accent(), RgbColor(0xFF00, 0x8000, 0));
    for (std::int64_t nothing : {1, 3, -1})
    {
        EXPECT_EQ(menuSelect(nothing), 1);
        EXPECT_EQ(accent(), RgbColor(0xFF00, 0x8000, 0)) << nothing;
    }
}

// The editor as the user sees it: the items, the add row, and below them
// the preset chooser with "Store" and "Remove", over the Close button.
TEST_F(ColorThemePresetsTest, Picture)
{
    theme->findItem("scheme.buttonface", true)->setColor(RgbColor(0xD400, 0xD000, 0xC800));
    theme->findItem("meter", true)->setColor(RgbColor(0x2000, 0xB000, 0x4000));
    FPresetList& list = themeList();
    addPreset(list, u"Sunset", RgbColor(0xF000, 0x9000, 0x1000));
    addPreset(list, u"Night", kBlue);
    UScheme::createApplicationSchemes();
    PlatformWindowFactory previousFactory = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    auto* panel = new UColorThemePanel;
    auto* editor = dynamic_cast<UColorThemeView*>(panel->getFirstSubView());
    ASSERT_NE(editor, nullptr);
    UPresetView* presetView = presetViewOf(*editor);
    ASSERT_NE(presetView, nullptr);
    presetView->getPresetValue()->setValue(0);
    // The chooser lies below the matrix, inside the editor.
    EXPECT_GE(presetView->getFrame().top, editor->getMatrix()->getFrame().bottom);
    EXPECT_LE(presetView->getFrame().bottom, editor->getFrame().height());

    setenv("QF_SCREENSHOT_DIR", ".", 1);
    panel->show();
    idle();
    panel->invalidateAll();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    unsetenv("QF_SCREENSHOT_DIR");
    panel->closeNow();
    idle();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previousFactory);
    UScheme::releaseApplicationSchemes();
}
