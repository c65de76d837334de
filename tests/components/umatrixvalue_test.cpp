#include "components/umatrixvalue.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/fcontroller.h"

#include <gtest/gtest.h>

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
