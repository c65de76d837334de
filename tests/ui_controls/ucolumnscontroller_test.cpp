/*
 * Runs the controller of the column chooser without showing its dialog, by selecting rows in its
 * matrix and pressing its buttons through their tagged values. With live editing the list changes
 * at once and Cancel puts it back; without it a copy is edited and OK hands it over. The buttons
 * act on the selected row, so a test selects before it presses. The last two tests build views
 * from template text and check that the controller supplies the matrix.
 */
#include "base/sharedref.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucolumnscontroller.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Four hideable, movable columns of 40, 50, 60 and 70 pixels (minimum 30),
// numbered 0..3, and the dialog's controller with its matrix in a window.
struct DialogFixture
{
    explicit DialogFixture(bool live)
        : host(300, 360),
          list(new UColumnList(UColumnList::kMove | UColumnList::kSize | UColumnList::kHideable))
    {
        for (std::int32_t width : {40, 50, 60, 70})
            list->addColumn(width, u"Column", 30);
        controller = new UColumnsController(list.get(), live);
        // Counts the requests to close, so a test can see that OK or Cancel ended the dialog
        // exactly once.
        controller->setCloser([this] { ++closed; });
        host.add(controller->makeMatrix(Rect(0, 0, 200, 300)));
    }
    ~DialogFixture() { controller->release(); }

    // Plays a button press: the value goes to 1, the controller is told directly, and the value
    // returns to 0 so that the next press starts from the same state.
    void press(std::int32_t tag)
    {
        UValue* value = controller->getValueByTag(tag);
        value->setValue(1);
        controller->updateFrom(value, 1);
        value->setValue(0);
    }
    void select(std::int32_t row) { controller->getMatrixView()->selectRow(row); }
    std::vector<std::int32_t> numbers(const UColumnList& columns) const
    {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < columns.getCount(); ++i)
            out.push_back(columns.getColumnAt(i)->getNumber());
        return out;
    }

    // Members are destroyed in reverse order, so the list goes before the host. The destructor's
    // body releases the controller before both.
    ViewTestHost host;
    SharedRef<UColumnList> list;
    UColumnsController* controller;
    int closed = 0;
};

using Numbers = std::vector<std::int32_t>;

TEST(ColumnsController, CancelRestoresWhatTheLiveListHadAtTheStart)
{
    DialogFixture f(true);
    EXPECT_EQ(f.controller->getMatrixView()->getRowCount(), 4);
    f.select(2);
    // Moves column 2 from row 2 to row 1. The selection goes with it, so the hiding and the width
    // below also reach column 2 and not column 1, which now stands in row 2.
    f.press(UColumnsController::kUp);
    f.press(UColumnsController::kHide);
    UValue* width = f.controller->getValueByTag(UColumnsController::kWidth);
    width->setValue(99);
    f.controller->updateFrom(width, 1);
    EXPECT_EQ(f.numbers(*f.list), (Numbers{0, 2, 1, 3})) << "live: the list itself changes";
    EXPECT_FALSE(f.list->findColumn(2)->isVisible());
    EXPECT_EQ(f.list->findColumn(2)->getWidth(), 99);

    f.press(UColumnsController::kCancel);
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.numbers(*f.list), (Numbers{0, 1, 2, 3}));
    EXPECT_TRUE(f.list->findColumn(2)->isVisible());
    EXPECT_EQ(f.list->findColumn(2)->getWidth(), 60);
}

TEST(ColumnsController, WithoutLiveEditingOkHandsTheCopyOver)
{
    DialogFixture f(false);
    f.select(0);
    f.press(UColumnsController::kDown);
    EXPECT_EQ(f.numbers(*f.list), (Numbers{0, 1, 2, 3})) << "only the copy changed";
    f.press(UColumnsController::kOk);
    // Row 0 moved down in the copy, and the list takes over that order on OK.
    EXPECT_EQ(f.numbers(*f.list), (Numbers{1, 0, 2, 3}));
    EXPECT_EQ(f.closed, 1);
}

TEST(ColumnsController, MovesStopAtTheEndsAndAtFixedColumns)
{
    DialogFixture f(true);
    f.select(0);
    f.press(UColumnsController::kUp);
    EXPECT_EQ(f.numbers(*f.list), (Numbers{0, 1, 2, 3}));
    f.select(3);
    f.press(UColumnsController::kDown);
    EXPECT_EQ(f.numbers(*f.list), (Numbers{0, 1, 2, 3}));
    // Column 1 stands in row 1, directly above the row selected next, so moving that row up would
    // have to shift the fixed column.
    f.list->findColumn(1)->setFlag(UColumn::kMovable, false);
    f.select(2);
    f.press(UColumnsController::kUp);
    EXPECT_EQ(f.numbers(*f.list), (Numbers{0, 1, 2, 3})) << "the list refuses a move across column 1";
    f.select(1);
    // Selecting alone is not relied on here: the enabled states are brought up to date before they
    // are read.
    f.controller->updateButtons();
    EXPECT_FALSE(f.controller->getValueByTag(UColumnsController::kUp)->isEnabled());
}

TEST(ColumnsController, AColumnThatIsNotHideableStaysCheckedAndWidthsKeepTheirMinimum)
{
    DialogFixture f(true);
    f.list->findColumn(1)->setFlag(UColumn::kHideable, false);
    f.select(1);
    f.controller->toggleRow(1);
    EXPECT_TRUE(f.list->findColumn(1)->isVisible());
    UValue* width = f.controller->getValueByTag(UColumnsController::kWidth);
    // The fixture gives the columns a minimum of 30, so 20 is refused and the column stays at 50.
    width->setValue(20);
    f.controller->updateFrom(width, 1);
    EXPECT_EQ(f.list->findColumn(1)->getWidth(), 50) << "below the column's smallest width";
    // Writes the column's real width back into the field, which still holds the refused 20.
    f.controller->updateButtons();
    EXPECT_EQ(width->getValue(), 50);
    EXPECT_TRUE(f.controller->getValueByTag(UColumnsController::kHide)->isEnabled());
    EXPECT_FALSE(f.controller->getValueByTag(UColumnsController::kShow)->isEnabled());
}
TEST(ColumnsController, TheDialogsTemplateBuildsWithTheColumnsMatrix)
{
    ViewTestHost host(400, 400);
    SharedRef<UColumnList> list(new UColumnList);
    list->addColumn(40, u"A");
    list->addColumn(50, u"B");
    auto* controller = new UColumnsController(list.get(), true);
    auto* wizard = new UIWizard;
    // Loads the controller's own template text, so a mistake in that text fails here.
    ASSERT_TRUE(wizard->loadDescriptionText(UColumnsController::kTemplateText));
    UIViewBuilder builder(*wizard);
    UView* dialog = builder.buildTemplate("chooseColumnsDlg", controller);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(controller->getMatrixView(), nullptr);
    // Shows that the matrix was built into this dialog and does not merely exist.
    EXPECT_TRUE(controller->getMatrixView()->isDescendantOf(dialog));
    EXPECT_EQ(controller->getMatrixView()->getRowCount(), 2);
    // The dialog goes first, while the wizard and the controller it was built with still exist.
    dialog->release();
    wizard->release();
    controller->release();
}

// A "matrix" element whose value is no plug-in matrix value is what the
// controller makes for it.
TEST(MatrixElement, IsWhatTheControllerMakes)
{
    struct Controller : UValueContainer
    {
        // Notes the element it was asked about and returns a plain view, which is enough to show
        // that the builder turned to the controller.
        UView* createView(UIElement* element, UIWizard*) override
        {
            asked = element;
            return new UView(Rect(0, 0, 10, 10));
        }
        UIElement* asked = nullptr;
    };
    ViewTestHost host(200, 200);
    auto* controller = new Controller;
    auto* wizard = new UIWizard;
    // The controller has no value set up for "rows", so the builder has to ask createView for the
    // element.
    ASSERT_TRUE(wizard->loadDescriptionText(
        R"(<template name="grid"><col><matrix name="rows" size="0,0,100,100"/></col></template>)"));
    UIViewBuilder builder(*wizard);
    UView* built = builder.buildTemplate("grid", controller);
    ASSERT_NE(built, nullptr);
    EXPECT_NE(controller->asked, nullptr);
    built->release();
    wizard->release();
    controller->release();
}
} // namespace
