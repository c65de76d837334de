// An editor window of boxes worked with its tools, as a user works it:
// selecting with presses and the rubber band, sizing a box (undoable),
// drawing with the cross-hair, drawing lines, switching tools with the
// tool commands, and the frame with its toolbar.

#include "base/sharedref.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/trees/gdirectmanipulator.h"
#include "editing/trees/gmanipulationhook.h"
#include "editing/trees/selectionmovefeedback.h"
#include "editing/trees/ucrosshaircursor.h"
#include "tests/editing_trees/editortesting.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/shell/udragpack.h"
#include "ui/shell/umenu.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uscrollview.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
TEST(EditorToolsTest, TheFrameHasItsToolbarOnTopAndTheViewerTakesTheFirstTool)
{
    BoxEditor e;
    std::int32_t toolbars = 0;
    for (UView* sub : e.frame->getSubViews())
        if (sub->getTitle().equals8("__Toolbar__"))
        {
            ++toolbars;
            EXPECT_EQ(sub->getFrame().height(), 30);
        }
    EXPECT_EQ(toolbars, 1);
    // Installing another toolbar replaces it.
    e.controller->setToolbar(new UView(Rect(0, 0, 10, 12)), e.frame);
    toolbars = 0;
    for (UView* sub : e.frame->getSubViews())
        toolbars += sub->getTitle().equals8("__Toolbar__") ? 1 : 0;
    EXPECT_EQ(toolbars, 1);
    EXPECT_EQ(e.viewer->getEditUnit(), e.unit);
    EXPECT_EQ(e.toolName(), "Select Tool");
    // The viewer works with a copy of the unit's tool.
    EXPECT_NE(e.viewer->getTool(), e.unit->getTool());
}

// A press on a tool's button in the toolbar makes it the viewers' tool;
// the buttons follow tool commands too.
TEST(EditorToolsTest, TheToolbarsButtonsChooseTheTool)
{
    BoxEditor e;
    std::vector<GToolButton*> buttons;
    std::function<void(UView*)> collect = [&](UView* view)
    {
        for (UView* sub : view->getSubViews())
        {
            if (auto* button = dynamic_cast<GToolButton*>(sub))
                buttons.push_back(button);
            collect(sub);
        }
    };
    collect(e.frame);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(std::string(buttons[2]->getTool()->getName()), "Draw Tool");
    Point middle(buttons[2]->getWidth() / 2, buttons[2]->getHeight() / 2);
    buttons[2]->localToWindow(middle);
    e.host.click(middle);
    e.host.runIdle();
    EXPECT_EQ(e.toolName(), "Draw Tool");
    EXPECT_EQ(e.command("Tool", "Next Tool"), 1);
    e.host.runIdle();
    EXPECT_EQ(buttons[3]->getValueObject()->getValue(), buttons[3]->getValueObject()->getMax());
    EXPECT_EQ(buttons[2]->getValueObject()->getValue(), buttons[2]->getValueObject()->getMin());
}

TEST(EditorToolsTest, AHiddenToolKeepsItsPlaceInTheGroupWithoutASize)
{
    SharedRef<GEditController> controller(new GEditController());
    auto* unit = new GEditUnitController();
    unit->addTool(new GSelectTool());
    auto* hidden = new GSizeTool();
    hidden->setFlags(hidden->getFlags() | GTool::kHidden);
    unit->addTool(hidden);
    unit->addTool(new GDrawTool());
    controller->addUnit(unit);
    SharedRef<UView> group(controller->createToolGroup(Rect(0, 0, 10, 10)));
    ASSERT_NE(group.get(), nullptr);
    const auto& buttons = group->getSubViews();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[1]->getFrame().width(), 0);
    EXPECT_EQ(buttons[2]->getFrame().left, buttons[0]->getFrame().right);
}

TEST(EditorToolsTest, ToolCommandsStepThroughTheToolsAndWrapAround)
{
    BoxEditor e;
    struct Step
    {
        const char* command;
        const char* tool;
    };
    const Step steps[] = {
        {"Previous Tool", "Curve Tool"}, {"Next Tool", "Select Tool"}, {"Tool 3", "Draw Tool"},
        {"Size Tool", "Size Tool"},      {"Next Tool", "Draw Tool"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.command);
        EXPECT_EQ(e.command("Tool", step.command), 1);
        EXPECT_EQ(e.toolName(), step.tool);
    }
    // A name that is no tool is not a tool command, also when only asked.
    EXPECT_EQ(e.command("Tool", "Hammer", false), 0);
    EXPECT_EQ(e.command("Tool", "Tool 11", false), 0);
    EXPECT_EQ(e.toolName(), "Draw Tool");
}

TEST(EditorToolsTest, SelectToolPressesSelectToggleAndClearTheSelection)
{
    BoxEditor e;
    e.host.click(e.at(30, 30));
    EXPECT_EQ(e.viewer->selectedNames(), "one");
    e.host.click(e.at(130, 30), UView::kLeftButton, UKeyCode::kControl);
    EXPECT_EQ(e.viewer->selectedNames(), "one two");
    e.host.click(e.at(30, 30), UView::kLeftButton, UKeyCode::kControl);
    EXPECT_EQ(e.viewer->selectedNames(), "two");
    // Empty space without modifiers empties the selection.
    e.host.click(e.at(250, 150));
    EXPECT_EQ(e.viewer->selectedNames(), "");
}

TEST(EditorToolsTest, TheRubberBandSelectsTheBoxesItCovers)
{
    BoxEditor e;
    ScriptedMouseDesktop desktop(e.host, {e.at(150, 100), e.at(200, 80)});
    e.host.mouseDown(e.at(10, 10));
    e.host.mouseUp(e.at(200, 80));
    EXPECT_EQ(e.viewer->selectedNames(), "one two");
}

// The size tool pulls the right and bottom edges; the change is one undo
// step of the editor's history.
TEST(EditorToolsTest, SizingABoxIsUndoable)
{
    BoxEditor e;
    ASSERT_EQ(e.command("Tool", "Size Tool"), 1);
    Box* one = e.viewer->box("one");
    {
        ScriptedMouseDesktop desktop(e.host, {e.at(90, 70), e.at(100, 90)});
        e.host.mouseDown(e.at(70, 50));
        e.host.mouseUp(e.at(100, 90));
    }
    EXPECT_EQ(e.viewer->selectedNames(), "one");
    EXPECT_EQ(one->rect, Rect(20, 20, 100, 90));
    ASSERT_NE(e.history->getUndoAction(), nullptr);
    EXPECT_EQ(e.command("Edit", "Undo", false), 1);
    EXPECT_EQ(e.command("Edit", "Undo"), 1);
    EXPECT_EQ(one->rect, Rect(20, 20, 80, 60));
    EXPECT_EQ(e.command("Edit", "Redo"), 1);
    EXPECT_EQ(one->rect, Rect(20, 20, 100, 90));
    // A suspended history neither undoes nor says it could.
    e.history->setSuspended(true);
    EXPECT_EQ(e.command("Edit", "Undo", false), 0);
    e.history->setSuspended(false);
}

TEST(EditorToolsTest, ASizeGestureThatEndsWhereItStartedChangesNothing)
{
    BoxEditor e;
    ASSERT_EQ(e.command("Tool", "Size Tool"), 1);
    // Pressed on the corner, pulled out and back.
    ScriptedMouseDesktop desktop(e.host, {e.at(90, 70), e.at(80, 60)});
    e.host.mouseDown(e.at(80, 60));
    e.host.mouseUp(e.at(80, 60));
    EXPECT_EQ(e.viewer->box("one")->rect, Rect(20, 20, 80, 60));
    EXPECT_EQ(e.history->getUndoAction(), nullptr);
}

// The draw tool hands every move to the viewer and shows the cross-hair
// while the button is held.
// A viewer larger than the scroll view around it: a point outside the part
// shown scrolls so that it lies 20 points inside, on the axes asked for; a
// horizontal step tells the editor to hold its own auto-scrolling.
TEST(EditorToolsTest, AutoScrollBringsAPointOutsideTwentyPointsIn)
{
    class SuspendCounter : public GEditController
    {
    public:
        std::int32_t receiveMessage(FMessage* message) override
        {
            if (message->isNamed("SuspendAutoScroll"))
                ++suspended;
            return GEditController::receiveMessage(message);
        }
        std::int32_t suspended = 0;
    };
    ViewTestHost host(300, 300);
    SharedRef<SuspendCounter> editor(new SuspendCounter());
    auto* unit = new BoxUnit();
    editor->addUnit(unit);
    auto* viewer = new BoxViewer(Rect(0, 0, 1000, 1000));
    auto* scroll =
        host.add(new UScrollView(Rect(0, 0, 200, 200), UScrollView::kHScroll | UScrollView::kVScroll, viewer, 0));
    viewer->setEditUnit(unit);
    host.runIdle();

    struct Case
    {
        Point point;
        bool horizontal;
        bool vertical;
        bool scrolls;
        std::int32_t x;
        std::int32_t y;
        std::int32_t suspends;
    };
    const Case cases[] = {
        {Point(50, 50), true, true, false, 0, 0, 0},
        {Point(250, 50), true, false, true, 230, 0, 1},
        {Point(250, 50), false, true, false, 0, 0, 0},
        {Point(50, 250), true, true, true, 0, 230, 0},
        {Point(250, 250), true, true, true, 230, 230, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        scroll->scrollToX(0);
        scroll->scrollToY(0);
        editor->suspended = 0;
        EXPECT_EQ(viewer->autoScroll(c.point, c.horizontal, c.vertical), c.scrolls);
        EXPECT_EQ(scroll->getScrollX(), c.x);
        EXPECT_EQ(scroll->getScrollY(), c.y);
        EXPECT_EQ(editor->suspended, c.suspends);
    }

    // Without a scroll view around it nothing moves.
    auto* bare = host.add(new BoxViewer(Rect(0, 0, 100, 100)));
    EXPECT_FALSE(bare->autoScroll(Point(500, 500), true, true));
    host.window().removeAllViews();
}

TEST(EditorToolsTest, TheDrawToolDrawsAsThePointerMovesWithTheCrossHair)
{
    BoxEditor e;
    setCrossHairEnabled(true);
    ASSERT_EQ(e.command("Tool", "Draw Tool"), 1);
    bool crossHairDuring = false;
    ScriptedMouseDesktop desktop(e.host, {e.at(110, 110), e.at(120, 115), e.at(130, 120)});
    desktop.onStep = [&]
    {
        crossHairDuring = crossHairDuring || e.viewer->getCrossHair() != nullptr;
        if (desktop.steps == 2)
        {
            e.host.runIdle();
            e.host.writePng(u"editor_crosshair.png");
        }
    };
    e.host.mouseDown(e.at(100, 100));
    e.host.mouseUp(e.at(130, 120));
    EXPECT_TRUE(crossHairDuring);
    EXPECT_EQ(e.viewer->getCrossHair(), nullptr);
    ASSERT_GE(e.viewer->dots.size(), 4u);
    EXPECT_EQ(e.viewer->dots.front(), Point(100, 100));
    EXPECT_EQ(e.viewer->dots.back(), Point(130, 120));
    e.host.runIdle();
    e.host.writePng(u"editor_tools.png");
}

// A line drawn leftwards starts at the end the pointer reached.
TEST(EditorToolsTest, TheLineToolSendsTheLineFromItsLeftEnd)
{
    BoxEditor e;
    ASSERT_EQ(e.command("Tool", "Curve Tool"), 1);
    ScriptedMouseDesktop desktop(e.host, {e.at(200, 150), e.at(150, 180)});
    e.host.mouseDown(e.at(250, 120));
    e.host.mouseUp(e.at(150, 180));
    ASSERT_EQ(e.viewer->lines.size(), 1u);
    EXPECT_EQ(e.viewer->lines[0].first, Point(150, 180));
    EXPECT_EQ(e.viewer->lines[0].second, Point(250, 120));
}

// Held Ctrl holds a constrained drawing gesture to the axis it moved most
// along; equal travel goes vertical.
TEST(EditorToolsTest, CtrlConstrainsADirectGestureToOneAxis)
{
    BoxEditor e;
    struct Case
    {
        Point to;
        Point expected;
    };
    for (const Case& c : {Case{{140, 110}, {140, 100}}, Case{{110, 140}, {100, 140}}, Case{{120, 120}, {100, 120}}})
    {
        SCOPED_TRACE(c.to.x * 1000 + c.to.y);
        e.viewer->dots.clear();
        SharedRef<GDirectManipulator> gesture(
            new GDirectManipulator(e.viewer, Point(100, 100), GDirectManipulator::kCtrlConstrains));
        ScriptedMouseDesktop desktop(e.host, {e.at(c.to.x, c.to.y)});
        ViewDesktop::get().setMouseState(UView::kLeftButton, UView::kLeftButton, UKeyCode::kControl);
        EXPECT_TRUE(gesture->track());
        ASSERT_FALSE(e.viewer->dots.empty());
        EXPECT_EQ(e.viewer->dots.back(), c.expected);
    }
}
// The context menu takes the commands of a window menu that the editor can
// do: one as "Menu - Item", several in a submenu; "File" never.
TEST(EditorToolsTest, TheContextMenuOffersTheMenusCommandsTheEditorCanDo)
{
    BoxEditor e;
    GCommandManager* commands = GCommandManager::instance();
    for (const auto& [category, name] : {std::pair{"Edit", "Undo"}, std::pair{"Edit", "Redo"},
                                         std::pair{"File", "Save"}, std::pair{"Tool", "Next Tool"},
                                         std::pair{"Tool", "Previous Tool"}})
        commands->registerCommandWithKey(category, name, UKeyCode());
    // Something to undo, nothing to redo.
    ASSERT_EQ(e.command("Tool", "Size Tool"), 1);
    {
        ScriptedMouseDesktop desktop(e.host, {e.at(100, 90)});
        e.host.mouseDown(e.at(70, 50));
        e.host.mouseUp(e.at(100, 90));
    }
    UMenu edit(u"Edit", 0, nullptr);
    edit.insertCommandItem("Edit", "Undo", u"Undo", -1);
    edit.insertCommandItem("Edit", "Redo", u"Redo", -1);
    edit.insertCommandItem("File", "Save", u"Save", -1);
    UMenu tools(u"Tools", 0, nullptr);
    tools.insertCommandItem("Tool", "Next Tool", u"Next", -1);
    tools.insertCommandItem("Tool", "Previous Tool", u"Previous", -1);
    SharedRef<UMenu> context(new UMenu(nullptr, 0, nullptr));
    context->addItem(u"Viewer's own", 1, nullptr);
    bool pending = true;
    e.controller->addMenuCommands(context.get(), &edit, pending, nullptr);
    e.controller->addMenuCommands(context.get(), &tools, pending, nullptr);
    ASSERT_EQ(context->countItems(), 4);
    EXPECT_TRUE(context->getItemAt(1)->getTitle().equals16(u"~-~"));
    EXPECT_TRUE(context->getItemAt(2)->getTitle().equals16(u"Edit - Undo"));
    UMenu* sub = context->getItemAt(3)->getSubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->getTitle().equals16(u"Tools"));
    EXPECT_EQ(sub->countItems(), 2);
    edit.removeAll();
    tools.removeAll();
    context->removeAll();
}
// Dragging the selection over its viewer shows a dotted outline of the
// selection where it would land, and leaving takes it away again.
TEST(EditorToolsTest, TheMoveFeedbackOutlinesTheSelectionWhereItWouldLand)
{
    BoxEditor e;
    e.viewer->getSelection()->add(e.viewer->box("one"));
    SharedRef<UDragPack> pack(new UDragPack(e.viewer->getSelection(), e.viewer, 0));
    SelectionMoveFeedback feedback(e.viewer, pack.get());
    // The outline's left edge runs down from where the box would land.
    Point over(150, 120);
    e.viewer->localToScreen(over);
    feedback.over(*pack, e.viewer, over);
    const Rect drawn = feedback.getDrawnRect();
    ASSERT_FALSE(drawn.isEmpty());
    auto inkDown = [&](std::int32_t x, std::int32_t top, std::int32_t bottom)
    {
        std::int32_t ink = 0;
        for (std::int32_t y = top; y < bottom; ++y)
        {
            Point p(x, y);
            e.viewer->localToWindow(p);
            ink += e.host.pixel(p.x, p.y) == RGB(0, 0, 0) ? 1 : 0;
        }
        return ink;
    };
    const std::int32_t left = drawn.left + 2;
    EXPECT_GT(inkDown(left, drawn.top + 2, drawn.bottom - 2), 5);
    EXPECT_EQ(drawn.width() - 4, 60);
    // A move repaints the old place and draws the outline at the new one,
    // in one pass through the shared back buffer.
    ASSERT_GT(UOffscreen::sharedBitmapSize().x, 0);
    Point further(190, 130);
    e.viewer->localToScreen(further);
    feedback.over(*pack, e.viewer, further);
    const Rect moved = feedback.getDrawnRect();
    ASSERT_GT(moved.left, drawn.left + 10);
    EXPECT_EQ(inkDown(left, drawn.top + 2, drawn.bottom - 2), 0);
    EXPECT_GT(inkDown(moved.left + 2, moved.top + 2, moved.bottom - 2), 5);
    EXPECT_EQ(UOffscreen::sharedOffscreenCount(), 0);
    e.host.writePng(u"editor_move_feedback.png");
    ViewDesktop::get().setMouseState(0, UView::kLeftButton, 0);
    feedback.leave(*pack, e.viewer);
    ViewDesktop::get().setMouseState(0, 0, 0);
    EXPECT_EQ(inkDown(moved.left + 2, moved.top + 2, moved.bottom - 2), 0);
}
// A label beside the pointer; none (nothing drawn) without a text.
class LabelDrawer : public TextFeedbackDrawer
{
public:
    explicit LabelDrawer(const char16_t* text) : text(text) {}
    bool getText(GViewer*, const Point&, String& out) override
    {
        if (!text)
            return false;
        out.assign(text);
        return true;
    }
    const char16_t* text;
};

constexpr COLORREF kBlack = RGB(0, 0, 0);

// Whether the label's frame shows at the top-left corner of the rectangle.
bool frameShown(BoxEditor& e, const Rect& label)
{
    return e.host.pixel(label.left, label.top) == kBlack;
}

// A label drawn beside the pointer during a drawing gesture: each step
// erases the label of the step before, and the end erases the last one.
TEST(EditorToolsTest, AFeedbackLabelFollowsThePointerAndGoesAtTheEnd)
{
    BoxEditor e;
    e.host.runIdle();
    SharedRef<GDirectManipulator> manipulator(new GDirectManipulator(e.viewer, Point(100, 100), 0));
    auto* hook = new GDrawFeedbackManipHook(new LabelDrawer(u"12 x 4"), true);
    manipulator->addHook(hook);
    std::vector<Rect> drawn;
    std::vector<bool> shown;
    std::vector<bool> earlierShown;
    ScriptedMouseDesktop desktop(e.host, {e.at(110, 110), e.at(140, 150)});
    desktop.onStep = [&]
    {
        const Rect r = hook->getDrawnRect();
        drawn.push_back(r);
        shown.push_back(!r.isEmpty() && frameShown(e, r));
        // The label of the step before lay up and left of this one.
        if (drawn.size() >= 2)
            earlierShown.push_back(frameShown(e, drawn[drawn.size() - 2]));
    };
    ViewDesktop::get().setMouseState(UView::kLeftButton, UView::kLeftButton, 0);
    EXPECT_TRUE(manipulator->track());
    ASSERT_EQ(drawn.size(), 3u);
    // In window coordinates, 15 right of the pointer and below it.
    const Point start = e.at(100, 100);
    EXPECT_EQ(drawn[0].left, start.x + 15);
    EXPECT_GT(drawn[0].top, start.y + 2);
    EXPECT_EQ(drawn[1].left, e.at(110, 110).x + 15);
    EXPECT_EQ(drawn[2].left, e.at(140, 150).x + 15);
    EXPECT_EQ(shown, std::vector<bool>(3, true));
    EXPECT_EQ(earlierShown, std::vector<bool>(2, false));
    EXPECT_TRUE(hook->getDrawnRect().isEmpty());
    EXPECT_FALSE(frameShown(e, drawn.back()));
}

// Around a scroll the label is erased and drawn again; a drawer without a
// text draws nothing, so nothing is ever erased.
TEST(EditorToolsTest, AFeedbackLabelIsErasedForScrollingAndNeverWithoutAText)
{
    for (const char16_t* text : {u"label", static_cast<const char16_t*>(nullptr)})
    {
        SCOPED_TRACE(text ? "with a text" : "without a text");
        BoxEditor e;
        e.host.runIdle();
        SharedRef<GDirectManipulator> manipulator(new GDirectManipulator(e.viewer, Point(100, 100), 0));
        auto* hook = new GDrawFeedbackManipHook(new LabelDrawer(text), true);
        manipulator->addHook(hook);
        const Point at(120, 120);
        manipulator->notifyHooks(at, GManipulator::kStart, false);
        const Rect label = hook->getDrawnRect();
        EXPECT_EQ(label.isEmpty(), text == nullptr);
        manipulator->setPhase(GManipulator::kMove);
        manipulator->notifyFeedbackHooks(false, at);
        EXPECT_TRUE(hook->getDrawnRect().isEmpty());
        EXPECT_EQ(manipulator->getPhase(), GManipulator::kMove);
        if (text)
        {
            EXPECT_FALSE(frameShown(e, label));
        }
        manipulator->notifyFeedbackHooks(true, at);
        EXPECT_EQ(hook->getDrawnRect().isEmpty(), text == nullptr);
        if (text)
        {
            EXPECT_TRUE(frameShown(e, label));
        }
    }
}
} // namespace
