// The editor window the edit controller builds: its frame view with the
// toolbar and the unit's content, its title, its size limits, and the
// window the controller finds again.

#include "base/sharedref.h"
#include "tests/editing_trees/editortesting.h"
#include "editing/trees/gtoolbutton.h"
#include "editing/trees/gtoolpanel.h"
#include "editing/trees/gtoolpopup.h"
#include "ui/controls/uradiogroup.h"
#include "ui/values/uvalue.h"
#include "ui/shell/uwindow.h"
#include "windowtest.h"

#include <gtest/gtest.h>

namespace
{
class EditorWindowTest : public WindowTest
{
};

TEST_F(EditorWindowTest, TheWindowCarriesTheUnitsTitleToolbarAndViewer)
{
    SharedRef<GEditController> controller(new GEditController());
    auto* unit = new BoxUnit();
    controller->addUnit(unit);
    UWindow* window = controller->createWindow(Rect(40, 50, 340, 280), UWindow::kTitle | UWindow::kSizable);
    ASSERT_NE(window, nullptr);
    window->addRef(); // kept after closing
    window->show();
    EXPECT_TRUE(window->getTitle().equals16(u"Boxes"));
    EXPECT_EQ(controller->findWindow(), window);
    ASSERT_NE(unit->viewer, nullptr);
    EXPECT_EQ(unit->viewer->getWindow(), window);
    EXPECT_EQ(unit->viewer->getEditUnit(), unit);
    EXPECT_STREQ(unit->viewer->getTool()->getName(), "Select Tool");
    // The content lies below the toolbar.
    Point origin(0, 0);
    unit->viewer->localToWindow(origin);
    EXPECT_EQ(origin.y, 30);

    Rect limits = window->getFrame();
    ASSERT_TRUE(controller->getSizeLimits(limits));
    EXPECT_EQ(limits.left, 300);
    const Rect screen = desktop().getScreenRect();
    EXPECT_EQ(limits.right, screen.width() * 3 / 2);
    EXPECT_EQ(limits.bottom, screen.height() * 3 / 2);
    window->close();
    idle();
    window->release();
}
// The popup of the tools: a row of four cells for four tools; choosing a
// button selects its tool in the editor.
TEST_F(EditorWindowTest, ThePopupsButtonsSelectTheTool)
{
    SharedRef<GEditController> controller(new GEditController());
    auto* unit = new BoxUnit();
    controller->addUnit(unit);
    UWindow* window = controller->createWindow(Rect(40, 50, 340, 280), UWindow::kTitle);
    window->addRef();
    window->show();
    GToolPopup* popup = GToolPopup::open(controller.get(), Point(100, 100), false);
    ASSERT_NE(popup, nullptr);
    popup->addRef();
    const auto& buttons = popup->getSubViews();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[3]->getFrame().top, buttons[0]->getFrame().top);
    EXPECT_EQ(buttons[3]->getFrame().left, 3 * buttons[0]->getFrame().width());
    Point onDraw(buttons[2]->getFrame().left + 5, buttons[2]->getFrame().top + 5);
    EXPECT_TRUE(popup->onMouseDown(onDraw));
    popup->onMouseUp(onDraw);
    idle();
    EXPECT_STREQ(unit->viewer->getTool()->getName(), "Draw Tool");
    popup->release();
    window->close();
    idle();
    window->release();
}
TEST(GToolPanelTest, OptionsFillRowsOfAtMostSix)
{
    struct Case
    {
        std::int32_t count;
        std::int32_t rows;
        std::int32_t columns;
    };
    for (const Case& c : {Case{6, 1, 6}, Case{7, 2, 4}, Case{13, 3, 5}, Case{1, 1, 1}})
    {
        SCOPED_TRACE(c.count);
        std::int32_t rows = 0;
        std::int32_t columns = 0;
        GToolPanel::layout(c.count, rows, columns);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(columns, c.columns);
    }
}

// Records what it is told.
class ToolListener : public CmObject
{
public:
    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        if (message == 1 && dynamic_cast<GTool*>(changed))
            ++told;
    }
    std::int32_t told = 0;
};

// The palette of a tool's options: one switch per option; a switch sets
// the tool's option and tells the listener; one palette per tool.
TEST_F(EditorWindowTest, ThePaletteSetsTheToolsOptionOncePerTool)
{
    SharedRef<GSelectTool> tool(new GSelectTool(nullptr, true));
    tool->addOption(u"Objects", 10, nullptr, nullptr);
    tool->addOption(u"Points", 20, nullptr, nullptr);
    tool->addOption(u"Areas", 30, nullptr, nullptr);
    SharedRef<ToolListener> listener(new ToolListener());
    tool->openOptionsPanel(listener.get());
    GToolPanel* panel = tool->getOptionsPanel();
    ASSERT_NE(panel, nullptr);
    tool->openOptionsPanel(listener.get());
    EXPECT_EQ(tool->getOptionsPanel(), panel);
    URadioGroup* group = panel->getGroup();
    ASSERT_EQ(group->getSubViews().size(), 3u);
    auto* second = static_cast<UControl*>(group->getSubViews()[1]);
    second->getValueObject()->editIntValue(1);
    idle();
    EXPECT_EQ(tool->getCurrentOption(), 20);
    EXPECT_EQ(listener->told, 1);
    tool->closeOptionsPanel();
    idle();
    EXPECT_EQ(tool->getOptionsPanel(), nullptr);
}
} // namespace
