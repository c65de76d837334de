// Radio groups: one member on at a time, the index following it and
// leading it, stacking, and the buttons a string list makes.

#include "base/sharedref.h"
#include "tests/ui_controls/framestrip.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucustomcheckbox.h"
#include "ui/controls/uradiogroup.h"
#include "ui/controls/uradiogroupcontrol.h"
#include "ui/controls/uradiovaluegroup.h"
#include "ui/controls/uswitch.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringlistvalue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A group of three radio buttons in a window, each on a value of its own.
struct ThreeButtons
{
    // Buttons all start with the same rectangle. Stacking is set before they are added, so that
    // the group places them one after the other as they join.
    explicit ThreeButtons(UValue* groupValue,
                          URadioGroup::Stacking stacking = URadioGroup::Stacking::Vertical)
    {
        group = host.add(new URadioGroup(Rect(0, 0, 150, 100), nullptr, groupValue, 0));
        group->setStacking(stacking, 0);
        for (int i = 0; i < 3; ++i)
        {
            // The creation reference stays with this struct and is given back in the destructor.
            members.push_back(new UIntValue(0, 1));
            group->addView(new UCustomRadioButton(Rect(0, 0, 100, 20), members.back(), u"Port"));
        }
    }
    // This body runs before the host is destroyed, so the buttons are still there when these
    // references go and rely on references of their own.
    ~ThreeButtons()
    {
        for (UValue* member : members)
            member->release();
    }
    // The members' values in the order they joined: {0, 1, 0} means the second button is on.
    std::vector<std::int32_t> states() const
    {
        std::vector<std::int32_t> out;
        for (UValue* member : members)
            out.push_back(member->getValue());
        return out;
    }

    // Declared first, so the window exists when the constructor adds the group to it and goes
    // last, after the vector.
    ViewTestHost host{200, 120};
    URadioGroup* group = nullptr;
    std::vector<UValue*> members;
};

// A target makes a group value bound.
class Owner : public CmObject
{
};
} // namespace

TEST(RadioGroup, AnUnboundGroupGrowsWithItsMembersAndFollowsTheClickedOne)
{
    SharedRef<UIntValue> index(new UIntValue(0, 10));
    ThreeButtons three(index);
    // Without a target the group sets the index's range from its members: three buttons give a
    // maximum of 2, although the value was made with 10.
    EXPECT_EQ(index->getMax(), 2);
    EXPECT_EQ(three.group->countMembers(), 3);
    // The group's index (0) switches its member on.
    three.host.runIdle();
    EXPECT_EQ(three.states(), (std::vector<std::int32_t>{1, 0, 0}));
    // Stacked downward: the second button lies at y 20.
    EXPECT_EQ(three.group->getMemberControl(1)->getFrame().top, 20);
    // The group sits at the window's origin, so y 30 is inside the second button (20 to 40) and y
    // 50 below is inside the third (40 to 60).
    three.host.click({10, 30});
    three.host.runIdle();
    EXPECT_EQ(index->getValue(), 1);
    EXPECT_EQ(three.states(), (std::vector<std::int32_t>{0, 1, 0}));
    three.host.click({10, 50});
    three.host.runIdle();
    EXPECT_EQ(index->getValue(), 2);
    EXPECT_EQ(three.states(), (std::vector<std::int32_t>{0, 0, 1}));
}

TEST(RadioGroup, ABoundGroupLeadsItsMembers)
{
    SharedRef<UIntValue> index(new UIntValue(0, 2));
    Owner owner;
    // The target has to be set before the group is built, since the members' first states depend
    // on whether the index is bound as they join.
    index->setTarget(&owner, 0, false);
    index->setValue(1);
    ThreeButtons three(index);
    // Members take the bound group's state as they join.
    EXPECT_EQ(three.states(), (std::vector<std::int32_t>{0, 1, 0}));
    three.host.runIdle();
    index->setValue(2);
    three.host.runIdle();
    EXPECT_EQ(three.states(), (std::vector<std::int32_t>{0, 0, 1}));
    // An index outside the members switches nothing.
    index->setMax(10);
    // The maximum is raised first, because 7 would not fit a range ending at 2. No member stands
    // at position 7, so the third one stays on.
    index->setValue(7);
    three.host.runIdle();
    EXPECT_EQ(three.states(), (std::vector<std::int32_t>{0, 0, 1}));
    // The owner is declared after the index and so is destroyed before it. The link is cut here so
    // that the index does not keep a pointer to it.
    index->setTarget(nullptr, 0, false);
}

TEST(RadioGroup, AMemberAlreadyOnSetsAnUnboundGroup_DisablingReachesEveryMember)
{
    // The range 0 to 0 leaves no room for a second member, so the index can reach 1 below only if
    // the group raises the maximum as members join.
    SharedRef<UIntValue> index(new UIntValue(0, 0));
    ViewTestHost host(200, 120);
    auto* group = host.add(new URadioGroup(Rect(0, 0, 150, 100), nullptr, index, 0));
    SharedRef<UIntValue> first(new UIntValue(0, 1));
    SharedRef<UIntValue> second(new UIntValue(0, 1));
    // Switched on before its button joins, which makes the member set the index instead of the
    // index setting the member.
    second->setValue(1);
    group->addView(new UCustomRadioButton(Rect(0, 0, 100, 20), first, u"A"));
    group->addView(new UCustomRadioButton(Rect(0, 20, 100, 40), second, u"B"));
    EXPECT_EQ(index->getValue(), 1);
    // The same value joins once.
    group->addView(new UCustomRadioButton(Rect(0, 40, 100, 60), second, u"B again"));
    // Members are counted by value and not by control: the third button shares the second's value
    // and adds no position.
    EXPECT_EQ(group->countMembers(), 2);

    // The index's enabled state stands for the whole group. It travels to the members and to the
    // group view with the idle updates.
    index->setEnabled(false);
    host.runIdle();
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(group->isEnabled());
    index->setEnabled(true);
    host.runIdle();
    EXPECT_TRUE(first->isEnabled());
    // A member added to a disabled group is disabled too.
    index->setEnabled(false);
    host.runIdle();
    SharedRef<UIntValue> third(new UIntValue(0, 1));
    group->addView(new UCustomRadioButton(Rect(0, 60, 100, 80), third, u"C"));
    // Checked without an idle in between: a late member takes over the disabled state while it is
    // being added.
    EXPECT_FALSE(third->isEnabled());
}

TEST(RadioGroup, StackingPlacesViewsWithTheSpacing_BySubViewGathersInnerControls)
{
    ViewTestHost host(200, 200);
    struct Case
    {
        URadioGroup::Stacking stacking;
        Point second;
    };
    // The first view is 50 by 20 and stacking moves it to the origin, so with a spacing of 4 the
    // second lands at 20 + 4 = 24 downward or 50 + 4 = 54 across. Without stacking it keeps its
    // own 30, 30.
    const Case cases[] = {
        {URadioGroup::Stacking::Vertical, {0, 24}},
        {URadioGroup::Stacking::Horizontal, {54, 0}},
        {URadioGroup::Stacking::None, {30, 30}},
    };
    for (const Case& c : cases)
    {
        SharedRef<URadioGroup> group(new URadioGroup(Rect(0, 0, 150, 100), nullptr, nullptr, 0));
        group->setStacking(c.stacking, 4);
        group->addView(new UView(Rect(5, 5, 55, 25)));
        auto* second = new UView(Rect(30, 30, 80, 60));
        group->addView(second);
        EXPECT_EQ(Point(second->getFrame().left, second->getFrame().top), c.second)
            << static_cast<int>(c.stacking);
    }

    SharedRef<URadioGroup> group(new URadioGroup(Rect(0, 0, 150, 100), nullptr, nullptr, 0));
    group->setStacking(URadioGroup::Stacking::BySubView, 0);
    auto* box = new UView(Rect(0, 0, 150, 100));
    // The box joins while still empty, so at this moment the group finds no control inside it.
    group->addView(box);
    SharedRef<UIntValue> inner(new UIntValue(0, 1));
    box->addView(new UCustomRadioButton(Rect(0, 0, 100, 20), inner, u"Inside"));
    box->addView(new UView(Rect(0, 20, 100, 40)));
    // Controls built into a view after it joined are gathered on attaching.
    EXPECT_EQ(group->countMembers(), 0);
    host.add(group.get());
    // The host takes over one reference and the SharedRef gives one back at the end, so the group
    // needs a second one.
    group->addRef();
    // One member out of two inner views: the button counts and the plain view beside it does not.
    EXPECT_EQ(group->countMembers(), 1);
    // Plain views are never members.
    SharedRef<URadioGroup> plain(new URadioGroup(Rect(0, 0, 150, 100), nullptr, nullptr, 0));
    plain->addView(new UView(Rect(0, 0, 10, 10)));
    EXPECT_EQ(plain->countMembers(), 0);
}

TEST(RadioGroup, RespectValueSetsTheMaximumOnlyWhenAttached)
{
    SharedRef<UIntValue> index(new UIntValue(0, 10));
    ViewTestHost host(200, 120);
    SharedRef<URadioGroup> group(
        new URadioGroup(Rect(0, 0, 150, 100), nullptr, index, URadioGroup::kRespectValue));
    for (int i = 0; i < 3; ++i)
    {
        // This reference ends with each pass of the loop, so the switch has to keep its value
        // alive by itself.
        SharedRef<UIntValue> member(new UIntValue(0, 1));
        group->addView(new USwitch(Rect(0, 20 * i, 50, 20 * i + 20), member, nullptr, USwitchBase::kOnOff));
    }
    // With the flag set, adding three members leaves the value's own maximum of 10 alone.
    // Attaching brings it down to 2, the last position.
    EXPECT_EQ(index->getMax(), 10);
    host.add(group.get());
    // A second reference, because both the host and the SharedRef give one up.
    group->addRef();
    EXPECT_EQ(index->getMax(), 2);
    EXPECT_EQ(group->findMemberControl(0), group->getMemberControl(0));
    // Positions run from 0 to 2. One past the last gives null and not the last control.
    EXPECT_EQ(group->getMemberControl(3), nullptr);
}

TEST(RadioGroupControl, OneButtonPerEntryInEqualCells)
{
    // The null pointer ends the list, so it makes three entries and not four.
    const char16_t* const entries[] = {u"MIDI A", u"MIDI B", u"Both", nullptr};
    struct Case
    {
        std::uint32_t orientation;
        Rect frame;
        // The top left corners of the cells. The frame is divided evenly: 60 / 3 = 20 per cell
        // downward, 150 / 3 = 50 across.
        std::vector<Point> tops;
    };
    const Case cases[] = {
        {URadioGroupControl::kVertical, Rect(0, 0, 100, 60), {{0, 0}, {0, 20}, {0, 40}}},
        {URadioGroupControl::kHorizontal, Rect(0, 0, 150, 20), {{0, 0}, {50, 0}, {100, 0}}},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(200, 100);
        SharedRef<UStringListValue> list(new UStringListValue(entries));
        // Set before the control is built, so the third button has to come up switched on without
        // a change reaching it later.
        list->setValue(2);
        auto* group = host.add(new URadioGroupControl(c.frame, c.orientation, list));
        // Stops the test on a wrong count, since the loop below uses the buttons without checking
        // them.
        ASSERT_EQ(group->countSubViews(), 3);
        for (std::int32_t i = 0; i < 3; ++i)
        {
            const Rect& frame = group->getButton(i)->getFrame();
            EXPECT_EQ(Point(frame.left, frame.top), c.tops[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(frame.height(), 20) << i;
            EXPECT_TRUE(group->getButton(i)->getTitle().equals16(entries[i])) << i;
        }
        host.runIdle();
        EXPECT_EQ(group->getButton(2)->getValue(), 1);
        EXPECT_EQ(group->getButton(0)->getValue(), 0);
        // A click chooses the entry and switches the others off.
        const Rect& first = group->getButton(0)->getFrame();
        // The group lies at the window's origin, so a button's frame can be used directly as
        // window coordinates.
        host.click({first.left + 3, first.top + 10});
        host.runIdle();
        EXPECT_EQ(list->getValue(), 0);
        EXPECT_EQ(group->getButton(0)->getValue(), 1);
        EXPECT_EQ(group->getButton(2)->getValue(), 0);
        // The list's value switches its button on.
        list->setValue(1);
        host.runIdle();
        EXPECT_EQ(group->getButton(1)->getValue(), 1);
        EXPECT_EQ(group->getButton(0)->getValue(), 0);
    }
    // Without a value there are no buttons.
    SharedRef<URadioGroupControl> empty(new URadioGroupControl(Rect(0, 0, 100, 60), 0, nullptr));
    EXPECT_EQ(empty->countSubViews(), 0);
}

// With a collection each entry is an on/off switch showing its own strip at
// the cell's corner; an entry the collection has no strip for gets the
// scheme's button. A click still chooses the entry.
TEST(RadioGroupControl, ACollectionGivesEachEntryItsStrip)
{
    const char16_t* const entries[] = {u"MIDI A", u"MIDI B", u"Both", nullptr};
    ViewTestHost host(200, 100);
    ScriptedMouseDesktop desktop(host, {});
    SharedRef<UBitmapCollection> strips(new UBitmapCollection);
    // Two strips for three entries, so the last entry has to do without. The pointers are kept to
    // see which strip each switch got.
    UDIBitmap* first = frameStrip(16, 10, 4);
    UDIBitmap* second = frameStrip(16, 10, 4);
    strips->add(first);
    strips->add(second);
    SharedRef<UStringListValue> list(new UStringListValue(entries));
    auto* group =
        host.add(new URadioGroupControl(Rect(0, 0, 150, 20), URadioGroupControl::kHorizontal, list, strips));
    ASSERT_EQ(group->countSubViews(), 3);
    for (std::int32_t i = 0; i < 2; ++i)
    {
        UControl* button = group->getButton(i);
        ASSERT_STREQ(button->className(), "USwitch") << i;
        EXPECT_EQ(static_cast<USwitch*>(button)->getBitmap(), i == 0 ? first : second) << i;
        EXPECT_EQ(static_cast<USwitch*>(button)->getKind(), USwitchBase::kOnOff) << i;
        // The switch takes the size of one 16 by 10 frame and not of its 50-pixel cell, so the
        // second covers 50 to 66.
        EXPECT_EQ(button->getFrame(), Rect(50 * i, 0, 50 * i + 16, 10)) << i;
    }
    EXPECT_STRNE(group->getButton(2)->className(), "USwitch");
    // The entry without a strip still stands in its own cell: 2 * 50 = 100.
    EXPECT_EQ(group->getButton(2)->getFrame().left, 100);

    host.runIdle();
    EXPECT_EQ(group->getButton(0)->getValue(), 1);
    // Inside the second strip, which covers x 50 to 66 and y 0 to 10. A click further right in the
    // cell would miss the switch.
    host.click({55, 5});
    host.runIdle();
    EXPECT_EQ(list->getValue(), 1);
    EXPECT_EQ(group->getButton(1)->getValue(), 1);
    EXPECT_EQ(group->getButton(0)->getValue(), 0);
}

TEST(RadioValueGroup, OffersItsMembersByPositionAndKeepsOneOn)
{
    ViewTestHost host(10, 10); // the update handler's idle
    SharedRef<URadioValueGroup> group(new URadioValueGroup);
    SharedRef<UIntValue> first(new UIntValue(0, 1));
    SharedRef<UIntValue> second(new UIntValue(0, 1));
    SharedRef<UIntValue> third(new UIntValue(0, 1));
    group->addMember(first, "MIDI A");
    group->addMember(second, nullptr);
    group->addMember(third, "");
    EXPECT_EQ(group->findValue("index"), group->getIndexValue());
    EXPECT_EQ(group->findValue("0"), first.get());
    EXPECT_EQ(group->findValue("2"), third.get());
    // A name must be a whole position in use: 3 is past the last member, -1 is below the first,
    // and 1x has something after the number.
    for (const char* name : {"3", "x", "-1", "1x", ""})
        EXPECT_EQ(group->findValue(name), nullptr) << name;
    // The index's entries are the names, positions where none was given.
    EXPECT_TRUE(ConstString(group->getIndexValue()->getStringAt(0)).equals16(u"MIDI A"));
    EXPECT_TRUE(ConstString(group->getIndexValue()->getStringAt(1)).equals16(u"1"));
    EXPECT_TRUE(ConstString(group->getIndexValue()->getStringAt(2)).equals16(u"2"));

    // Both directions are tried: a member switched on moves the index to its position, then the
    // index switches another member on and the previous one off.
    second->setValue(1);
    host.runIdle();
    EXPECT_EQ(group->getIndexValue()->getValue(), 1);
    group->getIndexValue()->setValue(2);
    host.runIdle();
    EXPECT_EQ(third->getValue(), 1);
    EXPECT_EQ(second->getValue(), 0);
    EXPECT_EQ(first->getValue(), 0);
}
