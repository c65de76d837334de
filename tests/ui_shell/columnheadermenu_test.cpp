// The column header's context menu as the shell shows it: the header's
// items come through the controls' menu seam into a real menu, and a
// chosen item reaches the header.

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "recordingplatformmenu.h"
#include "shelltestenvironment.h"
#include "tests/platform/dialogscript.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucolumnview.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/columndialog.h"
#include "ui/shell/contextmenu.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using dialogscript::Script;

namespace
{
UColumnList* threeHideableColumns()
{
    auto* list = new UColumnList(UColumnList::kHideable | UColumnList::kColumnMenu);
    for (const char16_t* name : {u"Port", u"State", u"Version"})
        list->addColumn(60, name)->setFlag(UColumn::kHideable, true);
    return list;
}

// Shows the header's context menu and chooses the item titled choose (none
// when null); answers the visible titles.
std::vector<std::u16string> chooseFrom(UColumnView* header, const char16_t* choose)
{
    std::vector<std::u16string> shown;
    RecordingPlatformMenu::choice = [&](UMenu* menu) -> UMenuItem*
    {
        UMenuItem* chosen = nullptr;
        for (UMenuItem* item : menu->getItems())
        {
            if (item->isHidden())
                continue;
            shown.push_back(text(item->getTitle()));
            if (choose && text(item->getTitle()) == choose && !chosen)
                chosen = item;
        }
        return chosen;
    };
    EXPECT_TRUE(showContextMenu(header, false));
    return shown;
}

UColumnList* dialogList = nullptr;
void recordDialog(UColumnList* list)
{
    dialogList = list;
}
} // namespace

TEST(ColumnHeaderMenu, HidesAndShowsColumnsAndOpensTheColumnDialog)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    PlatformMenuScope platformMenus;
    SharedRef<UColumnList> columns(threeHideableColumns());
    auto* header = new UColumnView(Rect(0, 0, 300, 16), columns.get(), nullptr);

    EXPECT_EQ(chooseFrom(header, u"State"),
              std::vector<std::u16string>(
                  {u"Port", u"State", u"Version", u"~-~", u"Show All", u"Hide All", u"~-~", u"More..."}));
    EXPECT_FALSE(columns->findColumn(1)->isVisible());
    chooseFrom(header, u"Hide All");
    EXPECT_EQ(columns->getVisibleCount(), 0);
    chooseFrom(header, u"Show All");
    EXPECT_EQ(columns->getVisibleCount(), 3);

    UColumnView::setColumnDialogRunner(recordDialog);
    chooseFrom(header, u"More...");
    EXPECT_EQ(dialogList, columns.get());
    header->release();
}

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

// The control of the running dialog titled so, or null.
UControl* controlTitled(UView* view, const char16_t* title)
{
    if (auto* control = dynamic_cast<UControl*>(view); control && text(control->getTitle()) == title)
        return control;
    for (UView* sub : view->getSubViews())
        if (UControl* found = controlTitled(sub, title))
            return found;
    return nullptr;
}

// The titles of the push buttons inside the view, in order.
void collectButtonTitles(UView* view, std::vector<std::u16string>& titles)
{
    if (view->isTypeOf("UTextButton", true))
        titles.push_back(text(view->getTitle()));
    for (UView* sub : view->getSubViews())
        collectButtonTitles(sub, titles);
}

UMatrixView* matrixOf(UView* view)
{
    if (auto* matrix = dynamic_cast<UMatrixView*>(view))
        return matrix;
    for (UView* sub : view->getSubViews())
        if (UMatrixView* found = matrixOf(sub))
            return found;
    return nullptr;
}

UWindow* runningDialog()
{
    return UDesktop::get()->findWindowByType(UWindow::kModalDialog);
}

POINT centreOf(UView* view, Rect rect)
{
    Point p((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    view->localToScreen(p);
    return POINT{p.x, p.y};
}

POINT centreOf(UView* view)
{
    return centreOf(view, Rect(0, 0, view->getWidth(), view->getHeight()));
}
} // namespace

// "More..." runs the shell's column dialog on the header's list, live: the
// user selects a column, hides it with "Hide" and keeps that with OK, or
// Cancel or Escape puts the list back. The dialog has only its own OK and
// Cancel. The first run leaves a picture of the dialog, "Choose
// Columns.png", in the test's working folder (the build folder).
TEST(ColumnHeaderMenu, MoreRunsTheColumnDialogOnTheList)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    useScratchEnvironment();
    std::optional<UController> controller;
    controller.emplace(1);
    UScheme::createApplicationSchemes();
    PlatformWindowFactory previousWindows = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    PlatformMenuScope platformMenus;
    // The shell's dialog (another test may have put its own in its place).
    UColumnView::setColumnDialogRunner(runColumnDialog);
    for (const char16_t* ending : {u"OK", u"Cancel", u"Escape"})
    {
        const bool kept = text(ending) == u"OK";
        SharedRef<UColumnList> columns(threeHideableColumns());
        auto* header = new UColumnView(Rect(0, 0, 300, 16), columns.get(), nullptr);
        bool hiddenWhileOpen = false;
        Script script({
            dialogscript::waitFor([] { return runningDialog() && matrixOf(runningDialog()); }),
            [&]
            {
                UMatrixView* matrix = matrixOf(runningDialog());
                Rect cell;
                ASSERT_TRUE(matrix->getCellRect(1, 1, cell));
                win32::injectClick(centreOf(matrix->getCellArea(), cell));
            },
            [&] { win32::injectClick(centreOf(controlTitled(runningDialog(), u"Hide"))); },
            [&]
            {
                hiddenWhileOpen = !columns->findColumn(1)->isVisible();
                std::vector<std::u16string> buttons;
                collectButtonTitles(runningDialog(), buttons);
                EXPECT_EQ(buttons, (std::vector<std::u16string>{u"Move Up", u"Move Down", u"Show", u"Hide",
                                                                u"OK", u"Cancel"}));
                if (text(ending) == u"Escape")
                    dialogscript::key(VK_ESCAPE)();
                else
                    win32::injectClick(centreOf(controlTitled(runningDialog(), ending)));
            },
        });
        if (kept)
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        chooseFrom(header, u"More...");
        unsetenv("QF_SCREENSHOT_DIR");
        SCOPED_TRACE(std::string(ending, ending + std::char_traits<char16_t>::length(ending)));
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(hiddenWhileOpen) << "the list changes while the dialog is open";
        EXPECT_EQ(columns->findColumn(1)->isVisible(), !kept);
        EXPECT_EQ(columns->getVisibleCount(), kept ? 2 : 3);
        EXPECT_EQ(runningDialog(), nullptr);
        header->release();
    }
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previousWindows);
    UScheme::releaseApplicationSchemes();
    controller.reset();
}
