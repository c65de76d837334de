// The "Edit History" window: its table of the active line with the history
// position, clicks that move the position, the branch diagram and its
// buttons. One test writes the window as the user sees it
// ("undo_history.png", in the working folder).

#include "editing/commands/gactionbranchview.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactionprocessorcontroller.h"
#include "editing/commands/gactionprocessordef.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactiontarget.h"
#include "base/sharedref.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/shelldialogs.h"
#include "ui/values/uvalue.h"
#include "base/sharedref.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/uwindow.h"
#include "viewtesthost.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class Typing : public GActionTarget
{
public:
    Typing(std::string& text, char letter) : text(text), letter(letter) {}
    bool doIt() override { return redoIt(); }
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
        const char typed[] = {'T', 'y', 'p', 'e', 'd', ' ', letter, 0};
        out.assign8(typed);
        return true;
    }
    std::string& text;
    char letter;
};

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

class UndoHistoryDialogTest : public ::testing::Test
{
protected:
    void TearDown() override { GActionProcessor::setBranchesEnabled(false); }

    void type(char letter)
    {
        auto* target = new Typing(text, letter);
        const char title[] = {'T', 'y', 'p', 'e', ' ', letter, 0};
        ASSERT_TRUE(target->performObjectAction(String(title).text16(), processor));
        target->release();
    }

    // The window built from its template into the host.
    UView* build(ViewTestHost& host)
    {
        wizard = new UIWizard;
        EXPECT_TRUE(wizard->loadDescriptionText(GActionProcessorController::kTemplateText));
        UIViewBuilder builder(*wizard);
        UView* view = builder.buildTemplate("UndoRedoDialog", controller);
        host.add(view);
        host.runIdle();
        return view;
    }

    template <class T> T* find(UView* in)
    {
        if (auto* found = dynamic_cast<T*>(in))
            return found;
        for (UView* sub : in->getSubViews())
            if (T* found = find<T>(sub))
                return found;
        return nullptr;
    }

    void press(std::int32_t tag)
    {
        UValue* button = controller->getValueByTag(tag);
        button->setValue(1);
        button->valueEdited();
        button->setValue(0);
    }

    std::string text;
    GActionProcessor* processor = new GActionProcessor;
    GActionProcessorController* controller = new GActionProcessorController(processor);
    UIWizard* wizard = nullptr;

public:
    ~UndoHistoryDialogTest() override
    {
        controller->release();
        processor->release();
        if (wizard)
            wizard->release();
    }
};

TEST_F(UndoHistoryDialogTest, TheTableShowsTheLineAndClicksMoveThePosition)
{
    for (char letter : {'a', 'b', 'c', 'd'})
        type(letter);
    ASSERT_TRUE(processor->undo());
    ViewTestHost host(600, 520);
    UView* window = build(host);
    auto* table = find<UMatrixView>(window);
    ASSERT_NE(table, nullptr);
    auto* rows = dynamic_cast<GActionProcessorDef*>(table->getMatrixDef());
    ASSERT_NE(rows, nullptr);

    EXPECT_EQ(table->getRowCount(), 5) << "A, B, C, D and the place after them";
    EXPECT_EQ(rows->getLastDoneRow(), 2);
    EXPECT_EQ(std::string(rows->cellText(GActionProcessorDef::kState, 3).text8()), "Undone");
    EXPECT_EQ(std::string(rows->cellText(GActionProcessorDef::kAction, 1).text8()), "Type b");
    EXPECT_EQ(std::string(rows->cellText(GActionProcessorDef::kDetails, 2).text8()), "Typed c");

    controller->moveHistoryTo(1);
    EXPECT_EQ(text, "a") << "B's row becomes the first undone";
    EXPECT_EQ(rows->getLastDoneRow(), 0);
    controller->moveHistoryTo(4);
    EXPECT_EQ(text, "abcd") << "the empty row redoes everything";
    controller->moveHistoryTo(0);
    EXPECT_EQ(text, "");
}

TEST(UndoHistoryTable, HasFiveColumnsWithTheirWidths)
{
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
        auto* typing = dynamic_cast<Typing*>(object);
        return typing && std::string("aeiou").find(typing->letter) != std::string::npos;
    }
};

TEST_F(UndoHistoryDialogTest, ARegisteredFilterNarrowsTheTableAndTheSteps)
{
    static bool registered = false;
    if (!registered)
        registerActionFilter(new VowelFilter, true, u"Vowels");
    registered = true;
    for (char letter : {'a', 'b', 'e', 'c'})
        type(letter);
    GActionProcessorController chooser(processor);
    EXPECT_TRUE(chooser.supports("hasFilters"));
    UValue* choice = chooser.getValueByTag(GActionProcessorController::kFilterList);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(chooser.shownActions().size(), 4u);
    choice->setValue(1);
    EXPECT_EQ(chooser.shownActions().size(), 2u);

    // Undo steps back to the newest vowel.
    UValue* undo = chooser.getValueByTag(GActionProcessorController::kPerformUndo);
    undo->setValue(1);
    undo->valueEdited();
    undo->setValue(0);
    EXPECT_EQ(text, "ab");

    GActionProcessorController fixed(processor, new VowelFilter);
    EXPECT_FALSE(fixed.supports("hasFilters"));
    EXPECT_EQ(fixed.getValueByTag(GActionProcessorController::kFilterList), nullptr);
}

TEST_F(UndoHistoryDialogTest, TheDiagramViewsAndActivatesBranches)
{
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
    EXPECT_FALSE(controller->getValueByTag(GActionProcessorController::kActivateSelected)->isEnabled());

    // A click on the other branch's row views it: the table shows its line.
    const std::int32_t otherRow = diagram->getRowBranches()[0] == processor->getActiveBranch() ? 1 : 0;
    Point inDiagram(30, GActionBranchView::kTop + GActionBranchView::kRowHeight * otherRow + 5);
    diagram->localToWindow(inDiagram);
    host.click(inDiagram);
    EXPECT_EQ(controller->getViewedBranch(), diagram->getRowBranches()[static_cast<std::size_t>(otherRow)]);
    EXPECT_TRUE(controller->getValueByTag(GActionProcessorController::kActivateSelected)->isEnabled());
    EXPECT_EQ(controller->shownActions().size(), 2u);
    auto* table = find<UMatrixView>(window);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getRowCount(), 3);
    host.runIdle();
    host.writePng(u"undo_history.png");

    press(GActionProcessorController::kActivateSelected);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(controller->getViewedBranch(), -1);

    // Switching branches off asks first; Cancel keeps everything.
    Answers cancel(2);
    UValue* branches = controller->getValueByTag(GActionProcessorController::kBranchesEnabled);
    branches->setValue(0);
    branches->valueEdited();
    EXPECT_EQ(cancel.asked, 1);
    EXPECT_TRUE(GActionProcessor::areBranchesEnabled());
    EXPECT_EQ(branches->getValue(), 1);
    EXPECT_EQ(processor->getBranchCount(), 2);
}
} // namespace

namespace
{
class UndoHistoryWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
    }
    void TearDown() override
    {
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
};

TEST_F(UndoHistoryWindowTest, OpeningTwiceBringsTheSameWindowToTheFront)
{
    SharedRef<GActionProcessor> processor(new GActionProcessor);
    const std::int32_t before = desktop().getWindowCount();
    ASSERT_TRUE(showUndoHistory(processor, nullptr));
    EXPECT_EQ(desktop().getWindowCount(), before + 1);
    ASSERT_TRUE(showUndoHistory(processor, nullptr));
    EXPECT_EQ(desktop().getWindowCount(), before + 1);

    SharedRef<GActionProcessor> other(new GActionProcessor);
    ASSERT_TRUE(showUndoHistory(other, nullptr));
    EXPECT_EQ(desktop().getWindowCount(), before + 2);
    for (UWindow* window : std::vector<UWindow*>(desktop().getWindows()))
        window->closeNow();
    idle();
}
} // namespace
