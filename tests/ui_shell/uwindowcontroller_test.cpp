// The window of a controller as values: switching them drives the window
// as far as its style lets it, and the window's changes come back.

#include "base/sharedref.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/uwindowcontroller.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <string>

namespace
{

class WindowControllerTest : public WindowTest
{
protected:
    // A shown window whose controller is the window controller, which serves it.
    UDocWindow* windowWith(std::uint32_t style)
    {
        auto* window = new UDocWindow(Rect(0, 0, 200, 100), style, u"Served");
        window->setController(windowController.get());
        windowController->setOwner(windowController.get());
        window->show();
        return window;
    }
    // Switches a value as a control does.
    static void edit(UValue* value, std::int32_t to)
    {
        value->setValue(to);
        value->valueEdited();
    }

    SharedRef<UWindowController> windowController{new UWindowController};
};

} // namespace

TEST_F(WindowControllerTest, TheValuesAreFoundByTheirNames)
{
    for (const char* name :
         {"window.minimize", "window.maximize", "window.close", "window.title", "window.opacity"})
        EXPECT_NE(windowController->findValue(name), nullptr) << name;
    EXPECT_EQ(windowController->findValue("window.Close"), nullptr);
    EXPECT_EQ(windowController->findValue("window"), nullptr);
    EXPECT_EQ(windowController->findValue(nullptr), nullptr);
    EXPECT_EQ(windowController->findValue("window.opacity")->getMax(), 100);
    // Without an owner there is no window, and a switch changes nothing.
    EXPECT_EQ(windowController->getWindow(), nullptr);
}

TEST_F(WindowControllerTest, MinimizeAndMaximizeDriveTheWindowWhenItsStyleOffersTheBox)
{
    struct Case
    {
        const char* what;
        const char* value;
        std::uint32_t style;
        std::int32_t state;   // of the window afterwards
        std::int32_t switch_; // the value afterwards
    };
    const Case cases[] = {
        {"minimize with the box", "window.minimize", UWindow::kMinimizeBox, UWindow::kMinimized, 1},
        {"minimize without", "window.minimize", UWindow::kMaximizeBox, UWindow::kNormal, 0},
        {"maximize with the box", "window.maximize", UWindow::kMaximizeBox, UWindow::kMaximized, 1},
        {"maximize without", "window.maximize", UWindow::kMinimizeBox, UWindow::kNormal, 0},
    };
    for (const Case& test : cases)
    {
        UDocWindow* window = windowWith(UWindow::kTitle | test.style);
        UValue* value = windowController->findValue(test.value);
        edit(value, 1);
        EXPECT_EQ(window->getState(), test.state) << test.what;
        // The window's message brought the values up to date.
        EXPECT_EQ(value->getValue(), test.switch_) << test.what;
        edit(value, 0);
        EXPECT_EQ(window->getState(), UWindow::kNormal) << test.what;
        window->closeNow();
    }
}

TEST_F(WindowControllerTest, CloseTitleAndOpacity)
{
    for (const bool translucent : {true, false})
    {
        UDocWindow* window = windowWith(UWindow::kTitle | (translucent ? UWindow::kOpacityFlag : 0));
        window->addRef(); // kept to look at after closing
        edit(windowController->findValue("window.opacity"), 50);
        EXPECT_FLOAT_EQ(window->getOpacity(), translucent ? 0.5f : 1.0f);

        window->setTitle(u"Renamed");
        auto* title = static_cast<UStringValue*>(windowController->findValue("window.title"));
        EXPECT_EQ(String(title->getTextString()).text8(), std::string("Renamed"));

        edit(windowController->findValue("window.close"), 1);
        EXPECT_TRUE(desktop().containsWindow(window)); // at the next idle turn
        idle();
        EXPECT_FALSE(desktop().containsWindow(window));
        edit(windowController->findValue("window.close"), 0);
        window->release();
    }
}
