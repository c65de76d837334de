/*
 * Checks a view that shows one of its sub-views according to an integer value, and a control that
 * writes its own visibility into a value. A test typically sets the value and calls runIdle,
 * because the shown sub-view changes at idle, whereas addView settles a new sub-view at once. The
 * two classes meet in one test: a first value picks the alternative, this shows or hides the
 * switch control inside it, and the control reports that in a second value. Values made with new
 * are released by the test at its end.
 */
#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "tests/ui_values/probeview.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ualternateview.h"
#include "ui/controls/utextedit.h"
#include "ui/controls/uvisibiltyswitchcontrol.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uielementtable.h"
#include "ui/description/uiviewelements.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uvaluecontainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records the names of the messages it is sent and handles them.
class MessageProbe : public ProbeView
{
public:
    using ProbeView::ProbeView;
    // Returns 1 for every message, so a test can tell from the result that a probe was reached.
    std::int32_t receiveMessage(FMessage* message) override
    {
        received.push_back(message->getName());
        return 1;
    }
    std::vector<std::string> received;
};

// Which of the sub-views are shown, as "1.." for the first of three shown.
std::string shown(UView& view)
{
    std::string out;
    // Both flags must hold for a '1': a sub-view that is visible but disabled, or enabled but
    // hidden, reads as '.'.
    for (UView* sub : view.getSubViews())
        out += sub->hasFlag(UView::kVisible) && sub->isEnabled() ? '1' : '.';
    return out;
}
} // namespace

TEST(AlternateView, TheValueFromItsMinimumPicksTheSubView)
{
    struct Case
    {
        std::int32_t value;
        std::uint32_t style;
        const char* expected;
    };
    // The range starts at 1, so the position is the value less 1: value 3 shows the third
    // sub-view. Value 4 gives position 3, past the last, which shows none unless kLimitLast holds
    // it at the last one.
    const Case cases[] = {
        {1, 0, "1.."},
        {2, 0, ".1."},
        {3, 0, "..1"},
        {4, 0, "..."},
        {4, UAlternateView::kLimitLast, "..1"},
        {2, UAlternateView::kLimitLast, ".1."},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(200, 100);
        auto* value = new UIntValue(1, 10);
        auto* view = host.add(new UAlternateView(Rect(0, 0, 100, 40), value, c.style));
        for (int k = 0; k < 3; ++k)
            view->addView(new ProbeView(Rect(0, 0, 100, 40)));
        value->setValue(c.value);
        host.runIdle();
        EXPECT_EQ(shown(*view), c.expected) << "value " << c.value << " style " << c.style;
        value->release();
    }
}

TEST(AlternateView, AnAddedSubViewIsShownOrHiddenAtOnce)
{
    ViewTestHost host(200, 100);
    auto* value = new UIntValue(0, 1);
    // Set before any sub-view exists, so the first one added, at position 0, must be hidden on
    // arrival and the second shown. There is no runIdle here, which proves that addView does this
    // itself.
    value->setValue(1);
    auto* view = host.add(new UAlternateView(Rect(0, 0, 100, 40), value, 0));
    view->addView(new ProbeView(Rect(0, 0, 100, 40)));
    EXPECT_EQ(shown(*view), ".");
    view->addView(new ProbeView(Rect(0, 0, 100, 40)));
    EXPECT_EQ(shown(*view), ".1");
    value->release();
}

TEST(AlternateView, MessagesGoToTheSubViewAtTheValueItselfExceptTheWheel)
{
    ViewTestHost host(200, 100);
    // The minimum is 1 so that the two rules differ: showing subtracts the minimum, message
    // routing uses the value as the position.
    auto* value = new UIntValue(1, 3);
    auto* view = host.add(new UAlternateView(Rect(0, 0, 100, 40), value, 0));
    std::vector<MessageProbe*> probes;
    for (int k = 0; k < 3; ++k)
    {
        probes.push_back(new MessageProbe(Rect(0, 0, 100, 40)));
        view->addView(probes.back());
    }
    FMessage ask("Ask");
    EXPECT_EQ(view->receiveMessage(&ask), 1);
    // The value 1 names position 1, the second sub-view, which is not the
    // one shown.
    EXPECT_TRUE(probes[0]->received.empty());
    EXPECT_EQ(probes[1]->received, std::vector<std::string>{"Ask"});
    FMessage wheel("Wheel");
    wheel.setInt("Axis", 1);
    wheel.setInt("Distance", 1);
    // The wheel is neither passed to the probe, whose count stays at the one "Ask", nor used to
    // step the value.
    EXPECT_EQ(view->receiveMessage(&wheel), 0);
    EXPECT_EQ(probes[1]->received.size(), 1u);
    EXPECT_EQ(value->getValue(), 1);
    // Three sub-views have positions 0 to 2, so position 3 finds none and the message is not
    // handled by a probe.
    value->setValue(3);
    EXPECT_EQ(view->receiveMessage(&ask), 0) << "no sub-view at position 3: the control's answer";
    value->release();
}

TEST(AlternateView, FollowsAChangeFromAnotherThreadAtIdle)
{
    ViewTestHost host(200, 100);
    auto* value = new UIntValue(0, 1);
    auto* view = host.add(new UAlternateView(Rect(0, 0, 100, 40), value, 0));
    view->addView(new ProbeView(Rect(0, 0, 100, 40)));
    view->addView(new ProbeView(Rect(0, 0, 100, 40)));
    EXPECT_EQ(shown(*view), "1.");
    std::thread loader([value] { value->setValue(1); });
    // Joining first makes sure the value has already changed, so the old picture in the next check
    // can only be due to the missing idle pass.
    loader.join();
    EXPECT_EQ(shown(*view), "1.");
    host.runIdle();
    EXPECT_EQ(shown(*view), ".1");
    value->release();
}

TEST(AlternateView, TheFocusLeavesBeforeItsAlternativeIsHidden)
{
    ViewTestHost host(200, 100);
    auto* value = new UIntValue(0, 1);
    auto* view = host.add(new UAlternateView(Rect(0, 0, 150, 40), value, 0));
    auto* edit = new UTextEdit(Rect(0, 0, 150, 20), 0, u"status", nullptr, -1);
    view->addView(edit);
    view->addView(new ProbeView(Rect(0, 0, 150, 40)));
    edit->takeFocus();
    // Without the focus on the edit field to begin with, the null focus expected later would prove
    // nothing.
    ASSERT_EQ(host.focus(), edit);
    value->setValue(1);
    host.runIdle();
    // The focus is dropped, not handed to the alternative that is now shown.
    EXPECT_EQ(host.focus(), nullptr);
    EXPECT_FALSE(edit->hasFlag(UView::kVisible));
    value->release();
}

TEST(AlternateView, EnabledStateFollowsTheValueUnlessAlwaysActive)
{
    for (const std::uint32_t style : {0u, UAlternateView::kAlwaysActive})
    {
        ViewTestHost host(200, 100);
        auto* value = new UIntValue(0, 1);
        value->setEnabled(false);
        auto* view = host.add(new UAlternateView(Rect(0, 0, 100, 40), value, style));
        view->addView(new ProbeView(Rect(0, 0, 100, 40)));
        host.runIdle();
        // True only for the kAlwaysActive pass; with style 0 the view takes over the disabled
        // state of its value.
        EXPECT_EQ(view->isEnabled(), style != 0);
        value->release();
    }
}

TEST(AlternateView, ResizesItselfAndItsParentsToTheShownAlternative)
{
    ViewTestHost host(300, 200);
    auto* value = new UIntValue(0, 1);
    auto* outer = host.add(new ProbeView(Rect(10, 10, 80, 40)));
    auto* view = new UAlternateView(Rect(0, 0, 60, 20), value,
                                    UAlternateView::kResizeToChild | UAlternateView::kResizeParents);
    outer->addView(view);
    view->addView(new ProbeView(Rect(0, 0, 60, 20)));
    view->addView(new ProbeView(Rect(0, 0, 200, 90)));
    // Adding the larger alternative while it is hidden must not resize the view; only the shown
    // one counts.
    EXPECT_EQ(view->getFrame(), Rect(0, 0, 60, 20));
    value->setValue(1);
    host.runIdle();
    EXPECT_EQ(view->getFrame(), Rect(0, 0, 200, 90));
    // The parent keeps its origin and ends where the view ends: 10 + 200 = 210 and 10 + 90 = 100.
    // The margin it had around the smaller view is not kept.
    EXPECT_EQ(outer->getFrame(), Rect(10, 10, 210, 100));
    value->release();
}

TEST(VisibilitySwitch, WritesItsVisibilityIntoItsValueOnTransitionsOnly)
{
    ViewTestHost host(200, 100);
    auto* value = new UIntValue(0, 1);
    // Matches the control being shown at the start, so the 0 after hide() can only come from the
    // control.
    value->setValue(1);
    auto* control = host.add(new UVisibiltySwitchControl(
        Rect(0, 0, 10, 10), value, UVisibiltySwitchControl::kShowOn | UVisibiltySwitchControl::kHideOff));
    control->hide();
    EXPECT_EQ(value->getValue(), 0);
    control->show();
    EXPECT_EQ(value->getValue(), 1);
    // Puts the value out of step with the shown control on purpose: if show() wrote without a
    // transition, the value would go back to 1.
    value->setValue(0);
    control->show();
    EXPECT_EQ(value->getValue(), 0) << "showing a shown control changes nothing";
    control->hide();
    control->hide();
    EXPECT_EQ(value->getValue(), 0);
    value->release();
}

TEST(VisibilitySwitch, FollowsAnAlternativeAndReportsAnEdit)
{
    struct Case
    {
        std::uint32_t style;
        std::int32_t whenShown;
        std::int32_t whenHidden;
    };
    const Case cases[] = {
        {UVisibiltySwitchControl::kShowOn | UVisibiltySwitchControl::kHideOff, 1, 0},
        {UVisibiltySwitchControl::kShowOff | UVisibiltySwitchControl::kHideOn, 0, 1},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(200, 100);
        auto* choice = new UIntValue(0, 1);
        auto* seen = new UIntValue(0, 1);
        // Seeded with the hidden value before the target is set, so neither this nor a control
        // that starts hidden adds to the edit count.
        seen->setValue(c.whenHidden);
        int edits = 0;
        // Stands in as the value's target and counts its notifications.
        struct Counter : CmObject
        {
            int* count;
            explicit Counter(int* count) : count(count) {}
            void updateFrom(CmObject*, std::int32_t) override { ++*count; }
        } counter(&edits);
        seen->setTarget(&counter, 0, false);
        auto* view = host.add(new UAlternateView(Rect(0, 0, 100, 40), choice, 0));
        view->addView(new ProbeView(Rect(0, 0, 100, 40)));
        view->addView(new UVisibiltySwitchControl(Rect(0, 0, 10, 10), seen, c.style));
        EXPECT_EQ(seen->getValue(), c.whenHidden);
        choice->setValue(1);
        host.runIdle();
        EXPECT_EQ(seen->getValue(), c.whenShown);
        // Exactly one notification for the one change from hidden to shown.
        EXPECT_EQ(edits, 1);
        choice->setValue(0);
        host.runIdle();
        EXPECT_EQ(seen->getValue(), c.whenHidden);
        // The counter is a local declared after the host, so it is destroyed before the host. The
        // value must let go of it first, or a later change would call a dead object.
        seen->setTarget(nullptr, 0, false);
        seen->release();
        choice->release();
    }
}

TEST(VisibilitySwitch, TemplatesMakeItAsTheControlClassVisibleSwitch)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(25));
    const UIViewCreateFunction create = controlClassRegistry().find("visible-switch");
    ASSERT_NE(create, nullptr);
    std::unique_ptr<UIElement> element(createElementByType(findElementType("control")));
    UIAttributeList attributes;
    attributes.set("class", "visible-switch");
    attributes.set("name", "statusShown");
    attributes.set("style", "show-on hide-off");
    // Origin and size, not two corners: 4 + 10 = 14 and 5 + 10 = 15 give the far edges of the
    // frame checked at the end.
    attributes.set("size", "4, 5, 10, 10");
    element->readAttributes(attributes);
    auto* container = new UValueContainer;
    // The name equals the element's "name" attribute, which is how the control finds this value.
    // The local variable hides the helper function shown() in this test.
    UValue* shown = container->addIntValue(0, 1, nullptr, 1, "statusShown");
    UView* view = create(*element, container);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isTypeOf("UVisibiltySwitchControl", false));
    auto* control = static_cast<UVisibiltySwitchControl*>(view);
    EXPECT_EQ(control->getValueObject(), shown);
    EXPECT_EQ(control->getStyleFlags(), UVisibiltySwitchControl::kShowOn | UVisibiltySwitchControl::kHideOff);
    EXPECT_EQ(control->getFrame(), Rect(4, 5, 14, 15));
    view->release();
    container->release();
}
