// The editor window the edit controller builds: its frame view with the
// toolbar and the unit's content, its title, its size limits, and the
// window the controller finds again.

#include "base/sharedref.h"
#include "tests/editing_trees/editortesting.h"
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
} // namespace
