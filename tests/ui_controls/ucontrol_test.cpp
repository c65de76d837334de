/*
 * Checks the behaviour of the basic control: its link to a value object, wheel steps, the click
 * that resets to the default, and tooltips that name a command's keys. Input comes either through
 * the test host or as a mouse state set on the desktop, which the control then queries. Two small
 * services stand in for the user's key assignments and for the command layer; they register
 * themselves globally in their constructors and withdraw in their destructors. They therefore have
 * to be alive while the control is asked.
 */
#include "base/fmessage.h"
#include "tests/ui_values/valuerecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/values/editmodifierservice.h"
#include "ui/controls/ucontrol.h"
#include "ui/values/commandlookup.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <string>

TEST(Control, WithoutAValueShowsAnIntegerAndFollowsTheEnabledState)
{
    ViewTestHost host(100, 40);
    auto* control = host.add(new UControl(Rect(0, 0, 50, 20), nullptr, nullptr, 0));
    EXPECT_EQ(control->getMin(), 0);
    EXPECT_EQ(control->getMax(), 100);
    EXPECT_EQ(control->getValue(), 0);

    auto* shown = new UIntValue(0, 10);
    control->setValueObject(shown);
    EXPECT_EQ(control->getValueObject(), shown);
    shown->setEnabled(false);
    // The control's state is read only after an idle run, so that the value's change has reached
    // it.
    host.runIdle();
    EXPECT_FALSE(control->isEnabled());
    shown->setEnabled(true);
    host.runIdle();
    EXPECT_TRUE(control->isEnabled());
    // From here the control's reference keeps the value alive. It may still be read through this
    // pointer, but no longer once the control gets another value object.
    shown->release();
    control->setValue(7);
    EXPECT_EQ(shown->getValue(), 7);

    control->setValueObject(nullptr);
    // Without a value the control reads 0 again; the 7 belonged to the value object.
    EXPECT_EQ(control->getValue(), 0);
}

TEST(Control, WheelStepsSmallRangesAndMovesLargeOnesByHundredths)
{
    struct Case
    {
        std::int32_t max;
        std::int32_t unit;
        std::int32_t distance;
        std::int32_t modifiers;
        std::int32_t expected;
    };
    // Each case starts at half the maximum. For a range of 1000, two notches add 2 * 0.01 * 1000 =
    // 20 to 500; with Shift five notches add 5 * 0.002 * 1000 = 10. A hundred notches would reach
    // 1500 and stop at 1000.
    const Case cases[] = {
        {100, 0, 3, 0, 51},                            // one step per message, whatever the distance
        {100, 0, -2, 0, 49},     {1000, 0, 2, 0, 520}, // 0.01 of the range per notch
        {1000, 0, 5, 1, 510},                          // Shift: 0.002
        {1000, 4, 2, 0, 480},                          // the unit that runs the other way
        {1000, 0, 100, 0, 1000},                       // clamped at the end
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(100, 40);
        auto* value = new UIntValue(0, c.max);
        // The middle leaves room in both directions, so a step the wrong way shows as well.
        value->setValue(c.max / 2);
        value->setUnit(c.unit);
        host.add(new UControl(Rect(0, 0, 50, 20), nullptr, value, 0));
        EXPECT_TRUE(host.wheel({10, 10}, c.distance, 1, c.modifiers));
        EXPECT_EQ(value->getValue(), c.expected) << "case " << (&c - cases);
        value->release();
    }
}

TEST(Control, WheelIsNotHandledForTheOtherAxisSwitchesAndDisabledValues)
{
    ViewTestHost host(100, 40);
    auto* value = new UIntValue(0, 100);
    auto* control = host.add(new UControl(Rect(0, 0, 50, 20), nullptr, value, 0));
    // Sent straight to the control, so that the answer 0 is its own and not the host's.
    FMessage horizontal("Wheel");
    horizontal.setInt("Axis", 2);
    horizontal.setInt("Distance", 1);
    EXPECT_EQ(control->receiveMessage(&horizontal), 0);
    value->setUnit(1);
    EXPECT_FALSE(host.wheel({10, 10}, 1));
    // Back to the unit that does take the wheel, so that only the disabled state can be the reason
    // for the next refusal.
    value->setUnit(0);
    value->setEnabled(false);
    EXPECT_FALSE(host.wheel({10, 10}, 1));
    // The notches sent were upward ones, so any that had been handled would have raised the value.
    EXPECT_EQ(value->getValue(), 0);
    value->release();
}

TEST(Control, ControlLeftClickResetsToTheDefault)
{
    ViewTestHost host(100, 40);
    auto* value = new UIntDefValue(0, 100, 40);
    value->setValue(90);
    auto* control = host.add(new UControl(Rect(0, 0, 50, 20), nullptr, value, 0));
    // Modifier 4 is Control and 1 is Shift. The wrong button and an additional Shift are both
    // refused: the keys must match exactly.
    ViewDesktop::get().setMouseState(UView::kRightButton, 0, 4);
    EXPECT_FALSE(control->isResetToDefaultClick());
    ViewDesktop::get().setMouseState(UView::kLeftButton, 0, 4 | 1);
    EXPECT_FALSE(control->isResetToDefaultClick());
    EXPECT_EQ(value->getValue(), 90);
    ViewDesktop::get().setMouseState(UView::kLeftButton, 0, 4);
    // The question has an effect: when the click matches, the call itself puts the value back,
    // here from 90 to 40. Callers must not ask twice for one click.
    EXPECT_TRUE(control->isResetToDefaultClick());
    EXPECT_EQ(value->getValue(), 40);
    value->release();
}

namespace
{
// The user's assignments as the editing library's pool would answer them:
// one action of one set, or nothing known.
class OneModifierService : public EditModifierService
{
public:
    explicit OneModifierService(const char* set, const char* action, std::int32_t keys)
        : set(set), action(action), keys(keys)
    {
        // Done in the body, when the strings are already filled, so the service can answer from
        // the moment it is installed.
        previous = EditModifierService::install(this);
    }
    // Puts the former service back, so nested services must end in the reverse order of their
    // creation.
    ~OneModifierService() override { EditModifierService::install(previous); }
    OneModifierService(const OneModifierService&) = delete;
    OneModifierService& operator=(const OneModifierService&) = delete;

    void registerAction(const char*, const char*, std::int32_t) override {}
    bool findModifiers(const char* setName, const char* actionName, std::int32_t& out) override
    {
        // The members are strings, so this compares the text and not the pointers. On a mismatch
        // the output stays untouched and the answer false sends the control to its own default.
        if (set != setName || action != actionName)
            return false;
        out = keys;
        return true;
    }

private:
    std::string set;
    std::string action;
    std::int32_t keys;
    EditModifierService* previous = nullptr;
};
} // namespace

// The keys of the reset click are the user's assignment of "Reset to
// Default Value" in the set "Controls"; an action the service does not
// know keeps Control, and an assignment of no keys never resets (a plain
// click must stay an ordinary click).
TEST(Control, ResetClickTakesTheKeysAssignedToTheEditModifier)
{
    struct Case
    {
        const char* name;
        const char* set;
        std::int32_t assigned;
        std::int32_t held;
        bool resets;
    };
    // Keys are bits: 1 Shift, 2 Alt, 4 Control. Shift and Alt assigned make 3, so Shift alone does
    // not match. In the last case the service knows only "Sliders", and Control resets as it does
    // without an assignment.
    const Case cases[] = {
        {"Shift assigned, Shift held", "Controls", 1, 1, true},
        {"Shift assigned, Control held", "Controls", 1, 4, false},
        {"Shift+Alt assigned, Shift held", "Controls", 3, 1, false},
        {"no keys assigned, plain click", "Controls", 0, 0, false},
        {"another set known only, Control held", "Sliders", 1, 4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Installed before the control is made and declared before the host, so it outlives both.
        OneModifierService service(c.set, "Reset to Default Value", c.assigned);
        ViewTestHost host(100, 40);
        auto* value = new UIntDefValue(0, 100, 40);
        value->setValue(90);
        auto* control = host.add(new UControl(Rect(0, 0, 50, 20), nullptr, value, 0));
        ViewDesktop::get().setMouseState(UView::kLeftButton, 0, c.held);
        EXPECT_EQ(control->isResetToDefaultClick(), c.resets);
        EXPECT_EQ(value->getValue(), c.resets ? 40 : 90);
        value->release();
    }
}

TEST(Control, StandardDefaultNeedsAControlThatCanBeDefault)
{
    UControl plain(Rect(0, 0, 10, 10), nullptr, nullptr, 0);
    // A plain control ignores the request instead of failing.
    plain.setStdDefControl(true);
    EXPECT_FALSE(plain.isStdDefControl());
}

// The command layer's answer for two commands: "Edit"/"Find" bound to
// Ctrl+F, "Edit"/"Undo" without a key.
class TooltipCommandKeys : public CommandKeys
{
public:
    TooltipCommandKeys() { setCommandKeys(this); }
    // Clears the registration instead of restoring an earlier one, so two of these must not
    // overlap.
    ~TooltipCommandKeys() override { setCommandKeys(nullptr); }
    TooltipCommandKeys(const TooltipCommandKeys&) = delete;
    TooltipCommandKeys& operator=(const TooltipCommandKeys&) = delete;

    bool isBound(const char*, const char*, const UKeyCode&) override { return false; }
    bool fireKey(const UKeyCode&) override { return false; }
    bool describe(const char* category, const char* name, String& title, String& keyText) override
    {
        const std::string command = std::string(category) + "/" + name;
        if (command == "Edit/Find")
        {
            title.assign8("Find");
            keyText.assign8("(Ctrl+F)");
            return true;
        }
        if (command == "Edit/Undo")
        {
            // The key text stays empty while the answer is true: the command is known but has no
            // key. That differs from the false below, which means that nobody knows the command.
            title.assign8("Undo");
            return true;
        }
        return false;
    }
};

// A control bound to a command shows the command's keys after its tip (or
// after the command's title when it has no tip of its own); one whose
// command has no key says so; a command nobody knows leaves the plain tip.
TEST(Control, ATooltipOfACommandNamesItsKeys)
{
    TooltipCommandKeys keys;
    struct Case
    {
        const char* category;
        const char* name;
        const char16_t* tip;
        const char* expected;
        std::int32_t hasTip; // 2: a command with a key; 1: a tip text of its own
    };
    // The text and the answer of hasTooltip are separate: "Undo" without a tip of its own still
    // yields "Undo (-kc)", yet counts as 0, because it has neither a key nor an own text.
    const Case cases[] = {
        {"Edit", "Find", u"", "Find (Ctrl+F)", 2},
        {"Edit", "Find", u"Search the list", "Search the list (Ctrl+F)", 2},
        {"Edit", "Undo", u"", "Undo (-kc)", 0},
        {"Edit", "Undo", u"Take back", "Take back (-kc)", 1},
        {"Edit", "Missing", u"Plain", "Plain", 1},
        {"Edit", "Missing", u"", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.category) + "/" + c.name);
        UControl control(Rect(0, 0, 50, 20), nullptr, nullptr, 0);
        control.setTooltip(c.tip);
        // Category and name are set one by one; both are needed to find the command.
        ASSERT_TRUE(control.setString(kCommandCategoryAttribute, c.category, 0));
        ASSERT_TRUE(control.setString(kCommandNameAttribute, c.name, 0));
        String tip;
        control.getTooltip(tip, nullptr);
        EXPECT_EQ(tip.text8(), std::string(c.expected));
        EXPECT_EQ(control.hasTooltip(), c.hasTip);
    }

    // No command is set here, so the tip stays as it is although the command layer is still
    // registered.
    UControl unbound(Rect(0, 0, 50, 20), nullptr, nullptr, 0);
    unbound.setTooltip(u"Only a tip");
    String tip;
    unbound.getTooltip(tip, nullptr);
    EXPECT_EQ(tip.text8(), std::string("Only a tip"));
}
