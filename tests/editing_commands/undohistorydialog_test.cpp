// The "Edit History" window: its table of the active line with the history
// position, clicks that move the position, the branch diagram and its
// buttons, shown only while branches are on. The window is written as the
// user sees it, with branches on and off ("undo_history_branches.png",
// "undo_history_no_branches.png", in the working folder).

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionbranchview.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactionprocessorcontroller.h"
#include "editing/commands/gactionprocessordef.h"
#include "editing/commands/gactiontarget.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/uwindow.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uscrollview.h"
#include "ui/values/uvalue.h"
#include "viewtesthost.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An action that appends one letter to a string and takes it off again. It holds the string by
// reference, so the string must outlive every action made on it.
class Typing : public GActionTarget
{
public:
    Typing(std::string& text, char letter) : text(text), letter(letter) {}
    bool doIt() override { return redoIt(); }
    // Removes the last letter, whichever it is. This is right only when actions are undone in the
    // reverse order of their doing, and the string must not be empty.
    bool undoIt() override
    {
        text.pop_back();
        return true;
    }
    bool redoIt() override
    {
        text += letter;
        return true;
    }
    bool getDescription(String& out) override
    {
        // The letter sits inside a zero-terminated array: 'c' gives "Typed c", which the table
        // shows as details, while the action's title is "Type c".
        const char typed[] = {'T', 'y', 'p', 'e', 'd', ' ', letter, 0};
        out.assign8(typed);
        return true;
    }
    std::string& text;
    char letter;
};

// Stands in for the program's dialogs while it exists: the constructor installs it and the
// destructor installs null. It gives the same answer to each alert and counts how often it was
// asked.
class Answers : public ShellDialogs
{
public:
    explicit Answers(std::int32_t answer) : answer(answer) { ShellDialogs::install(this); }
    ~Answers() { ShellDialogs::install(nullptr); }
    std::int32_t runAlert(const char16_t*, std::int32_t, const char16_t*, const char16_t*, const char16_t*,
                          bool*) override
    {
        ++asked;
        return answer;
    }
    void runModal(CmObject*) override {}
    std::int32_t answer;
    int asked = 0;
};

// Holds a processor with its controller and the string that the typed actions change. A test types
// letters, may build the window into a host, and then compares the string with the position in the
// history.
class UndoHistoryDialogTest : public ::testing::Test
{
protected:
    // The branch mode is static, shared by all processors, so a test that turned it on must not
    // leave it on for the next one.
    void TearDown() override { GActionProcessor::setBranchesEnabled(false); }

    // Performs a new typing action on the processor, which appends the letter at once, then gives
    // up the reference held here.
    void type(char letter)
    {
        auto* target = new Typing(text, letter);
        const char title[] = {'T', 'y', 'p', 'e', ' ', letter, 0};
        ASSERT_TRUE(target->performObjectAction(String(title).text16(), processor));
        target->release();
    }

    // The window built from its template into the host. The wizard is the
    // current one: the branch part is built from it when it shows.
    UView* build(ViewTestHost& host)
    {
        // Meant to run at most once in a test: a second call would overwrite both the wizard and
        // the remembered previous one, which the destructor needs to put things back.
        wizard = new UIWizard;
        previousWizard = UIWizard::current();
        UIWizard::setCurrent(wizard);
        EXPECT_TRUE(wizard->loadDescriptionText(GActionProcessorController::kTemplateText));
        UIViewBuilder builder(*wizard);
        UView* view = builder.buildTemplate(GActionProcessorController::kTemplateName, controller);
        host.add(view);
        host.runIdle();
        return view;
    }

    // The first view of the class below in (with a name: bound to the
    // controller's value of that name).
    template <class T> T* find(UView* in, const char* valueName = nullptr)
    {
        // Searches depth first and tests the starting view before its children, so the view passed
        // in can itself be the result. A view of the right class with another value does not stop
        // the search.
        if (auto* found = dynamic_cast<T*>(in))
            if (!valueName || boundTo(found, valueName))
                return found;
        for (UView* sub : in->getSubViews())
            if (T* found = find<T>(sub, valueName))
                return found;
        return nullptr;
    }
    bool boundTo(UView* view, const char* valueName)
    {
        // Compares value objects by identity. A control without a value is ruled out first;
        // otherwise it would match a name for which findValue returns null.
        auto* control = dynamic_cast<UControl*>(view);
        return control && control->getValueObject() &&
               control->getValueObject() == controller->findValue(valueName);
    }

    void press(std::int32_t tag)
    {
        // Imitates a button click: the value goes to 1 and is reported as an edit, then returns to
        // 0 without a report, so the release does not count as a second edit.
        UValue* button = controller->getValueByTag(tag);
        button->setValue(1);
        button->valueEdited();
        button->setValue(0);
    }

    std::string text;
    // Dependents register with the update handler: it is there first.
    UpdateHandler* updates = UpdateHandler::instance(true);
    // The controller is constructed from the processor, so the processor has to be declared before
    // it.
    GActionProcessor* processor = new GActionProcessor;
    GActionProcessorController* controller = new GActionProcessorController(processor);
    UIWizard* wizard = nullptr;
    UIWizard* previousWizard = nullptr;

public:
    ~UndoHistoryDialogTest() override
    {
        // Runs after the test body, so the host declared there is already gone. The controller is
        // released before the processor it works on, and the string outlives both because members
        // are destroyed after this body.
        controller->release();
        processor->release();
        // Stays null in tests that never call build; then the current wizard was not changed and
        // needs no restoring.
        if (wizard)
        {
            UIWizard::setCurrent(previousWizard);
            wizard->release();
        }
    }
};

TEST_F(UndoHistoryDialogTest, TheTableShowsTheLineAndClicksMoveThePosition)
{
    for (char letter : {'a', 'b', 'c', 'd'})
        type(letter);
    // Four letters are done and the last is undone, which leaves "abc" with D as the one action
    // that can be redone.
    ASSERT_TRUE(processor->undo());
    ViewTestHost host(600, 520);
    UView* window = build(host);
    auto* table = find<UMatrixView>(window);
    ASSERT_NE(table, nullptr);
    auto* rows = dynamic_cast<GActionProcessorDef*>(table->getMatrixDef());
    ASSERT_NE(rows, nullptr);

    EXPECT_EQ(table->getRowCount(), 5) << "A, B, C, D and the place after them";
    // Rows count from 0, so row 2 is C, the newest action still done; row 3 is D and row 4 the
    // empty place.
    EXPECT_EQ(rows->getLastDoneRow(), 2);
    EXPECT_EQ(std::string(rows->cellText(GActionProcessorDef::kState, 3).text8()), "Undone");
    EXPECT_EQ(std::string(rows->cellText(GActionProcessorDef::kAction, 1).text8()), "Type b");
    EXPECT_EQ(std::string(rows->cellText(GActionProcessorDef::kDetails, 2).text8()), "Typed c");

    // The row passed in becomes the first undone one. From "abc", row 1 undoes C and B and leaves
    // "a", so the last done row is 0.
    controller->moveHistoryTo(1);
    EXPECT_EQ(text, "a") << "B's row becomes the first undone";
    EXPECT_EQ(rows->getLastDoneRow(), 0);
    controller->moveHistoryTo(4);
    EXPECT_EQ(text, "abcd") << "the empty row redoes everything";
    // Row 0 makes the first action undone too, which empties the string.
    controller->moveHistoryTo(0);
    EXPECT_EQ(text, "");
}

TEST_F(UndoHistoryDialogTest, DraggingInTheTableScrubsThroughTheHistory)
{
    for (char letter : {'a', 'b', 'c', 'd'})
        type(letter);
    ViewTestHost host(600, 520);
    UView* window = build(host);
    auto* table = find<UMatrixView>(window);
    ASSERT_NE(table, nullptr);
    // The mouse points are computed in the coordinates of the cell area, not of the whole table,
    // so that row tops and negative heights mean what the rows show.
    UMatrixClient* cells = table->getCellArea();
    // A point of the cells at a local y, in the host's coordinates.
    auto at = [&](std::int32_t y)
    {
        Point p(10, y);
        cells->localToWindow(p);
        return p;
    };
    auto rowMiddle = [&](std::int32_t row) { return at(table->getRowTop(row) + table->getRowHeight() / 2); };

    // Pressed on D's row, then over B's, above the rows, below them.
    ScriptedMouseDesktop desktop(host, {rowMiddle(1), at(-5), at(table->getRowTop(4) + 100)});
    std::vector<std::string> seen;
    // Records the string at each step of the drag, so the test sees the positions passed through
    // and not just the last one.
    desktop.onStep = [&] { seen.push_back(text); };
    // The press on row 3 undoes D: "abc". Row 1 leaves "a", the point 5 above the cells undoes
    // everything, and the point 100 below the top of the empty row redoes everything: "abcd".
    host.click(rowMiddle(3));
    // Each step runs before the pointer moves on, so the first one sees the
    // press alone.
    EXPECT_EQ(seen, (std::vector<std::string>{"abc", "a", "", "abcd"}));
    EXPECT_EQ(text, "abcd");
}

TEST(UndoHistoryTable, HasFiveColumnsWithTheirWidths)
{
    // The columns are made by a static function, so their layout can be tested without a
    // processor, controller or window.
    SharedRef<UColumnList> columns(GActionProcessorDef::createHistoryColumns());
    ASSERT_EQ(columns->getCount(), 5);
    struct Expected
    {
        const char* title;
        std::int32_t width;
        std::int32_t minimum;
    };
    const Expected expected[] = {
        {"#", 20, 10}, {"Action", 150, 10}, {"Time", 80, 10}, {"State", 80, 10}, {"Details", 250, 100}};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        // Adds the column's title to failure messages, since the checks in the loop look alike for
        // all five.
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(std::string(columns->getColumnAt(i)->getName().text8()), expected[i].title);
        EXPECT_EQ(columns->getColumnAt(i)->getWidth(), expected[i].width);
        EXPECT_EQ(columns->getColumnAt(i)->getMinWidth(), expected[i].minimum);
    }
}

// Matches the typing of vowels.
class VowelFilter : public IActionFilter
{
public:
    bool matches(FObject* object) override
    {
        // An action of another class never matches. For a Typing the letter is looked up among the
        // vowels, and npos means it is not one.
        auto* typing = dynamic_cast<Typing*>(object);
        return typing && std::string("aeiou").find(typing->letter) != std::string::npos;
    }
};

TEST_F(UndoHistoryDialogTest, ARegisteredFilterNarrowsTheTableAndTheSteps)
{
    // The registration outlasts the test, so the static flag keeps a repeated run in the same
    // process from adding the filter again.
    static bool registered = false;
    if (!registered)
        registerActionFilter(new VowelFilter, true, u"Vowels");
    registered = true;
    for (char letter : {'a', 'b', 'e', 'c'})
        type(letter);
    // A second controller on the fixture's processor: it has its own choice of filter but steps
    // through the same history.
    GActionProcessorController chooser(processor);
    EXPECT_TRUE(chooser.supports("hasFilters"));
    UValue* choice = chooser.getValueByTag(GActionProcessorController::kFilterList);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(chooser.shownActions().size(), 4u);
    // Before a choice is made all four actions are shown. Choice 1 is the registered filter, which
    // keeps 'a' and 'e'.
    choice->setValue(1);
    EXPECT_EQ(chooser.shownActions().size(), 2u);

    // Undo steps back to the newest vowel.
    UValue* undo = chooser.getValueByTag(GActionProcessorController::kPerformUndo);
    // The edit is written out because press works on the fixture's controller, not on this one.
    // From "abec" it undoes C, which the filter hides, and then E, leaving "ab".
    undo->setValue(1);
    undo->valueEdited();
    undo->setValue(0);
    EXPECT_EQ(text, "ab");

    // A filter given to the constructor is fixed: the controller reports no filter support and has
    // no value for the filter list.
    GActionProcessorController fixed(processor, new VowelFilter);
    EXPECT_FALSE(fixed.supports("hasFilters"));
    EXPECT_EQ(fixed.getValueByTag(GActionProcessorController::kFilterList), nullptr);
}

TEST_F(UndoHistoryDialogTest, TheDiagramViewsAndActivatesBranches)
{
    // Branches are turned on before typing. Undoing B and typing C and D then gives two lines that
    // share A: "ab", left behind, and "acd", which is active.
    GActionProcessor::setBranchesEnabled(true);
    type('a');
    type('b');
    ASSERT_TRUE(processor->undo());
    type('c');
    type('d');
    ViewTestHost host(600, 520);
    UView* window = build(host);
    auto* diagram = find<GActionBranchView>(window);
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->getRowBranches().size(), 2u);
    // No other branch is being viewed yet, so there is nothing to activate.
    EXPECT_FALSE(controller->getValueByTag(GActionProcessorController::kActivateSelected)->isEnabled());

    // A click on the other branch's row views it: the table shows its line.
    const std::int32_t otherRow = diagram->getRowBranches()[0] == processor->getActiveBranch() ? 1 : 0;
    // The point lies 5 below the top of the wanted row: the diagram's top margin, plus one row
    // height for each row above it, plus 5.
    Point inDiagram(30, GActionBranchView::kTop + GActionBranchView::kRowHeight * otherRow + 5);
    diagram->localToWindow(inDiagram);
    host.click(inDiagram);
    EXPECT_EQ(controller->getViewedBranch(), diagram->getRowBranches()[static_cast<std::size_t>(otherRow)]);
    EXPECT_TRUE(controller->getValueByTag(GActionProcessorController::kActivateSelected)->isEnabled());
    // The viewed line is A and B, so two actions are shown, and the table has three rows with the
    // empty place after them.
    EXPECT_EQ(controller->shownActions().size(), 2u);
    auto* table = find<UMatrixView>(window);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getRowCount(), 3);
    host.runIdle();
    host.writePng(u"undo_history_branches.png");

    // Activating moves the program's state to the viewed line: "acd" becomes "ab". The viewed
    // branch is then -1, as no branch apart from the active one is being viewed.
    press(GActionProcessorController::kActivateSelected);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(controller->getViewedBranch(), -1);

    // Switching branches off asks first; Cancel keeps everything.
    Answers cancel(2);
    // The edit asks for the mode to go off. The answer 2 is taken as Cancel, so the mode stays on,
    // the value returns to 1 and both branches remain.
    UValue* branches = controller->getValueByTag(GActionProcessorController::kBranchesEnabled);
    branches->setValue(0);
    branches->valueEdited();
    EXPECT_EQ(cancel.asked, 1);
    EXPECT_TRUE(GActionProcessor::areBranchesEnabled());
    EXPECT_EQ(branches->getValue(), 1);
    EXPECT_EQ(processor->getBranchCount(), 2);
}

// The branch part follows the program's branch mode while the window is
// open: with branches off the table has the window to itself.
TEST_F(UndoHistoryDialogTest, TheBranchPartShowsOnlyWhileBranchesAreOn)
{
    for (char letter : {'a', 'b', 'c'})
        type(letter);
    ViewTestHost host(600, 520);
    UView* window = build(host);
    auto* table = find<UMatrixView>(window);
    ASSERT_NE(table, nullptr);
    // Measured before the branch part appears, to show later that the part adds its own space and
    // takes none from the table.
    const std::int32_t tableHeight = table->getFrame().height();
    EXPECT_EQ(find<GActionBranchView>(window), nullptr);
    EXPECT_EQ(find<UControl>(window, "activateSelected"), nullptr);
    EXPECT_EQ(find<UControl>(window, "removeInactive"), nullptr);
    host.runIdle();
    host.writePng(u"undo_history_no_branches.png");

    // The mode is switched on the processor class, not through the window's controller, so the
    // open window has to follow a change made elsewhere. Idle work runs before the views are
    // looked up.
    GActionProcessor::setBranchesEnabled(true);
    host.runIdle();
    EXPECT_NE(find<GActionBranchView>(window), nullptr);
    EXPECT_NE(find<UControl>(window, "activateSelected"), nullptr);
    EXPECT_NE(find<UControl>(window, "removeInactive"), nullptr);
    EXPECT_EQ(table->getFrame().height(), tableHeight) << "the window grows by the branch part";

    // Switching back takes the diagram and its buttons out of the same window, so the part can
    // come and go while the window stays open.
    GActionProcessor::setBranchesEnabled(false);
    host.runIdle();
    EXPECT_EQ(find<GActionBranchView>(window), nullptr);
    EXPECT_EQ(find<UControl>(window, "activateSelected"), nullptr);
}

// A table whose model has no controller shows its empty row alone; drawing,
// clicks and keys do nothing.
TEST(UndoHistoryTable, WithoutAControllerItIsEmptyAndInert)
{
    ViewTestHost host(300, 120);
    // The null controller is the case under test: the model has no history to ask and must answer
    // every call below on its own.
    auto* model = new GActionProcessorDef(nullptr);
    auto* table = host.add(new UMatrixView(Rect(0, 0, 300, 120), UScrollView::kVScroll, model,
                                           GActionProcessorDef::createHistoryColumns(), 16, 0));
    host.runIdle();
    // The empty place after the last action is counted even without actions, hence one row; -1
    // says that no row is done.
    EXPECT_EQ(model->countRows(), 1);
    EXPECT_EQ(model->getLastDoneRow(), -1);
    EXPECT_TRUE(model->cellText(GActionProcessorDef::kAction, 0).isEmpty());
    // False from the click and from the key below means that the model did not handle them.
    EXPECT_FALSE(model->cellClicked(Rect(0, 0, 20, 16), GActionProcessorDef::kNumber, 0, false));
    UKeyCode up;
    up.virtualKey = UKeyCode::kUp;
    EXPECT_FALSE(model->handleKey(up));
    // The table is needed for its drawing during the idle run; the cast marks the variable as
    // deliberately unused.
    static_cast<void>(table);
}
} // namespace

namespace
{
// Opens history windows on a test desktop, through the functions the program calls, instead of
// building the template into a host.
class UndoHistoryWindowTest : public WindowTest
{
protected:
    // Each test starts with an application description of its own.
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        // Deleting the instance first makes the next call to instance() create a fresh one, so a
        // template merged by one test does not reach another.
        UIWizard::deleteInstance();
        UIWizard::setCurrent(UIWizard::instance());
    }
    void TearDown() override
    {
        // Loops over a copy of the window list, because closing a window changes the desktop's own
        // list.
        for (UWindow* window : std::vector<UWindow*>(desktop().getWindows()))
            window->closeNow();
        // Lets pending work run while the description and the schemes still exist; both are
        // released just after.
        idle();
        UIWizard::deleteInstance();
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }

    // The window whose controller serves the processor.
    UWindow* historyOf(GActionProcessor* processor)
    {
        // Finds the window by the processor its controller serves, not by title, so two histories
        // with the same title can be told apart. Returns null when none is open.
        for (UWindow* window : desktop().getWindows())
        {
            auto* controller = dynamic_cast<GActionProcessorController*>(window->getControllerObject());
            if (controller && controller->getProcessor() == processor)
                return window;
        }
        return nullptr;
    }
};

TEST_F(UndoHistoryWindowTest, TheHistoryIsASizablePanelOfItsParent)
{
    SharedRef<GActionProcessor> processor(new GActionProcessor);
    ASSERT_TRUE(showUndoHistory(processor, nullptr));
    UWindow* window = historyOf(processor);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isTypeOf("UPanel", true));
    EXPECT_EQ(std::u16string(window->getTitle().text16()), u"Edit History");
    const std::uint32_t style = window->getStyleFlags();
    // The mask picks out three flags and requires all of them; other style bits may be set or not.
    EXPECT_EQ(style & (UWindow::kSizable | UWindow::kSizeGrip | UWindow::kRememberLocation),
              UWindow::kSizable | UWindow::kSizeGrip | UWindow::kRememberLocation);
    EXPECT_EQ(window->getParentWindow(), &desktop()) << "without a parent, the desktop's";

    // A second processor is used because a history already open for the first would be reused;
    // this one opens a new window with the first as its parent.
    SharedRef<GActionProcessor> other(new GActionProcessor);
    ASSERT_TRUE(showUndoHistory(other, window));
    ASSERT_NE(historyOf(other), nullptr);
    EXPECT_EQ(historyOf(other)->getParentWindow(), window);
}

TEST_F(UndoHistoryWindowTest, AProgramsOwnTemplateIsUsed)
{
    // The merged template has the name that showUndoHistory looks for, and a title of its own, so
    // the title tells which template was used.
    ASSERT_TRUE(UIWizard::instance()->mergeDescriptionText(
        R"(<template name="UndoRedoDialog" title="Own History" style="panelstyle">
             <view name="matrix" size="0,0,300,200"/>
           </template>)"));
    SharedRef<GActionProcessor> processor(new GActionProcessor);
    ASSERT_TRUE(showUndoHistory(processor, nullptr));
    UWindow* window = historyOf(processor);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::u16string(window->getTitle().text16()), u"Own History");

    // A template named by the caller; none of that name opens nothing.
    SharedRef<GActionProcessorController> controller(new GActionProcessorController(processor));
    EXPECT_FALSE(openUndoHistory(controller, nullptr, "NoSuchTemplate"));
}

TEST_F(UndoHistoryWindowTest, OpeningTwiceBringsTheSameWindowToTheFront)
{
    SharedRef<GActionProcessor> processor(new GActionProcessor);
    // Counts are compared with this one, so windows already on the desktop do not matter.
    const std::int32_t before = desktop().getWindowCount();
    ASSERT_TRUE(showUndoHistory(processor, nullptr));
    EXPECT_EQ(desktop().getWindowCount(), before + 1);
    // The same processor again adds no window, while another processor below gets its own: there
    // is one history window for each processor.
    ASSERT_TRUE(showUndoHistory(processor, nullptr));
    EXPECT_EQ(desktop().getWindowCount(), before + 1);

    SharedRef<GActionProcessor> other(new GActionProcessor);
    ASSERT_TRUE(showUndoHistory(other, nullptr));
    EXPECT_EQ(desktop().getWindowCount(), before + 2);
}
} // namespace
