// The own colour dialog, run by a selector that is not to use the
// platform's: the standard colours, the brightness and channel rows, the
// colour text, and "OK", "Apply" and "Cancel".

#include "base/updatehandler.h"
#include "ui/controls/ucolorcell.h"
#include "ui/controls/ucolorcellarray.h"
#include "ui/controls/utextbutton.h"
#include "ui/graphics/ucolorselector.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucolorselectordialog.h"
#include "ui/shell/udesktop.h"
#include "ui/values/ucolorvalue.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <functional>
#include <string>

namespace
{
class ColorSelectorDialogTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        UpdateHandler::instance();
    }
    void TearDown() override
    {
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }

    static UColorSelectorDialog* running()
    {
        return static_cast<UColorSelectorDialog*>(UDesktop::get()->findWindowByType(UWindow::kModalDialog));
    }
    // The push button with the title, pressed with Return as the user does.
    static void press(const char* title)
    {
        for (UView* view : running()->getSubViews())
            if (view->isTypeOf("UTextButton", true) && String(view->getTitle()).equals8(title))
            {
                UKeyCode key;
                key.virtualKey = UKeyCode::kReturn;
                EXPECT_TRUE(static_cast<UTextButton*>(view)->onKeyDown(key)) << title;
                return;
            }
        ADD_FAILURE() << "no button " << title;
    }
    // A press into the standard colours at a point of the grid.
    static void clickStandard(Point where)
    {
        EXPECT_TRUE(running()->getStandardColors()->onMouseDown(where));
    }
    static UColor previewColor() { return running()->getPreview()->getColor(); }
};
} // namespace

// Black from the grid makes white the base of the brightness row; a
// channel typed in shows in the preview and sets the brightness; "Apply"
// sets the selector's colour and keeps the dialog, "Cancel" keeps what was
// applied, and the choice counts as made.
TEST_F(ColorSelectorDialogTest, TheRowsFollowEachOtherAndApplyKeepsTheDialogOpen)
{
    auto* selector = new UColorSelector(UColor(0x1200, 0x3400, 0x5600), false);
    bool checked = false;
    TestPlatformWindow::setModalStep(
        [&]
        {
            UColorSelectorDialog* dialog = running();
            ASSERT_NE(dialog, nullptr);
            EXPECT_STREQ(String(dialog->getTitle()).text8(), "Color Selector");
            EXPECT_EQ(dialog->getChannel(0)->getValue(), 0x12);
            EXPECT_EQ(dialog->getBrightness()->getValue(), 0x56);
            EXPECT_EQ(previewColor(), UColor(0x1200, 0x3400, 0x5600));

            clickStandard(Point(2, 2)); // black
            EXPECT_EQ(previewColor(), UColor::standard(UColor::kBlack));
            EXPECT_EQ(dialog->getBrightness()->getValue(), 0);
            dialog->getBrightness()->editIntValue(128); // the slider moved
            EXPECT_EQ(dialog->getChannel(0)->getValue(), 128);
            EXPECT_EQ(dialog->getChannel(1)->getValue(), 128);
            EXPECT_EQ(dialog->getChannel(2)->getValue(), 128);
            EXPECT_EQ(previewColor(), UColor(128 << 8, 128 << 8, 128 << 8)) << "white scaled, not black";

            dialog->getChannel(0)->editIntValue(255);
            dialog->getChannel(1)->editIntValue(0);
            dialog->getChannel(2)->editIntValue(0);
            EXPECT_EQ(previewColor(), UColor(0xFF00, 0, 0));
            EXPECT_EQ(dialog->getBrightness()->getValue(), 255);
            RgbColor shown;
            dialog->getColorValue()->getColor(shown);
            EXPECT_EQ(shown, RgbColor(0xFF00, 0, 0));

            press("Apply");
            EXPECT_EQ(selector->getColor(), UColor(0xFF00, 0, 0));
            EXPECT_EQ(running(), dialog) << "Apply keeps the dialog open";

            dialog->getColorValue()->setString(u"#00FF00"); // typed as text
            dialog->getColorValue()->valueEdited();
            EXPECT_EQ(dialog->getChannel(1)->getValue(), 255);
            EXPECT_EQ(previewColor(), UColor(0, 0xFF00, 0));
            press("Cancel");
            checked = true;
        });
    EXPECT_TRUE(selector->chooseColor()) << "Apply set a colour";
    EXPECT_TRUE(checked);
    EXPECT_EQ(selector->getColor(), UColor(0xFF00, 0, 0)) << "Cancel keeps what was applied";
    EXPECT_EQ(desktop().getModalDepth(), 0);
    selector->release();
}

// "OK" sets the colour and closes; "Cancel" alone changes nothing and
// reports that no colour was chosen.
TEST_F(ColorSelectorDialogTest, OkSetsTheColourAndCancelReportsNoChoice)
{
    struct Case
    {
        const char* button;
        bool chosen;
        UColor after;
    };
    const Case cases[] = {
        {"OK", true, UColor::standard(2)},
        {"Cancel", false, UColor(0x1200, 0x3400, 0x5600)},
    };
    for (const Case& c : cases)
    {
        auto* selector = new UColorSelector(UColor(0x1200, 0x3400, 0x5600), false);
        TestPlatformWindow::setModalStep(
            [&]
            {
                UColorCellArray* grid = running()->getStandardColors();
                clickStandard(Point(2 * grid->getCellWidth() + 2, 2)); // standard colour 2
                press(c.button);
            });
        EXPECT_EQ(selector->chooseColor(), c.chosen) << c.button;
        EXPECT_EQ(selector->getColor(), c.after) << c.button;
        EXPECT_EQ(desktop().getModalDepth(), 0) << c.button;
        selector->release();
    }
}
