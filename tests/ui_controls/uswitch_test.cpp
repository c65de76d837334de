// Switches: what a click, a drag out and the Enter keys do to the value for
// each kind, the frame of the strip that the value and the interaction
// pick, and the variants' own behaviour.

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "base/urect.h"
#include "tests/ui_controls/framestrip.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/icontrolclicklistener.h"
#include "ui/controls/ublinkswitch.h"
#include "ui/controls/ucustomswitch.h"
#include "ui/controls/uiconswitch.h"
#include "ui/controls/ustatetextswitch.h"
#include "ui/controls/uswitch.h"
#include "ui/controls/utextedit.h"
#include "ui/controls/utextswitch.h"
#include "ui/controls/utransparentbutton.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udibitmap.h"
#include "ui/values/commandlookup.h"
#include "ui/values/imenupopupselector.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The value's target: keeps the value at every reported edit and the
// names of the messages it is sent.
class EditLog : public CmObject
{
public:
    // The number is read at the moment of the report, so a pulse shows up as 1 and then 0 although
    // the value ends where it began. The cast holds because the tests make this object the target
    // of UValue objects only.
    void updateFrom(CmObject* changed, std::int32_t) override
    {
        edits.push_back(static_cast<UValue*>(changed)->getValue());
    }
    // Answers 1 so that the sender takes the message as handled.
    std::int32_t receiveMessage(FMessage* message) override
    {
        messages.emplace_back(message->getName());
        return 1;
    }
    std::vector<std::int32_t> edits;
    std::vector<std::string> messages;
};

// A value with a menu of its own: notes where and for whom it pops up and
// chooses entry 2.
class PopupValue : public UIntValue, public IMenuPopupSelector
{
public:
    PopupValue() : UIntValue(0, 3) {}
    // The pointer handed out carries a reference of its own, which the caller has to release.
    // Other interfaces are left to UIntValue, so the object still answers as an ordinary value.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (obj && iid == IMenuPopupSelector::iid)
        {
            addRef();
            *obj = static_cast<IMenuPopupSelector*>(this);
            return 0;
        }
        return UIntValue::queryInterface(iid, obj);
    }
    // Both bases ask for reference counting. Sending both calls to UIntValue keeps one count for
    // the object, whichever interface it is held by.
    std::uint32_t addRef() override { return UIntValue::addRef(); }
    std::uint32_t release() override { return UIntValue::release(); }
    // The choice is made at once, through editIntValue() as a user's edit, so no menu is ever open
    // after the return and closePopup() has nothing to do.
    bool runPopup(const Point& where, UView* owner) override
    {
        opened.push_back(where);
        shownFor = owner;
        editIntValue(2);
        return true;
    }
    void closePopup() override {}
    std::vector<Point> opened;
    UView* shownFor = nullptr;
};

// The commands fired through the command seam, as "category/name".
std::vector<std::string> firedCommands;

// The seam takes a plain function, which cannot carry state, so the record is a global vector. A
// test has to clear it before use.
std::int32_t recordFiring(const char* category, const char* name)
{
    firedCommands.push_back(std::string(category) + "/" + name);
    return 1;
}
} // namespace

TEST(Switch, EachKindChangesTheValueOnAClickAsItsKindSays)
{
    struct Case
    {
        const char* name;
        std::uint32_t style;
        std::int32_t max;
        std::int32_t start;
        std::int32_t expected;
        std::vector<std::int32_t> edits;
    };
    // With a range of 0..1 a push goes up and comes back, giving the edits 1 and 0. With a wider
    // range it steps by one and wraps from the maximum to 0. A button also comes back, but only
    // its way up is reported. An "on" switch reports an edit even when the value is 1 already.
    const Case cases[] = {
        {"push pulses", USwitchBase::kPush, 1, 0, 0, {1, 0}},
        {"push steps a wider range", USwitchBase::kPush, 3, 1, 2, {2}},
        {"push wraps a wider range", USwitchBase::kPush, 3, 3, 0, {0}},
        {"on/off on", USwitchBase::kOnOff, 1, 0, 1, {1}},
        {"on/off off", USwitchBase::kOnOff, 1, 1, 0, {0}},
        {"on stays on", USwitchBase::kOn, 1, 1, 1, {1}},
        {"off", USwitchBase::kOff, 1, 1, 0, {0}},
        {"button returns silently", USwitchBase::kButton, 1, 0, 0, {1}},
        {"multiple steps", USwitchBase::kMultiple, 2, 1, 2, {2}},
        {"multiple wraps", USwitchBase::kMultiple, 2, 2, 0, {0}},
        {"immediate push", USwitchBase::kPush | USwitchBase::kImmediate, 1, 0, 0, {1, 0}},
        {"repeat", USwitchBase::kRepeat, 1, 0, 0, {1, 0}},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(200, 60);
        // The empty path keeps the pointer where it was pressed, so each of these clicks is
        // released inside the switch.
        ScriptedMouseDesktop desktop(host, {});
        SharedRef<UIntValue> value(new UIntValue(0, c.max));
        value->setValue(c.start);
        EditLog log;
        value->setTarget(&log, 0, false);
        host.add(new USwitch(Rect(10, 10, 50, 30), value, nullptr, c.style));
        EXPECT_TRUE(host.click({20, 20})) << c.name;
        EXPECT_EQ(value->getValue(), c.expected) << c.name;
        EXPECT_EQ(log.edits, c.edits) << c.name;
        // The log is declared after the value and is therefore destroyed first. The value has to
        // let go of it before that.
        value->setTarget(nullptr, 0, false);
    }
}

TEST(Switch, ATrackedPressActsOnlyWhenReleasedInside_AnImmediateOneAtOnce)
{
    const Point inside(20, 20);
    const Point outside(150, 20);
    struct Case
    {
        std::uint32_t style;
        std::vector<Point> path;
        std::vector<std::int32_t> edits;
        // The value while the button was still held (the first step).
        std::int32_t held;
    };
    // Leaving the switch cancels a tracked press, and coming back before the release revives it.
    // An immediate switch has already gone to 1 at the press, so a release outside cannot cancel
    // it and the edits are still 1 and 0.
    const Case cases[] = {
        {USwitchBase::kPush, {outside}, {}, 0},
        {USwitchBase::kPush, {outside, inside}, {1, 0}, 0},
        {USwitchBase::kOnOff, {outside}, {}, 0},
        {USwitchBase::kPush | USwitchBase::kImmediate, {outside}, {1, 0}, 1},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(200, 60);
        ScriptedMouseDesktop desktop(host, c.path);
        SharedRef<UIntValue> value(new UIntValue(0, 1));
        EditLog log;
        value->setTarget(&log, 0, false);
        auto* control = host.add(new USwitch(Rect(10, 10, 50, 30), value, nullptr, c.style));
        std::vector<std::int32_t> held;
        std::vector<bool> pressed;
        // Runs at each step while the button is down, the one time when the held value and the
        // pressed look can be seen; after the click both may be back to rest.
        desktop.onStep = [&]
        {
            held.push_back(value->getValue());
            pressed.push_back(control->isPressed());
        };
        host.click(inside);
        // The cases have no names, so the distance from the start of the array gives the index to
        // report.
        EXPECT_EQ(log.edits, c.edits) << "case " << (&c - cases);
        ASSERT_FALSE(held.empty());
        EXPECT_EQ(held[0], c.held) << "case " << (&c - cases);
        EXPECT_FALSE(control->isPressed());
        if (!(c.style & USwitchBase::kImmediate))
        {
            // Pressed while over the switch only (each step records what
            // the switch made of the step before).
            ASSERT_GE(pressed.size(), c.path.size() + 1);
            EXPECT_FALSE(pressed[1]) << "case " << (&c - cases);
            if (c.path.size() == 2)
            {
                EXPECT_TRUE(pressed[2]) << "case " << (&c - cases);
            }
        }
        value->setTarget(nullptr, 0, false);
    }
}

namespace
{
// A value's target that hears of clicks: the value it was given at each
// click and the value's own number then (before the switch changed it).
class ClickListener : public CmObject, public IControlClickListener
{
public:
    // The interface is handed out with a reference added for the caller. This is how a switch can
    // find out that the target wants to hear of clicks.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IControlClickListener::iid)
        {
            addRef();
            *obj = static_cast<IControlClickListener*>(this);
            return S_OK;
        }
        return CmObject::queryInterface(iid, obj);
    }
    // The two bases share the one count of CmObject.
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }
    // The number is read during the call, which lets the test tell whether the listener was called
    // before or after the change.
    void controlClicked(IValue* value, std::int32_t modifiers) override
    {
        clicks.push_back({value, modifiers});
        valuesSeen.push_back(static_cast<UValue*>(value)->getValue());
    }

    std::vector<std::pair<IValue*, std::int32_t>> clicks;
    std::vector<std::int32_t> valuesSeen;
};
} // namespace

// The value's target hears of each click that acts, before the value
// changes, with the keys held; a press released outside is no click.
TEST(Switch, TheTargetHearsOfAClickBeforeTheValueChanges)
{
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    SharedRef<ClickListener> listener(new ClickListener);
    value->setTarget(listener, 0, false);
    host.add(new USwitch(Rect(10, 10, 50, 30), value, nullptr, USwitchBase::kOnOff));
    EXPECT_TRUE(host.click({20, 20}, UView::kLeftButton, UKeyCode::kShift));
    ASSERT_EQ(listener->clicks.size(), 1u);
    // The listener is given an IValue pointer, so the value is converted to the same base before
    // the addresses are compared.
    EXPECT_EQ(listener->clicks[0].first, static_cast<IValue*>(value.get()));
    // Shift held alone arrives as 1.
    EXPECT_EQ(listener->clicks[0].second, 1);
    // The listener saw 0 while the value ends at 1, so it was called before the switch wrote the
    // new number.
    EXPECT_EQ(listener->valuesSeen, std::vector<std::int32_t>{0});
    EXPECT_EQ(value->getValue(), 1);
    {
        // The pointer is at 150 when the button goes up, well past the switch's right edge at 50,
        // so neither the number of clicks nor the value may change.
        ScriptedMouseDesktop desktop(host, {Point(150, 20)});
        host.click({20, 20});
    }
    EXPECT_EQ(listener->clicks.size(), 1u);
    EXPECT_EQ(value->getValue(), 1);
    value->setTarget(nullptr, 0, false);
}

TEST(Switch, DisabledValuesAndModifiedClicksAndClickThrough)
{
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    auto* control = host.add(new USwitch(Rect(10, 10, 50, 30), value, nullptr, USwitchBase::kOnOff));
    value->setEnabled(false);
    host.runIdle();
    // In the switch's own coordinates, for the direct calls of onMouseDown() below. The clicks
    // through the host use window coordinates instead.
    Point p(5, 5);
    // A disabled switch takes the press, so that it does not reach what lies behind, but the value
    // stays.
    EXPECT_TRUE(control->onMouseDown(p));
    EXPECT_EQ(value->getValue(), 0);
    value->setEnabled(true);
    host.runIdle();

    // A modified click refuses a plain click and acts with a modifier.
    control->setStyleFlags(USwitchBase::kOnOff | USwitchBase::kModifiedClick);
    EXPECT_FALSE(host.click({20, 20}));
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_TRUE(host.click({20, 20}, UView::kLeftButton, UKeyCode::kShift));
    EXPECT_EQ(value->getValue(), 1);

    // Click-through acts and passes the click on, unless a modified click
    // was made with a modifier.
    control->setStyleFlags(USwitchBase::kOnOff | USwitchBase::kClickThrough);
    // The answer false means only that the click goes on to others. The switch has acted all the
    // same, from 1 back to 0.
    EXPECT_FALSE(control->onMouseDown(p));
    EXPECT_EQ(value->getValue(), 0);
    control->setStyleFlags(USwitchBase::kOnOff | USwitchBase::kClickThrough | USwitchBase::kModifiedClick);
    // host.click() is given the keys as an argument, but a direct onMouseDown() has none. The held
    // Shift therefore has to be set on the desktop first.
    ViewDesktop::get().setMouseState(UView::kLeftButton, 0, UKeyCode::kShift);
    EXPECT_TRUE(control->onMouseDown(p));
    EXPECT_EQ(value->getValue(), 1);
}

TEST(Switch, AnOnOffSwitchOnAValueWithEditGesturesEndsTheEditAtRelease)
{
    ViewTestHost host(200, 60);
    // Two points give at least three steps, so the edit can be watched from the press up to the
    // last step before the release.
    ScriptedMouseDesktop desktop(host, {{20, 20}, {22, 20}});
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    value->setEditGestures(true);
    host.add(new USwitch(Rect(10, 10, 50, 30), value, nullptr, USwitchBase::kOnOff));
    std::vector<bool> editing;
    std::vector<std::int32_t> held;
    desktop.onStep = [&]
    {
        editing.push_back(value->isEditing());
        held.push_back(value->getValue());
    };
    host.click({20, 20});
    // Switched at the press, inside one edit that ends after the release.
    ASSERT_GE(editing.size(), 3u);
    // Without edit gestures an on/off switch waits for a release inside. With them it switches at
    // the press, and the edit stays open over the whole hold, so that press and release belong to
    // one gesture.
    EXPECT_TRUE(editing.front());
    EXPECT_TRUE(editing.back());
    EXPECT_EQ(held.front(), 1);
    EXPECT_FALSE(value->isEditing());
    EXPECT_EQ(value->getValue(), 1);
}

TEST(Switch, EnterActsAsAClick_APulseForMomentaryKinds)
{
    struct Case
    {
        std::uint32_t style;
        std::int32_t start;
        std::int32_t expected;
        std::vector<std::int32_t> edits;
        bool handled;
    };
    // The key has no release of its own, so kOn gives a pulse and ends at 0, whereas a click would
    // leave it at 1. The button again reports only the 1. An "off" switch takes the key but
    // changes nothing, not even a value that is 1.
    const Case cases[] = {
        {USwitchBase::kOnOff, 0, 1, {1}, true},  {USwitchBase::kOnOff, 1, 0, {0}, true},
        {USwitchBase::kOn, 0, 0, {1, 0}, true},  {USwitchBase::kPush, 0, 0, {1, 0}, true},
        {USwitchBase::kButton, 0, 0, {1}, true}, {USwitchBase::kOff, 1, 1, {}, true},
    };
    // Both Enter keys have to behave alike, so each case runs once for each of them, on a fresh
    // value and switch.
    for (const std::uint8_t enter : {UKeyCode::kReturn, UKeyCode::kEnter})
        for (const Case& c : cases)
        {
            ViewTestHost host(200, 60);
            SharedRef<UIntValue> value(new UIntValue(0, 1));
            value->setValue(c.start);
            EditLog log;
            value->setTarget(&log, 0, false);
            auto* control = host.add(new USwitch(Rect(10, 10, 50, 30), value, nullptr, c.style));
            UKeyCode code;
            code.virtualKey = enter;
            EXPECT_EQ(control->onKeyDown(code), c.handled) << "case " << (&c - cases);
            EXPECT_EQ(value->getValue(), c.expected) << "case " << (&c - cases);
            EXPECT_EQ(log.edits, c.edits) << "case " << (&c - cases);
            code.virtualKey = UKeyCode::kSpace;
            // Space is not a key for switches and must be left to others.
            EXPECT_FALSE(control->onKeyDown(code));
            value->setTarget(nullptr, 0, false);
        }
}

namespace
{
// A switch whose key pauses are recorded instead of waited: the pause, the
// value and the pressed look at each.
class PausingSwitch : public USwitch
{
public:
    using USwitch::USwitch;
    struct Pause
    {
        std::uint32_t ms;
        std::int32_t value;
        bool pressed;
    };
    std::vector<Pause> pauses;

protected:
    // Called in the middle of the key handling, between the change and its undoing. Recording the
    // state here shows what a user would see during the hold, and the test does not have to wait.
    void pause(std::uint32_t milliseconds) override
    {
        pauses.push_back({milliseconds, getValueObject()->getValue(), isPressed()});
    }
};
} // namespace

// The key's pulse holds the maximum and the pressed look for 130 ms; a
// notifying switch keeps its pressed look that long; on/off waits only
// inside edit brackets.
TEST(Switch, EnterHoldsThePulseAndThePressedLookFor130Ms)
{
    struct Case
    {
        std::uint32_t style;
        bool brackets;
        std::size_t pauses;
        std::int32_t heldValue;
        bool heldPressed;
    };
    // The momentary kinds hold 1 and look pressed. The notifying switch only looks pressed, its
    // value staying 0. An on/off switch has nothing to hold and does not pause, except inside edit
    // brackets, where the new value 1 stands for a while without a pressed look.
    const Case cases[] = {
        {USwitchBase::kOn, false, 1, 1, true},     {USwitchBase::kPush, false, 1, 1, true},
        {USwitchBase::kNotify, false, 1, 0, true}, {USwitchBase::kOnOff, false, 0, 0, false},
        {USwitchBase::kOnOff, true, 1, 1, false},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(200, 60);
        SharedRef<UIntValue> value(new UIntValue(0, 1));
        value->setEditGestures(c.brackets);
        auto* control = host.add(new PausingSwitch(Rect(10, 10, 50, 30), value, nullptr, c.style));
        UKeyCode code;
        code.virtualKey = UKeyCode::kReturn;
        EXPECT_TRUE(control->onKeyDown(code));
        ASSERT_EQ(control->pauses.size(), c.pauses) << "case " << (&c - cases);
        // Without a pause there is no first entry to look at.
        if (c.pauses == 0)
            continue;
        // The pause may be somewhat shorter than the full time, so the test accepts a span above
        // 100 ms and not one exact number.
        EXPECT_LE(control->pauses[0].ms, USwitchBase::kKeyPressMs);
        EXPECT_GT(control->pauses[0].ms, 100u);
        EXPECT_EQ(control->pauses[0].value, c.heldValue) << "case " << (&c - cases);
        EXPECT_EQ(control->pauses[0].pressed, c.heldPressed) << "case " << (&c - cases);
        EXPECT_FALSE(control->isPressed());
    }
}

TEST(Switch, TheFrameFollowsTheValueThePressAndThePointer)
{
    struct Case
    {
        const char* name;
        std::uint32_t style;
        std::int32_t max;
        std::int32_t value;
        bool pressed;
        bool over;
        std::int32_t stripFrames;
        std::int32_t frame;
    };
    // Without rollover a state has two frames, normal and pressed, so the frame is 2 x state +
    // pressed: value 1 pressed gives 3, and value 2 of 0..2 gives 4. Rollover adds a third frame
    // for the pointer: 3 x 1 + 2 = 5. The press wins over the pointer, which gives 4. Inverting
    // swaps the states, so "on" shows frame 0. A push switch follows its value only with kToggle.
    const Case cases[] = {
        {"on/off off", USwitchBase::kOnOff, 1, 0, false, false, 4, 0},
        {"on/off off pressed", USwitchBase::kOnOff, 1, 0, true, false, 4, 1},
        {"on/off on", USwitchBase::kOnOff, 1, 1, false, false, 4, 2},
        {"on/off on pressed", USwitchBase::kOnOff, 1, 1, true, false, 4, 3},
        {"inverted on", USwitchBase::kOnOff | USwitchBase::kInvert, 1, 1, false, false, 4, 0},
        {"multiple 2 of 0..2", USwitchBase::kMultiple, 2, 2, false, false, 6, 4},
        {"rollover over", USwitchBase::kOnOff | USwitchBase::kRollover, 1, 1, false, true, 6, 5},
        {"rollover pressed", USwitchBase::kOnOff | USwitchBase::kRollover, 1, 1, true, true, 6, 4},
        {"over without rollover", USwitchBase::kOnOff, 1, 1, false, true, 4, 2},
        {"toggle push on", USwitchBase::kPush | USwitchBase::kToggle, 1, 1, false, false, 2, 1},
        {"push on without toggle", USwitchBase::kPush, 1, 1, false, false, 2, 0},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(100, 60);
        SharedRef<UIntValue> value(new UIntValue(0, c.max));
        value->setValue(c.value);
        SharedRef<UDIBitmap> strip(frameStrip(20, 10, c.stripFrames));
        // The rectangle gives only the corner, its right and bottom being 0. The size comes from
        // the strip: 20 wide and one frame of 10 high, however many frames there are.
        auto* control = host.add(new USwitch(Rect(10, 10, 0, 0), value, strip, c.style));
        // The switch takes the strip's width and one frame's height.
        EXPECT_EQ(control->getFrame(), Rect(10, 10, 30, 20)) << c.name;
        EXPECT_EQ(control->getFrameHeight(), 10) << c.name;
        if (c.pressed)
            control->setHighlight(true);
        if (c.over)
            host.moveMouse({15, 15});
        host.runIdle();
        // The index the switch reports and the frame found on the screen are checked separately,
        // so a right choice drawn from the wrong part of the strip still fails.
        EXPECT_EQ(control->getFrameIndex(), c.frame) << c.name;
        EXPECT_EQ(frameShown(host, 15, 15), c.frame) << c.name;
    }
}

TEST(Switch, ADisabledValueShowsStateZeroAndHideInactiveDrawsNothing)
{
    ViewTestHost host(100, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    value->setValue(1);
    SharedRef<UDIBitmap> strip(frameStrip(20, 10, 4));
    auto* control = host.add(new USwitch(Rect(10, 10, 0, 0), value, strip, USwitchBase::kOnOff));
    value->setEnabled(false);
    host.runIdle();
    // The value is still 1, yet the disabled switch shows state 0.
    EXPECT_EQ(control->getStateIndex(), 0);
    control->setStyleFlags(USwitchBase::kOnOff | USwitchBase::kHideInactive);
    // The earlier drawing is wiped first. Otherwise a switch that draws nothing would leave its
    // old picture at the tested pixel.
    host.clear();
    control->invalidate();
    host.runIdle();
    EXPECT_EQ(host.pixel(15, 15), RGB(255, 255, 255));
}

// Transparent pixels of a shaped switch's frame are not part of it.
TEST(Switch, AShapedSwitchTakesClicksOnlyOnItsOpaquePixels)
{
    ViewTestHost host(100, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    // 20 x 40: two states of two frames; only the left half is opaque.
    SharedRef<UDIBitmap> strip(new UDIBitmap(Point(20, 40), 32, nullptr));
    // The fourth byte of each pixel is the opacity. It is set to 255 for x 0 to 9 in all 40 rows,
    // so the shape is the same whichever of the four frames is shown.
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 10; ++x)
            strip->getRow(y)[x * 4 + 3] = 255;
    auto* control =
        host.add(new USwitch(Rect(10, 10, 0, 0), value, strip, USwitchBase::kOnOff | USwitchBase::kShaped));
    ASSERT_TRUE(control->isShaped());
    Point transparent(15, 5);
    // x 15 lies in the right half, which was never made opaque. The press is refused there, and
    // the value must not change.
    EXPECT_FALSE(control->onMouseDown(transparent));
    EXPECT_EQ(value->getValue(), 0);
    Point opaque(5, 5);
    EXPECT_TRUE(control->onMouseDown(opaque));
    EXPECT_EQ(value->getValue(), 1);
    // Without the flag the whole switch is hit.
    control->setStyleFlags(USwitchBase::kOnOff);
    // The same point that was refused above is now taken, so the flag alone makes the difference.
    EXPECT_TRUE(control->onMouseDown(transparent));
}

TEST(Switch, RespectWidthWidensTheStripToTheView)
{
    SharedRef<UDIBitmap> strip(frameStrip(40, 10, 4));
    SharedRef<USwitch> control(
        new USwitch(Rect(0, 0, 80, 10), nullptr, strip, USwitchBase::kOnOff | USwitchBase::kRespectWidth));
    // The strip of four frames is 40 x 40 and the view 80 wide. Only the width is stretched; the
    // height has to stay 40, or the frames would no longer be 10 high.
    ASSERT_TRUE(control->getBitmap());
    EXPECT_EQ(control->getBitmap()->getWidth(), 80);
    EXPECT_EQ(control->getBitmap()->getHeight(), 40);
    EXPECT_EQ(control->getFrame().width(), 80);
    SharedRef<USwitch> plain(new USwitch(Rect(0, 0, 80, 10), nullptr, strip, USwitchBase::kOnOff));
    // Without the flag it is the other way round: the view gives way and shrinks to the 40 pixels
    // of the strip.
    EXPECT_EQ(plain->getFrame().width(), 40);
}

TEST(Switch, AFireCommandSwitchFallsBackToZero_NotifyTellsTheTarget)
{
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    EditLog log;
    value->setTarget(&log, 7, false);
    host.add(
        new USwitch(Rect(10, 10, 50, 30), value, nullptr, USwitchBase::kButton | USwitchBase::kFireCommand));
    // The click itself leaves the value at its maximum. Going back to 0 waits for the idle run,
    // which is why the value is read only after it.
    host.click({20, 20});
    // The press set the maximum; the command switch goes back by itself.
    EXPECT_EQ(log.edits, std::vector<std::int32_t>{1});
    host.runIdle();
    EXPECT_EQ(value->getValue(), 0);

    // This switch shares the value, and so also the target, with the one above. Its click reaches
    // the log as a message and not as an edit.
    auto* notify = host.add(new USwitch(Rect(60, 10, 100, 30), value, nullptr, USwitchBase::kNotify));
    host.click({70, 20});
    EXPECT_EQ(log.messages, std::vector<std::string>{"Switch Mouse Down"});
    EXPECT_TRUE(notify->sendMouseDownMessage());
    value->setTarget(nullptr, 0, false);
    // With no target there is nobody to tell, and the method reports that with false.
    EXPECT_FALSE(notify->sendMouseDownMessage());
}

// Turned on, a command switch fires the command its attributes name, once,
// and goes back to 0; without both names it only goes back.
TEST(Switch, AFireCommandSwitchFiresTheCommandItsAttributesName)
{
    // The record outlives a single test, so it is emptied before the firer is set.
    firedCommands.clear();
    setCommandFirer(recordFiring);
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> named(new UIntValue(0, 1));
    auto* withCommand = host.add(
        new USwitch(Rect(10, 10, 50, 30), named, nullptr, USwitchBase::kPush | USwitchBase::kFireCommand));
    withCommand->setString(kCommandCategoryAttribute, "Edit", false);
    withCommand->setString(kCommandNameAttribute, "Undo", false);
    SharedRef<UIntValue> unnamed(new UIntValue(0, 1));
    auto* categoryOnly = host.add(
        new USwitch(Rect(60, 10, 100, 30), unnamed, nullptr, USwitchBase::kPush | USwitchBase::kFireCommand));
    // The name is left out on purpose: half a command must not be fired, but the switch still has
    // to fall back.
    categoryOnly->setString(kCommandCategoryAttribute, "Edit", false);

    host.click({20, 20});
    host.click({70, 20});
    host.runIdle();
    // Two switches were clicked and exactly one entry is expected, which also rules out firing the
    // same command twice.
    EXPECT_EQ(firedCommands, std::vector<std::string>{"Edit/Undo"});
    EXPECT_EQ(named->getValue(), 0);
    EXPECT_EQ(unnamed->getValue(), 0);
    // The firer is shared by the whole process, so it is taken out again for the tests that
    // follow.
    setCommandFirer(nullptr);
}

// "menu" and "commandmenu" pop the value's own menu up below the switch; the
// plain menu keeps the choice, the command menu goes back to 0.
TEST(Switch, MenuKindsPopUpTheValuesMenuBelowTheSwitch)
{
    struct Case
    {
        std::uint32_t style;
        std::int32_t after;
    };
    // Both kinds get the same choice, 2, from PopupValue. What differs is only what remains
    // afterwards: 2 for the plain menu and 0 for the command menu.
    for (const Case& c : {Case{USwitchBase::kMenu, 2}, Case{USwitchBase::kCommandMenu, 0}})
    {
        ViewTestHost host(200, 60);
        SharedRef<PopupValue> value(new PopupValue);
        auto* menuSwitch = host.add(new USwitch(Rect(10, 10, 50, 30), value, nullptr, c.style));
        host.click({20, 20});
        ASSERT_EQ(value->opened.size(), 1u) << c.style;
        // The switch covers (10, 10) to (50, 30), so the menu opens at its lower left corner, in
        // window coordinates.
        EXPECT_EQ(value->opened[0], Point(10, 30)) << c.style;
        EXPECT_EQ(value->shownFor, menuSwitch) << c.style;
        EXPECT_EQ(value->getValue(), c.after) << c.style;
        EXPECT_FALSE(menuSwitch->isPressed()) << c.style;
    }
}

// The optical client rectangle is where the frame shown is visibly drawn,
// in the switch's own coordinates, for the asked opacity.
TEST(Switch, TheOpticalClientRectIsWhereTheShownFrameIsOpaqueEnough)
{
    ViewTestHost host(100, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    // Four frames of 20 x 10: the first has a solid block and a faint
    // pixel; the others a wide flat bar.
    SharedRef<UDIBitmap> strip(new UDIBitmap(Point(20, 40), 32, nullptr));
    // Right and bottom are not painted, as usual for rectangles here: Rect(1, 1, 2, 2) sets a
    // single pixel. Only the opacity byte is written, since the colours play no part in the
    // question.
    auto paint = [&](const Rect& r, std::uint8_t alpha) {
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x)
                strip->getRow(y)[x * 4 + 3] = alpha;
    };
    paint(Rect(4, 3, 12, 9), 200);
    paint(Rect(1, 1, 2, 2), 50);
    for (std::int32_t frame = 1; frame < 4; ++frame)
        paint(Rect(2, frame * 10 + 4, 18, frame * 10 + 6), 255);
    auto* control = host.add(new USwitch(Rect(10, 10, 0, 0), value, strip, USwitchBase::kOnOff));

    // Sends the question as a message and reads the answer from the same message. The rectangle is
    // returned as a copy because the message goes at the end of the lambda.
    auto ask = [&](double threshold) {
        FMessage message("GetOpticalClientRect");
        message.setFloat("Threshold", threshold);
        EXPECT_EQ(control->receiveMessage(&message), 1);
        auto* rect = static_cast<URect*>(message.getObject("OpticalClient"));
        return rect ? Rect(*rect) : Rect(-1, -1, -1, -1);
    };
    // The block's opacity is 200 / 255, about 0.78, and the faint pixel's 50 / 255, about 0.2. At
    // 0.5 only the block counts. At 0.1 the pixel counts as well and pulls the left and top edges
    // out to 1.
    EXPECT_EQ(ask(0.5), Rect(4, 3, 12, 9));
    EXPECT_EQ(ask(0.1), Rect(1, 1, 12, 9));
    // Nothing is that opaque: an empty rectangle at the origin.
    EXPECT_TRUE(ask(1.0).isEmpty());
    // Switched on, another frame shows.
    value->setValue(1);
    // Value 1 shows frame 2, whose bar lies at rows 24 to 26 of the strip. The answer is relative
    // to the frame, so 20 is taken off and 4 to 6 remain.
    EXPECT_EQ(ask(0.5), Rect(2, 4, 18, 6));

    // A strip without pixels of its own leaves the whole bounds.
    auto* plain = host.add(new USwitch(Rect(10, 30, 40, 50), value, nullptr, USwitchBase::kOnOff));
    FMessage message("GetOpticalClientRect");
    message.setFloat("Threshold", 0.5);
    EXPECT_EQ(plain->receiveMessage(&message), 1);
    auto* rect = static_cast<URect*>(message.getObject("OpticalClient"));
    ASSERT_NE(rect, nullptr);
    // The switch is 30 x 20, and its bounds start at the origin although it lies at (10, 30) in
    // the window.
    EXPECT_EQ(Rect(*rect), Rect(0, 0, 30, 20));
}

TEST(Switch, ASwitchIsNotTurnedByTheWheel)
{
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    host.add(new USwitch(Rect(10, 10, 50, 30), value, nullptr, USwitchBase::kOnOff));
    // The answer false leaves the wheel to others, for example to a view that scrolls with the
    // switch in it.
    EXPECT_FALSE(host.wheel({20, 20}, 1));
    EXPECT_EQ(value->getValue(), 0);
}

TEST(BlinkSwitch, BlinksWhileOnAndTheBlinkValueOff)
{
    ViewTestHost host(100, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    SharedRef<UIntValue> blink(new UIntValue(0, 1));
    SharedRef<UDIBitmap> strip(frameStrip(20, 10, 4));
    auto* control = host.add(new UBlinkSwitch(Rect(10, 10, 0, 0), strip, value, blink));
    EXPECT_EQ(control->getStyleFlags(), USwitchBase::kOnOff | USwitchBase::kImmediate);
    EXPECT_FALSE(control->isBlinking());
    value->setValue(1);
    host.runIdle();
    ASSERT_TRUE(control->isBlinking());
    // Pressed in the second half of every 500 ms.
    ViewDesktop::get().notifyListeners(1300);
    // The time passed in decides the look: 1300 is 300 into its period of 500 and 1800 likewise,
    // both past the half at 250, so the switch looks pressed. 1600 is only 100 into its period and
    // shows the normal frame.
    EXPECT_TRUE(control->isPressed());
    ViewDesktop::get().notifyListeners(1600);
    EXPECT_FALSE(control->isPressed());
    ViewDesktop::get().notifyListeners(1800);
    EXPECT_TRUE(control->isPressed());
    // The blink value on stops it with the normal frame.
    blink->setValue(1);
    host.runIdle();
    EXPECT_FALSE(control->isBlinking());
    EXPECT_FALSE(control->isPressed());
    // A switch that no longer blinks must also leave the desktop's listeners, or it would go on
    // being called with the time.
    EXPECT_FALSE(ViewDesktop::get().isListener(control));
    // Off again with the own value off: no blinking.
    blink->setValue(0);
    value->setValue(0);
    host.runIdle();
    EXPECT_FALSE(control->isBlinking());
}

TEST(BlinkSwitch, KeepsWorkingAfterItsBlinkValueWent)
{
    ViewTestHost host(100, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    value->setValue(1);
    // Held by a plain pointer and not a SharedRef, because the test gives up its reference in the
    // middle, while the switch is still in use.
    auto* blink = new UIntValue(0, 1);
    SharedRef<UDIBitmap> strip(frameStrip(20, 10, 4));
    auto* control = host.add(new UBlinkSwitch(Rect(10, 10, 0, 0), strip, value, blink));
    EXPECT_TRUE(control->isBlinking());
    blink->release();
    // There is no idle run in between: the switch has to stop blinking and leave the listeners as
    // soon as the value goes. The click after it shows that its own value still works.
    EXPECT_FALSE(control->isBlinking());
    EXPECT_FALSE(ViewDesktop::get().isListener(control));
    host.click({15, 15});
    EXPECT_EQ(value->getValue(), 0);
}

TEST(TextSwitch, SizesToItsTitleKeepingTheAttachedEdge)
{
    const char16_t* title = u"Upload firmware";
    struct Case
    {
        std::uint32_t attachment;
        std::uint32_t align;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "centred"},
        {UView::kAttachLeft, 0, "left"},
        {UView::kAttachRight, 0, "right"},
        {UView::kAttachLeft | UView::kAttachRight, 1, "both, aligned"},
    };
    for (const Case& c : cases)
    {
        SharedRef<UTextSwitch> text(
            new UTextSwitch(Rect(100, 0, 150, 20), nullptr, title, USwitchBase::kPush, nullptr));
        text->setAttachment(c.attachment);
        text->setTextAlign(c.align);
        // The title needs 25 pixels beside its measured width when it is centred and 10 when it is
        // aligned to a side.
        const std::int32_t needed = measureStringWidth(text->getFont(), title) + (c.align ? 10 : 25);
        // The frame starts 50 wide. A title that fitted would not make it grow, and the edge
        // checks below would prove nothing.
        ASSERT_GT(needed, 50);
        text->sizeToFit(0, 0);
        const Rect& frame = text->getFrame();
        EXPECT_EQ(frame.width(), needed) << c.name;
        // An edge attached alone stays put, at 100 or at 150. In the other cases the centre stays
        // at 125, so left + right is 250, with one pixel allowed for an odd width that cannot be
        // split evenly.
        if (c.attachment == UView::kAttachLeft)
            EXPECT_EQ(frame.left, 100) << c.name;
        else if (c.attachment == UView::kAttachRight)
            EXPECT_EQ(frame.right, 150) << c.name;
        else
            EXPECT_LE(std::abs(frame.left + frame.right - 250), 1) << c.name;
    }
    // A wide frame stays; a strip keeps the strip's size.
    SharedRef<UTextSwitch> wide(new UTextSwitch(Rect(0, 0, 400, 20), nullptr, title, 0, nullptr));
    wide->sizeToFit(0, 0);
    EXPECT_EQ(wide->getFrame().width(), 400);
}

TEST(TextSwitch, ShowsItsStringValueAndTheActiveLook)
{
    SharedRef<UStringValue> text(new UStringValue(u"Port A"));
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    ViewTestHost host(200, 60);
    auto* control =
        host.add(new UTextSwitch(Rect(10, 10, 150, 30), nullptr, USwitchBase::kOnOff, value, text));
    EXPECT_TRUE(control->getTitle().equals16(u"Port A"));
    text->setString(u"Port B");
    host.runIdle();
    EXPECT_TRUE(control->getTitle().equals16(u"Port B"));
    // On/off: active while on, the pressed look inverting it.
    EXPECT_FALSE(control->isActiveLook());
    // No idle run is needed here, because the look is worked out from the value when asked. The
    // new title above did need one.
    value->setValue(1);
    EXPECT_TRUE(control->isActiveLook());
    control->setHighlight(true);
    EXPECT_FALSE(control->isActiveLook());
    // An offset aligns the text to its side, for good.
    control->setTextOffset(Point(4, 0));
    // The alignment is read only after the switch has been drawn again, which takes both the
    // invalidation and the idle run.
    control->invalidate();
    host.runIdle();
    EXPECT_EQ(control->getTextAlign(), static_cast<std::uint32_t>(UDrawDevice::kAlignLeft));
}

TEST(TransparentButton, TheIconLeadsTheTitle_NoDrawShowsNothingUntilOn)
{
    SharedRef<UDIBitmap> icon(new UDIBitmap(Point(16, 16), 24, nullptr));
    SharedRef<UTransparentButton> titled(
        new UTransparentButton(Rect(0, 0, 120, 24), nullptr, icon, USwitchBase::kPush, u"Browse"));
    // The 16 pixel icon is centred in the height of 24, (24 - 16) / 2 = 4, and starts 3 from the
    // left. The title follows 3 pixels after the icon's right edge: 19 + 3 = 22.
    EXPECT_EQ(titled->getIconRect(), Rect(3, 4, 19, 20));
    EXPECT_EQ(titled->getTitleRect().left, 22);
    SharedRef<UTransparentButton> alone(
        new UTransparentButton(Rect(0, 0, 40, 24), nullptr, icon, USwitchBase::kPush, nullptr));
    // Without a title the icon is centred across as well: (40 - 16) / 2 = 12.
    EXPECT_EQ(alone->getIconRect(), Rect(12, 4, 28, 20));

    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    host.add(new UTransparentButton(Rect(10, 10, 60, 34), value, nullptr,
                                    USwitchBase::kOnOff | USwitchBase::kNoDraw | USwitchBase::kRollover,
                                    u"Go"));
    host.runIdle();
    // The row runs through the button from x 10 to 60, one character for each of its 50 pixels. A
    // dot stands for a pixel that is not black, so 50 dots mean that no black text was drawn.
    EXPECT_EQ(host.row(20, 10, 60, RGB(0, 0, 0)), std::string(50, '.'));
    value->setValue(1);
    host.runIdle();
    EXPECT_NE(host.row(20, 10, 60, RGB(0, 0, 0)), std::string(50, '.'));
}

TEST(StateTextSwitch, ShowsTheActiveTextWhilePressedOrOn)
{
    struct Case
    {
        std::uint32_t style;
        std::int32_t value;
        bool pressed;
        const char16_t* shown; // null: no text
    };
    // An on/off switch shows the active text when exactly one of "on" and "pressed" holds, so
    // pressing a switch that is on previews the idle text. A push switch goes by the press. The
    // multiple kind has no text for its states and gives a null pointer.
    const Case cases[] = {
        {USwitchBase::kPush, 0, false, u"Idle"},    {USwitchBase::kPush, 0, true, u"Active"},
        {USwitchBase::kOnOff, 1, false, u"Active"}, {USwitchBase::kOnOff, 0, true, u"Active"},
        {USwitchBase::kOnOff, 0, false, u"Idle"},   {USwitchBase::kOnOff, 1, true, u"Idle"},
        {USwitchBase::kMultiple, 1, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SharedRef<UIntValue> value(new UIntValue(0, 1));
        value->setValue(c.value);
        SharedRef<UStateTextSwitch> control(
            new UStateTextSwitch(Rect(0, 0, 60, 20), nullptr, u"Idle", u"Active", value, c.style));
        control->setHighlight(c.pressed);
        const String* shown = control->getShownText();
        if (!c.shown)
        {
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->equals16(c.shown)) << "case " << (&c - cases);
    }
}

namespace
{
struct DrawCall
{
    Rect rect;
    bool pressed = false;
    UValue* value = nullptr;
    int count = 0;
};
DrawCall lastDraw;

// The switch is given a plain function, so what it was called with has to go into a global. The
// count shows whether it was called at all, which the other fields cannot tell.
void recordDraw(UDrawDevice&, const Rect& rect, bool pressed, UValue* value)
{
    lastDraw.rect = rect;
    lastDraw.pressed = pressed;
    lastDraw.value = value;
    ++lastDraw.count;
}
} // namespace

TEST(CustomSwitch, ItsOwnerDrawsTheFace)
{
    ViewTestHost host(100, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    // Clears what an earlier drawing may have left, so that the count starts at 0.
    lastDraw = DrawCall();
    auto* control =
        host.add(new UCustomSwitch(Rect(10, 10, 50, 30), value, recordDraw, USwitchBase::kOnOff, nullptr));
    host.runIdle();
    EXPECT_GE(lastDraw.count, 1);
    // The owner is given the switch's own coordinates, 40 x 20 from the origin, and not its place
    // in the window.
    EXPECT_EQ(lastDraw.rect, Rect(0, 0, 40, 20));
    EXPECT_FALSE(lastDraw.pressed);
    EXPECT_EQ(lastDraw.value, value.get());
    control->setHighlight(true);
    control->invalidate();
    host.runIdle();
    EXPECT_TRUE(lastDraw.pressed);
    // With no function set, drawing has to go on without a call. The count is noted first and must
    // be the same after a forced redraw.
    control->setDrawFunction(nullptr);
    const int calls = lastDraw.count;
    control->invalidate();
    host.runIdle();
    EXPECT_EQ(lastDraw.count, calls);
}

namespace
{
// A desktop that reports every press as a double click.
class DoubleClicks : public ViewDesktop
{
public:
    // Puts itself in place as the desktop for as long as it lives. It cannot be copied, because
    // the end of a copy would take the desktop out while the original is still in use.
    DoubleClicks() { ViewDesktop::install(this); }
    ~DoubleClicks() override { ViewDesktop::install(nullptr); }
    DoubleClicks(const DoubleClicks&) = delete;
    DoubleClicks& operator=(const DoubleClicks&) = delete;
    bool isDoubleClick() override { return true; }
};
} // namespace

// A double click on a text switch with "edit" opens an editor on its text;
// once the edit ends, the switch removes the editor at idle and shows the
// edited text.
TEST(TextSwitch, ADoubleClickEditsTheTitleInPlace)
{
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    const std::uint32_t style = USwitchBase::kPush | UTextSwitch::kEdit;
    auto* control = host.add(new UTextSwitch(Rect(10, 10, 110, 30), nullptr, u"Port 1", style, value));
    DoubleClicks desktop;
    EXPECT_TRUE(host.mouseDown(Point(20, 20)));
    host.mouseUp(Point(20, 20));
    // The press has opened the editor. The checks that follow use it without asking again, so the
    // test stops here if there is none.
    ASSERT_TRUE(control->getEditor());
    EXPECT_EQ(value->getValue(), 0) << "the double click does not press the switch";
    EXPECT_EQ(host.focus(), control->getEditor());
    EXPECT_TRUE(static_cast<UTextEdit*>(control->getEditor())->isEditing());
    // The caret goes to the end first, so the typed 0 is added after "Port 1" and makes "Port 10".
    host.key(UKeyCode::kEnd);
    host.type(u"0");
    host.key(UKeyCode::kReturn);
    host.runIdle();
    // The removal of the editor is a posted message, so Return and the idle run alone do not
    // finish it. It has to be delivered before the editor is looked for.
    FMessenger::instance()->deliverPosted();
    EXPECT_EQ(control->getEditor(), nullptr);
    EXPECT_EQ(control->countSubViews(), 0);
    EXPECT_TRUE(control->getTitle().equals16(u"Port 10"));

    // Without "edit" a double click is a click.
    auto* plain =
        host.add(new UTextSwitch(Rect(120, 10, 190, 30), nullptr, u"Plain", USwitchBase::kOnOff, value));
    // The desktop still reports double clicks here. Without the edit flag this one has to act as a
    // simple click and turn the shared value on.
    host.click(Point(130, 20));
    EXPECT_EQ(plain->getEditor(), nullptr);
    EXPECT_EQ(value->getValue(), 1);
}

// An edit committed just before the switch goes (its window closing) leaves
// no message behind for the switch that is gone.
TEST(TextSwitch, AnEditCommittedAsTheSwitchGoesLeavesNoMessageForIt)
{
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    auto* control = host.add(new UTextSwitch(Rect(10, 10, 110, 30), nullptr, u"Port 1",
                                             USwitchBase::kPush | UTextSwitch::kEdit, value));
    DoubleClicks desktop;
    host.mouseDown(Point(20, 20));
    host.mouseUp(Point(20, 20));
    ASSERT_TRUE(control->getEditor());
    host.type(u"2");
    host.key(UKeyCode::kReturn);
    host.runIdle();
    FMessenger* messenger = FMessenger::instance();
    // Makes sure that the removal message really is waiting. Without it the check after the switch
    // has gone would pass for no reason.
    ASSERT_TRUE(messenger->isPending(control, "Remove EditControl"));

    // The switch is taken out of the window and then released while its message is still waiting.
    // On its way out it has to withdraw that message itself.
    host.window().removeView(control);
    control->release();
    const bool left = messenger->isPending(control, "Remove EditControl");
    // Only the address is compared; delivering would call the freed switch.
    if (left)
        messenger->cancel(control);
    EXPECT_FALSE(left);
    // Delivers whatever else is waiting. By now nothing in the queue may be meant for the switch.
    messenger->deliverPosted();
}
