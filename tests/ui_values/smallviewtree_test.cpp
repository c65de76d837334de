// A small window of value views: a frame holding a row with an option menu
// and a value box, then a column with a list box and a path selector. The
// option menu is clicked open and an entry chosen with the keys; the value
// changes and only the option menu's pixels change. The window is written
// as view_tree.png into the test's folder for a look.

#include "base/sharedref.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ulistbox.h"
#include "ui/values/uoptionmenu.h"
#include "ui/values/upathselectorview.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvaluebox.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A plain container that paints the dialog background, standing in for a
// frame.
class PanelView : public UView
{
public:
    explicit PanelView(const Rect& frame) : UView(frame) {}
    bool drawContent(Rect& update) override
    {
        if (UScheme* scheme = getScheme())
        {
            UDrawPort port(this);
            Rect all;
            getSizeRect(all);
            port.setBrush(scheme->getBrush(UScheme::kDialogBack));
            port.fillRect(all);
        }
        return UView::drawContent(update);
    }
};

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
    Rect area(host.width, host.height, 0, 0);
    for (std::int32_t y = 0; y < host.height; ++y)
        for (std::int32_t x = 0; x < host.width; ++x)
            if (before[y * host.width + x] != after[y * host.width + x])
            {
                area.left = std::min(area.left, x);
                area.top = std::min(area.top, y);
                area.right = std::max(area.right, x + 1);
                area.bottom = std::max(area.bottom, y + 1);
            }
    return area;
}

bool inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
} // namespace

TEST(SmallViewTree, ChoosingAnOptionWithTheKeysChangesTheValueAndOnlyItsPixels)
{
    ViewTestHost host(400, 260);
    static const char16_t* const ports[] = {u"Quellbridge Out 1", u"Port B", u"~-~", u"Port C", nullptr};
    SharedRef<UStringListValue> port(new UStringListValue(ports));
    port->setValue(0);
    SharedRef<UIntValue> channel(new UIntValue(1, 16));
    channel->setValue(10);
    static const char16_t* const speeds[] = {u"Slow", u"Normal", u"Fast", nullptr};
    SharedRef<UStringListValue> speed(new UStringListValue(speeds));
    speed->setValue(1);
    SharedRef<UStringValue> file(new UStringValue(u"C:\\firmware\\bridge.chf"));

    auto* frame = host.add(new PanelView(Rect(0, 0, 400, 260)));
    auto* row = new PanelView(Rect(10, 10, 390, 40));
    auto* menu = new UOptionMenu(Rect(0, 5, 200, 25), UOptionMenu::kBorder, port, u"Port");
    row->addView(menu);
    row->addView(new UValueBox(Rect(220, 5, 280, 25), UValueBox::kBorder, channel));
    frame->addView(row);
    auto* column = new PanelView(Rect(10, 150, 390, 250));
    column->addView(new UListBox(Rect(0, 0, 200, 50), speed));
    column->addView(new UPathSelectorView(Rect(0, 60, 380, 90), UPathSelectorView::kFileMode, nullptr,
                                          nullptr, u"Browse...", file));
    frame->addView(column);
    host.window().invalidate();
    host.runIdle();
    host.writePng(u"view_tree_before.png");
    const std::vector<COLORREF> before = snapshot(host);

    host.click({100, 25});
    ASSERT_TRUE(menu->isOpen());
    host.runIdle();
    const std::vector<COLORREF> open = snapshot(host);
    const Rect popup = menu->getPopup()->getFrame();
    EXPECT_EQ(popup.top, 10 + 25);
    EXPECT_TRUE(inside(changedArea(host, before, open), Rect(10, 10, popup.right, popup.bottom)))
        << "only the control and its list change while it is open";

    host.key(UKeyCode::kDown);
    host.key(UKeyCode::kDown);
    host.key(UKeyCode::kDown);
    host.runIdle();
    host.writePng(u"view_tree_open.png");
    host.key(UKeyCode::kEnter);
    host.runIdle();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(port->getValue(), 3);

    const std::vector<COLORREF> after = snapshot(host);
    const Rect changed = changedArea(host, before, after);
    EXPECT_FALSE(changed.isEmpty()) << "the new choice's text is drawn";
    EXPECT_TRUE(inside(changed, Rect(10, 15, 210, 35))) << "nothing but the option menu changed";
    host.writePng(u"view_tree.png");
}
