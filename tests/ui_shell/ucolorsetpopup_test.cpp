#include "ui/shell/ucolorsetpopup.h"

#include "base/sharedref.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/graphics/ucolorset.h"
#include "ui/shell/cellgridpopup.h"
#include "ui/shell/upopupselector.h"
#include "ui/values/ucellgridview.h"
#include "ui/values/uintvalue.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
UColorSet* fourColours()
{
    auto* set = new UColorSet(u"Tracks");
    set->insertColor(u"Red", RgbColor(0xFF00, 0, 0), -1);
    set->insertColor(u"Green", RgbColor(0, 0xFF00, 0), -1);
    set->insertColor(u"Blue", RgbColor(0, 0, 0xFF00), -1);
    set->insertColor(u"Yellow", RgbColor(0xFF00, 0xFF00, 0), -1);
    return set;
}

std::u16string labelOf(const ColorSetPopupContent& content)
{
    String label;
    content.getLabel(label);
    return label.text16();
}

class ColorSetPopupTest : public WindowTest
{
protected:
    static void press(std::uint8_t code)
    {
        UKeyCode key;
        key.virtualKey = code;
        UPopupSelector::getOpenPopup()->onKeyDown(key);
    }
    // Moves the mouse over a cell of the open popup.
    static void hover(std::int32_t entry)
    {
        auto* content = static_cast<ColorSetPopupContent*>(UPopupSelector::getOpenPopup()->getFirstSubView());
        const Rect& cells = content->getCellsRect();
        const std::int32_t width = cells.width() / content->entryCount();
        Point p(cells.left + entry * width + width / 2, cells.top + 3);
        UPopupSelector::getOpenPopup()->onMouseMove(p);
    }
};
} // namespace

// Four colours make five cells: the first stands for the control's own
// colour (-1), the fifth for the set's last colour; Escape leaves the
// index alone.
TEST_F(ColorSetPopupTest, CellsChooseTheSetIndexAndEscapeChoosesNothing)
{
    SharedRef<UColorSet> set(fourColours());
    const struct
    {
        std::int32_t entry;
        std::uint8_t key;
        bool chosen;
        std::int32_t index;
    } cases[] = {{0, UKeyCode::kReturn, true, -1},
                 {4, UKeyCode::kReturn, true, 3},
                 {2, UKeyCode::kReturn, true, 1},
                 {2, UKeyCode::kEscape, false, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        handler.step = [&](int) { hover(c.entry), press(c.key); };
        std::int32_t index = 2;
        EXPECT_EQ(runColorSetPopup(set.get(), index, Point(50, 50), UColor::standard(7), nullptr, 22, 16),
                  c.chosen);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(UPopupSelector::getOpenPopup(), nullptr);
    }
    handler.step = [&](int) { press(UKeyCode::kEscape); };
    EXPECT_EQ(selectFromColorSet(set.get(), UColor::standard(7), nullptr, Point(0, 0), 22, 16, 5), 5);
}

// Pressing the control opens the popup with its value's cell highlighted,
// and the chosen cell becomes the value.
TEST_F(ColorSetPopupTest, ControlTakesTheChosenCell)
{
    SharedRef<UColorSet> set(fourColours());
    SharedRef<UIntValue> value(new UIntValue(-1, 3));
    value->setValue(1);
    SharedRef<UColorSetPopup> control(new UColorSetPopup(set.get(), Rect(0, 0, 20, 16), 0, value.get()));
    std::int32_t highlighted = -2;
    handler.step = [&](int)
    {
        auto* content = static_cast<ColorSetPopupContent*>(UPopupSelector::getOpenPopup()->getFirstSubView());
        highlighted = content->getSelection();
        hover(0);
        press(UKeyCode::kReturn);
    };
    Point down(3, 3);
    EXPECT_TRUE(control->onMouseDown(down));
    EXPECT_EQ(highlighted, 2);
    EXPECT_EQ(value->getValue(), -1);
    // A disabled value opens nothing.
    value->setEnabled(false);
    handler.step = [&](int) { ADD_FAILURE() << "a popup opened"; };
    EXPECT_TRUE(control->onMouseDown(down));
}

// The grid popup follows the mouse while the button stays down and answers
// the cell under it when the button comes up; outside every cell, -1.
TEST_F(ColorSetPopupTest, CellGridFollowsTheHeldButton)
{
    class Grid : public UCellGridView
    {
    public:
        Grid() : UCellGridView(4, 10, 20, 10, 0) {}
        CmObject* clone() const override { return nullptr; }
        void drawCell(std::int16_t index, bool highlighted) override { drawn.emplace_back(index, highlighted); }
        std::vector<std::pair<std::int16_t, bool>> drawn;
    };
    const struct
    {
        Point over;
        std::int16_t cell;
    } cases[] = {{Point(45, 15), 6}, {Point(5, 5), 0}, {Point(75, 25), -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cell);
        auto* grid = new Grid;
        handler.buttons = UView::kLeftButton;
        handler.step = [&](int count)
        {
            if (auto* root = grid->getRootView())
                root->setMouseLocation(c.over);
            if (count >= 3)
                handler.buttons = 0;
        };
        EXPECT_EQ(trackCellGrid(grid, Point(100, 100)), c.cell);
        if (c.cell >= 0)
        {
            ASSERT_FALSE(grid->drawn.empty());
            EXPECT_EQ(grid->drawn.front(), std::make_pair(c.cell, true));
        }
        EXPECT_EQ(grid->getParent(), nullptr);
        grid->release();
        handler.step = nullptr;
        handler.processed = 0;
    }
}

// The popup's label names the highlighted cell; the picture of the popup
// and of the control's looks is written to "color_set_popup.png".
TEST(ColorSetPopupPicture, LabelsAndLooks)
{
    ViewTestHost host(260, 90);
    SharedRef<UColorSet> set(fourColours());
    auto* content = host.add(new ColorSetPopupContent(22, 16, set.get(), UColor::standard(7), true));
    EXPECT_EQ(labelOf(*content), u"No Change");
    content->select(0);
    EXPECT_EQ(labelOf(*content), u"Default Color");
    content->select(3);
    EXPECT_EQ(labelOf(*content), u"Blue");
    // The cells lie in a row from (2, 2), the label below them.
    EXPECT_EQ(content->getCellsRect(), Rect(2, 2, 2 + 5 * 22, 18));
    EXPECT_GT(content->getLabelRect().top, content->getCellsRect().bottom);

    SharedRef<UIntValue> blue(new UIntValue(-1, 3));
    blue->setValue(2);
    SharedRef<UIntValue> own(new UIntValue(-1, 3));
    own->setValue(-1);
    host.add(new UColorSetPopup(set.get(), Rect(150, 10, 170, 26), UColorSetPopup::kArrow, blue.get()));
    host.add(new UColorSetPopup(set.get(), Rect(180, 10, 200, 26), 0, own.get()));
    host.add(new UColorSetPopup(set.get(), Rect(210, 10, 230, 26), UColorSetPopup::kHideOwnColor, own.get()));
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"color_set_popup.png"));

    // The highlighted cell has a black ring around its colour.
    EXPECT_EQ(host.pixel(2 + 3 * 22 + 1, 5), RGB(0, 0, 0));
    EXPECT_EQ(host.pixel(2 + 3 * 22 + 10, 10), RGB(0, 0, 255));
    EXPECT_EQ(host.pixel(152, 12), RGB(0, 0, 255));
    EXPECT_EQ(host.pixel(182, 12), UColor::standard(7).toColorRef());
    EXPECT_EQ(host.pixel(212, 12), RGB(255, 255, 255));
}
