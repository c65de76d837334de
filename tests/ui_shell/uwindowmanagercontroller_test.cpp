// The layout organizer's buttons, check boxes, cells and keys, driven as a
// user drives them: the values as their controls edit them, the list
// definitions as the lists call them.

#include "base/sharedref.h"
#include "files/useralert.h"
#include "recordingplatformmenu.h"
#include "ui/controls/umatrixdef.h"
#include "ui/controls/umatrixview.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/uwindowlayout.h"
#include "ui/shell/uwindowmanagercontroller.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"
#include "windowlayouttest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Shared at file scope because recordAlert is a free function without a context argument. SetUp
// empties it before each test, so a test counts the alerts of its own actions.
std::vector<std::u16string> alerts;
// Copies the text, so a test can compare it after the call that raised the alert has returned. The
// kind is ignored.
void recordAlert(const ConstString& text, AlertKind)
{
    alerts.emplace_back(text.text16());
}

// An organizer over three workspaces ("Main", "Mixing", "Editing"; the
// first active) and two layouts.
class OrganizerTest : public WindowLayoutTest
{
protected:
    void SetUp() override
    {
        WindowLayoutTest::SetUp();
        UScheme::createApplicationSchemes();
        UWindowManager::enable();
        manager().initProject(nullptr);
        // A workspace exists at index 0 before this call, so the two new ones land at 1 and 2,
        // where they are renamed.
        manager().newWorkspace(false);
        manager().renameWorkspace(1, u"Mixing");
        manager().newWorkspace(false);
        manager().renameWorkspace(2, u"Editing");
        // The tests count on index 0 being active at the start, whichever one the calls above left
        // active.
        manager().activateWorkspace(0);
        manager().newLayout(false);
        manager().newLayout(false);
        UWindowManagerController::open();
        window = desktop().findWindowByControllerClass("UWindowManagerController");
        // A fatal failure in SetUp skips the test body, so the tests use window, organizer and
        // both lists without checking them again.
        ASSERT_NE(window, nullptr);
        // The cast is unchecked at run time. It rests on the window having been looked up by this
        // very controller class name.
        organizer = static_cast<UWindowManagerController*>(window->getController());
        ASSERT_NE(organizer->getWorkspaceList(), nullptr);
        ASSERT_NE(organizer->getLayoutList(), nullptr);
        alerts.clear();
        // Installed last, so alerts raised while the fixture is built are not recorded.
        setAlertFunction(recordAlert);
    }
    void TearDown() override
    {
        setAlertFunction(nullptr);
        desktop().closeAll();
        // Gives the closing windows an idle turn before the schemes go, the same turn
        // organizerOpen() runs before it looks for the window.
        idle();
        UScheme::releaseApplicationSchemes();
        WindowLayoutTest::TearDown();
    }

    // As its control edits it: a button pressed, a check box set.
    void set(const char* name, std::int32_t value)
    {
        UValue* control = organizer->findValue(name);
        // ASSERT_NE leaves only this helper, not the test that called it; the name in the message
        // tells which control was missing.
        ASSERT_NE(control, nullptr) << name;
        control->editIntValue(value);
    }
    // A press is an edit to 1; no edit back to 0 follows.
    void press(const char* name) { set(name, 1); }
    void select(UMatrixView* list, std::vector<std::int32_t> rows)
    {
        // Clears what an earlier step or a new entry left selected, so that exactly the given rows
        // are selected, in the given order.
        list->deselectAll();
        for (std::int32_t row : rows)
            list->selectRow(row);
    }
    bool organizerOpen()
    {
        // Runs an idle turn first, so a close that is finished there counts as closed. After a
        // false result window and organizer must not be used until they are looked up again.
        idle();
        return desktop().findWindowByControllerClass("UWindowManagerController") != nullptr;
    }
    std::vector<std::string> workspaceNames()
    {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < manager().workspaceCount(); ++i)
            names.emplace_back(manager().workspaceName(i).text8());
        return names;
    }

    // Neither pointer is owned or reset when the organizer closes. A test that opens it again has
    // to fetch both anew.
    UWindow* window = nullptr;
    UWindowManagerController* organizer = nullptr;
};

TEST_F(OrganizerTest, RemovingASelectionWithTheActiveWorkspaceRemovesTheOthersAndTellsOnce)
{
    UMatrixView* list = organizer->getWorkspaceList();
    // Row 0 is the active workspace and row 2 an inactive one, so a single press has both a
    // refused and an allowed removal.
    select(list, {0, 2});
    press("removeWorkspace");
    EXPECT_EQ(workspaceNames(), (std::vector<std::string>{"Main", "Mixing"}));
    EXPECT_EQ(list->getRowCount(), 2);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], u"The active workspace cannot be removed!");

    // Layouts have no active one: all selected go.
    select(organizer->getLayoutList(), {0, 1});
    press("removeLayout");
    EXPECT_EQ(manager().layoutCount(), 0);
    EXPECT_EQ(organizer->getLayoutList()->getRowCount(), 0);
    // The list was not emptied since the first press, so a count that is still 1 shows that
    // removing the layouts raised no alert.
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(OrganizerTest, ANewEntryIsSelectedWithItsNameOpenForEditingAndTheEditRenamesIt)
{
    struct Case
    {
        const char* button;
        bool workspaces;
    };
    for (const Case& c : {Case{"newWorkspace", true}, Case{"newLayout", false}})
    {
        UMatrixView* list = c.workspaces ? organizer->getWorkspaceList() : organizer->getLayoutList();
        // The count before the press is also the index of the entry it appends: row 3 for the
        // workspaces, row 2 for the layouts.
        const std::int32_t before = c.workspaces ? manager().workspaceCount() : manager().layoutCount();
        press(c.button);
        ASSERT_EQ(list->getRowCount(), before + 1) << c.button;
        EXPECT_EQ(list->getFirstSelected(), before) << c.button;
        // The cast gives null when the focus is on any other kind of view, so the check below also
        // covers a new row whose name was not opened.
        auto* edit = dynamic_cast<UTextEdit*>(ViewDesktop::get().getFocusView());
        ASSERT_NE(edit, nullptr) << c.button << ": the name cell is not open";
        // What the user types ends in the edit's value.
        auto* typed = edit->getValueObject();
        typed->setString(u"Mastering");
        typed->valueEdited();
        // Read from the manager and not from the list, so the typed name has to have gone all the
        // way through.
        const String name = c.workspaces ? manager().workspaceName(before) : manager().layoutName(before);
        EXPECT_TRUE(name.equals16(u"Mastering")) << c.button << ": " << name.text8();
    }
}

TEST_F(OrganizerTest, ActivatingClosesTheOrganizerUnlessItIsKeptOpen)
{
    struct Case
    {
        const char* what;
        std::int32_t keepOpen;
        bool workspaces;
        bool open;
    };
    // The kept-open cases come first. The third closes the organizer, so the fourth starts by
    // opening it again.
    const Case cases[] = {
        {"workspace, kept open", 1, true, true},
        {"layout, kept open", 1, false, true},
        {"workspace, not kept open", 0, true, false},
        {"layout, not kept open", 0, false, false},
    };
    for (const Case& c : cases)
    {
        if (!organizerOpen())
        {
            UWindowManagerController::open();
            window = desktop().findWindowByControllerClass("UWindowManagerController");
            organizer = static_cast<UWindowManagerController*>(window->getController());
        }
        // Another window is shown over the organizer, so staying open is not enough: it has to be
        // activated again.
        auto* other = new UPanel(Rect(0, 0, 100, 80), UWindow::kTitle, u"Other");
        other->show();
        set("keepOpen", c.keepOpen);
        // Cleared after the other window was shown, so an "activate" found later comes from the
        // press below.
        TestPlatformWindow::of(window)->log.clear();
        select(c.workspaces ? organizer->getWorkspaceList() : organizer->getLayoutList(), {1});
        press(c.workspaces ? "activateWorkspace" : "restoreLayout");
        EXPECT_EQ(c.workspaces ? manager().activeIndex() : manager().currentLayoutIndex(), 1) << c.what;
        EXPECT_EQ(organizerOpen(), c.open) << c.what;
        // The log belongs to the organizer's platform window, so it is read only in the cases
        // where that window stays.
        if (c.open)
        {
            const auto& log = TestPlatformWindow::of(window)->log;
            EXPECT_NE(std::find(log.begin(), log.end(), "activate"), log.end())
                << c.what << ": the organizer did not come to the front";
        }
        // The switch may already have closed this window, so the pointer is looked up in the
        // desktop before it is used.
        if (desktop().containsWindow(other))
            other->closeNow();
        // Back to 0, so the next workspace case really changes the active index to 1.
        manager().activateWorkspace(0);
    }
}

TEST_F(OrganizerTest, ReturnActivatesTheFirstSelectedRowAndEscapeClosesTheOrganizer)
{
    set("keepOpen", 1);
    UMatrixView* list = organizer->getWorkspaceList();
    // Row 2 is selected before row 1, yet 1 is expected: the first selected row is the topmost,
    // not the one picked first.
    select(list, {2, 1});
    UKeyCode enter;
    enter.virtualKey = UKeyCode::kEnter;
    EXPECT_TRUE(list->getMatrixDef()->handleKey(enter));
    EXPECT_EQ(manager().activeIndex(), 1);
    UKeyCode letter;
    letter.virtualKey = 'a';
    EXPECT_FALSE(list->getMatrixDef()->handleKey(letter));
    EXPECT_TRUE(organizerOpen());

    UKeyCode escape;
    escape.virtualKey = UKeyCode::kEscape;
    EXPECT_FALSE(list->getMatrixDef()->handleKey(escape)) << "Escape goes on to the window";
    // The key was handed only to the list definition, so the closing starts there even though
    // handleKey returned false.
    EXPECT_FALSE(organizerOpen());
}

TEST_F(OrganizerTest, TheCheckBoxesSwitchTheManagersSettingsAndOkCloses)
{
    struct Case
    {
        const char* name;
        std::uint16_t flag;
    };
    for (const Case& c : {Case{"useIDs", UWindowManager::kUseLayoutIDs},
                          Case{"projectLayouts", UWindowManager::kUseProjectLayouts},
                          Case{"autoInstantiateLayouts", UWindowManager::kAutoInstantiate}})
    {
        // Flips the flag from whatever it is and back again, which tests both directions and
        // leaves the setting as it was found.
        const bool before = manager().hasFlag(c.flag);
        set(c.name, before ? 0 : 1);
        EXPECT_EQ(manager().hasFlag(c.flag), !before) << c.name;
        set(c.name, before ? 1 : 0);
        EXPECT_EQ(manager().hasFlag(c.flag), before) << c.name;
    }
    press("ok");
    EXPECT_FALSE(organizerOpen());
}

TEST_F(OrganizerTest, LayoutsAndWorkspacesTurnIntoEachOther)
{
    select(organizer->getLayoutList(), {0, 1});
    press("layout2workspace");
    // Three workspaces and two converted layouts make five.
    EXPECT_EQ(manager().workspaceCount(), 5);
    EXPECT_EQ(organizer->getWorkspaceList()->getRowCount(), 5);

    select(organizer->getWorkspaceList(), {1});
    press("workspace2layout");
    // The two layouts are still there after their conversion, and the workspace adds a third: a
    // conversion copies and does not move.
    EXPECT_EQ(manager().layoutCount(), 3);
    EXPECT_EQ(organizer->getLayoutList()->getRowCount(), 3);
}

TEST_F(OrganizerTest, AClickInTheLockColumnTogglesTheLockOfEverySelectedRow)
{
    UMatrixView* list = organizer->getWorkspaceList();
    // Locks row 2 beforehand so the selection is mixed. Each row must flip on its own: row 1
    // becomes locked and row 2 unlocked, while the unselected row 0 stays as it is.
    manager().toggleWorkspaceLock(2);
    select(list, {1, 2});
    // The arguments after the rectangle are the column, the row and whether the click came by key.
    EXPECT_TRUE(list->getMatrixDef()->cellClicked(Rect(), 2, 1, false));
    EXPECT_FALSE(manager().workspaceAt(0)->isLocked());
    EXPECT_TRUE(manager().workspaceAt(1)->isLocked());
    EXPECT_FALSE(manager().workspaceAt(2)->isLocked());
    // By key nothing changes.
    EXPECT_TRUE(list->getMatrixDef()->cellClicked(Rect(), 2, 1, true));
    EXPECT_TRUE(manager().workspaceAt(1)->isLocked());
    // Row -1 is no row, so the click is not taken.
    EXPECT_FALSE(list->getMatrixDef()->cellClicked(Rect(), 2, -1, false));
}

// The ID column's popup: "Undefined", a separator and "1" to "9" at the
// cell's bottom-left corner, the row's ID checked, none the default; the
// choice becomes the row's ID. Without IDs in use, and by key, no popup.
TEST_F(OrganizerTest, TheIDPopupSetsTheRowsIDWhileIDsAreInUse)
{
    PlatformMenuScope menus;
    UMatrixView* list = organizer->getWorkspaceList();
    UMatrixDef* definition = list->getMatrixDef();
    const Rect cell(300, 40, 325, 56);
    int popups = 0;
    std::vector<std::u16string> titles;
    std::vector<std::u16string> checked;
    bool anyDefault = false;
    Point poppedAt;
    const char16_t* choose = nullptr;
    // Runs while the popup is up, inside cellClicked. It notes what the menu shows for the checks
    // afterwards and returns the item to choose, or null for a menu left without a choice.
    RecordingPlatformMenu::choice = [&](UMenu* menu) -> UMenuItem*
    {
        ++popups;
        titles.clear();
        checked.clear();
        for (UMenuItem* item : menu->getItems())
        {
            titles.push_back(text(item->getTitle()));
            if (item->isChecked())
                checked.push_back(text(item->getTitle()));
        }
        RecordingPlatformMenu* platform = RecordingPlatformMenu::of(menu);
        anyDefault = platform && !platform->defaults.empty();
        poppedAt = platform ? platform->poppedAt : Point();
        return choose ? menu->findItemByTitleExact(choose) : nullptr;
    };

    set("useIDs", 0);
    // The click counts as handled even though no popup appears.
    EXPECT_TRUE(definition->cellClicked(cell, 3, 2, false));
    EXPECT_EQ(popups, 0) << "IDs are not in use";

    set("useIDs", 1);
    manager().setWorkspaceID(2, 4);
    struct Case
    {
        const char16_t* choose;
        const char16_t* checkedBefore;
        std::int32_t id;
    };
    // The cases build on each other: each checked title is the ID the case before left. From 4 the
    // row goes to 7, to -1 for "Undefined", to 1, and stays 1 when nothing is chosen.
    const Case cases[] = {
        {u"7", u"4", 7},
        {u"Undefined", u"7", -1},
        {u"1", u"Undefined", 1},
        {nullptr, u"1", 1},
    };
    for (const Case& c : cases)
    {
        const std::string what(String(c.choose ? c.choose : u"(nothing)").text8());
        popups = 0;
        choose = c.choose;
        EXPECT_TRUE(definition->cellClicked(cell, 3, 2, false)) << what;
        // Fatal, because the titles, check marks and position below are stale unless this click
        // opened exactly one popup.
        ASSERT_EQ(popups, 1) << what;
        EXPECT_EQ(titles, (std::vector<std::u16string>{u"Undefined", u"~-~", u"1", u"2", u"3", u"4", u"5",
                                                       u"6", u"7", u"8", u"9"}))
            << what;
        EXPECT_EQ(checked, std::vector<std::u16string>{c.checkedBefore}) << what;
        EXPECT_FALSE(anyDefault) << what;
        Point corner(cell.left, cell.bottom);
        // Converts the point in place: (300, 56) in the list becomes the screen position at which
        // the menu is expected.
        list->localToScreen(corner);
        EXPECT_EQ(poppedAt, corner) << what;
        EXPECT_EQ(manager().workspaceID(2), c.id) << what;
    }

    popups = 0;
    EXPECT_TRUE(definition->cellClicked(cell, 3, 2, true));
    EXPECT_EQ(popups, 0) << "by key";
}

// A double click on a row's number activates the row; a single click and
// the keys do not.
TEST_F(OrganizerTest, ADoubleClickOnTheNumberActivatesTheRow)
{
    set("keepOpen", 1);
    UMatrixDef* definition = organizer->getWorkspaceList()->getMatrixDef();
    struct Case
    {
        const char* what;
        bool doubleClick;
        bool byKey;
        std::int32_t active;
    };
    // The double click comes last because it changes the active workspace; the two cases before it
    // must still find 0.
    const Case cases[] = {
        {"single click", false, false, 0},
        {"by key", true, true, 0},
        {"double click", true, false, 2},
    };
    for (const Case& c : cases)
    {
        // The answer to whether a click is double comes from the handler, so the by-key case shows
        // that keys are refused even when it says yes.
        handler.doubleClicks = c.doubleClick;
        controller->setLastMouseDown(Point(10, 10), 1);
        EXPECT_TRUE(definition->cellClicked(Rect(0, 0, 25, 16), 0, 2, c.byKey)) << c.what;
        EXPECT_EQ(manager().activeIndex(), c.active) << c.what;
    }
    handler.doubleClicks = false;
}

// The manager changed from elsewhere: the lists follow and the whole
// organizer is drawn again.
TEST_F(OrganizerTest, AChangeOfTheManagerRedrawsTheWholeOrganizer)
{
    auto& log = TestPlatformWindow::of(window)->log;
    log.clear();
    // Goes straight to the manager, past the organizer's controls. No idle turn follows, so the
    // redraw must be done by the time this call returns.
    manager().renameWorkspace(1, u"Tracking");
    EXPECT_NE(std::find(log.begin(), log.end(), "update"), log.end());
}

TEST_F(OrganizerTest, TheIDEditSetsTheRowsIDAndTextWithoutNumberClearsIt)
{
    UMatrixDef* definition = organizer->getWorkspaceList()->getMatrixDef();
    struct Case
    {
        const char16_t* text;
        std::int32_t id;
    };
    // The clearing case comes second, so it starts from ID 7 and -1 cannot simply be the initial
    // state.
    for (const Case& c : {Case{u"7", 7}, Case{u"", -1}})
    {
        SharedRef<UStringValue> typed(new UStringValue(c.text));
        // The tag carries the row: the offset 2 from kIDTag addresses the workspace at index 2.
        typed->setTag(UWindowManagerController::kIDTag + 2);
        definition->updateFrom(typed.get(), 1);
        EXPECT_EQ(manager().workspaceID(2), c.id);
    }
}
} // namespace
