// The layout organizer as the user sees it, in a native window: two
// workspaces (the second locked and active) and two layouts. The test writes
// "Workspaces.png" into its working folder (the build folder).

#include "platform/win32.h"
#include "tests/platform/inkbounds.h"
#include "tests/platform/pngpixel.h"
#include "tests/ui_values/pictureplaces.h"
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
#include <vector>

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

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSelection = RGB(0, 0, 128);

// A list of the organizer as its screenshot shows it: where it lies, the
// left and right of each column (the header's white lines part them; the
// scroll bar is left out) and the band of the selected row.
struct ListPicture
{
    Rect frame;
    std::vector<std::pair<std::int32_t, std::int32_t>> columns;
    Rect selected;
};

ListPicture listPicture(const PngPicture& picture, UMatrixView& list)
{
    ListPicture shown;
    shown.frame = sizeInWindow(list);
    std::int32_t left = shown.frame.left + 1;
    for (std::int32_t x = left; x < shown.frame.right - 18; ++x)
        if (picture.at(x, shown.frame.top + 3) == kWhite)
        {
            shown.columns.emplace_back(left, x);
            left = x + 1;
        }
    shown.columns.emplace_back(left, shown.frame.right - 18);
    shown.selected = inkBounds(
        shown.frame, [&](std::int32_t x, std::int32_t y) { return picture.at(x, y); },
        [](COLORREF c) { return c == kSelection; });
    return shown;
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

    // What the picture shows: in both lists the second row is the chosen
    // one (white text on dark blue) under a first row of dark text; the
    // locked "Mixing" has the mark in its "Locked" cell and its ID 2, the
    // first workspace neither; no preset is locked.
    PngPicture picture("Workspaces.png");
    ASSERT_TRUE(picture.loaded());
    auto at = [&](std::int32_t x, std::int32_t y) { return picture.at(x, y); };
    const std::int32_t rowHeight = controller->getWorkspaceList()->getRowHeight();
    auto cell = [&](const ListPicture& list, std::size_t column, std::int32_t top)
    { return Rect(list.columns[column].first, top, list.columns[column].second, top + rowHeight); };
    // The pixels of a "Locked" cell's box other than its white: the mark.
    auto markIn = [&](const Rect& lockedCell)
    {
        return inkBounds(
            Rect(lockedCell.left + 3, lockedCell.top + 4, lockedCell.right - 6, lockedCell.bottom - 4), at,
            [](COLORREF c) { return c != kWhite; });
    };
    auto isWhite = [](COLORREF c) { return c == kWhite; };
    struct Expected
    {
        const char* name;
        UMatrixView* list;
        bool withIDs;
        bool secondLocked;
    };
    for (const Expected& e : {Expected{"workspaces", controller->getWorkspaceList(), true, true},
                              Expected{"presets", controller->getLayoutList(), false, false}})
    {
        SCOPED_TRACE(e.name);
        const ListPicture list = listPicture(picture, *e.list);
        // "#", "Name", "Locked", then "ID" or the empty rest of the header
        // (after "ID" too where the list is wider than its columns).
        ASSERT_GE(list.columns.size(), 4u);
        ASSERT_FALSE(list.selected.isEmpty());
        EXPECT_EQ(list.selected.height(), rowHeight);
        EXPECT_GE(list.selected.width(), list.columns[1].second - list.columns[1].first);
        const std::int32_t first = list.selected.top - rowHeight;
        const std::int32_t second = list.selected.top;
        EXPECT_GT(first, list.frame.top) << "below the header";
        // The numbers 1 and 2, the names in dark and in white.
        EXPECT_FALSE(inkBounds(cell(list, 0, first), at, isDark).isEmpty());
        EXPECT_FALSE(inkBounds(cell(list, 0, second), at, isWhite).isEmpty());
        EXPECT_FALSE(inkBounds(cell(list, 1, first), at, isDark).isEmpty());
        EXPECT_FALSE(inkBounds(cell(list, 1, second), at, isWhite).isEmpty());
        EXPECT_TRUE(inkBounds(cell(list, 1, second), at, isGreyInk).isEmpty());
        EXPECT_TRUE(markIn(cell(list, 2, first)).isEmpty());
        EXPECT_EQ(!markIn(cell(list, 2, second)).isEmpty(), e.secondLocked);
        if (e.withIDs)
        {
            EXPECT_TRUE(inkBounds(cell(list, 3, first), at, isDark).isEmpty()) << "no ID";
            EXPECT_FALSE(inkBounds(cell(list, 3, second), at, isWhite).isEmpty()) << "ID 2";
        }
    }
    // Opening it again brings the same window to the front.
    UWindowManagerController::open();
    EXPECT_EQ(desktop().findWindowByControllerClass("UWindowManagerController"), organizer);

    organizer->closeNow();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}
} // namespace
