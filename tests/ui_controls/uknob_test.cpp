// Knobs: the angle of a value and the value of an angle, the three mouse
// modes with their modifier keys, the gap of a three-quarter knob, endless
// and inverted knobs, the popup slider and the wheel.

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uknob.h"
#include "ui/values/popupsliderservice.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Knobs of 100 x 100 lie at the window's origin (radius 50).
class KnobModeGuard
{
public:
    KnobModeGuard() : saved(UKnob::getKnobMode()) {}
    ~KnobModeGuard() { UKnob::setKnobMode(saved); }

private:
    std::int16_t saved;
};

// What the installed popup opener was asked.
struct PopupRequest
{
    UView* owner = nullptr;
    Point point;
    std::int32_t direction = 0;
    int count = 0;
};
PopupRequest popupRequest;

void recordPopup(UView* owner, const Point& point, UValue*, std::int32_t direction)
{
    popupRequest.owner = owner;
    popupRequest.point = point;
    popupRequest.direction = direction;
    ++popupRequest.count;
}
} // namespace

TEST(Knob, AnglesAndValues)
{
    SharedRef<UKnob> knob(new UKnob(Rect(0, 0, 100, 100), 0, nullptr));
    struct Case
    {
        Point point;
        float value;
    };
    // Three quarters: 0 at the lower left, 1 at the lower right, a dead
    // zone at the bottom that gives the nearer end.
    const Case cases[] = {
        {{50, 0}, 0.5f},   {{0, 50}, 1.0f / 6}, {{100, 50}, 5.0f / 6},
        {{45, 100}, 0.0f}, {{55, 100}, 1.0f},   {{15, 85}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(knob->pointToAngle(c.point), c.value, 0.01f) << c.point.x << "," << c.point.y;

    SharedRef<UIntValue> value(new UIntValue(0, 100));
    SharedRef<UKnob> shown(new UKnob(Rect(0, 0, 100, 100), 0, value));
    value->setValue(50);
    EXPECT_EQ(shown->valueToPoint(), Point(50, 0));
    value->setValue(0);
    EXPECT_EQ(shown->valueToPoint(), Point(15, 85));
    value->setValue(100);
    EXPECT_EQ(shown->valueToPoint(), Point(85, 85));

    // Endless: 0 at the bottom, a quarter at the left.
    SharedRef<UKnob> endless(new UKnob(Rect(0, 0, 100, 100), UKnob::kAlphaDial, value));
    value->setValue(0);
    EXPECT_EQ(endless->valueToPoint(), Point(50, 100));
    EXPECT_NEAR(endless->pointToAngle(Point(0, 50)), 0.25f, 0.01f);
    EXPECT_NEAR(endless->pointToAngle(Point(49, 100)), 0.0f, 0.01f);
    EXPECT_NEAR(endless->pointToAngle(Point(51, 100)), 1.0f, 0.01f);

    // The knob is round.
    EXPECT_TRUE(knob->isInside(Point(50, 50)));
    EXPECT_FALSE(knob->isInside(Point(3, 3)));
}

TEST(Knob, TheMouseTurnsTheKnobInEachMode)
{
    KnobModeGuard guard;
    struct Case
    {
        const char* name;
        std::int16_t mode;
        std::uint32_t style;
        std::int32_t start; // of 0..1000
        std::vector<Point> path;
        std::int32_t modifiers;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"linear right", UKnob::kLinearMode, 0, 0, {{50, 50}, {250, 50}}, 0, 1000},
        {"linear up", UKnob::kLinearMode, 0, 0, {{50, 99}, {50, 0}}, 0, 495},
        {"linear fine", UKnob::kLinearMode, 0, 0, {{50, 50}, {225, 50}}, UKeyCode::kShift, 500},
        {"linear style in circular mode",
         UKnob::kCircularMode,
         UKnob::kLinear,
         0,
         {{50, 50}, {150, 50}},
         0,
         500},
        // The click turns a circular knob to the pointer.
        {"circular to the top", UKnob::kCircularMode, 0, 0, {{50, 0}}, 0, 500},
        {"circular dead zone left", UKnob::kCircularMode, 0, 500, {{45, 99}}, 0, 0},
        {"circular dead zone right", UKnob::kCircularMode, 0, 500, {{55, 99}}, 0, 1000},
        // Past the end of three quarters the knob stays there.
        {"circular keeps its end",
         UKnob::kCircularMode,
         0,
         800,
         {{99, 50}, {95, 95}, {55, 99}, {5, 95}},
         0,
         1000},
        // The click does not move it; a quarter turn is a third.
        {"relative", UKnob::kRelativeCircularMode, 0, 500, {{99, 50}, {50, 99}}, 0, 833},
        {"relative click", UKnob::kRelativeCircularMode, 0, 500, {{99, 50}}, 0, 500},
        // Shift swaps the circular modes, Alt (with Shift) toggles linear.
        {"shift makes circular relative", UKnob::kCircularMode, 0, 500, {{99, 50}}, UKeyCode::kShift, 500},
        {"alt+shift makes linear circular",
         UKnob::kLinearMode,
         0,
         0,
         {{50, 0}},
         UKeyCode::kAlt | UKeyCode::kShift,
         500},
        // Endless knobs are never linear and have no gap.
        {"alpha dial", UKnob::kLinearMode, UKnob::kAlphaDial | UKnob::kLinear, 0, {{0, 50}}, 0, 250},
        // Inverted: a clockwise turn lowers the value.
        {"inverted", UKnob::kCircularMode, UKnob::kInvert, 0, {{99, 50}}, 0, 167},
    };
    for (const Case& c : cases)
    {
        UKnob::setKnobMode(c.mode);
        ViewTestHost host(300, 300);
        ScriptedMouseDesktop desktop(host, c.path);
        SharedRef<UIntValue> value(new UIntValue(0, 1000));
        value->setValue(c.start);
        host.add(new UKnob(Rect(0, 0, 100, 100), c.style, value));
        EXPECT_TRUE(host.click(c.path.front(), UView::kLeftButton, c.modifiers)) << c.name;
        EXPECT_NEAR(value->getValue(), c.expected, 2) << c.name;
        EXPECT_FALSE(value->isEditing()) << c.name;
    }
}

TEST(Knob, PressingShiftMidDragDoesNotJump)
{
    KnobModeGuard guard;
    UKnob::setKnobMode(UKnob::kLinearMode);
    ViewTestHost host(600, 300);
    ScriptedMouseDesktop desktop(host, {{50, 50}, {150, 50}, {160, 50}, {335, 50}});
    SharedRef<UIntValue> value(new UIntValue(0, 1000));
    host.add(new UKnob(Rect(0, 0, 100, 100), 0, value));
    std::vector<std::int32_t> seen;
    desktop.onStep = [&]
    {
        seen.push_back(value->getValue());
        // Shift goes down after the pointer went 100 pixels.
        if (desktop.steps == 3)
            ViewDesktop::get().setMouseState(UView::kLeftButton, UView::kLeftButton, UKeyCode::kShift);
    };
    host.click({50, 50});
    // 100 coarse pixels are a half; then 175 fine ones another half.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[2], 500);
    EXPECT_NEAR(value->getValue(), 1000, 2);
}

TEST(Knob, AltClicksAndPopupKnobsOpenThePopupSlider)
{
    PopupSliderOpener previous = setPopupSliderOpener(recordPopup);
    popupRequest = PopupRequest();
    ViewTestHost host(300, 300);
    SharedRef<UIntValue> value(new UIntValue(0, 1000));
    auto* knob = host.add(new UKnob(Rect(10, 10, 50, 50), 0, value));
    host.click({30, 30}, UView::kLeftButton, UKeyCode::kAlt);
    EXPECT_EQ(popupRequest.count, 1);
    EXPECT_EQ(popupRequest.owner, knob);
    EXPECT_EQ(popupRequest.direction, 1);
    // Beside the knob's right edge, at half its height (screen = window here).
    Point expected(41, 20);
    knob->localToScreen(expected);
    EXPECT_EQ(popupRequest.point, expected);
    knob->setStyleFlags(UKnob::kPopupSlider);
    host.click({30, 30});
    EXPECT_EQ(popupRequest.count, 2);
    EXPECT_EQ(value->getValue(), 0);
    setPopupSliderOpener(previous);
}

TEST(Knob, TheHorizontalWheelTurnsItLikeTheVertical)
{
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    SharedRef<UKnob> knob(new UKnob(Rect(0, 0, 40, 40), 0, value));
    for (const std::int64_t axis : {1, 2})
    {
        FMessage wheel("Wheel");
        wheel.setInt("Axis", axis);
        wheel.setInt("Distance", 1);
        EXPECT_EQ(knob->receiveMessage(&wheel), 1);
    }
    EXPECT_EQ(value->getValue(), 2);
}
