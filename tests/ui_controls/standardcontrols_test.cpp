// The schemes' standard controls and the description kinds built on them.

#include "base/fmessage.h"
#include "tests/ui_values/valuescontroller.h"
#include "ui/controls/standardcontrols.h"
#include "ui/controls/ucheckboxbase.h"
#include "ui/controls/uscrollbar.h"
#include "ui/controls/utextbutton.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urootview.h"
#include "ui/values/uscrollvalue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Gives each test newly created application schemes and releases them afterwards. GoogleTest runs
// TearDown even when a fatal assertion ends the test body early, so the schemes do not leak into
// the next test.
class SchemesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the active scheme first, so that a choice made by an earlier test does not carry
        // over.
        UScheme::setActive(nullptr);
        UScheme::createApplicationSchemes();
    }
    void TearDown() override { UScheme::releaseApplicationSchemes(); }
};

// A null object answers "none", which lets a table of expected classes also say that no object is
// made.
std::string classOf(CmObject* object)
{
    return object ? object->className() : "none";
}

} // namespace

using StandardControls = SchemesFixture;

TEST_F(StandardControls, EachSchemeMakesTheClassOfAType)
{
    struct Case
    {
        std::int32_t type;
        const char* plain;
        const char* system;
    };
    // The two schemes differ only for check boxes and radio buttons. For the knob, the switch and
    // the bare number 42, both are expected to return null rather than some substitute control.
    const Case cases[] = {
        {UScheme::kPushButton, "UTextButton", "UTextButton"},
        {UScheme::kCheckBox, "UCustomCheckBox", "UPlatformCheckBox"},
        {UScheme::kRadioButton, "UCustomRadioButton", "UPlatformRadioButton"},
        {UScheme::kScrollBar, "UScrollBar", "UScrollBar"},
        {UScheme::kSlider, "USlider", "USlider"},
        {UScheme::kProgressBar, "UPlatformProgressBar", "UPlatformProgressBar"},
        {UScheme::kKnob, "none", "none"},
        {UScheme::kSwitch, "none", "none"},
        {42, "none", "none"},
    };
    // One value serves all the controls in turn. Each control is released within its round, and
    // the test gives up its own reference to the value only after the loop.
    auto* value = new UIntValue(0, 1);
    for (const Case& c : cases)
    {
        for (UScheme* scheme : {UScheme::getDefault(), UScheme::getSystem()})
        {
            UView* made = scheme->createStandardControl(c.type, Rect(0, 0, 80, 20), 0, value, u"Title");
            EXPECT_EQ(classOf(made), scheme == UScheme::getSystem() ? c.system : c.plain)
                << "type " << c.type;
            // The rows expecting "none" end here, before the null pointer would be used.
            if (!made)
                continue;
            // Compares pointers: the control must work on the very object passed in, not on one of
            // its own.
            EXPECT_EQ(static_cast<UControl*>(made)->getValueObject(), value) << "type " << c.type;
            made->release();
        }
    }
    value->release();
}

TEST_F(StandardControls, AScrollBarWithoutAValueScrollsItsOwnAndIsAsThickAsTheScheme)
{
    const std::int32_t width = UScheme::getDefault()->getMetric(UScheme::kScrollBarWidth);
    auto* vertical = new UScrollBar(Rect(10, 10, 100, 200), UScrollBar::kVertical, nullptr);
    // The given rectangle is 90 wide, but only its left edge, top and length are kept; the right
    // edge becomes 10 plus the scheme's width. The horizontal bar below treats its height of 190
    // the same way.
    EXPECT_EQ(vertical->getFrame(), Rect(10, 10, 10 + width, 200));
    EXPECT_EQ(classOf(vertical->getValueObject()), "UScrollValue");
    auto* horizontal = new UScrollBar(Rect(10, 10, 100, 200), 0, nullptr);
    EXPECT_EQ(horizontal->getFrame(), Rect(10, 10, 100, 10 + width));

    // Steps of the scroll value, else those of a bar.
    auto* scroll = static_cast<UScrollValue*>(vertical->getValueObject());
    // Three different numbers, so that a getter answering with the wrong one of them is noticed.
    // The scroll value is borrowed from the bar and is therefore not released here.
    scroll->setLineStep(3);
    scroll->setPageStep(40);
    scroll->setVisibleSize(90);
    EXPECT_EQ(vertical->getLineStep(), 3);
    EXPECT_EQ(vertical->getPageStep(), 40);
    EXPECT_EQ(vertical->getVisibleSize(), 90);
    // A UIntValue is no scroll value, so the bar answers with its own steps: 1 for a line, 5 for a
    // page and a visible size of 1.
    auto* plain = new UIntValue(0, 10);
    auto* other = new UScrollBar(Rect(0, 0, 10, 100), UScrollBar::kVertical, plain);
    EXPECT_EQ(other->getLineStep(), 1);
    EXPECT_EQ(other->getPageStep(), 5);
    EXPECT_EQ(other->getVisibleSize(), 1);
    other->release();
    plain->release();
    vertical->release();
    horizontal->release();
}

TEST_F(StandardControls, TheWheelStepsABarOnlyAlongItsAxis)
{
    auto* value = new UIntValue(0, 100);
    // Starting in the middle of the range leaves room to step either way without reaching an end.
    value->setValue(50);
    auto* bar = new UScrollBar(Rect(0, 0, 10, 100), UScrollBar::kVertical, value);
    struct Case
    {
        std::int64_t axis;
        std::int64_t distance;
        std::int32_t expected;
    };
    // The usual wheel turned toward the user (-1) scrolls a vertical bar down.
    const Case cases[] = {{1, -1, 51}, {1, 2, 50}, {2, -1, 50}};
    for (const Case& c : cases)
    {
        FMessage wheel("Wheel");
        wheel.setInt("Axis", c.axis);
        wheel.setInt("Distance", c.distance);
        // The bar answers 1 in all three cases, even for the other axis, where the value stays as
        // it is.
        EXPECT_EQ(bar->receiveMessage(&wheel), 1);
        EXPECT_EQ(value->getValue(), c.expected) << "axis " << c.axis << " distance " << c.distance;
    }
    bar->release();
    value->release();
}

TEST_F(StandardControls, ButtonKindsOfADescriptionBecomeTheSchemesControls)
{
    UIWizard wizard;
    ASSERT_TRUE(
        wizard.loadDescriptionText("<template name=\"t\"><col>"
                                   "<button name=\"go\" title=\"Upload\" style=\"default\"/>"
                                   "<button title=\"Check\"/>"
                                   "<checkbox name=\"verify\" title=\"Verify\"/>"
                                   "<checkbox name=\"once\" title=\"Once\" style=\"cross radio push\"/>"
                                   "<radiobutton title=\"Port A\"/>"
                                   "<scrollbar name=\"pos\" style=\"vertical\" size=\"0,0,0,80\"/>"
                                   "</col></template>"))
        << wizard.getErrorText().text8();
    // The keys are the name attributes of the description; the second button and the radio button
    // have no name and so no entry here.
    auto* controller = new ValuesController;
    controller->values["go"] = new UIntValue(0, 1);
    controller->values["verify"] = new UIntValue(0, 1);
    controller->values["once"] = new UIntValue(0, 1);
    controller->values["pos"] = new UScrollValue;
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", controller);
    ASSERT_TRUE(top);
    // The template's first child is the "col", and its children are the six controls in the order
    // they are written.
    const std::vector<UView*> views = top->getFirstSubView()->getSubViews();
    ASSERT_EQ(views.size(), 6u);
    // The crossed box answers its base's class name.
    const char* const classes[] = {"UTextButton",   "UTextButton",        "UCustomCheckBox",
                                   "UCheckBoxBase", "UCustomRadioButton", "UScrollBar"};
    // The casts further down depend on these classes, so a changed order in the description has to
    // be followed in the table and in the indices below.
    for (std::size_t i = 0; i < views.size(); ++i)
        EXPECT_EQ(classOf(views[i]), classes[i]) << i;

    auto* upload = static_cast<UControl*>(views[0]);
    EXPECT_EQ(upload->getValueObject(), controller->values["go"]);
    EXPECT_TRUE(upload->isStdDefControl());
    EXPECT_FALSE(static_cast<UControl*>(views[1])->isStdDefControl());
    // A button without a size is at least as large as the scheme's button.
    EXPECT_GE(upload->getFrame().width(), UScheme::getDefault()->getMetric(UScheme::kButtonWidth));
    // The height must match the scheme's exactly, while the width above may be larger.
    EXPECT_EQ(upload->getFrame().height(), UScheme::getDefault()->getMetric(UScheme::kButtonHeight));
    EXPECT_EQ(static_cast<UControl*>(views[2])->getValueObject(), controller->values["verify"]);
    // Masking with both flags and comparing with the same mask demands that both are set; other
    // flags, such as one for the cross, are ignored.
    EXPECT_EQ(static_cast<UCheckBoxBase*>(views[3])->getCheckFlags() &
                  (UCheckBoxBase::kRadio | UCheckBoxBase::kPush),
              UCheckBoxBase::kRadio | UCheckBoxBase::kPush);
    auto* bar = static_cast<UScrollBar*>(views[5]);
    EXPECT_TRUE(bar->isVertical());
    EXPECT_EQ(bar->getValueObject(), controller->values["pos"]);
    // The description gives the bar a width of 0 and a height of 80; the height, its length, is
    // taken as written.
    EXPECT_EQ(bar->getFrame().height(), 80);
    top->release();
    controller->release();
}

namespace
{
// A control that may be a dialog's default button.
class DefaultableControl : public UControl
{
public:
    using UControl::UControl;
    // The only difference from a plain UControl, so the two classes registered below can differ in
    // the outcome only through this answer.
    bool canBeDefault() override { return true; }
};
} // namespace

// A "control" of a registered class whose style says "default" is the
// default button, as a "button" is, when it may be one.
TEST_F(StandardControls, AControlOfARegisteredClassMarkedDefaultIsTheDefaultButton)
{
    // Makes the class name known before the description that uses it is loaded and built. The
    // function takes only the rectangle from the element; the control gets no value and no style,
    // so the default mark has to come from the builder and not from here.
    registerControlClass("DefaultableTestControl",
                         [](UIElement& element, IController*) -> UView* {
                             return new DefaultableControl(static_cast<UIViewElement&>(element).getRect(),
                                                           nullptr, nullptr, 0);
                         });
    registerControlClass(
        "PlainTestControl",
        [](UIElement& element, IController*) -> UView*
        { return new UControl(static_cast<UIViewElement&>(element).getRect(), nullptr, nullptr, 0); });
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(
        "<template name=\"t\" size=\"0,0,100,100\">"
        "<control class=\"DefaultableTestControl\" style=\"default\" size=\"0,0,40,20\"/>"
        "<control class=\"DefaultableTestControl\" size=\"0,30,40,20\"/>"
        "<control class=\"PlainTestControl\" style=\"default\" size=\"0,60,40,20\"/>"
        "</template>"))
        << wizard.getErrorText().text8();
    UIViewBuilder builder(wizard);
    // No control in this template has a name, so there are no values to look up and no controller
    // is given.
    UView* top = builder.buildTemplate("t", nullptr);
    ASSERT_TRUE(top);
    const std::vector<UView*> views = top->getSubViews();
    // A wrong count ends the test here, before the indices below could reach past the end.
    ASSERT_EQ(views.size(), 3u);
    // The three controls cover the rule from each side: willing and marked, willing but not
    // marked, and marked but not willing. Only the first becomes the default button.
    EXPECT_TRUE(static_cast<UControl*>(views[0])->isStdDefControl());
    EXPECT_FALSE(static_cast<UControl*>(views[1])->isStdDefControl());
    EXPECT_FALSE(static_cast<UControl*>(views[2])->isStdDefControl());
    top->release();
}
