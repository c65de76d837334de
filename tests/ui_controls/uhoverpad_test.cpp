/*
 * Simulated mouse moves in a test window drive hover pads, and the tests check the values bound to
 * them and which pad is active. A pad sets its value to 1 when it becomes active and to 0 when it
 * lets go, and at most one pad is active at a time. That active pad, the change log and the
 * desktop's modifier state are shared beyond a single test, so tests clear or reset what they use.
 * The later tests cover what delays, prevents or prolongs activation, and building a pad from a
 * template.
 */
#include "base/fmessage.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/panelviewmakers.h"
#include "ui/controls/uhoverpad.h"
#include "ui/controls/utextedit.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A value that writes each value it is set to into a shared log, as
// "a1 ", "b0 ", ...
std::string changes;
class LoggedValue : public UIntValue
{
public:
    explicit LoggedValue(char name) : UIntValue(0, 1), name(name) {}
    void setValue(std::int32_t v) override
    {
        // Logged before the base class stores the value, so a call shows up even if it repeats the
        // current value.
        changes += std::string(1, name) + std::to_string(v) + " ";
        UIntValue::setValue(v);
    }
    const char name;
};

struct Pads
{
    ViewTestHost host{200, 100};
    UIntValue* a = new LoggedValue('a');
    UIntValue* b = new LoggedValue('b');
    UHoverPad* padA;
    UHoverPad* padB;
    explicit Pads(std::uint32_t style = 0)
    {
        padA = host.add(new UHoverPad(Rect(0, 0, 50, 50), a, style));
        padB = host.add(new UHoverPad(Rect(50, 0, 100, 50), b, style));
    }
    ~Pads()
    {
        // Must come first: letting go sets the active pad's value back to 0, so the values and the
        // host's views still have to exist.
        UHoverPad::activate(nullptr);
        a->release();
        b->release();
    }
};
} // namespace

TEST(HoverPad, OnePadIsActiveAndTheFirstGoesBeforeTheNextComes)
{
    Pads pads;
    changes.clear();
    pads.host.moveMouse(Point(10, 10));
    EXPECT_EQ(pads.a->getValue(), 1);
    EXPECT_EQ(UHoverPad::getActive(), pads.padA);
    pads.host.moveMouse(Point(60, 10));
    // The move from x = 10 to x = 60 crosses the shared edge at 50 in one step, so a single move
    // yields both "a0" and "b1", in that order.
    EXPECT_EQ(changes, "a1 a0 b1 ");
    pads.host.moveMouse(Point(150, 80));
    EXPECT_EQ(pads.b->getValue(), 0);
    EXPECT_EQ(UHoverPad::getActive(), nullptr);
    // The wheel is not the pad's.
    FMessage wheel("Wheel");
    EXPECT_EQ(pads.padA->receiveMessage(&wheel), 0);
    // A pad that leaves its window while active lets go.
    pads.host.moveMouse(Point(10, 10));
    EXPECT_EQ(UHoverPad::getActive(), pads.padA);
    // The window hands its reference back.
    pads.host.window().removeView(pads.padA);
    EXPECT_EQ(UHoverPad::getActive(), nullptr);
    EXPECT_EQ(pads.a->getValue(), 0);
    pads.padA->release();
}

TEST(HoverPad, HesitatingPadsWaitForThePointerToRest)
{
    Pads pads(UHoverPad::kHesitate);
    pads.host.moveMouse(Point(10, 10));
    EXPECT_EQ(pads.a->getValue(), 0);
    EXPECT_TRUE(pads.padA->isHesitating());
    // Passed over before the delay ran out: nothing.
    pads.host.moveMouse(Point(150, 80));
    EXPECT_FALSE(pads.padA->isHesitating());
    EXPECT_EQ(pads.a->getValue(), 0);
    // Resting on it: active when the delay runs out.
    pads.host.moveMouse(Point(10, 10));
    // Sent by hand in place of the real timer, so the test need not wait.
    FMessage timer("Timer");
    EXPECT_EQ(pads.padA->receiveMessage(&timer), 1);
    EXPECT_EQ(pads.a->getValue(), 1);
    EXPECT_FALSE(pads.padA->isHesitating());
}

TEST(HoverPad, ModifiedPadsFollowTheModifierKeys)
{
    Pads pads(UHoverPad::kModified);
    pads.host.moveMouse(Point(10, 10));
    EXPECT_EQ(pads.a->getValue(), 0);
    ViewDesktop::get().setMouseState(0, 0, UKeyCode::kShift);
    // The modifier is read on a mouse move, so each change of keys is followed by one that stays
    // inside the pad.
    pads.host.moveMouse(Point(12, 10));
    EXPECT_EQ(pads.a->getValue(), 1);
    ViewDesktop::get().setMouseState(0, 0, 0);
    pads.host.moveMouse(Point(14, 10));
    EXPECT_EQ(pads.a->getValue(), 0);
}

TEST(HoverPad, AnOpenTextEditKeepsThePadUntilItsEditEnds)
{
    Pads pads;
    auto* edit = pads.host.add(new UTextEdit(Rect(0, 60, 150, 80), 0, u"", nullptr, -1));
    pads.host.moveMouse(Point(10, 10));
    edit->takeFocus();
    ASSERT_TRUE(edit->isEditing());
    // This point is outside the pad and the edit; only the open edit keeps the value at 1.
    pads.host.moveMouse(Point(180, 90));
    EXPECT_EQ(pads.a->getValue(), 1);
    // Ending the edit releases the pad without another mouse move.
    pads.host.key(UKeyCode::kEnter);
    EXPECT_EQ(pads.a->getValue(), 0);
    EXPECT_EQ(UHoverPad::getActive(), nullptr);
}

TEST(HoverPad, TemplatesMakeItWithItsStyle)
{
    ViewTestHost host(200, 100);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"t\" size=\"0,0,100,50\">"
                                           "<hoverpad style=\"hesitate modified\" size=\"0,0,40,40\"/>"
                                           "</template>"))
        << wizard.getErrorText().text8();
    UIViewBuilder builder(wizard);
    UView* view = builder.buildTemplate("t", nullptr);
    ASSERT_TRUE(view);
    host.add(view);
    auto* pad = dynamic_cast<UHoverPad*>(view->getFirstSubView());
    ASSERT_TRUE(pad);
    // Both words of the style attribute must arrive, as separate flags.
    EXPECT_TRUE(pad->hasStyle(UHoverPad::kHesitate));
    EXPECT_TRUE(pad->hasStyle(UHoverPad::kModified));
}
