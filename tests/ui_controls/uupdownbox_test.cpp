#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uupdownbox.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The values a push value is set to, as "1 0 1 ".
std::string pushes;
class LoggedPush : public UIntValue
{
public:
    LoggedPush() : UIntValue(0, 1) {}
    void setValue(std::int32_t v) override
    {
        pushes += std::to_string(v) + " ";
        UIntValue::setValue(v);
    }
};

// An up/down box on a clock the test advances.
class ClockedBox : public UUpDownBox
{
public:
    using UUpDownBox::UUpDownBox;
    std::uint32_t clock = 1000;

protected:
    std::uint32_t now() override { return clock; }
};

// The values seen at each tracking step, as the clock goes 10 ms a step.
struct Hold
{
    ViewTestHost& host;
    ClockedBox* box;
    UIntValue* value;
    std::vector<std::int32_t> seen;

    // Holds the mouse at the path's points, one per step of 10 ms.
    void run(Point press, std::vector<Point> path)
    {
        ScriptedMouseDesktop desktop(host, std::move(path));
        desktop.onStep = [&]
        {
            box->clock += 10;
            seen.push_back(value->getValue());
        };
        host.mouseDown(press);
        host.mouseUp(press);
    }
};
} // namespace

TEST(UpDownBox, AHeldHalfStepsAtOnceAfter200MsAndThenEvery50)
{
    ViewTestHost host(100, 100);
    auto* value = new UIntValue(0, 10);
    auto* box = host.add(new ClockedBox(Rect(10, 10, 30, 50), UUpDownBox::kUpDown, value));
    Hold hold{host, box, value, {}};
    // 30 steps on the upper half (300 ms).
    hold.run(Point(20, 15), std::vector<Point>(30, Point(20, 15)));
    // Step 1 at 0 ms, 2 at 200 ms, 3 at 250 ms, 4 at 300 ms (the values
    // are seen as each step begins, 10 ms each).
    EXPECT_EQ(hold.seen[0], 1);
    EXPECT_EQ(hold.seen[19], 1);
    EXPECT_EQ(hold.seen[20], 2);
    EXPECT_EQ(hold.seen[24], 2);
    EXPECT_EQ(hold.seen[25], 3);
    EXPECT_EQ(value->getValue(), 4);

    // The lower half steps down; off the box nothing happens.
    Hold down{host, box, value, {}};
    std::vector<Point> path(5, Point(20, 45));
    path.insert(path.end(), 30, Point(80, 80));
    down.run(Point(20, 45), path);
    EXPECT_EQ(value->getValue(), 3);
    value->release();
}

TEST(UpDownBox, LeftRightHalvesAndTheSingleArrowPushWithRepeat)
{
    ViewTestHost host(100, 100);
    auto* value = new UIntValue(0, 10);
    auto* box = host.add(new ClockedBox(Rect(10, 10, 50, 30), UUpDownBox::kLeftRight, value));
    Hold right{host, box, value, {}};
    right.run(Point(45, 20), {});
    EXPECT_EQ(value->getValue(), 1);
    Hold left{host, box, value, {}};
    left.run(Point(15, 20), {});
    EXPECT_EQ(value->getValue(), 0);

    pushes.clear();
    auto* push = new LoggedPush;
    auto* up = host.add(new ClockedBox(Rect(10, 60, 30, 80), UUpDownBox::kUp | UUpDownBox::kRepeat, push));
    std::vector<std::int32_t> pulses;
    {
        ScriptedMouseDesktop desktop(host, std::vector<Point>(36, Point(20, 70)));
        desktop.onStep = [&]
        {
            up->clock += 10;
            pulses.push_back(push->getValue());
        };
        host.mouseDown(Point(20, 70));
        host.mouseUp(Point(20, 70));
    }
    // Held for 360 ms: on at once, pulses at 300 and 350 ms, off after.
    EXPECT_EQ(pulses.front(), 1);
    EXPECT_EQ(push->getValue(), 0);
    EXPECT_EQ(pushes, std::string("1 0 1 0 1 0 "));
    push->release();
    value->release();
}

TEST(UpDownBox, ATransparentBoxStepsWithoutDrawingAndTemplatesMakeIt)
{
    ViewTestHost host(100, 60);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"t\" size=\"0,0,100,60\">"
                                           "<updownbox style=\"updown transparent\" size=\"10,10,20,40\"/>"
                                           "</template>"))
        << wizard.getErrorText().text8();
    UIViewBuilder builder(wizard);
    UView* view = builder.buildTemplate("t", nullptr);
    ASSERT_TRUE(view);
    host.add(view);
    auto* box = dynamic_cast<UUpDownBox*>(view->getFirstSubView());
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->hasStyle(UUpDownBox::kUpDown | UUpDownBox::kTransparent));
    host.runIdle();
    EXPECT_EQ(host.pixel(20, 15), RGB(0xFF, 0xFF, 0xFF));
    const std::int32_t before = box->getValueObject()->getValue();
    host.click(Point(20, 15));
    EXPECT_EQ(box->getValueObject()->getValue(), before + 1);
}
