// Sliders: where a click and a drag put the value in each click mode, fine
// adjustment, snapping to the default, the ramp's first step, the keys and
// the wheel, and the handle's place on the track.

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uslider.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Horizontal sliders lie at (10, 10) in the window: local x = window x - 10.
constexpr std::int32_t kLeft = 10;

// The sliders that are clicked through the host span y 10 to 30, so y 20 is the middle of the
// track.
Point at(std::int32_t localX)
{
    return Point(kLeft + localX, 20);
}

// Keeps the process-wide mode as it was.
class SliderModeGuard
{
public:
    // The mode is static and would otherwise carry over into later tests. The destructor puts it
    // back even when a failed ASSERT leaves the test early.
    SliderModeGuard() : saved(USlider::getSliderMode()) {}
    ~SliderModeGuard() { USlider::setSliderMode(saved); }

private:
    std::int16_t saved;
};
} // namespace

TEST(Slider, ClicksAndDragsInEachMode)
{
    SliderModeGuard guard;
    struct Case
    {
        const char* name;
        std::uint32_t style;
        std::int32_t width; // travel = width - 16
        UValue* (*make)();
        std::int32_t start;
        std::int32_t click;              // local x
        std::vector<std::int32_t> moves; // local x, with the button held
        std::int32_t modifiers;
        std::int32_t expected;
    };
    // These lambdas capture nothing, so they convert to the plain function pointer in Case, and
    // each case makes a fresh value. The two kinds differ in whether there is a default to snap or
    // reset to.
    auto plain = []() -> UValue* { return new UIntValue(0, 1000); };
    auto withDefault = []() -> UValue* { return new UIntDefValue(0, 1000, 500); };
    // The handle is 16 pixels long, so a width of 116 leaves a travel of 100 and one pixel is
    // worth 10 of the 1000. For "jump beside" the pointer ends at 70, the handle starts 7 before
    // it at 63, and the value is 630. A ramp case starts at 500 with the handle over 50 to 66, so
    // 100 and 2 lie beside it and 55 lies on it.
    const Case cases[] = {
        // The handle's centre jumps under the pointer (grab offset 7), then
        // follows it.
        {"jump beside", USlider::kJump, 116, plain, 0, 60, {60, 70}, 0, 630},
        // A click on the handle never jumps; the grab point follows.
        {"jump on the handle", USlider::kJump, 116, plain, 0, 5, {5, 25}, 0, 200},
        {"touch beside", USlider::kTouch, 116, plain, 0, 60, {60, 70}, 0, 0},
        {"touch beside with alt", USlider::kTouch, 116, plain, 0, 60, {60, 70}, UKeyCode::kAlt, 630},
        // No jump; 10 pixels are 10 / travel.
        {"relative", USlider::kRelative, 116, plain, 0, 60, {60, 70}, 0, 100},
        {"relative on the handle", USlider::kRelative, 116, plain, 0, 5, {5, 25}, 0, 200},
        // Shift from the start: 100 pixels make a tenth.
        {"fine", USlider::kJump, 116, plain, 0, 5, {5, 105}, UKeyCode::kShift, 100},
        // Passing the default lands on it: 99/199 .. 100/199 holds 0.5.
        {"snaps to the default", USlider::kJump, 215, withDefault, 0, 5, {5, 104}, 0, 500},
        {"no default, no snap", USlider::kJump, 215, plain, 0, 5, {5, 104}, 0, 497},
        // Control (the default keys of "Reset to Default Value") resets
        // the value instead of moving it; Control with Shift does not.
        {"control click resets", USlider::kJump, 116, withDefault, 900, 60, {60, 70}, UKeyCode::kControl, 500},
        {"control+shift click moves", USlider::kJump, 116, withDefault, 0, 5, {5, 105},
         UKeyCode::kControl | UKeyCode::kShift, 100},
        // Ramp beside the handle: the first step at once, 0.01 (1/300 with
        // shift), toward the pointer.
        {"ramp right", USlider::kRamp, 116, plain, 500, 100, {}, 0, 510},
        {"ramp left", USlider::kRamp, 116, plain, 500, 2, {}, 0, 490},
        {"ramp fine", USlider::kRamp, 116, plain, 500, 100, {}, UKeyCode::kShift, 503},
        {"ramp on the handle drags", USlider::kRamp, 116, plain, 500, 55, {55, 65}, 0, 600},
        {"ramp with alt jumps", USlider::kRamp, 116, plain, 500, 90, {90}, UKeyCode::kAlt, 830},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(300, 40);
        std::vector<Point> path;
        for (std::int32_t x : c.moves)
            path.push_back(at(x));
        // The path has to be in window coordinates like the click, hence at() for each point. An
        // empty path lets the button go without any movement.
        ScriptedMouseDesktop desktop(host, path);
        SharedRef<UValue> value(c.make());
        value->setValue(c.start);
        host.add(new USlider(Rect(kLeft, 10, kLeft + c.width, 30), c.style, value));
        EXPECT_TRUE(host.click(at(c.click), UView::kLeftButton, c.modifiers)) << c.name;
        EXPECT_EQ(value->getValue(), c.expected) << c.name;
        // Whatever edit the click opened must be closed once the button is up, also in the cases
        // that leave the value alone.
        EXPECT_FALSE(value->isEditing()) << c.name;
    }
}

TEST(Slider, TheProcessWideModeAppliesWithoutAModeOfTheSlider)
{
    SliderModeGuard guard;
    ViewTestHost host(300, 40);
    SharedRef<UIntValue> value(new UIntValue(0, 1000));
    host.add(new USlider(Rect(kLeft, 10, kLeft + 116, 30), USlider::kHorizontal, value));
    USlider::setSliderMode(USlider::kTouchMode);
    {
        // The handle covers 0 to 16 at value 0, so 60 lies beside it and touch mode ignores the
        // press.
        ScriptedMouseDesktop desktop(host, {at(60)});
        host.click(at(60));
    }
    EXPECT_EQ(value->getValue(), 0);
    // The same slider follows the new mode at its next click, so the mode is not fixed when the
    // slider is built. The handle's start goes to 60 - 7 = 53, which is 530.
    USlider::setSliderMode(USlider::kJumpMode);
    {
        ScriptedMouseDesktop desktop(host, {at(60)});
        host.click(at(60));
    }
    EXPECT_EQ(value->getValue(), 530);
}

TEST(Slider, MouseTransparentAndDisabledValues)
{
    ViewTestHost host(300, 40);
    SharedRef<UIntValue> value(new UIntValue(0, 1000));
    auto* slider = host.add(
        new USlider(Rect(kLeft, 10, kLeft + 116, 30), USlider::kJump | USlider::kMouseTransparent, value));
    // onMouseDown() is called on the slider itself, so this point is in the slider's own
    // coordinates.
    Point beside(60, 5);
    EXPECT_FALSE(slider->onMouseDown(beside));
    EXPECT_EQ(value->getValue(), 0);
    value->setEnabled(false);
    host.runIdle();
    slider->setStyleFlags(USlider::kJump);
    // A transparent slider let the press go by with false. A disabled one takes it with true but
    // leaves the value alone.
    EXPECT_TRUE(slider->onMouseDown(beside));
    EXPECT_EQ(value->getValue(), 0);
    slider->setWantsFocus(true);
    UKeyCode home;
    home.virtualKey = UKeyCode::kHome;
    // The same holds for keys: Home is taken, although on an enabled value it would go to the
    // maximum, 1000.
    EXPECT_TRUE(slider->onKeyDown(home));
    EXPECT_EQ(value->getValue(), 0);
}

TEST(Slider, KeysStepAndJumpOnlyWhileTheSliderTakesTheFocus)
{
    struct Case
    {
        std::uint8_t key;
        std::uint8_t modifiers;
        bool handled;
        std::int32_t expected;
    };
    // From 95 of 0..100, default 50.
    const Case cases[] = {
        {UKeyCode::kPageUp, 0, true, 100},
        {UKeyCode::kPageDown, 0, true, 85},
        {UKeyCode::kHome, 0, true, 100},
        {UKeyCode::kEnd, 0, true, 0},
        {UKeyCode::kLeft, 0, true, 94},
        {UKeyCode::kDown, 0, true, 94},
        {UKeyCode::kUp, 0, true, 96},
        {UKeyCode::kRight, 0, true, 96},
        {UKeyCode::kSpace, 0, true, 50},
        {UKeyCode::kReturn, 0, false, 95},
        {UKeyCode::kUp, UKeyCode::kShift, false, 95},
    };
    for (const Case& c : cases)
    {
        SharedRef<UIntDefValue> value(new UIntDefValue(0, 100, 50));
        value->setValue(95);
        SharedRef<USlider> slider(new USlider(Rect(0, 0, 116, 20), USlider::kHorizontal, value));
        UKeyCode code;
        code.virtualKey = c.key;
        code.modifiers = c.modifiers;
        // Without the focus the key must change nothing either. If it did, Page Down would end at
        // 75 below instead of 85.
        EXPECT_FALSE(slider->onKeyDown(code)) << int(c.key);
        slider->setWantsFocus(true);
        EXPECT_EQ(slider->onKeyDown(code), c.handled) << int(c.key);
        EXPECT_EQ(value->getValue(), c.expected) << int(c.key);
    }
}

TEST(Slider, TheHandleLiesWhereTheValueIsOnEachTrack)
{
    struct Case
    {
        const char* name;
        std::uint32_t style;
        std::int32_t unit;
        float position;
        Rect frame;
        Rect handle;
    };
    // Each frame is sized to leave a travel of 100. The normal handle is 16 long and the small one
    // 10, so the arrowed track is 12 + 10 + 100 + 12 = 134. The border takes 2 pixels on each
    // side, and the handle is given relative to the area inside it.
    const Case cases[] = {
        {"horizontal 0", USlider::kHorizontal, 0, 0.0f, Rect(0, 0, 116, 20), Rect(0, 0, 16, 20)},
        {"horizontal 1", USlider::kHorizontal, 0, 1.0f, Rect(0, 0, 116, 20), Rect(100, 0, 116, 20)},
        {"vertical 1 at the top", USlider::kVertical, 0, 1.0f, Rect(0, 0, 20, 116), Rect(0, 0, 20, 16)},
        {"vertical 0 at the bottom", USlider::kVertical, 0, 0.0f, Rect(0, 0, 20, 116), Rect(0, 100, 20, 116)},
        {"small reversed: 1 at the bottom", USlider::kVerticalSmallReversed, 0, 1.0f, Rect(0, 0, 20, 110),
         Rect(0, 100, 20, 110)},
        {"reversed unit", USlider::kHorizontal, 4, 1.0f, Rect(0, 0, 116, 20), Rect(0, 0, 16, 20)},
        {"reversed unit, no-reverse", USlider::kHorizontal | USlider::kNoReverse, 4, 1.0f,
         Rect(0, 0, 116, 20), Rect(100, 0, 116, 20)},
        // Arrowed (ramp, small): 12 pixels at each end.
        {"arrowed", USlider::kHorizontalSmall | USlider::kRamp, 0, 0.0f, Rect(0, 0, 134, 20),
         Rect(12, 0, 22, 20)},
        {"border", USlider::kHorizontal | USlider::kBorder, 0, 1.0f, Rect(0, 0, 120, 24),
         Rect(100, 0, 116, 20)},
    };
    for (const Case& c : cases)
    {
        SharedRef<UIntValue> value(new UIntValue(0, 100));
        value->setUnit(c.unit);
        SharedRef<USlider> slider(new USlider(c.frame, c.style, value));
        Rect handle;
        std::int32_t travel = 0;
        // The position is passed in, so the value needs no number of its own; it matters here only
        // for its unit.
        slider->getHandleRect(handle, c.position, &travel);
        EXPECT_EQ(handle, c.handle) << c.name;
    }
}

TEST(Slider, TheWheelFollowsTheTrack)
{
    struct Case
    {
        std::uint32_t style;
        std::int32_t axis;
        std::int32_t distance;
        std::int32_t handled;
        std::int32_t expected;
    };
    // A horizontal track follows both axes, while the vertical one leaves axis 2 alone and answers
    // 0. A reversed track turns 50 into 49 for the same distance, unless kNoReverse is set as
    // well.
    const Case cases[] = {
        {USlider::kHorizontal, 1, 1, 1, 51},
        {USlider::kHorizontal, 2, 1, 1, 51},
        {USlider::kVertical, 2, 1, 0, 50},
        {USlider::kHorizontalSmallReversed, 1, 1, 1, 49},
        {USlider::kHorizontalSmallReversed | USlider::kNoReverse, 1, 1, 1, 51},
    };
    for (const Case& c : cases)
    {
        SharedRef<UIntValue> value(new UIntValue(0, 100));
        value->setValue(50);
        SharedRef<USlider> slider(new USlider(Rect(0, 0, 116, 20), c.style, value));
        FMessage wheel("Wheel");
        wheel.setInt("Axis", c.axis);
        wheel.setInt("Distance", c.distance);
        EXPECT_EQ(slider->receiveMessage(&wheel), c.handled) << c.style;
        EXPECT_EQ(value->getValue(), c.expected) << c.style;
    }
}
