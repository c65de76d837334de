/*
 * Checks that a combo box opens its popup, takes the chosen entry as its text and tells the text's
 * target only when asked to. A fake menu is installed in place of the real one, so no window opens
 * and the choice is fixed beforehand. The fake edits the menu value as a user's choice would, and
 * the combo box carries the result over into the text value. Choice and opening count are static,
 * so each installation sets them anew.
 */
#include "base/cmlinkedlist.h"
#include "base/sharedref.h"
#include "tests/ui_values/valuerecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucombobox.h"
#include "ui/controls/utextedit.h"
#include "ui/controls/uupdownbox.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/controls/optionmenumenus.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Stands in for the shell's value menu: chooses the entry it is told to,
// as the menu does (an edit of the value), and counts its openings.
struct FakeMenu
{
    static inline std::int32_t choice = -1;
    static inline int openings = 0;
    // Reached through a plain function pointer in the menu table, so it has no object and works on
    // the static members. A negative choice leaves the value untouched, as when the user closes
    // the menu.
    static std::int32_t popup(const Point&, UValue& value, bool, bool)
    {
        ++openings;
        if (choice >= 0)
        {
            // Entries count from the value's minimum; the edit notice must follow the new value so
            // that listeners read the chosen entry.
            value.setValue(value.getMin() + choice);
            value.valueEdited();
        }
        return choice;
    }
};

// Keeps the fake menu installed for its own lifetime. Copying is ruled out because the address of
// its table is registered.
class InstalledFakeMenu
{
public:
    explicit InstalledFakeMenu(std::int32_t choice) : previous(OptionMenuMenus::set(&menus))
    {
        FakeMenu::choice = choice;
        FakeMenu::openings = 0;
    }
    ~InstalledFakeMenu() { OptionMenuMenus::set(previous); }
    InstalledFakeMenu(const InstalledFakeMenu&) = delete;
    InstalledFakeMenu& operator=(const InstalledFakeMenu&) = delete;

private:
    // Must stay declared before previous: members are initialised in this order, and initialising
    // previous hands out the address of this table.
    const OptionMenuMenus menus{nullptr, &FakeMenu::popup, nullptr, nullptr,
                                nullptr, nullptr,          nullptr, nullptr};
    const OptionMenuMenus* previous;
};

std::u16string textOf(UValue* value)
{
    String text;
    value->toString(text);
    return text.text16();
}

// The null pointer ends the list.
const char16_t* const kPorts[] = {u"Port A", u"Port B", u"Port C", nullptr};
} // namespace

TEST(ComboBox, AChosenEntryBecomesTheTextAndTellsTheTargetUnlessThatIsSwitchedOff)
{
    struct Case
    {
        const char* what;
        bool withMenu;
        std::uint32_t flags;
        std::int32_t choice;
        std::int32_t expected;
        std::u16string text;
        bool told;
    };
    // The text starts as "typed", so an unwanted change shows. In the last case there is no value
    // to choose from: the menu must not open at all, although a choice of 2 stands ready.
    const Case cases[] = {
        {"an entry, telling the target", true, UComboBox::kNotifyTargetOnSelect, 2, 2, u"Port C", true},
        {"an entry, quietly", true, 0, 1, 1, u"Port B", false},
        {"nothing chosen", true, UComboBox::kNotifyTargetOnSelect, -1, -1, u"typed", false},
        {"no menu value", false, UComboBox::kNotifyTargetOnSelect, 2, -1, u"typed", false},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(300, 60);
        InstalledFakeMenu menu(c.choice);
        SharedRef<UStringValue> text(new UStringValue(u"typed"));
        SharedRef<UStringListValue> ports(new UStringListValue(kPorts));
        ValueRecorder target;
        text->setTarget(&target, 7, false);
        auto* combo = host.add(new UComboBox(Rect(10, 10, 210, 30), 0, text.get(),
                                             c.withMenu ? ports.get() : nullptr, nullptr, -1));
        combo->setComboFlags(c.flags);

        EXPECT_EQ(combo->openPopup(), c.expected) << c.what;
        EXPECT_EQ(textOf(text.get()), c.text) << c.what;
        EXPECT_EQ(!target.senders.empty(), c.told) << c.what;
        EXPECT_EQ(FakeMenu::openings, c.withMenu ? 1 : 0) << c.what;
    }
}

TEST(ComboBox, TheArrowAndTheDownKeyOpenThePopupAndTheArrowLetsGoOnRelease)
{
    ViewTestHost host(300, 60);
    InstalledFakeMenu menu(0);
    SharedRef<UStringValue> text(new UStringValue(u"typed"));
    SharedRef<UStringListValue> ports(new UStringListValue(kPorts));
    auto* combo = host.add(new UComboBox(Rect(10, 10, 210, 30), 0, text.get(), ports.get(), nullptr, -1));
    ASSERT_NE(combo->getTextEdit(), nullptr);
    EXPECT_TRUE(combo->getTextEdit()->isTypeOf("UTextEdit", true));
    // The field ends where the arrow begins.
    EXPECT_EQ(combo->getTextEdit()->getFrame().right, 200 - UComboBox::kArrowWidth);

    CmLinkedList arrows;
    combo->collectSubViewsOfClass("UUpDownBox", arrows, false);
    ASSERT_EQ(arrows.count(), 1);
    auto* arrow = static_cast<UUpDownBox*>(arrows.at(0));
    // In window coordinates; inside the combo box this is x = 195, five pixels from its right
    // edge.
    host.click(Point(205, 20));
    EXPECT_EQ(FakeMenu::openings, 1);
    EXPECT_EQ(textOf(text.get()), u"Port A");
    // A value back at 0 means that the arrow is released and can be pressed again.
    EXPECT_EQ(arrow->getValue(), 0);

    UKeyCode down(0, UKeyCode::kDown, 0);
    EXPECT_TRUE(combo->onKeyDown(down));
    // The count runs on from the click, so 2 means that the key opened the popup once.
    EXPECT_EQ(FakeMenu::openings, 2);
}
