// Colour cells and the grid of standard colours: presses, the "Wheel",
// the template class "colorcell" and how they look in both schemes.

#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "base/upoint.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucolorcell.h"
#include "ui/controls/ucolorcellarray.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uielement.h"
#include "ui/description/uielementtable.h"
#include "ui/graphics/activeschemescope.h"
#include "ui/values/fcontroller.h"
#include "ui/values/ucolorvalue.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records the messages the cells send it.
class CellTarget : public CmObject
{
public:
    // Copies the name and the position out of the message, so a test can check them after the
    // press has returned. The cell is kept as a bare pointer without a reference and serves for
    // comparison. A message without "where" leaves the default Point in the record.
    std::int32_t receiveMessage(FMessage* message) override
    {
        Received one;
        one.name = message->getName();
        one.cell = message->getObject("ColorCell");
        if (auto* where = static_cast<UPoint*>(message->getObject("where")))
            one.where = Point(where->x, where->y);
        // The presence of the attribute counts here, whatever value it carries.
        one.hasDoubleClick = message->getAttributes().find("Dbl Click") != nullptr;
        received.push_back(one);
        return 1;
    }
    struct Received
    {
        std::string name;
        CmObject* cell = nullptr;
        Point where;
        bool hasDoubleClick = false;
    };
    std::vector<Received> received;
};

// Stands in for a window's controller with two values, a colour named "track" and a number named
// "count". It holds one reference to each and gives them back in its destructor, so it has to be
// released after the views built on it.
class ColorController : public FController
{
public:
    ColorController()
    {
        color->setColor(RgbColor(0x1200, 0x3400, 0x5600));
    }
    ~ColorController() override
    {
        color->release();
        number->release();
    }
    // The name must not be null, because a std::string is built from it. An unknown name gives
    // null, which is how the "missing" case below gets a controller without a value.
    UValue* findValue(const char* name) override
    {
        const std::string wanted(name);
        return wanted == "track" ? static_cast<UValue*>(color) : wanted == "count" ? number : nullptr;
    }
    UColorValue* color = new UColorValue;
    UIntValue* number = new UIntValue(0, 10);
};

// Makes a cell the way a template does: it looks up the create function registered for "colorcell"
// and passes it an element with the attributes read in. Null means either that no such class is
// registered or that the create function refused the element. The caller releases the returned
// view.
UView* buildColorCell(const char* name, const char* style, IController* controller)
{
    const UIViewCreateFunction create = controlClassRegistry().find("colorcell");
    if (!create)
        return nullptr;
    // The element is destroyed when this function returns, so the tests look at the cell after its
    // description has gone.
    std::unique_ptr<UIElement> element(createElementByType(findElementType("control")));
    UIAttributeList attributes;
    attributes.set("class", "colorcell");
    attributes.set("name", name);
    attributes.set("style", style);
    attributes.set("radius", "3");
    // Left, top, width and height: the frame becomes 4, 5, 4 + 20 = 24, 5 + 14 = 19, which the
    // template test checks.
    attributes.set("size", "4, 5, 20, 14");
    element->readAttributes(attributes);
    return create(*element, controller);
}
} // namespace

// A press tells the value's target, with the cell and its bottom-left
// corner; "clickthrough" passes presses on and "dblclick" adds the
// double-click state; without a target a press is taken and nothing said.
TEST(ColorCell, APressTellsTheTargetWhereTheCellIs)
{
    struct Case
    {
        const char* what;
        std::uint32_t style;
        bool withTarget;
        bool handled;
        std::size_t messages;
        bool doubleClick;
    };
    const Case cases[] = {
        {"plain", 0, true, true, 1, false},
        {"double clicks", UColorCell::kDoubleClick, true, true, 1, true},
        {"click through", UColorCell::kClickThrough, true, false, 0, false},
        {"no target", 0, false, true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ViewTestHost host(100, 60);
        auto* cell = host.add(new UColorCell(Rect(10, 20, 30, 32), RgbColor(0xFF00, 0, 0), c.style, 0));
        // The target exists in the "no target" case too, so that its empty record can show that
        // nothing was sent.
        auto* target = new CellTarget;
        if (c.withTarget)
            cell->setTarget(target, 9);
        // In the cell's own coordinates. In the host's coordinates 5, 5 would lie outside the
        // cell, which starts at 10, 20.
        Point inside(5, 5);
        EXPECT_EQ(cell->onMouseDown(inside), c.handled);
        // Has to stop the test on a mismatch, because the first record is read below.
        ASSERT_EQ(target->received.size(), c.messages);
        if (c.messages)
        {
            const CellTarget::Received& got = target->received[0];
            EXPECT_EQ(got.name, "ColorCell Selected");
            EXPECT_EQ(got.cell, cell);
            // The cell is 32 - 20 = 12 pixels high, so 0, 12 is its bottom-left corner before the
            // conversion to the screen.
            Point corner(0, 12);
            cell->localToScreen(corner);
            EXPECT_EQ(got.where, corner);
            EXPECT_EQ(got.hasDoubleClick, c.doubleClick);
        }
        // The cell lives on in the host until the end of this round, so it is parted from the
        // target before the test's reference to the target goes.
        cell->setTarget(nullptr, 0);
        target->release();
    }
}

TEST(ColorCell, TheWheelIsRefusedAndTheColourIsTheValues)
{
    auto* value = new UColorValue;
    value->setColor(RgbColor(0x1200, 0x3400, 0x5600));
    auto* cell = new UColorCell(Rect(0, 0, 10, 10), value, 0, 0);
    FMessage wheel("Wheel");
    EXPECT_EQ(cell->receiveMessage(&wheel), -1);
    EXPECT_EQ(cell->getColor(), UColor(0x1200, 0x3400, 0x5600));
    // The cell writes through to the value it was made on. The value keeps the high byte of each
    // 16-bit channel: 0xAB00, 0 and 0xCD00 give 0xAB00CD.
    cell->setColor(RgbColor(0xAB00, 0, 0xCD00));
    EXPECT_EQ(value->getValue(), 0xAB00CD);
    cell->release();
    value->release();
}

// "colorcell" controls show the controller's colour value of their name,
// or with "schemelookup" the default scheme's colour of that name; any
// other value, or none, makes no control.
TEST(ColorCell, TemplatesMakeCellsOnColourValuesOrSchemeColours)
{
    // Runs before the first lookup in the class registry, since buildColorCell returns null as
    // long as "colorcell" is not registered.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    ViewTestHost host(10, 10); // the schemes
    UScheme::getDefault()->setNamedColor("trackColor", RgbColor(0x0100, 0x0200, 0x0300));
    auto* controller = new ColorController;
    struct Case
    {
        const char* name;
        const char* style;
        bool made;
        std::uint32_t cellStyle;
        UColor color;
    };
    // "count" does exist in the controller but is an integer value, while "missing" is not found
    // at all; both must end without a cell. "trackColor" is no value of the controller, so its
    // colour can come from the scheme alone.
    const Case cases[] = {
        {"track", "border outline", true, UColorCell::kBorder | UColorCell::kOutline, UColor(0x1200, 0x3400, 0x5600)},
        {"trackColor", "schemelookup selection", true, UColorCell::kSelection, UColor(0x0100, 0x0200, 0x0300)},
        {"unknownColor", "schemelookup", false, 0, UColor()},
        {"count", "border", false, 0, UColor()},
        {"missing", "", false, 0, UColor()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UView* view = buildColorCell(c.name, c.style, controller);
        ASSERT_EQ(view != nullptr, c.made);
        if (!view)
            continue;
        // Checked before the static_cast below, which does not test the type itself.
        ASSERT_TRUE(view->isTypeOf("UColorCell", false));
        auto* cell = static_cast<UColorCell*>(view);
        EXPECT_EQ(cell->getStyleFlags(), c.cellStyle);
        EXPECT_EQ(cell->getColor(), c.color);
        EXPECT_EQ(cell->getFrame(), Rect(4, 5, 24, 19));
        view->release();
    }
    controller->release();
}

// The grid holds the 33 standard colours in two rows; a press picks the
// colour under the mouse as an edit.
TEST(ColorCellArray, APressChoosesTheStandardColourUnderTheMouse)
{
    ViewTestHost host(360, 60);
    // The range 0 to 32 has one number for each of the 33 colours.
    auto* index = new UIntValue(0, UColor::kStandardCount - 1);
    auto* grid = host.add(new UColorCellArray(Rect(10, 10, 340, 50), index));
    EXPECT_EQ(grid->getCellWidth(), 20);
    ASSERT_EQ(grid->countSubViews(), UColor::kStandardCount);
    // The first row has 16 cells, 0 to 15, and the second has 17, 16 to 32.
    EXPECT_EQ(grid->getSubViews()[16]->getFrame(), Rect(0, 20, 20, 40)) << "the second row starts at the left";
    EXPECT_EQ(grid->getSubViews()[1]->getFrame(), Rect(20, 0, 40, 20));
    struct Case
    {
        Point where; // window coordinates
        std::int32_t chosen;
    };
    // The added 10 is the grid's own offset in the window. For the first point, x 25 is column 1
    // and y 30 is the second row, so 16 + 1 = 17. Likewise 319 is the last pixel of cell 15, and
    // 329 lies in column 16 of the second row, so 16 + 16 = 32.
    const Case cases[] = {
        {Point(10 + 25, 10 + 30), 17}, {Point(10 + 5, 10 + 5), 0}, {Point(10 + 319, 10 + 5), 15},
        {Point(10 + 329, 10 + 35), 32},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(host.click(c.where));
        EXPECT_EQ(index->getValue(), c.chosen) << c.where.x << "," << c.where.y;
    }
    index->release();
}

// Cells in each style and a grid of the standard colours in the default
// and the system scheme, written as color_cells_<scheme>.png for a look.
TEST(ColorCell, Pictures)
{
    for (const char* which : {"default", "system"})
    {
        ViewTestHost host(360, 110);
        // Declared after the host, so the scope ends before the host is destroyed.
        const ActiveSchemeScope scope(std::string(which) == "system" ? UScheme::getSystem() : UScheme::getDefault());
        // Added first and as large as the host, so the cells added later lie on top of it.
        host.add(new UFrame(Rect(0, 0, 360, 110), UFrame::kSolidRect, UScheme::kDialogBack, nullptr));
        const std::uint32_t styles[] = {0,
                                        UColorCell::kBorder,
                                        UColorCell::kOutline,
                                        UColorCell::kSelection,
                                        UColorCell::kSelection | UColorCell::kBorder};
        std::int32_t x = 10;
        for (std::uint32_t style : styles)
        {
            auto* cell = host.add(new UColorCell(Rect(x, 10, x + 40, 34), RgbColor(0xE000, 0x8000, 0x2000), style, 0));
            // Every cell in this row is selected, so the picture shows what kSelection changes
            // beside the styles without it.
            cell->setSelected(true);
            x += 50;
        }
        host.add(new UColorCell(Rect(x, 10, x + 40, 34), RgbColor(0x2000, 0x8000, 0xE000), 0, 6));
        host.add(new UColorCellArray(Rect(10, 44, 340, 100), nullptr));
        host.runIdle();
        const std::u16string file = u"color_cells_" + std::u16string(which[0] == 's' ? u"system" : u"default") + u".png";
        EXPECT_TRUE(host.writePng(file.c_str()));
        // The plain cell's colour fills its middle.
        EXPECT_EQ(host.pixel(30, 22), RGB(0xE0, 0x80, 0x20));
    }
}
