// The editor window the edit controller builds: its frame view with the
// toolbar and the unit's content, its title, its size limits, and the
// window the controller finds again.

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "editing/trees/gdirectmanipulator.h"
#include "editing/trees/gmanipulationhook.h"
#include "editing/trees/gselectmanipulator.h"
#include "editing/trees/gtool.h"
#include "editing/trees/gtoolbutton.h"
#include "editing/trees/gtoolpanel.h"
#include "editing/trees/gtoolpopup.h"
#include "files/fattributes.h"
#include "tests/editing_trees/editortesting.h"
#include "ui/controls/uradiogroup.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/idatasource.h"
#include "ui/shell/udragpack.h"
#include "ui/shell/upanel.h"
#include "ui/shell/uwindow.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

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
// The unit's identity names the window's settings, on a window the
// controller makes and on one it is put into; a resize reaches the
// controller's hook with the old and the new size.
TEST_F(EditorWindowTest, TheWindowTakesTheUnitsIdentityAndResizesReachTheHook)
{
    class SizedController : public GEditController
    {
    public:
        void windowSized(const Rect& oldSize, const Rect& newSize) override
        {
            sizes.emplace_back(oldSize, newSize);
        }
        std::vector<std::pair<Rect, Rect>> sizes;
    };
    class NamedUnit : public BoxUnit
    {
    public:
        bool getWindowIdentity(String& name, std::int32_t* number) override
        {
            name.assign(u"Box Editor");
            *number = 7;
            return true;
        }
    };
    SharedRef<SizedController> controller(new SizedController());
    controller->addUnit(new NamedUnit());
    UWindow* window = controller->createWindow(Rect(40, 50, 340, 280), UWindow::kTitle | UWindow::kSizable);
    ASSERT_NE(window, nullptr);
    window->addRef();
    window->show();
    EXPECT_STREQ(window->getSettingsName().text8(), "Box Editor");
    EXPECT_EQ(window->getSettingsVersion(), 7);

    Rect before;
    window->getSizeRect(before);
    window->setSize(Point(before.width() + 40, before.height() + 20));
    ASSERT_EQ(controller->sizes.size(), 1u);
    EXPECT_EQ(controller->sizes[0].first, before);
    EXPECT_EQ(controller->sizes[0].second.width(), before.width() + 40);

    SharedRef<UPanel> other(new UPanel(Rect(0, 0, 100, 100), UWindow::kTitle, u""));
    FMessage windowized("Windowized");
    windowized.setObject("Window", other.get(), false);
    EXPECT_EQ(controller->receiveMessage(&windowized), 1);
    EXPECT_TRUE(other->getTitle().equals16(u"Boxes"));
    EXPECT_STREQ(other->getSettingsName().text8(), "Box Editor");
    EXPECT_EQ(other->getSettingsVersion(), 7);
    window->close();
    idle();
    window->release();
}

// Shift and Ctrl reach the tool's modifier word only in the window the
// events go to.
TEST_F(EditorWindowTest, ModifierKeysReachTheToolOnlyInTheEventWindow)
{
    SharedRef<GEditController> controller(new GEditController());
    auto* unit = new BoxUnit();
    controller->addUnit(unit);
    UWindow* window = controller->createWindow(Rect(40, 50, 340, 280), UWindow::kTitle);
    ASSERT_NE(window, nullptr);
    window->addRef();
    window->show();
    GTool* tool = unit->viewer->getTool();
    ASSERT_NE(tool, nullptr);
    auto key = [&](std::uint8_t code, bool down)
    {
        UKeyCode k(0, code, 0);
        if (down)
        {
            unit->viewer->onKeyDown(k);
        }
        else
        {
            unit->viewer->onKeyUp(k);
        }
    };
    desktop().setMouseWindow(window);
    key(UKeyCode::kShiftKey, true);
    EXPECT_EQ(tool->getModifiers(), UKeyCode::kShift);
    desktop().setMouseWindow(nullptr);
    key(UKeyCode::kCtrlKey, true);
    key(UKeyCode::kShiftKey, false);
    EXPECT_EQ(tool->getModifiers(), UKeyCode::kShift);
    desktop().setMouseWindow(window);
    key(UKeyCode::kShiftKey, false);
    EXPECT_EQ(tool->getModifiers(), 0);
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

// The palette of a tool's options: one switch per option and a hidden one
// that stands for none; a switch sets the tool's option and tells the
// listener; one palette per tool, a child of the front document window.
TEST_F(EditorWindowTest, ThePaletteSetsTheToolsOptionOncePerTool)
{
    auto* document = new UDocWindow(Rect(10, 10, 300, 200), UWindow::kTitle, u"Document");
    document->show();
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
    EXPECT_EQ(panel->getParentWindow(), document);
    URadioGroup* group = panel->getGroup();
    ASSERT_EQ(group->getSubViews().size(), 4u);
    const Rect shown(0, 0, group->getWidth(), group->getHeight());
    EXPECT_FALSE(group->getSubViews()[3]->getFrame().overlaps(shown));
    auto* second = static_cast<UControl*>(group->getSubViews()[1]);
    second->getValueObject()->editIntValue(1);
    idle();
    EXPECT_EQ(tool->getCurrentOption(), 20);
    EXPECT_EQ(listener->told, 1);
    // Without a selected option no shown switch is on.
    auto onCount = [&]
    {
        std::int32_t on = 0;
        for (std::size_t i = 0; i < 3; ++i)
            on += static_cast<UControl*>(group->getSubViews()[i])->getValueObject()->getValue() != 0 ? 1 : 0;
        return on;
    };
    panel->selectCurrentOption(false);
    idle();
    EXPECT_EQ(onCount(), 0);
    panel->selectCurrentOption(true);
    idle();
    EXPECT_EQ(onCount(), 1);
    EXPECT_NE(second->getValueObject()->getValue(), 0);
    tool->closeOptionsPanel();
    idle();
    EXPECT_EQ(tool->getOptionsPanel(), nullptr);
    document->close();
    idle();
}
// The window keeps the units' state with its own, through the controller.
TEST_F(EditorWindowTest, TheWindowStoresAndRestoresTheUnitsState)
{
    class CountingUnit : public BoxUnit
    {
    public:
        bool storeAttributes(FAttributes* attributes) override
        {
            attributes->setInt64("Count", count);
            return true;
        }
        bool restoreAttributes(FAttributes* attributes) override
        {
            std::int64_t value = 0;
            if (!attributes->getInt("Count", value))
                return false;
            count = static_cast<std::int32_t>(value);
            return true;
        }
        std::int32_t count = 0;
    };
    SharedRef<GEditController> controller(new GEditController());
    auto* unit = new CountingUnit();
    controller->addUnit(unit);
    UWindow* window = controller->createWindow(Rect(40, 50, 340, 280), UWindow::kTitle);
    ASSERT_NE(window, nullptr);
    window->addRef();
    unit->count = 7;
    SharedRef<FAttributes> stored(new FAttributes());
    ASSERT_TRUE(window->storeAttributes(stored.get()));
    unit->count = 0;
    ASSERT_TRUE(window->restoreAttributes(stored.get()));
    EXPECT_EQ(unit->count, 7);
    window->close();
    idle();
    window->release();
}

// Records the active window at each step of a gesture.
class ActiveWindowProbe : public GManipulationHook
{
public:
    explicit ActiveWindowProbe(std::vector<UWindow*>& seen) : seen(seen) {}
    CmObject* clone() const override { return new ActiveWindowProbe(seen); }
    void manipulate(GManipulator*, const Point&) override
    {
        seen.push_back(UDesktop::get()->getActiveWindow());
    }
    std::vector<UWindow*>& seen;
};

// While a gesture runs, the viewer's window is the active one; the window
// that was active before is active again afterwards.
TEST_F(EditorWindowTest, AGestureActivatesTheViewersWindowWhileItRuns)
{
    SharedRef<GEditController> controller(new GEditController());
    auto* unit = new BoxUnit();
    controller->addUnit(unit);
    UWindow* editor = controller->createWindow(Rect(40, 50, 340, 280), UWindow::kTitle);
    ASSERT_NE(editor, nullptr);
    editor->addRef();
    editor->show();
    auto* other = new UPanel(Rect(400, 50, 600, 250), UWindow::kTitle, u"Other");
    other->show();
    GViewer* viewer = unit->viewer;
    struct Case
    {
        const char* name;
        std::function<GManipulator*()> make;
    };
    const Case cases[] = {
        {"draw", [&] { return new GDirectManipulator(viewer, Point(10, 10), 0); }},
        {"select", [&] { return new GSelectManipulator(viewer, Point(10, 10)); }},
        {"line", [&] { return new GLineManipulator(viewer, Point(10, 10)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        desktop().onWindowActivated(other, true);
        ASSERT_EQ(desktop().getActiveWindow(), other);
        std::vector<UWindow*> seen;
        SharedRef<GManipulator> manipulator(c.make());
        manipulator->addHook(new ActiveWindowProbe(seen));
        manipulator->track();
        ASSERT_FALSE(seen.empty());
        for (UWindow* active : seen)
            EXPECT_EQ(active, editor);
        EXPECT_EQ(desktop().getActiveWindow(), other);
    }
    other->close();
    editor->close();
    idle();
    editor->release();
}
// A drag of the selection held to one axis (Ctrl, with a pack that allows
// it) is dropped on the line through its start: the destination keeps the
// origin's coordinate of the held axis.
TEST_F(EditorWindowTest, ADropHeldToOneAxisKeepsTheOriginsCoordinate)
{
    auto* window = new UPanel(Rect(40, 50, 340, 280), UWindow::kTitle, u"Drop");
    auto* viewer = new DropViewer();
    window->addView(viewer);
    window->show();
    viewer->addBox("one", Rect(20, 20, 80, 60));
    viewer->getSelection()->add(viewer->box("one"));
    SharedRef<UDragPack> pack(new UDragPack(viewer->getSelection(), viewer, UDragPack::kConstrainVertical));
    // The drag comes over the window as through the platform: the window's
    // reference goes with the drop.
    IDataSource* data = pack->getData();
    data->addRef();
    UDragPack::beginExternalDrag(data, window);
    Point mouse(200, 40);
    viewer->localToScreen(mouse);
    desktop().setMousePosition(mouse);
    Point over(150, 120);
    viewer->localToScreen(over);
    pack->trackOver(over, UKeyCode::kControl, false);
    pack->trackOver(over, UKeyCode::kControl, false);
    const std::uint32_t held = pack->getState() & (UDragPack::kHoldX | UDragPack::kHoldY);
    ASSERT_NE(held, 0u);
    EXPECT_EQ(pack->drop(over, UKeyCode::kControl), 1);
    ASSERT_NE(viewer->heard, nullptr);
    if (held & UDragPack::kHoldY)
    {
        EXPECT_EQ(viewer->destination.y, viewer->origin.y) << viewer->told;
        EXPECT_NE(viewer->destination.x, viewer->origin.x) << viewer->told;
    }
    else
    {
        EXPECT_EQ(viewer->destination.x, viewer->origin.x) << viewer->told;
        EXPECT_NE(viewer->destination.y, viewer->origin.y) << viewer->told;
    }
    window->close();
    idle();
}
} // namespace
