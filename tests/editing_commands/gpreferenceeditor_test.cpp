// The "Preferences" dialog: its page list, the page view of the chosen
// page, Apply, Defaults and OK, and the page shown last. Two tests write
// the dialog as the user sees it ("Preferences.png" and
// "store_column/Preferences.png", beside the test program in the build
// folder) and check what it shows.

#include "editing/commands/gpreferenceeditor.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/gpreferenceentry.h"
#include "editing/commands/gpreferencestorecolumn.h"
#include "editing/commands/upresetlistvalue.h"
#include "files/standardfolders.h"
#include "tests/platform/tempfolder.h"

#include "base/cmobjectfilter.h"
#include "base/sharedref.h"
#include "platform/win32.h"
#include "tests/platform/pngpixel.h"
#include "tests/ui_values/pictureplaces.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/utextdisplay.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::int32_t programDelay = 200;

COLORREF schemeColor(std::int32_t entry)
{
    return UScheme::getCurrent()->getColor(entry).toColorRef();
}

UListBox* pageList(GPreferenceEditor& editor)
{
    CmClassNameFilter lists("UListBox");
    return static_cast<UListBox*>(editor.findSubView(lists, true));
}

// The page title above the page view: the dialog's first text display.
UView* titleOf(GPreferenceEditor& editor)
{
    CmClassNameFilter displays("UTextDisplay");
    return editor.findSubView(displays, true);
}

// The row of the page list in the window.
Rect rowOf(GPreferenceEditor& editor, std::int32_t row)
{
    return listRowInWindow(*pageList(editor), row);
}

// The leftmost column of the area with a dark pixel; -1 without one.
std::int32_t firstInkColumn(const PngPicture& picture, const Rect& area)
{
    for (std::int32_t x = area.left; x < area.right; ++x)
        if (picture.count(Rect(x, area.top, x + 1, area.bottom), isDark) > 0)
            return x;
    return -1;
}

class GPreferenceEditorTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        manager = new GPreferenceManager;
        const char16_t* general[] = {u"General", nullptr};
        const char16_t* editing[] = {u"Editing", nullptr};
        const char16_t* controls[] = {u"Editing", u"Controls", nullptr};
        tips = new GPreferenceValue(GPreferenceValue::kCheckBox, u"Show Tips");
        manager->addPreference(tips, general, "a");
        auto* delayValue = new UIntValue(0, 500);
        delay = new GPreferenceValue(
            GPreferenceValue::kValueBox, u"Drag Delay",
            [](UValue* value, std::int32_t apply) {
                if (apply)
                    programDelay = value->getValue();
                else
                    value->setValue(programDelay);
            },
            1004, delayValue);
        delayValue->release();
        manager->addPreference(delay, editing, "edit");
        const char16_t* modes[] = {u"Circular", u"Relative Circular", u"Linear", nullptr};
        auto* modeValue = new UStringListValue(modes);
        manager->addPreference(new GPreferenceValue(GPreferenceValue::kOptionMenu, u"Knob Mode", modeValue),
                               controls, "z");
        modeValue->release();
    }
    void TearDown() override
    {
        manager->release();
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }

    void press(GPreferenceEditor& editor, std::int32_t tag)
    {
        UIntValue button(0, 1);
        button.setTarget(&editor, tag, false);
        button.setValue(1);
        editor.updateFrom(&button, 1);
    }

    GPreferenceManager* manager = nullptr;
    GPreferenceValue* tips = nullptr;
    GPreferenceValue* delay = nullptr;
};

TEST_F(GPreferenceEditorTest, PagesAreListedDepthFirstAndShownWithTheirTitle)
{
    const std::vector<GPreferenceEntry*> pages = GPreferenceEditor::collectPages(manager->getRoot());
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(std::string(GPreferenceEditor::pathText(manager->getRoot(), pages[2]).text8()), "Editing-Controls");

    auto* editor = new GPreferenceEditor(manager, 2);
    EXPECT_EQ(editor->getShownPage(), 2);
    EXPECT_EQ(std::string(editor->getPageTitle().text8()), "Controls");
    ASSERT_NE(editor->getPageView(), nullptr);
    UView* first = editor->getPageView();
    editor->showPage(0);
    EXPECT_NE(editor->getPageView(), first);
    editor->showPage(2);
    EXPECT_EQ(editor->getPageView(), first) << "a page view is built once per opening";
    editor->release();
}

TEST_F(GPreferenceEditorTest, ApplyDefaultsAndCancelReachTheProgramOnlyWhenMeant)
{
    {
        auto* editor = new GPreferenceEditor(manager, 1);
        ASSERT_NE(delay->getEditValue(), nullptr);
        delay->getEditValue()->setValue(350);
        EXPECT_EQ(programDelay, 200) << "an edit stays in the dialog";
        press(*editor, GPreferenceEditor::kApply);
        EXPECT_EQ(programDelay, 350);

        delay->getEditValue()->setValue(10);
        press(*editor, GPreferenceEditor::kDefaults);
        EXPECT_EQ(delay->getEditValue()->getValue(), delay->getDefaultValue()->getValue());
        editor->release();
    }
    EXPECT_EQ(programDelay, 350) << "closing without OK drops the reset";
    EXPECT_EQ(delay->getEditValue(), nullptr);

    // The page shown last opens again.
    auto* again = new GPreferenceEditor(manager, -1);
    EXPECT_EQ(again->getShownPage(), 1);
    again->release();
    programDelay = 200;
}

// Nothing of the dialog overlaps or is cut off, with the presets' row and
// without, as built and made as small as it goes: the views of the dialog
// lie apart and inside it, and the views of each of their rows inside that
// row.
TEST_F(GPreferenceEditorTest, ItsViewsLieApartAndInsideTheDialog)
{
    HomeEnvironment environment;
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    struct Case
    {
        const char* what;
        bool presets;
        bool smallest;
    };
    const Case cases[] = {
        {"without presets", false, false},
        {"without presets, smallest", false, true},
        {"with presets", true, false},
        {"with presets, smallest", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        manager->setPresetsEnabled(c.presets);
        auto* editor = new GPreferenceEditor(manager, 1);
        if (c.smallest)
            editor->setSize(Point(1, 1));
        const Rect dialog(0, 0, editor->getWidth(), editor->getHeight());
        const std::vector<UView*>& views = editor->getSubViews();
        std::int32_t buttons = 0;
        for (std::size_t i = 0; i < views.size(); ++i)
        {
            const Rect frame = views[i]->getFrame();
            const std::string name = views[i]->className();
            EXPECT_TRUE(frame.left >= 0 && frame.top >= 0 && frame.right <= dialog.right &&
                        frame.bottom <= dialog.bottom)
                << name << " reaches out of the dialog";
            for (std::size_t j = 0; j < i; ++j)
            {
                Rect common = frame;
                EXPECT_FALSE(common.bound(views[j]->getFrame()))
                    << name << " overlaps " << views[j]->className();
            }
            for (UView* inner : views[i]->getSubViews())
            {
                const Rect part = inner->getFrame();
                EXPECT_TRUE(part.left >= 0 && part.top >= 0 && part.right <= frame.width() &&
                            part.bottom <= frame.height())
                    << inner->className() << " is cut off by its " << name;
            }
            buttons += dynamic_cast<UControl*>(views[i]) ? 1 : 0;
        }
        EXPECT_EQ(buttons, 2) << "Apply and Defaults";
        editor->release();
    }
    tearDownStandardFolders();
}

// The dialog as the user sees it, in a native window with the platform's
// push buttons, written as "Preferences.png": the pages listed one a row,
// the shown one selected, its title and its preference beside them.
TEST_F(GPreferenceEditorTest, DialogPicture)
{
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    auto* editor = new GPreferenceEditor(manager, 1);
    setenv("QF_SCREENSHOT_DIR", ".", 1);
    editor->show();
    idle();
    editor->invalidateAll();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    unsetenv("QF_SCREENSHOT_DIR");
    {
        SCOPED_TRACE("Preferences.png");
        PngPicture picture("Preferences.png");
        ASSERT_TRUE(picture.loaded());
        EXPECT_EQ(picture.width(), editor->getFrame().width());
        // The pages, General, Editing and Controls below Editing, one a row;
        // the shown page's row in the selection colour with light text.
        const Rect list = inWindow(*pageList(*editor));
        const COLORREF selection = schemeColor(UScheme::kSelect);
        const Rect general = rowOf(*editor, 0);
        const Rect editing = rowOf(*editor, 1);
        const Rect controls = rowOf(*editor, 2);
        EXPECT_GT(picture.countColour(editing, selection), editing.width() * editing.height() * 3 / 4);
        EXPECT_GT(picture.count(editing, isLight), 10) << "the name of the shown page";
        for (const Rect& row : {general, controls})
        {
            EXPECT_EQ(picture.countColour(row, selection), 0);
            EXPECT_GT(picture.count(row, isDark), 10) << "a page's name";
        }
        EXPECT_GT(firstInkColumn(picture, controls), firstInkColumn(picture, general) + 4)
            << "a page below another is indented";
        const Rect empty(list.left, controls.bottom, list.right, list.bottom);
        EXPECT_EQ(picture.count(empty, isDark), 0) << "no fourth page";
        // The title above the page names the shown page; the page view shows
        // its preference.
        EXPECT_GT(picture.count(inWindow(*titleOf(*editor)), isDark), 20);
        EXPECT_GT(picture.count(inWindow(*editor->getPageView()), isDark), 20);
    }
    // The shown window held itself; closing lets it go.
    editor->closeNow();
    idle();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
}
} // namespace

namespace
{
class FixedName : public IPresetNameCallback
{
public:
    bool askPresetName(CmObject*, String& out) override
    {
        out.assign16(u"Quiet");
        return true;
    }
};

// With presets enabled the dialog stores the manager's preferences as a
// preset file and restores them, touching what they hold.
TEST_F(GPreferenceEditorTest, PresetsStoreAndRestoreThePreferences)
{
    HomeEnvironment environment;
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    manager->setPresetsEnabled(true);
    // Presets hold the preferences that have a defaults key.
    delay->setDefaultsKey("EditorTest", "Drag Delay");
    programDelay = 120;
    {
        auto* editor = new GPreferenceEditor(manager, 1);
        UPresetListValue* presets = editor->getPresetValue();
        ASSERT_NE(presets, nullptr);
        FixedName name;
        presets->setNameCallback(&name);
        ASSERT_TRUE(presets->storePreset(nullptr));
        EXPECT_EQ(presets->getList()->countPresets(), 1);
        editor->release();
    }
    programDelay = 300;
    auto* editor = new GPreferenceEditor(manager, 0);
    manager->getRoot()->forEachPreference([](GPreference* preference) { preference->setTouched(false); });
    editor->getPresetValue()->setValue(0);
    EXPECT_TRUE(delay->isTouched()) << "the restored preference is touched";
    editor->applyTouched();
    EXPECT_EQ(programDelay, 120);
    editor->release();
    programDelay = 200;
    tearDownStandardFolders();
}
} // namespace

namespace
{
// "Store marked preferences only" shows the "Store" column: marks go to the
// clicked page and the pages below it, or with a modifier to every page,
// and only while it shows does the manager store marked pages alone. The
// dialog with the column is written as "store_column/Preferences.png", with
// the marks on the rows of the marked pages.
TEST_F(GPreferenceEditorTest, StoreColumnMarksPagesWhileShown)
{
    HomeEnvironment environment;
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    manager->setPresetsEnabled(true);
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    auto* editor = new GPreferenceEditor(manager, 1);
    UValue* storeMarked = editor->getStoreMarkedValue();
    ASSERT_NE(storeMarked, nullptr);
    // As the user meets it: the shown dialog (at the size it remembers).
    std::filesystem::create_directories("store_column");
    setenv("QF_SCREENSHOT_DIR", "store_column", 1);
    editor->show();
    idle();
    const std::int32_t width = editor->getFrame().width();

    storeMarked->setValue(1);
    editor->updateFrom(storeMarked, 1);
    GPreferenceStoreColumn* column = editor->getStoreColumn();
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(manager->isStoreMarkedOnly());
    EXPECT_EQ(editor->getFrame().width(), width + GPreferenceStoreColumn::kWidth);

    // Pages: General, Editing, Editing-Controls.
    const std::vector<GPreferenceEntry*> pages = GPreferenceEditor::collectPages(manager->getRoot());
    ASSERT_EQ(pages.size(), 3u);
    auto marks = [&] {
        std::string out;
        for (GPreferenceEntry* page : pages)
            out += (page->getFlags() & GPreferenceEntry::kMarked) ? 'x' : '-';
        return out;
    };
    column->toggle(1, false);
    EXPECT_EQ(marks(), "-xx");
    column->toggle(2, false);
    EXPECT_EQ(marks(), "-x-");
    column->toggle(0, true);
    EXPECT_EQ(marks(), "xxx");
    column->toggle(2, false);

    editor->invalidateAll();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    unsetenv("QF_SCREENSHOT_DIR");
    {
        SCOPED_TRACE("store_column/Preferences.png");
        PngPicture picture("store_column/Preferences.png");
        ASSERT_TRUE(picture.loaded());
        // The column lies right of the page names, and each marked page shows
        // its check mark on its own row: General and Editing, not Controls.
        const Rect area = inWindow(*column);
        const Rect list = inWindow(*pageList(*editor));
        EXPECT_GE(area.left, list.right);
        const COLORREF mark = UColor::standard(10).toColorRef();
        for (const auto& [row, marked] : {std::pair{0, true}, std::pair{1, true}, std::pair{2, false}})
        {
            SCOPED_TRACE(row);
            const Rect band = rowOf(*editor, row);
            const Rect cell(area.left, band.top, area.right, band.bottom);
            EXPECT_EQ(picture.countColour(cell, mark) > 10, marked);
        }
        EXPECT_EQ(picture.countColour(Rect(area.left, rowOf(*editor, 3).top, area.right, area.bottom), mark),
                  0);
    }

    storeMarked->setValue(0);
    editor->updateFrom(storeMarked, 1);
    EXPECT_EQ(editor->getStoreColumn(), nullptr);
    EXPECT_FALSE(manager->isStoreMarkedOnly());
    EXPECT_EQ(editor->getFrame().width(), width);
    editor->closeNow();
    idle();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    tearDownStandardFolders();
}
} // namespace
