#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "shelltestenvironment.h"
#include "testplatformwindow.h"
#include "ui/controls/uslider.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/upopupslider.h"
#include "ui/values/popupsliderservice.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
class PopupSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        TestPlatformWindow::install();
        controller.emplace(1, &handler);
        UScheme::createApplicationSchemes();
    }
    void TearDown() override
    {
        UScheme::releaseApplicationSchemes();
        controller.reset();
        TestPlatformWindow::uninstall();
    }

    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    std::optional<UController> controller;
};
} // namespace

TEST_F(PopupSliderTest, HoldsTheStandardSliderThreePixelsInside)
{
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    struct Case
    {
        std::int32_t direction;
        Rect window;
        Rect slider;
        std::uint32_t style;
    };
    const Case cases[] = {
        {UPopupSlider::kHorizontal, Rect(0, 0, 150, 20), Rect(3, 3, 147, 17),
         USlider::kHorizontal | USlider::kNoReverse},
        {UPopupSlider::kVertical, Rect(0, 0, 20, 150), Rect(3, 3, 17, 147), USlider::kVertical},
    };
    for (const Case& c : cases)
    {
        auto* popup = new UPopupSlider(value, c.direction);
        EXPECT_EQ(popup->getFrame().width(), c.window.width());
        EXPECT_EQ(popup->getFrame().height(), c.window.height());
        ASSERT_NE(popup->getSlider(), nullptr);
        EXPECT_EQ(popup->getSlider()->getFrame(), c.slider);
        auto* slider = static_cast<USlider*>(popup->getSlider());
        EXPECT_EQ(slider->getStyleFlags(), c.style);
        EXPECT_EQ(slider->getValueObject(), value.get());
        popup->release();
    }
}

TEST_F(PopupSliderTest, OpensCentredOnThePointAndStaysOnTheScreen)
{
    const Rect screen(0, 0, 1024, 768);
    struct Case
    {
        Point point;
        std::int32_t direction;
        Point expected;
    };
    const Case cases[] = {
        {{500, 300}, UPopupSlider::kHorizontal, {425, 300}},
        {{1000, 300}, UPopupSlider::kHorizontal, {874, 300}},
        {{30, 300}, UPopupSlider::kHorizontal, {0, 300}},
        {{500, 300}, UPopupSlider::kVertical, {500, 225}},
        {{500, 10}, UPopupSlider::kVertical, {500, 0}},
        {{500, 760}, UPopupSlider::kVertical, {500, 618}},
    };
    for (const Case& c : cases)
    {
        const Point size = (c.direction & UPopupSlider::kVertical) ? Point(20, 150) : Point(150, 20);
        EXPECT_EQ(UPopupSlider::placeOnScreen(c.point, size, c.direction, screen), c.expected)
            << c.point.x << "," << c.point.y;
    }
}

TEST_F(PopupSliderTest, ThePointerGoesOnTheHandle)
{
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    value->setValue(50);
    auto* popup = new UPopupSlider(value, UPopupSlider::kHorizontal);
    // 144 wide, handle 16: travel 128, half of it 64, the handle's centre
    // 8 - 1 further.
    Point expected(71, 7);
    popup->getSlider()->localToScreen(expected);
    EXPECT_EQ(popup->handlePoint(), expected);
    popup->release();
}

// The controls' seam opens it; with no button held the drag ends at once,
// the popup closes and the value stays.
TEST_F(PopupSliderTest, TheControlsOpenItAndReleasingClosesIt)
{
    const PopupSliderOpener installed = setPopupSliderOpener(nullptr);
    EXPECT_EQ(installed, &UPopupSlider::open);
    setPopupSliderOpener(installed);
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    value->setValue(30);
    const std::int32_t windows = UDesktop::get()->getWindowCount();
    EXPECT_TRUE(openPopupSlider(nullptr, Point(300, 300), value, UPopupSlider::kHorizontal));
    EXPECT_EQ(value->getValue(), 30);
    EXPECT_EQ(UDesktop::get()->getWindowCount(), windows);
}

// The description's template for the direction gives the popup its size and
// the slider named "popupSlider" on the popup's value; a template without
// that view leaves the standard slider.
TEST_F(PopupSliderTest, TheDescriptionsTemplateTakesThePlaceOfTheStandardSlider)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"PopupSliderHorizontal\" size=\"0,0,200,30\">"
                                           "<slider name=\"popupSlider\" size=\"5,5,190,20\"/>"
                                           "</template>"
                                           "<template name=\"PopupSliderVertical\" size=\"0,0,30,200\">"
                                           "<slider name=\"other\" size=\"5,5,20,190\"/>"
                                           "</template>"))
        << wizard.getErrorText().text8();
    UIWizard* before = UIWizard::current();
    UIWizard::setCurrent(&wizard);
    SharedRef<UIntValue> value(new UIntValue(0, 100));

    auto* horizontal = new UPopupSlider(value, UPopupSlider::kHorizontal);
    EXPECT_EQ(horizontal->getFrame().width(), 200);
    EXPECT_EQ(horizontal->getFrame().height(), 30);
    auto* slider = dynamic_cast<USlider*>(horizontal->getSlider());
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->getValueObject(), value.get());
    EXPECT_EQ(slider->getFrame(), Rect(5, 5, 195, 25));
    horizontal->release();

    auto* vertical = new UPopupSlider(value, UPopupSlider::kVertical);
    EXPECT_EQ(vertical->getFrame().height(), UPopupSlider::kLength);
    ASSERT_TRUE(vertical->getSlider());
    EXPECT_EQ(vertical->getSlider()->getFrame(), Rect(3, 3, 17, 147));
    vertical->release();
    UIWizard::setCurrent(before);
}
