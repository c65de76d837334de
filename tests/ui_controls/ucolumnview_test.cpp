/*
 * Checks a column header by driving it with simulated mouse input, messages and idle runs, then
 * reading back the column list it shows. Seven of the tests build a fixture of three columns and
 * compare order, widths, flags or the sorting column afterwards; the other two set up a host of
 * their own. Drags take their pointer positions from a scripted desktop, which has to exist before
 * the button goes down. A column keeps its number when it moves, so lists of numbers reveal the
 * order. Stored arrangements go through the shared default pool, which that test clears before and
 * after.
 */
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_controls/recordingmenu.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucolumnview.h"
#include "ui/description/uiwizard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A header at (0, 0) over columns of 50, 60 and 70 pixels, numbered 0..2.
struct HeaderFixture
{
    // A test that passes its own flags replaces all three defaults, so it must name each ability
    // it relies on.
    explicit HeaderFixture(std::uint16_t flags = UColumnList::kMove | UColumnList::kSize | UColumnList::kSort)
        : host(300, 60), columns(new UColumnList(flags))
    {
        for (std::int32_t width : {50, 60, 70})
        {
            UColumn* column = columns->addColumn(width, u"Col");
            // The minimum lies below all three starting widths, which leaves a column room to
            // shrink before the limit stops it.
            column->setMinWidth(30);
            column->setFlag(UColumn::kSortable, true);
        }
        // The header is 250 wide and the columns end at 180, so all of them lie wholly inside it.
        header = host.add(new UColumnView(Rect(0, 0, 250, 16), columns.get(), nullptr));
    }
    // Goes by position, left to right, and counts hidden columns too: the restore test expects the
    // hidden column's 60 in the result.
    std::vector<std::int32_t> widths() const
    {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < columns->getCount(); ++i)
            out.push_back(columns->getColumnAt(i)->getWidth());
        return out;
    }
    // Goes by position as well, so {1, 2, 0} means that the first column now stands last.
    std::vector<std::int32_t> numbers() const
    {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < columns->getCount(); ++i)
            out.push_back(columns->getColumnAt(i)->getNumber());
        return out;
    }

    ViewTestHost host;
    SharedRef<UColumnList> columns;
    // Not counted here: a test that takes the header out of the window has to release it itself.
    UColumnView* header;
};

// The edges lie at 50, 110 and 180. A zone covers three pixels on both sides of its edge, so 113
// still sizes column 1 while 114 is plainly column 2. Inside a zone no column is hot.
TEST(ColumnView, SizingZonesReachThreePixelsPastTheEdge)
{
    const struct
    {
        std::int32_t x;
        std::int32_t sizing; // column number, -1 none
        std::int32_t hot;
    } cases[] = {
        {47, 0, -1}, {50, 0, -1}, {53, 0, -1}, // the left column's zone wins over the right one
        {54, -1, 1}, {25, -1, 0}, {113, 1, -1}, {114, -1, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        // A new header for each position keeps the hot or sizing column of one case from leaking
        // into the next.
        HeaderFixture f;
        f.host.moveMouse(Point(c.x, 8));
        EXPECT_EQ(f.header->getSizingColumn() ? f.header->getSizingColumn()->getNumber() : -1, c.sizing);
        EXPECT_EQ(f.header->getHotColumn() ? f.header->getHotColumn()->getNumber() : -1, c.hot);
    }
}

TEST(ColumnView, SizingFollowsTheMouseButNeverBelowTheMinimum)
{
    HeaderFixture f;
    {
        // The press at 50 takes the right edge of column 0. The pointer ends 30 pixels further
        // right, so the width grows from 50 to 80.
        ScriptedMouseDesktop desktop(f.host, {{60, 8}, {80, 8}});
        f.host.moveMouse(Point(50, 8));
        f.host.mouseDown(Point(50, 8));
        f.host.mouseUp(Point(80, 8));
    }
    EXPECT_EQ(f.widths(), (std::vector<std::int32_t>{80, 60, 70}));
    {
        // Column 0 ends at 80 by now, so its edge is grabbed there. Following the pointer to -200
        // would ask for a negative width; the column stops at its minimum of 30 and its neighbours
        // keep their widths.
        ScriptedMouseDesktop desktop(f.host, {{0, 8}, {-200, 8}});
        f.host.moveMouse(Point(80, 8));
        f.host.mouseDown(Point(80, 8));
        f.host.mouseUp(Point(-200, 8));
    }
    EXPECT_EQ(f.widths(), (std::vector<std::int32_t>{30, 60, 70}));
}

TEST(ColumnView, ClickingSorts)
{
    HeaderFixture f;
    // 80 lies in column 1 (50..110) and clear of the sizing zones, so the click counts as a click
    // on the title.
    f.host.moveMouse(Point(80, 8));
    f.host.click(Point(80, 8));
    EXPECT_EQ(f.columns->getSortingColumn(), 1);
    EXPECT_FALSE(f.columns->hasFlag(UColumnList::kSortDescending));
    // Clicking the column that already sorts turns the direction round: descending now, ascending
    // again with the third click.
    f.host.click(Point(80, 8));
    EXPECT_TRUE(f.columns->hasFlag(UColumnList::kSortDescending));
    f.host.click(Point(80, 8));
    EXPECT_FALSE(f.columns->hasFlag(UColumnList::kSortDescending));
    f.host.moveMouse(Point(150, 8));
    f.host.click(Point(150, 8));
    EXPECT_EQ(f.columns->getSortingColumn(), 2);
}

TEST(ColumnView, DraggingAColumnMovesIt)
{
    // Sorting is left out, so the press can only start a move.
    HeaderFixture f(UColumnList::kMove | UColumnList::kSize);
    ScriptedMouseDesktop desktop(f.host, {{100, 8}, {160, 8}});
    // The framed header cell follows the pointer sideways while dragged:
    // the first column (0..50) grabbed at 20 lies at 80 when the pointer is
    // at 100.
    std::vector<std::int32_t> pictureLefts;
    std::vector<COLORREF> frameEdge;
    // Runs during the drag, the only time at which the dragged picture and its frame can be
    // observed.
    desktop.onStep = [&]
    {
        pictureLefts.push_back(f.header->getDragPictureLeft());
        frameEdge.push_back(f.host.pixel(80, 8));
    };
    f.host.moveMouse(Point(20, 8));
    f.host.mouseDown(Point(20, 8));
    f.host.mouseUp(Point(160, 8));
    // The drop at 160 falls in the last column (110..180), so column 0 goes to the end.
    EXPECT_EQ(f.numbers(), (std::vector<std::int32_t>{1, 2, 0}));
    // Guards the reads at index 1 below. That entry belongs to the pointer at 100: less the 20
    // pixels between the column's left edge and the grab, the picture lies at 80.
    ASSERT_GE(pictureLefts.size(), 2u);
    EXPECT_EQ(pictureLefts[1], 80);
    // Its frame is drawn there; the header shows again after the drag.
    EXPECT_EQ(frameEdge[1], RGB(0, 0, 0));
    // The idle run repaints the header. With the order now 1, 2, 0 the columns end at 60, 130 and
    // 180, so x = 80 lies inside a column and not on an edge.
    f.host.runIdle();
    EXPECT_NE(f.host.pixel(80, 8), RGB(0, 0, 0));
}

TEST(ColumnView, TheArrangementIsStoredAndRestoredByName)
{
    // An arrangement left in the pool would be restored by the first header and change the
    // starting order.
    FDefaultPool::instance().remove("column view test", 0);
    {
        HeaderFixture f;
        // Nothing is stored yet, so the columns stay as they are; the call gives the header the
        // name under which it stores later.
        f.header->restoreSetup("column view test");
        // The order becomes 2, 0, 1. The next two lines go by position, so they set the width of
        // number 0 and hide number 1.
        f.columns->moveColumn(2, 0);
        f.columns->getColumnAt(1)->setWidth(44);
        f.columns->getColumnAt(2)->setFlag(UColumn::kVisible, false);
        f.host.window().removeView(f.header);
        f.header->release(); // stores
    }
    HeaderFixture g;
    g.columns->addColumn(20, u"new"); // number 3, not in the setup
    // A stored entry whose column no longer exists is skipped.
    auto* stored = dynamic_cast<FAttributes*>(
        FDefaultPool::instance().getObjectOfClass("column view test", "ColumnListSetup", nullptr, 0));
    // Fails both when nothing was stored under the name and when the object is of another type.
    ASSERT_NE(stored, nullptr);
    auto* gone = new FAttributes;
    gone->setInt64("number", 9);
    gone->setInt64("width", 99);
    stored->appendSubAttributes("columns", gone);
    g.header->restoreSetup("column view test");
    // The stored columns come back in their order, and number 3, unknown to the setup, follows
    // them with its own width of 20.
    EXPECT_EQ(g.numbers(), (std::vector<std::int32_t>{2, 0, 1, 3}));
    EXPECT_EQ(g.widths(), (std::vector<std::int32_t>{70, 44, 60, 20}));
    EXPECT_FALSE(g.columns->findColumn(1)->isVisible());
    FDefaultPool::instance().remove("column view test", 0);
}

TEST(ColumnView, TheHeaderFollowsTheWidthOfTheViewItHeads)
{
    ViewTestHost host(400, 100);
    auto* followed = host.add(new UView(Rect(0, 20, 200, 80)));
    SharedRef<UColumnList> list(new UColumnList);
    list->addColumn(80, u"only");
    auto* header = host.add(new UColumnView(Rect(0, 0, 100, 16), list.get(), followed));
    // The followed view becomes 250 wide, and with a single visible column the header takes 280.
    // With two columns it takes exactly the view's width, 260.
    followed->setFrame(Rect(0, 20, 250, 80), true);
    followed->changed(UView::kSizeChanged);
    EXPECT_EQ(header->getWidth(), 280) << "one visible column: 30 pixels more";
    list->addColumn(80, u"second");
    followed->setFrame(Rect(0, 20, 260, 80), true);
    followed->changed(UView::kSizeChanged);
    EXPECT_EQ(header->getWidth(), 260);
}

TEST(ColumnView, MenuChoicesShowAndHideColumns)
{
    HeaderFixture f(UColumnList::kHideable | UColumnList::kColumnMenu);
    for (std::int32_t i = 0; i < 3; ++i)
        f.columns->getColumnAt(i)->setFlag(UColumn::kHideable, true);
    // Sends what a menu sends on a choice and returns the header's answer: 1 when the tag was
    // acted on, 0 when it was not.
    auto choose = [&](std::int32_t tag)
    {
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        return f.header->receiveMessage(&message);
    };
    EXPECT_EQ(choose(UColumnView::kColumnTag + 1), 1);
    EXPECT_FALSE(f.columns->findColumn(1)->isVisible());
    EXPECT_EQ(choose(UColumnView::kHideAllTag), 1);
    EXPECT_EQ(f.columns->getVisibleCount(), 0);
    // Brings back column 1 too, although it had been hidden on its own before Hide All.
    EXPECT_EQ(choose(UColumnView::kShowAllTag), 1);
    EXPECT_EQ(f.columns->getVisibleCount(), 3);
    EXPECT_EQ(choose(UColumnView::kColumnTag + 3), 0) << "no column 3";
}

TEST(ColumnView, TheContextMenuOffersTheHideableColumnsAndTheDialog)
{
    RecordingMenus menus;
    struct Case
    {
        std::int32_t hideable;
        std::int32_t answer;
        std::vector<std::string> items;
    };
    // An item reads title/tag, with "/on" when checked, and "~-~" is a separator. Column tags
    // start at 103, so column 1 has 104. A single hideable column is listed alone; Show All, Hide
    // All and the dialog come only with the longer list.
    const Case cases[] = {
        {0, 2, {}},
        {1, 1, {"Col/103/on"}},
        {3,
         1,
         {"Col/103/on", "Col/104", "Col/105/on", "~-~/0", "Show All/100", "Hide All/101", "~-~/0",
          "More.../102"}},
    };
    for (const Case& c : cases)
    {
        HeaderFixture f(UColumnList::kHideable | UColumnList::kColumnMenu);
        for (std::int32_t i = 0; i < 3; ++i)
            f.columns->getColumnAt(i)->setFlag(UColumn::kHideable, i < c.hideable);
        // Column 1 is hidden in all cases, so it appears without "/on" where it is hideable and
        // not at all where it is not.
        f.columns->setColumnVisible(1, false);
        SharedRef<RecordingMenu> menu(new RecordingMenu);
        FMessage message("ContextMenu");
        message.setObject("Menu", menu.get(), false);
        EXPECT_EQ(f.header->receiveMessage(&message), c.answer) << c.hideable;
        EXPECT_EQ(menu->items, c.items) << c.hideable;
    }
    // Without the list's column menu flag the header offers nothing.
    HeaderFixture plain;
    SharedRef<RecordingMenu> menu(new RecordingMenu);
    FMessage message("ContextMenu");
    message.setObject("Menu", menu.get(), false);
    EXPECT_EQ(plain.header->receiveMessage(&message), 0);
    EXPECT_TRUE(menu->items.empty());
}
} // namespace

// A column with a bitmap title shows the skin's picture "bmColumn" and its
// name without blanks in place of the title.
TEST(ColumnView, BitmapTitlesShowTheSkinsPicture)
{
    TempFolder temp;
    BmpTestFile bmp;
    bmp.width = 8;
    bmp.height = 6;
    // Bitmap pixels are stored blue, green, red, so these bytes make the whole picture red.
    for (std::int32_t i = 0; i < 8 * 6; ++i)
        bmp.pixels.insert(bmp.pixels.end(), {0x00, 0x00, 0xFF});
    const std::vector<std::uint8_t> bytes = bmp.bytes();
    temp.write("skin/red.bmp", std::string(bytes.begin(), bytes.end()));
    temp.write("skin/main.xml",
               "<resources><bitmap name=\"bmColumnMIDIPort\" path=\"red.bmp\"/></resources>");
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
        << wizard.getErrorText().text8();
    // The current wizard is a global pointer and this one is local, so the former must be put back
    // before the test ends. The assertion that can leave early stands before the switch.
    UIWizard* before = UIWizard::current();
    UIWizard::setCurrent(&wizard);

    ViewTestHost host(300, 30);
    SharedRef<UColumnList> columns(new UColumnList(UColumnList::kMove));
    columns->addColumn(60, u"MIDI Port")->setFlag(UColumn::kBitmapTitle, true);
    columns->addColumn(60, u"Plain")->setFlag(UColumn::kBitmapTitle, true);
    host.add(new UColumnView(Rect(0, 0, 200, 16), columns.get(), nullptr));
    // Paints the header. The picture of 8 by 6 in a height of 16 covers x 3..10 and y 5..10, which
    // includes the pixel read next.
    host.runIdle();
    // The picture lies 3 pixels into the cell, vertically centred.
    EXPECT_EQ(host.pixel(5, 8), RGB(0xFF, 0x00, 0x00));
    // Without a picture the title is drawn as text (no red anywhere).
    bool red = false;
    // Scans the whole second cell (60..119), since the skin has no picture for "Plain".
    for (std::int32_t x = 60; x < 120; ++x)
        for (std::int32_t y = 0; y < 16; ++y)
            red = red || host.pixel(x, y) == RGB(0xFF, 0x00, 0x00);
    EXPECT_FALSE(red);
    UIWizard::setCurrent(before);
}
