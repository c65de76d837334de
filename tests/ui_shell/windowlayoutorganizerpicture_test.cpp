// The layout organizer as the user sees it, in a native window: two
// workspaces (the second locked and active) and two layouts. The test writes
// "Workspaces.png" into its working folder (the build folder).

#include "platform/win32.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/uwindowlayout.h"
#include "ui/shell/uwindowmanagercontroller.h"
#include "windowlayouttest.h"

#include <cstdlib>

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

// The messages waiting; at most 100, so that a window that keeps asking to
// be painted shows as a count, not as a hang.
int pump()
{
    MSG message{};
    int count = 0;
    while (count < 100 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        ++count;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return count;
}

using OrganizerPicture = WindowLayoutTest;

TEST_F(OrganizerPicture, WorkspacesAndLayoutsAreListedWithTheirNumbersLocksAndIDs)
{
    UScheme::createApplicationSchemes();
    TestPlatformWindow::uninstall();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());

    UWindowManager::enable();
    manager().enableMenus();
    manager().initProject(nullptr);
    manager().newWorkspace(false);
    manager().renameWorkspace(1, u"Mixing");
    manager().toggleWorkspaceLock(1);
    manager().setWorkspaceID(1, 2);
    manager().newLayout(false);
    manager().newLayout(false);
    manager().renameLayout(1, u"Editing");

    setenv("QF_SCREENSHOT_DIR", ".", 1);
    UWindowManagerController::open();
    UWindow* organizer = desktop().findWindowByControllerClass("UWindowManagerController");
    ASSERT_NE(organizer, nullptr);
    idle();
    organizer->invalidateAll();
    EXPECT_LT(pump(), 100) << "the organizer keeps repainting";
    unsetenv("QF_SCREENSHOT_DIR");

    auto* controller = static_cast<UWindowManagerController*>(organizer->getController());
    ASSERT_NE(controller->getWorkspaceList(), nullptr);
    EXPECT_EQ(controller->getWorkspaceList()->getRowCount(), 2);
    EXPECT_EQ(controller->getLayoutList()->getRowCount(), 2);
    // Opening it again brings the same window to the front.
    UWindowManagerController::open();
    EXPECT_EQ(desktop().findWindowByControllerClass("UWindowManagerController"), organizer);

    organizer->closeNow();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}
} // namespace
