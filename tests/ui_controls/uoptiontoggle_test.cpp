/*
 * Drives a UOptionToggle with simulated clicks and direct mouse-down calls, then reads the outcome
 * from the value the control is bound to. One test shares a ranged UIntValue with the control; the
 * other passes none and works on the value the control supplies for itself.
 */
#include "base/sharedref.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uoptiontoggle.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <vector>

// A click steps the option, from the last back to the first; an on/off
// value toggles.
TEST(OptionToggle, AClickCyclesTheValue)
{
    struct Case
    {
        std::int32_t max;
        std::int32_t unit;
        std::vector<std::int32_t> seen;
    };
    // With maximum 3 and unit 2 a click still moves by 1: 1, 2, 3, then back to 0. The unit plays
    // no part in the step.
    const Case cases[] = {
        {3, 2, {1, 2, 3, 0, 1}},
        {1, 1, {1, 0, 1, 0, 1}},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(200, 40);
        SharedRef<UIntValue> value(new UIntValue(0, c.max));
        value->setUnit(c.unit);
        host.add(new UOptionToggle(Rect(10, 10, 110, 30), 0, value, nullptr, -1));
        std::vector<std::int32_t> seen;
        for (std::size_t i = 0; i < c.seen.size(); ++i)
        {
            EXPECT_TRUE(host.click({20, 20}));
            seen.push_back(value->getValue());
        }
        EXPECT_EQ(seen, c.seen) << c.max;
    }
}

TEST(OptionToggle, WithoutAValueItTogglesItsOwn_ADisabledValueStays)
{
    ViewTestHost host(200, 40);
    auto* own = host.add(new UOptionToggle(Rect(10, 10, 110, 30), 0, nullptr, nullptr, -1));
    UValue* value = own->getValueObject();
    EXPECT_EQ(value->getMax(), 1);
    Point p(5, 5);
    EXPECT_TRUE(own->onMouseDown(p));
    EXPECT_EQ(value->getValue(), 1);
    value->setEnabled(false);
    // The press still counts as handled; it is the disabled value that refuses to move.
    EXPECT_TRUE(own->onMouseDown(p));
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_TRUE(own->isEditable());
}
