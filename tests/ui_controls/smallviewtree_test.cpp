// A small window of value views: a group frame holding a column with a row
// of an option menu and a value box, a list box and a path selector. The
// option menu is clicked open and an entry chosen with the keys; the value
// changes and only the option menu's pixels change. The window is written
// as view_tree.png into the test's folder for a look.

#include "base/sharedref.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ulistbox.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/controls/upathselectorview.h"
#include "ui/values/urowcolumn.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvaluebox.h"
#include "tests/ui_values/viewtesthost.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies the window row by row, so pixel x,y lies at index y * width + x. changedArea relies on
// this order and on both snapshots coming from a window of the same size.
std::vector<COLORREF> snapshot(const ViewTestHost& host)
{
    std::vector<COLORREF> pixels;
    for (std::int32_t y = 0; y < host.height; ++y)
        for (std::int32_t x = 0; x < host.width; ++x)
            pixels.push_back(host.pixel(x, y));
    return pixels;
}

// The smallest rectangle around the pixels that differ.
Rect changedArea(const ViewTestHost& host, const std::vector<COLORREF>& before,
                 const std::vector<COLORREF>& after)
{
    // Starts inside out, with left and top at the far edges and right and bottom at 0, so the
    // first differing pixel sets all four sides. If nothing differs it stays inside out:
    // 400,260,0,0 for this test's window.
    Rect area(host.width, host.height, 0, 0);
    for (std::int32_t y = 0; y < host.height; ++y)
        for (std::int32_t x = 0; x < host.width; ++x)
            if (before[y * host.width + x] != after[y * host.width + x])
            {
                area.left = std::min(area.left, x);
                area.top = std::min(area.top, y);
                // Right and bottom lie one past the last differing pixel: a single change at 5,7
                // gives 5,7,6,8.
                area.right = std::max(area.right, x + 1);
                area.bottom = std::max(area.bottom, y + 1);
            }
    return area;
}

// Shared edges count as inside. An inside-out rectangle from changedArea passes too, so a caller
// that expects a change has to check for one separately.
bool inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
} // namespace

TEST(SmallViewTree, ChoosingAnOptionWithTheKeysChangesTheValueAndOnlyItsPixels)
{
    ViewTestHost host(400, 260);
    // The null pointer ends the list. Indices count every entry, "~-~" included, so "Port C" is 3.
    static const char16_t* const ports[] = {u"Quellbridge Out 1", u"Port B", u"~-~", u"Port C", nullptr};
    SharedRef<UStringListValue> port(new UStringListValue(ports));
    port->setValue(0);
    SharedRef<UIntValue> channel(new UIntValue(1, 16));
    channel->setValue(10);
    static const char16_t* const speeds[] = {u"Slow", u"Normal", u"Fast", nullptr};
    SharedRef<UStringListValue> speed(new UStringListValue(speeds));
    speed->setValue(1);
    SharedRef<UStringValue> file(new UStringValue(u"C:\\firmware\\bridge.chf"));

    auto* frame = host.add(new UFrame(Rect(0, 0, 400, 260), UFrame::kGroupFrame, u"Setup"));
    auto* column = new URowColumn(Rect(10, 20, 390, 250), URowColumnLayout::kVertical);
    column->setMargins(4, 4, 4, 8);
    auto* row = new URowColumn(Rect(0, 0, 370, 20), URowColumnLayout::kHorizontal);
    row->setMargins(0, 0, 20, 0);
    auto* menu =
        new UOptionMenu(Rect(0, 0, 200, 20), UOptionMenu::kBorder | UOptionMenu::kPopupSelect, port, u"Port");
    row->addView(menu);
    row->addView(new UValueBox(Rect(0, 0, 60, 20), UValueBox::kBorder, channel));
    column->addView(row);
    // This plain view, 100 high, keeps the list box well below the row, leaving room where the
    // option menu's list opens.
    column->addView(new UView(Rect(0, 0, 10, 100)));
    column->addView(new UListBox(Rect(0, 0, 200, 50), speed));
    column->addView(new UPathSelectorView(Rect(0, 0, 360, 30), UPathSelectorView::kFileMode, nullptr, nullptr,
                                          u"Browse...", file));
    frame->addView(column);
    Rect menuArea;
    menu->getWindowSizeRect(menuArea);
    {
        // Clicks and pixels are in window coordinates, but the menu sits inside a row, a column
        // and a frame. Its corner is therefore converted first, and the rectangle is then moved by
        // the result.
        Point corner(menuArea.left, menuArea.top);
        menu->frameToWindow(corner);
        menuArea.offset(corner.x, corner.y);
    }
    host.window().invalidate();
    // Pending drawing has to be done before the snapshot, or later comparisons would start from an
    // unfinished picture.
    host.runIdle();
    host.writePng(u"view_tree_before.png");
    const std::vector<COLORREF> before = snapshot(host);

    host.click({(menuArea.left + menuArea.right) / 2, (menuArea.top + menuArea.bottom) / 2});
    ASSERT_TRUE(menu->isOpen());
    host.runIdle();
    const std::vector<COLORREF> open = snapshot(host);
    const Rect popup = menu->getPopup()->getFrame();
    EXPECT_EQ(popup.top, menuArea.bottom);
    // The list opens directly under the menu, so one rectangle from the menu's top left to the
    // list's bottom right covers both.
    EXPECT_TRUE(
        inside(changedArea(host, before, open), Rect(menuArea.left, menuArea.top, popup.right, popup.bottom)))
        << "only the control and its list change while it is open";

    host.key(UKeyCode::kDown);
    host.key(UKeyCode::kDown);
    host.key(UKeyCode::kDown);
    host.runIdle();
    host.writePng(u"view_tree_open.png");
    host.key(UKeyCode::kEnter);
    // Lets the window redraw what the open list covered before it is compared again.
    host.runIdle();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(port->getValue(), 3);

    const std::vector<COLORREF> after = snapshot(host);
    // Compared with the picture from before the click, not the open one, so the area under the
    // closed list must be restored pixel for pixel.
    const Rect changed = changedArea(host, before, after);
    EXPECT_FALSE(changed.isEmpty()) << "the new choice's text is drawn";
    EXPECT_TRUE(inside(changed, menuArea)) << "nothing but the option menu changed";
    host.writePng(u"view_tree.png");
}
