#include "components/umatrixvalue.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "ui/controls/umatrixview.h"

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
