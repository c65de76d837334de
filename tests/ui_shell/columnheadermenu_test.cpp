// The column header's context menu as the shell shows it: the header's
// items come through the controls' menu seam into a real menu, and a
// chosen item reaches the header.

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "recordingplatformmenu.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucolumnview.h"
#include "ui/shell/contextmenu.h"
#include "ui/shell/ucommandmenuitem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
