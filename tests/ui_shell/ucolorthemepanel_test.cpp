// The colour theme editor: its rows, the actions on its cells and how the
// theme follows a colour choice; a picture of the editor.

#include "base/sharedref.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/ucolortheme.h"
#include "ui/description/ucolorthemebitmap.h"
#include "ui/description/ucolorthememanager.h"
#include "ui/graphics/ucolorselector.h"
#include "ui/graphics/udibitmap.h"
#include "ui/shell/ucolorthemepanel.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenuitem.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Answers the editor's name prompts from a list, recording what was asked.
struct Prompts
{
    // Consumed from the front, one entry for each prompt, so a test lists its answers in the order
    // of its clicks.
    static std::vector<std::string> answers; // "" confirms empty, "-" cancels
    static std::vector<std::string> asked;
    // Stands in for the real name dialog once SetUp installs it. It notes title, default text and
    // whether suggestions were offered as one string such as "Rename Item|face", then takes the
    // next answer. On a cancel it returns false and leaves the text as it was.
    static bool answer(const char16_t* title, const char16_t* defaultText, UValue* suggestions, String& text)
    {
        String t(title), d(defaultText);
        // 65001 is the UTF-8 code page; the conversion has to come before text8() is read below.
        t.toMultiByte(65001);
        d.toMultiByte(65001);
        asked.push_back(std::string(t.text8()) + "|" + d.text8() + (suggestions ? "|suggestions" : ""));
        // With no answers left the prompt counts as cancelled, so an unplanned prompt changes
        // nothing and front() is not called on an empty vector.
        const std::string next = answers.empty() ? "-" : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        if (next == "-")
            return false;
        text.assign8(next.c_str());
        return true;
    }
};
std::vector<std::string> Prompts::answers;
std::vector<std::string> Prompts::asked;

// Gives each test a current theme named after the test and scripted name prompts. Theme manager
// and prompt hook are shared by the whole process, so TearDown puts both back.
class ColorThemeEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A theme of each test's own, with no state stored before.
        const std::string name = std::string("Editor") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        UColorThemeManager::instance().setTheme(name.c_str());
        theme = UColorThemeManager::instance().getCurrentTheme();
        UColorThemeMatrixDef::setNamePrompt(Prompts::answer);
        // The lists are static and would otherwise carry entries over from the test before.
        Prompts::answers.clear();
        Prompts::asked.clear();
    }
    void TearDown() override
    {
        UColorThemeMatrixDef::setNamePrompt(nullptr);
        UColorThemeManager::instance().setTheme(nullptr);
    }
    // The cast is unchecked: it relies on the view having built its matrix on a
    // UColorThemeMatrixDef.
    UColorThemeMatrixDef& definitionOf(UColorThemeView& view)
    {
        return *static_cast<UColorThemeMatrixDef*>(view.getMatrix()->getMatrixDef());
    }

    UColorTheme* theme = nullptr;
};
} // namespace

// Clicks go straight to the matrix definition as column, then row. Column 1 holds the names, and
// the row after the last item is the add row, so its index grows with the theme.
TEST_F(ColorThemeEditor, NamesAreAddedRenamedAndRemovedByTheirRows)
{
    ViewTestHost host(300, 200);
    auto* view = host.add(new UColorThemeView(Rect(0, 0, 300, 200), theme));
    UMatrixView* matrix = view->getMatrix();
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->getRowCount(), 1) << "a theme without items shows the add row";
    UColorThemeMatrixDef& definition = definitionOf(*view);

    // Row 0 adds the first item. Row 1 is then the add row: it is cancelled once and adds "accent"
    // the second time. Row 2 meets a name that is already there. That leaves two items and three
    // rows.
    Prompts::answers = {"scheme.buttonface", "-", "accent", "scheme.buttonface"};
    definition.cellClicked(Rect(), 1, 0, false);
    definition.cellClicked(Rect(), 1, 1, false); // cancelled
    definition.cellClicked(Rect(), 1, 1, false);
    definition.cellClicked(Rect(), 1, 2, false); // an existing name adds nothing
    EXPECT_EQ(theme->countItems(), 2);
    EXPECT_EQ(matrix->getRowCount(), 3);
    // The empty middle part means that adding starts without a default text, but with suggestions.
    EXPECT_EQ(Prompts::asked.front(), "Add Item||suggestions");

    Prompts::answers = {"face", ""};
    definition.cellClicked(Rect(), 1, 0, false);
    // No "|suggestions" at the end: renaming offers the old name as default and passes no
    // suggestions.
    EXPECT_EQ(Prompts::asked.back(), "Rename Item|scheme.buttonface");
    EXPECT_STREQ(theme->itemAt(0)->id.text8(), "face");
    definition.cellClicked(Rect(), 1, 1, false); // renamed to nothing: removed
    EXPECT_EQ(theme->countItems(), 1);
    EXPECT_EQ(matrix->getRowCount(), 2);
    // The swatch column of the add row and other cells do nothing.
    Prompts::asked.clear();
    // One item is left, so row 1 is the add row here and has no colour to edit.
    definition.cellClicked(Rect(), 0, 1, false);
    definition.cellClicked(Rect(), 2, 0, false);
    EXPECT_TRUE(Prompts::asked.empty());
}

TEST_F(ColorThemeEditor, EachNewColourReappliesTheThemeOnce)
{
    SharedRef<UDIBitmap> white(new UDIBitmap(Point(1, 1), 32, nullptr));
    std::uint8_t* pixel = white->getRow(0);
    // A white pixel takes on the theme colour unaltered, so the tinted pixel can be compared with
    // the chosen colour directly.
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
    SharedRef<UColorThemeBitmap> themed(new UColorThemeBitmap(white, "accent"));
    ViewTestHost host(300, 200);
    auto* view = host.add(new UColorThemeView(Rect(0, 0, 300, 200), theme));
    UColorThemeMatrixDef& definition = definitionOf(*view);
    // The test added no item itself: creating the themed bitmap for "accent" put it into the
    // current theme, which gives one item row and the add row.
    ASSERT_EQ(definition.rowCount(), 2);

    // Counts the retints of the themed bitmap while the selector runs.
    static std::vector<std::uint32_t> seen;
    // Static, like the vector above, so that the lambdas below can use both without capturing
    // them.
    static UColorThemeBitmap* watched = nullptr;
    seen.clear();
    watched = themed.get();
    // The runner takes the place of the selector's own dialog, so the colour choices are made in
    // code while the click is still being handled.
    UColorSelector::OwnDialogRunner previous = UColorSelector::setOwnDialogRunner(
        [](UColorSelector& selector)
        {
            auto record = []
            {
                // The delegate is fetched anew for each reading, so the pixel comes from the
                // bitmap in use at that moment.
                const std::uint8_t* p = static_cast<UDIBitmap*>(watched->getDelegate())->getRow(0);
                // The bytes lie in the order blue, green, red; they are put together as 0xRRGGBB.
                seen.push_back((std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0]);
            };
            selector.setColor(UColor(0xFF00, 0x8000, 0x0000));
            record();
            selector.setColor(UColor(0xFF00, 0x8000, 0x0000)); // the same again: nothing
            selector.setColor(UColor(0x0000, 0x0000, 0xFF00));
            record();
            return true;
        });
    definition.cellClicked(Rect(), 0, 0, false);
    UColorSelector::setOwnDialogRunner(previous);
    // Colours have 16 bits a channel and the bitmap keeps the high byte: 0xFF00, 0x8000, 0 reads
    // back as 0xFF8000.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0xFF8000, 0x0000FF}));
    EXPECT_EQ(definition.getEditedItem(), nullptr);
    EXPECT_EQ(theme->findItem("accent", false)->getColor(), RgbColor(0, 0, 0xFF00));
}

TEST_F(ColorThemeEditor, Picture)
{
    const struct
    {
        const char* id;
        RgbColor color;
    } items[] = {
        {"scheme.buttonface", RgbColor(0xD400, 0xD000, 0xC800)},
        {"scheme.selection", RgbColor(0x3000, 0x6000, 0xC000)},
        {"accent", RgbColor(0xF000, 0x9000, 0x1000)},
        {"meter", RgbColor(0x2000, 0xB000, 0x4000)},
    };
    // Passing true creates the item when it is missing; the lookup with false in the test above
    // only searches.
    for (const auto& item : items)
        theme->findItem(item.id, true)->setColor(item.color);
    ViewTestHost host(380, 220);
    auto* view = host.add(new UColorThemeView(Rect(0, 0, 380, 220), theme));
    host.window().invalidate();
    // The idle turn lets the invalidated window paint before its picture and pixel are read.
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"color_theme_editor.png"));
    UMatrixView* matrix = view->getMatrix();
    // Four items and the add row.
    ASSERT_EQ(matrix->getRowCount(), 5);
    // The first swatch shows its item's colour.
    const std::int32_t rowHeight = matrix->getRowHeight();
    EXPECT_EQ(host.pixel(10, 16 + rowHeight / 2), RGB(0xD4, 0xD0, 0xC8));
}

TEST(ColorThemeMenu, OffersTheEditorToTheManager)
{
    SharedRef<UMenu> menu(UColorThemePanel::createThemeMenu());
    EXPECT_STREQ(String(menu->getTitle()).text8(), "Color Theme");
    ASSERT_EQ(menu->countItems(), 1);
    UMenuItem* edit = menu->getItemAt(0);
    EXPECT_STREQ(String(edit->getTitle()).text8(), "Edit Theme...");
    EXPECT_EQ(edit->getTag(), UColorThemeManager::kEditThemeTag);
}

namespace
{
// Notes whether the wait cursor is up each time a theme is applied.
class WaitWatcher : public UColorThemeListener
{
public:
    void themeChanged(UColorTheme*, UColorThemeItem*) override
    {
        // Read inside the callback, since the cursor may be hidden again once applyTheme returns.
        seen.push_back(UDesktop::get()->isWaitCursorShown());
    }
    std::vector<bool> seen;
};

class ColorThemeWaitCursor : public WindowTest
{
};
} // namespace

// Applying a theme shows the wait cursor while the listeners retint, and
// puts back what was there before: hidden again, or still shown for
// whoever showed it.
TEST_F(ColorThemeWaitCursor, IsShownWhileAThemeIsApplied)
{
    UColorThemeManager& manager = UColorThemeManager::instance();
    WaitWatcher watcher;
    manager.addListener(&watcher, 0);
    for (bool shownBefore : {false, true})
    {
        desktop().setWaitCursor(shownBefore);
        ASSERT_EQ(desktop().isWaitCursorShown(), shownBefore);
        manager.applyTheme(nullptr, nullptr);
        // Exactly one entry: the listener was called once, with the cursor up, whatever its state
        // before.
        EXPECT_EQ(watcher.seen, std::vector<bool>{true}) << shownBefore;
        EXPECT_EQ(desktop().isWaitCursorShown(), shownBefore);
        watcher.seen.clear();
    }
    // The last round leaves the cursor shown.
    desktop().setWaitCursor(false);
    // The watcher lives on the stack and has to leave the manager's list before it goes out of
    // scope.
    manager.removeListener(&watcher);
}
