#include "platform/win32.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/gwindowsbrowser.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/upanel.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <cstdlib>

namespace
{
using WindowsBrowserTest = WindowTest;

GWindowsBrowserController* openBrowser(UDesktop& desktop)
{
    openWindowsBrowser();
    std::vector<UWindow*> found;
    desktop.collectWindowsByClass("GWindowsBrowserWindow", found);
    if (found.size() != 1)
        return nullptr;
    return static_cast<GWindowsBrowserController*>(found[0]->getController());
}

void press(GWindowsBrowserController& browser, const char* name)
{
    UValue* button = browser.findValue(name);
    button->setValue(button->getMax());
    browser.updateFrom(button, 1);
}

TEST_F(WindowsBrowserTest, ListsEveryWindowWithItsChildrenAndActsOnTheChosenOnes)
{
    auto* mixer = new UPanel(Rect(0, 0, 100, 80), UWindow::kMinimizeBox | UWindow::kMaximizeBox, u"Mixer");
    auto* meter = new UPanel(Rect(0, 0, 50, 40), UWindow::kMinimizeBox, u"Meter");
    auto* song = new UPanel(Rect(0, 0, 100, 80), UWindow::kMinimizeBox, u"Song");
    mixer->show();
    meter->show();
    song->show();
    mixer->addChildWindow(meter);

    GWindowsBrowserController* browser = openBrowser(desktop());
    ASSERT_NE(browser, nullptr);
    idle();
    const auto& entries = browser->getEntries();
    auto depthOf = [&entries](UWindow* window)
    {
        for (const auto& entry : entries)
            if (entry.window == window)
                return entry.depth;
        return -1;
    };
    EXPECT_EQ(depthOf(mixer), 0);
    EXPECT_EQ(depthOf(meter), 1);
    EXPECT_EQ(depthOf(song), 0);

    // One selected maximized window is minimized as it is.
    mixer->setMaximizedState(true);
    UMatrixView* list = browser->getList();
    ASSERT_NE(list, nullptr);
    for (std::size_t row = 0; row < entries.size(); ++row)
        if (entries[row].window == mixer)
            list->selectRow(static_cast<std::int32_t>(row));
    press(*browser, "minimize");
    EXPECT_TRUE(mixer->isMinimized());
    press(*browser, "restore");
    EXPECT_FALSE(mixer->isMinimized());

    // "Close Windows" with the mode "All" closes every window, the browser's too.
    browser->findValue("mode")->setValue(GWindowsBrowserController::kAll);
    press(*browser, "closeWindows");
    idle();
    EXPECT_EQ(desktop().getWindowCount(), 0);
}

const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

TEST_F(WindowsBrowserTest, WindowsBrowserPicture)
{
    UScheme::createApplicationSchemes();
    TestPlatformWindow::uninstall();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    auto* mixer = new UPanel(Rect(400, 0, 500, 80), UWindow::kTitle, u"Mixer");
    auto* meter = new UPanel(Rect(400, 100, 450, 140), UWindow::kTitle, u"Level Meter");
    mixer->show();
    meter->show();
    mixer->addChildWindow(meter);

    setenv("QF_SCREENSHOT_DIR", ".", 1);
    GWindowsBrowserController* browser = openBrowser(desktop());
    ASSERT_NE(browser, nullptr);
    idle();
    MSG message{};
    for (int i = 0; i < 100 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessageW(&message);
    unsetenv("QF_SCREENSHOT_DIR");

    mixer->removeChildWindow(meter);
    desktop().closeAll();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}
} // namespace
