#include "components/umatrixvalue.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "files/fdefaultpool.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
// Cells by row and column name.
class TestMatrixData : public FObject, public IPlugMatrixData
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    std::int32_t getCellText(std::int32_t row, const char* column, const char16_t** text) override
    {
        *text = texts[key(row, column)].c_str();
        return 0;
    }
    std::int32_t setCellText(std::int32_t row, const char* column, const char16_t* text) override
    {
        texts[key(row, column)] = text;
        return 0;
    }
    std::int32_t getCellState(std::int32_t row, const char* column, bool* state) override
    {
        *state = states[key(row, column)];
        return 0;
    }
    std::int32_t setCellState(std::int32_t row, const char* column, bool state) override
    {
        states[key(row, column)] = state;
        ++stateChanges;
        return 0;
    }
    static std::string key(std::int32_t row, const char* column) { return std::to_string(row) + column; }

    std::map<std::string, std::u16string> texts;
    std::map<std::string, bool> states;
    int stateChanges = 0;
};

class MatrixValueTest : public ::testing::Test
{
protected:
    MatrixValueTest()
    {
        UPlugMatrixDef* definition = value->getMatrixDef();
        definition->addColumn("number", UPlugColDef::kRowNumber | UPlugColDef::kEditable, 0, nullptr);
        definition->addColumn("on", UPlugColDef::kCheckBox, 0, nullptr);
        definition->addColumn("solo", UPlugColDef::kCheckBox | UPlugColDef::kEditable, 0, nullptr);
        definition->addColumn("mute",
                              UPlugColDef::kMark | UPlugColDef::kEditable | UPlugColDef::kDoubleClickEdits, 0,
                              nullptr);
        value->setMatrixData(data);
        value->setRowCount(5);
        definition->addRef();
        view = new UMatrixView(Rect(0, 0, 200, 100), 0, definition, nullptr);
    }
    ~MatrixValueTest() override
    {
        view->release();
        data->release();
    }
    bool click(std::int32_t column, std::int32_t row)
    {
        return value->getMatrixDef()->cellClicked(Rect(), column, row, false);
    }

    // A window for the tests that show the view; it makes the schemes the
    // view takes its colours from, so it comes first.
    ViewTestHost host{200, 100};
    SharedRef<UMatrixValue> value{new UMatrixValue};
    TestMatrixData* data = new TestMatrixData;
    UMatrixView* view = nullptr;
};

TEST_F(MatrixValueTest, TheRowsAreTheRangeAndTheSelectedRowIsTheValue)
{
    // The view took the row count remembered before it was attached.
    EXPECT_EQ(view->getRowCount(), 5);
    EXPECT_EQ(value->getMin(), 0);
    EXPECT_EQ(value->getMax(), 4);
    value->setMax(9);
    EXPECT_EQ(value->getRowCount(), 10);
    value->setValue(3);
    EXPECT_TRUE(value->isRowSelected(3));
    EXPECT_EQ(value->getValue(), 3);
    EXPECT_EQ(value->getFirstSelected(), 3);
    value->deselectRow(-1);
    EXPECT_EQ(value->getFirstSelected(), -1);
    EXPECT_EQ(value->getMatrixDef()->findColumn("solo"), 2);
    EXPECT_EQ(value->getMatrixDef()->findColumn("nothing"), -1);
}

TEST_F(MatrixValueTest, OnlyEditableCellsChangeAndSomeOnlyOnADoubleClick)
{
    EXPECT_FALSE(click(0, 1)); // row numbers cannot be edited
    EXPECT_FALSE(click(1, 1)); // not editable
    EXPECT_TRUE(click(2, 1));
    EXPECT_TRUE(data->states[TestMatrixData::key(1, "solo")]);
    // A single click on a cell that needs a double click changes nothing.
    EXPECT_TRUE(click(3, 1));
    EXPECT_EQ(data->stateChanges, 1);

    value->setEnabled(false);
    EXPECT_FALSE(click(2, 1));
    EXPECT_TRUE(data->states[TestMatrixData::key(1, "solo")]);
}

// The matrix as the user meets it: a view of four 30-pixel columns in a
// window, clicked through its mouse handling and drawn.
class ShownMatrixTest : public MatrixValueTest
{
protected:
    ShownMatrixTest()
    {
        auto* columns = new UColumnList;
        for (const char16_t* name : {u"number", u"on", u"solo", u"mute"})
            columns->addColumn(kColumnWidth, name);
        view->setColumnList(columns);
        view->addRef();
        host.add(view);
        host.runIdle();
    }

    // The cell in window coordinates.
    Rect cell(std::int32_t column, std::int32_t row)
    {
        Rect area;
        EXPECT_TRUE(view->getCellRect(column, row, area));
        Point origin(0, 0);
        view->getCellArea()->localToWindow(origin);
        return Rect(origin.x + area.left, origin.y + area.top, origin.x + area.right, origin.y + area.bottom);
    }
    Point middleOf(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The pixels of the cell that differ from the colour at its top left
    // corner, its background.
    std::int32_t inkIn(std::int32_t column, std::int32_t row)
    {
        const Rect r = cell(column, row);
        const COLORREF back = host.pixel(r.left, r.top);
        return host.count(r, [back](COLORREF c) { return c != back; });
    }
    bool state(std::int32_t row, const char* column)
    {
        return data->states[TestMatrixData::key(row, column)];
    }

    static constexpr std::int32_t kColumnWidth = 30;
};

// "mute" changes only on a double click; "solo" on any click. Each shows
// the new state at once.
TEST_F(ShownMatrixTest, ADoubleClickOnACellThatWantsOneTogglesItsState)
{
    ScriptedMouseDesktop desktop(host, {});
    const Point mute = middleOf(cell(3, 1));
    EXPECT_EQ(inkIn(3, 1), 0);
    host.click(mute);
    host.runIdle();
    EXPECT_FALSE(state(1, "mute")) << "a single click";
    EXPECT_EQ(inkIn(3, 1), 0);

    desktop.doubleClick = true;
    host.click(mute);
    host.runIdle();
    EXPECT_TRUE(state(1, "mute"));
    EXPECT_GT(inkIn(3, 1), 5) << "the mark";
    EXPECT_FALSE(state(1, "solo")) << "only the clicked cell";
    host.click(mute);
    host.runIdle();
    EXPECT_FALSE(state(1, "mute")) << "a second double click clears it";
    EXPECT_EQ(inkIn(3, 1), 0);

    desktop.doubleClick = false;
    host.click(middleOf(cell(2, 3)));
    host.runIdle();
    EXPECT_TRUE(state(3, "solo"));
    host.click(middleOf(cell(1, 3)));
    EXPECT_FALSE(state(3, "on")) << "not editable";
}

// Row numbers count from 1; check boxes show in every row, ticked where
// the state is on; marks only where it is on, seen on a plain row and on a
// selected one, in the disabled colour when the value is disabled. The
// cells are written as matrix_value_cells.png beside the test program.
TEST_F(ShownMatrixTest, TheCellsShowTheirNumbersBoxesAndMarks)
{
    data->states[TestMatrixData::key(0, "on")] = true;
    data->states[TestMatrixData::key(2, "mute")] = true;
    value->updateRow(-1);
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"matrix_value_cells.png"));
    for (std::int32_t row = 0; row < 5; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_GT(inkIn(0, row), 3) << "the row's number";
        EXPECT_GT(inkIn(1, row), 10) << "a box";
        EXPECT_EQ(inkIn(3, row) > 0, row == 2) << "a mark";
    }
    EXPECT_GT(inkIn(1, 0), inkIn(1, 1)) << "the ticked box";
    EXPECT_GT(inkIn(0, 4), inkIn(0, 0)) << "5 has more ink than 1";
    EXPECT_EQ(inkIn(0, 5), 0) << "no sixth row";

    const Rect mark = cell(3, 2);
    const auto markInk = [&]
    {
        const COLORREF back = host.pixel(mark.left, mark.top);
        for (std::int32_t y = mark.top; y < mark.bottom; ++y)
            for (std::int32_t x = mark.left; x < mark.right; ++x)
                if (host.pixel(x, y) != back)
                    return host.pixel(x, y);
        return back;
    };
    const COLORREF enabled = markInk();
    EXPECT_NE(enabled, host.pixel(mark.left, mark.top));

    // On a selected row the mark shows on the selection colour.
    value->selectRow(2);
    host.runIdle();
    const COLORREF selection = host.pixel(mark.left, mark.top);
    EXPECT_EQ(selection,
              UScheme::getCurrent()->getColor(UScheme::schemeColorIndex("listselect")).toColorRef());
    EXPECT_NE(markInk(), selection);
    value->deselectRow(2);
    host.runIdle();

    value->setEnabled(false);
    host.runIdle();
    EXPECT_NE(markInk(), enabled);
    EXPECT_EQ(markInk(), UScheme::getCurrent()->getColor(14).toColorRef());
}

TEST(MatrixValueByClassID, IsMadeByItsClassIDAndOffersItsInterface)
{
    FUnknown* made = ClassFactory::instance()->createByClassID(UMatrixValue::classID);
    ASSERT_NE(made, nullptr);
    void* matrix = nullptr;
    ASSERT_EQ(made->queryInterface(IMatrixValue::iid, &matrix), 0);
    static_cast<IMatrixValue*>(matrix)->setRowCount(3);
    EXPECT_EQ(static_cast<IMatrixValue*>(matrix)->getRowCount(), 3);
    // Without a view nothing is selected.
    EXPECT_EQ(static_cast<IMatrixValue*>(matrix)->getFirstSelected(), -1);
    static_cast<IMatrixValue*>(matrix)->release();
    made->release();
}
} // namespace

namespace
{
// Answers one value for one name.
class OneValueController : public FController
{
public:
    OneValueController(const char* name, UValue* value) : name(name), value(value) {}
    UValue* findValue(const char* asked) override { return name == asked ? value : nullptr; }
    std::string name;
    UValue* value;
};
} // namespace

// A template's matrix bound to a plug-in's matrix value shows the value's
// rows: the view is built over the value's definition, whose columns come
// from the template's column elements, as do the header's.
TEST(MatrixValueTemplate, ATemplatesMatrixIsBuiltOverTheValuesDefinitionWithItsColumns)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(
        "<template name=\"t\" size=\"0,0,200,100\">"
        "<matrix name=\"rows\" size=\"0,0,200,100\"><columns>"
        "<column name=\"label\" title=\"Label\" width=\"120\" style=\"text|edit\" just=\"right\"/>"
        "<column name=\"on\" title=\"On\" width=\"30\" minwidth=\"20\" style=\"checkbox|edit|doubleclick\"/>"
        "<column name=\"solo\" title=\"Solo\" width=\"30\" style=\"checkbox|edit\"/>"
        "</columns></matrix></template>"));
    SharedRef<UMatrixValue> value(new UMatrixValue);
    SharedRef<OneValueController> controller(new OneValueController("rows", value));
    UIViewBuilder builder(wizard);
    SharedRef<UView> top(builder.buildTemplate("t", controller));
    ASSERT_TRUE(top.get());
    ASSERT_EQ(top->countSubViews(), 1);
    auto* matrix = dynamic_cast<UMatrixView*>(top->getSubViews()[0]);
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->getMatrixDef(), value->getMatrixDef());

    UPlugMatrixDef* definition = value->getMatrixDef();
    ASSERT_EQ(definition->countColumns(), 3);
    EXPECT_EQ(definition->findColumn("label"), 0);
    EXPECT_EQ(definition->findColumn("on"), 1);
    EXPECT_EQ(definition->findColumn("solo"), 2);
    UColumnList* header = matrix->getColumnList();
    ASSERT_EQ(header->getCount(), 3);
    EXPECT_EQ(header->getColumnAt(0)->getWidth(), 120);
    EXPECT_EQ(header->getColumnAt(1)->getWidth(), 30);

    // The columns' kinds and flags reach the definition: a single click
    // toggles the plain check box, not the one that wants a double click.
    value->setRowCount(2);
    auto* data = new TestMatrixData;
    value->setMatrixData(data);
    static_cast<void>(definition->cellClicked(Rect(), 1, 0, false));
    EXPECT_EQ(data->stateChanges, 0);
    static_cast<void>(definition->cellClicked(Rect(), 2, 0, false));
    EXPECT_EQ(data->stateChanges, 1);
    data->release();
}

namespace
{
// The template "t" of one "matrix" element with its header ("title")
// holding the given children, built over a new matrix value bound by the
// element's name.
class BuiltMatrix
{
public:
    explicit BuiltMatrix(const std::string& children)
        : loaded(wizard.loadDescriptionText(("<template name=\"t\" size=\"0,0,200,100\">"
                                             "<matrix name=\"rows\" size=\"0,0,200,100\" style=\"title\">" +
                                             children + "</matrix></template>")
                                                .c_str())),
          top(build())
    {
    }
    UMatrixView* matrix() const
    {
        return loaded && top.get() && top->countSubViews() == 1
                   ? dynamic_cast<UMatrixView*>(top->getSubViews()[0])
                   : nullptr;
    }
    UColor theme(std::int32_t index) const { return matrix()->getCellArea()->getTheme(index); }

    UIWizard wizard;
    bool loaded;
    SharedRef<UMatrixValue> value{new UMatrixValue};
    SharedRef<OneValueController> controller{new OneValueController("rows", value)};
    SharedRef<UView> top;

private:
    UView* build()
    {
        UIViewBuilder builder(wizard);
        return builder.buildTemplate("t", controller);
    }
};
} // namespace

// The element's colour properties set the matrix's theme colours by name,
// and the rows are drawn in them; a property that is no colour leaves the
// scheme's colour.
TEST(MatrixValueTemplate, TheElementsColourPropertiesSetTheThemeColours)
{
    ViewTestHost host(200, 100); // the schemes the theme starts from
    const char* const names[] = {"backColor",       "foreColor",       "selectColor",
                                 "selectTextColor", "sortedTextColor", "lineColor1",
                                 "lineColor2",      "focusColor",      "stripedRowColor"};
    std::string properties;
    for (std::uint32_t i = 0; i < 9; ++i)
    {
        char text[8];
        std::snprintf(text, sizeof text, "#%06X", 0x101010u * (i + 1));
        properties += std::string("<property name=\"") + names[i] + "\" value=\"" + text + "\"/>";
    }
    BuiltMatrix themed(properties);
    ASSERT_NE(themed.matrix(), nullptr);
    for (std::uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(themed.theme(static_cast<std::int32_t>(i)), UColor::fromPacked(0x101010u * (i + 1)))
            << names[i];

    BuiltMatrix plain("");
    BuiltMatrix partly("<property name=\"backColor\" value=\"no colour\"/>"
                       "<property name=\"lineColor2\" value=\"#C0FFEE\"/>");
    ASSERT_NE(plain.matrix(), nullptr);
    ASSERT_NE(partly.matrix(), nullptr);
    for (std::int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(partly.theme(i), i == 6 ? UColor::fromPacked(0xC0FFEE) : plain.theme(i)) << names[i];

    // The matrix is seen in its back colour.
    themed.top->addRef();
    host.add(themed.top.get());
    host.runIdle();
    EXPECT_EQ(host.pixel(100, 60), UColor::fromPacked(0x101010).toColorRef());
}

// A "columns" element with "autosave" keeps the user's column setup under
// that name: a matrix built again from the template finds it.
TEST(MatrixValueTemplate, AutosavedColumnsComeBackAsTheUserLeftThem)
{
    const char* const name = "matrix maker autosave test";
    FDefaultPool::instance().remove(name, 0);
    const std::string columns = std::string("<columns autosave=\"") + name +
                                "\">"
                                "<column name=\"label\" title=\"Label\" width=\"120\"/>"
                                "<column name=\"on\" title=\"On\" width=\"30\"/></columns>";
    {
        BuiltMatrix first(columns);
        ASSERT_NE(first.matrix(), nullptr);
        first.matrix()->getColumnList()->getColumnAt(0)->setWidth(77);
    } // the header stores the setup as it goes
    BuiltMatrix again(columns);
    ASSERT_NE(again.matrix(), nullptr);
    UColumnList* list = again.matrix()->getColumnList();
    ASSERT_EQ(list->getCount(), 2);
    EXPECT_EQ(list->getColumnAt(0)->getWidth(), 77);
    EXPECT_EQ(list->getColumnAt(1)->getWidth(), 30);
    FDefaultPool::instance().remove(name, 0);
}
