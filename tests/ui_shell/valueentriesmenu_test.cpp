// The menu of a value's entries that the shell pops up for controls (a
// "menu" switch whose value has no menu of its own).

#include "base/sharedref.h"
#include "recordingplatformmenu.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uswitch.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenuvalue.h"
#include "ui/shell/valueentriesmenu.h"
#include "ui/values/uintvalue.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalueproxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the popped menu showed: its titles and the checked item's index.
struct Shown
{
    std::vector<std::u16string> titles;
    std::int32_t checked = -1;
    bool popped = false;
};

// Chooses the item at the index (-1: none) and notes what was shown.
void chooseIndex(Shown& shown, std::int32_t index)
{
    RecordingPlatformMenu::choice = [&shown, index](UMenu* popped) -> UMenuItem*
    {
        shown.popped = true;
        for (std::int32_t i = 0; i < popped->countItems(); ++i)
        {
            shown.titles.push_back(text(popped->getItemAt(i)->getTitle()));
            if (popped->getItemAt(i)->isChecked())
                shown.checked = i;
        }
        return index >= 0 ? popped->getItemAt(index) : nullptr;
    };
}

struct EditRecorder : CmObject
{
    void updateFrom(CmObject*, std::int32_t) override { ++edits; }
    int edits = 0;
};
} // namespace

// Entries are the strings of a string list or every value of the range,
// the current one checked (none in a command menu); a choice is an edit of
// the value, and no choice or too many entries change nothing.
TEST(ValueEntriesMenu, OffersTheEntriesAndSetsTheChoiceAsAnEdit)
{
    PlatformMenuScope platformMenus;
    static const char16_t* const speeds[] = {u"Slow", u"Medium", u"Fast", nullptr};
    SharedRef<UStringListValue> list(new UStringListValue(speeds));
    list->setValue(1);
    EditRecorder target;
    list->setTarget(&target, 0, false);

    Shown shown;
    chooseIndex(shown, 2);
    EXPECT_EQ(UOptionMenu::popupMenu(Point(5, 6), list, false, false), 2) << "the shell installed its menu";
    EXPECT_EQ(shown.titles, (std::vector<std::u16string>{u"Slow", u"Medium", u"Fast"}));
    EXPECT_EQ(shown.checked, 1);
    EXPECT_EQ(list->getValue(), 2);
    EXPECT_EQ(target.edits, 1);

    Shown command;
    chooseIndex(command, -1);
    EXPECT_EQ(UOptionMenu::popupMenu(Point(5, 6), list, false, true), -1);
    EXPECT_TRUE(command.popped);
    EXPECT_EQ(command.checked, -1) << "a command menu has no current entry";
    EXPECT_EQ(list->getValue(), 2);
    EXPECT_EQ(target.edits, 1);
    list->setTarget(nullptr, 0, false);

    SharedRef<UIntValue> range(new UIntValue(-1, 1));
    Shown numbers;
    chooseIndex(numbers, 0);
    EXPECT_EQ(UOptionMenu::popupMenu(Point(0, 0), range, false, false), 0);
    EXPECT_EQ(numbers.titles.size(), 3u);
    EXPECT_EQ(range->getValue(), -1);

    SharedRef<UIntValue> wide(new UIntValue(0, kMaxValueMenuEntries));
    Shown none;
    chooseIndex(none, 0);
    EXPECT_EQ(UOptionMenu::popupMenu(Point(0, 0), wide, false, false), -1);
    EXPECT_FALSE(none.popped) << "a menu that long is not shown";
    EXPECT_EQ(UOptionMenu::popupMenu(Point(0, 0), nullptr, false, false), -1);
}

// A "menu" switch on a value without a menu of its own pops up its
// entries below itself and takes the choice.
TEST(ValueEntriesMenu, AMenuSwitchOffersItsValuesEntries)
{
    PlatformMenuScope platformMenus;
    ViewTestHost host(40, 40);
    static const char16_t* const ports[] = {u"In", u"Out", nullptr};
    SharedRef<UStringListValue> value(new UStringListValue(ports));
    host.add(new USwitch(Rect(10, 10, 30, 20), value, nullptr, USwitchBase::kMenu));
    Shown shown;
    chooseIndex(shown, 1);
    host.click(Point(15, 15));
    EXPECT_EQ(shown.titles, (std::vector<std::u16string>{u"In", u"Out"}));
    EXPECT_EQ(value->getValue(), 1);
}

// The current entry is also the default item; choosing it again is no
// edit, while a command menu (no checks) sets every choice.
TEST(ValueEntriesMenu, TheCurrentEntryIsTheDefaultItem)
{
    PlatformMenuScope platformMenus;
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    value->setValue(2);
    EditRecorder target;
    value->setTarget(&target, 0, false);
    std::vector<std::int32_t> defaults;
    std::int32_t checked = -1;
    RecordingPlatformMenu::choice = [&](UMenu* popped) -> UMenuItem*
    {
        for (UMenuItem* item : RecordingPlatformMenu::of(popped)->defaults)
            defaults.push_back(popped->indexOf(item));
        for (std::int32_t i = 0; i < popped->countItems(); ++i)
            if (popped->getItemAt(i)->isChecked())
                checked = i;
        return popped->getItemAt(2);
    };
    EXPECT_EQ(UOptionMenu::popupMenu(Point(0, 0), value, false, false), 2);
    EXPECT_EQ(defaults, std::vector<std::int32_t>{2});
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(target.edits, 0);

    checked = -1;
    EXPECT_EQ(UOptionMenu::popupMenu(Point(0, 0), value, false, true), 2);
    EXPECT_EQ(checked, -1);
    EXPECT_EQ(target.edits, 1) << "a command fires on the current entry too";
    value->setTarget(nullptr, 0, false);
}

// The built menu: an item per number tagged with it and fired to the
// target, the current one checked unless asked not to.
TEST(ValueEntriesMenu, BuildsAMenuOfTheValuesNumbers)
{
    SharedRef<UIntValue> value(new UIntValue(3, 5));
    value->setValue(4);
    EditRecorder receiver;
    UMenu* menu = UOptionMenu::buildMenu(value, &receiver, false, false);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->countItems(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        auto* item = static_cast<UCommandMenuItem*>(menu->getItemAt(i));
        EXPECT_EQ(item->getTag(), 3 + i);
        EXPECT_EQ(item->getCommand(), &receiver);
        EXPECT_EQ(item->isChecked(), i == 1) << i;
    }
    EXPECT_EQ(value->getValue(), 4);
    menu->release();
    menu = UOptionMenu::buildMenu(value, nullptr, false, true);
    EXPECT_FALSE(menu->getItemAt(1)->isChecked());
    menu->release();
}

// A menu value's own menu, behind a proxy too: the current item checked
// and, in tag mode, the default item, for the showing only; the chosen
// item's tag becomes the value.
TEST(ValueEntriesMenu, AMenuValuesMenuMarksTheCurrentItemWhileShown)
{
    PlatformMenuScope platformMenus;
    auto* menu = new UMenu(u"Speeds", 0, nullptr);
    menu->addItem(u"Slow", 10, nullptr);
    menu->addItem(u"Fast", 20, nullptr);
    SharedRef<UMenuValue> value(new UMenuValue(menu, true));
    value->setValue(20);
    SharedRef<UValueProxy> proxy(new UValueProxy(value));
    std::vector<UMenuItem*> defaults;
    UMenuItem* checked = nullptr;
    RecordingPlatformMenu::choice = [&](UMenu* popped) -> UMenuItem*
    {
        defaults = RecordingPlatformMenu::of(popped)->defaults;
        for (UMenuItem* item : popped->getItems())
            if (item->isChecked())
                checked = item;
        return popped->getItemAt(0);
    };
    EXPECT_EQ(UOptionMenu::popupMenu(Point(0, 0), proxy, false, false), 0);
    EXPECT_EQ(checked, menu->getItemAt(1));
    EXPECT_EQ(defaults, std::vector<UMenuItem*>{menu->getItemAt(1)});
    EXPECT_FALSE(menu->getItemAt(1)->isChecked()) << "the mark is for the showing only";
    EXPECT_EQ(value->getValue(), 10);
    menu->release();
}

// An option menu made on a menu holds a menu value on it; setMenu puts a
// new one in its place that reports to the old value's target.
TEST(ValueEntriesMenu, AnOptionMenuOnAMenu)
{
    auto* menu = new UMenu(u"Speeds", 0, nullptr);
    menu->addItem(u"Slow", 10, nullptr);
    menu->addItem(u"Fast", 20, nullptr);
    SharedRef<UOptionMenu> control(new UOptionMenu(Rect(0, 0, 80, 20), 0, menu, nullptr, -1, true));
    EXPECT_EQ(control->getMenu(), menu);
    auto* byTag = dynamic_cast<UMenuValue*>(control->getValueObject());
    ASSERT_NE(byTag, nullptr);
    EXPECT_TRUE(byTag->isTagMode());

    SharedRef<UIntValue> plain(new UIntValue(0, 3));
    EditRecorder target;
    plain->setTarget(&target, 42, false);
    SharedRef<UOptionMenu> later(new UOptionMenu(Rect(0, 0, 80, 20), 0, plain));
    EXPECT_EQ(later->getMenu(), nullptr);
    later->setMenu(menu);
    EXPECT_EQ(later->getMenu(), menu);
    EXPECT_EQ(later->getValueObject()->getTag(), 42);
    EXPECT_EQ(later->getValueObject()->getTarget(), &target);
    EXPECT_FALSE(dynamic_cast<UMenuValue*>(later->getValueObject())->isTagMode());
    later->getValueObject()->setTarget(nullptr, 0, false);

    // A command menu shows the menu's title, else its own.
    SharedRef<UOptionMenu> commands(
        new UOptionMenu(Rect(0, 0, 80, 20), UOptionMenu::kCommandMenu, menu, u"Own", -1, true));
    String shown;
    commands->getText(shown);
    EXPECT_EQ(text(shown), u"Speeds");
    SharedRef<UOptionMenu> untitled(new UOptionMenu(Rect(0, 0, 80, 20), UOptionMenu::kCommandMenu, plain, u"Own"));
    untitled->getText(shown);
    EXPECT_EQ(text(shown), u"Own");
    menu->release();
}

// An option menu finds the menu value behind its value, also through
// proxies in front of it; a value that is no menu value has none.
TEST(ValueEntriesMenu, AnOptionMenuFindsTheMenuValueBehindItsValue)
{
    auto* menu = new UMenu(u"Speeds", 0, nullptr);
    menu->addItem(u"Slow", 10, nullptr);
    SharedRef<UMenuValue> menuValue(new UMenuValue(menu, false));
    SharedRef<UValueProxy> proxy(new UValueProxy(menuValue));
    SharedRef<UValueProxy> proxyOfProxy(new UValueProxy(proxy));
    SharedRef<UIntValue> plain(new UIntValue(0, 3));
    SharedRef<UValueProxy> plainProxy(new UValueProxy(plain));
    struct Case
    {
        const char* label;
        UValue* value;
        UMenuValue* behind;
    };
    const Case cases[] = {{"a menu value", menuValue, menuValue},
                          {"through a proxy", proxy, menuValue},
                          {"through two proxies", proxyOfProxy, menuValue},
                          {"a plain value", plain, nullptr},
                          {"a proxy of a plain value", plainProxy, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SharedRef<UOptionMenu> control(new UOptionMenu(Rect(0, 0, 80, 20), 0, c.value));
        EXPECT_EQ(control->getMenuValue(), c.behind);
        EXPECT_EQ(control->getMenu(), c.behind ? menu : nullptr);
    }
    menu->release();
}

namespace
{
// Answers "MenuCanSelect" for its items: only the tag it allows.
struct Enabler : CmObject
{
    explicit Enabler(std::int32_t allowed) : allowed(allowed) {}
    std::int32_t receiveMessage(FMessage* message) override
    {
        return message->isNamed("MenuCanSelect") && message->getInt("Tag") == allowed
                   ? UCommandMenuItem::kCanSelect
                   : 0;
    }
    std::int32_t allowed;
};
} // namespace

// "menubreak": the menu a click on the control pops up for a plain value,
// and the menu the control is made on, break into columns; without it they
// do not.
TEST(ValueEntriesMenu, MenuBreakBreaksTheOptionMenusMenuIntoColumns)
{
    PlatformMenuScope platformMenus;
    ViewTestHost host(300, 100);
    SharedRef<UIntValue> value(new UIntValue(0, 40));
    host.add(new UOptionMenu(Rect(10, 10, 110, 30), UOptionMenu::kMenuBreak, value));
    host.add(new UOptionMenu(Rect(150, 10, 250, 30), 0, value));
    bool breaks = false;
    std::int32_t count = 0;
    RecordingPlatformMenu::choice = [&](UMenu* popped) -> UMenuItem*
    {
        breaks = popped->hasFlag(UMenuItem::kBreaksIntoColumns);
        count = popped->countItems();
        return popped->getItemAt(7);
    };
    EXPECT_TRUE(host.click({40, 20}));
    EXPECT_TRUE(breaks);
    EXPECT_EQ(count, 41);
    EXPECT_EQ(value->getValue(), 7);
    EXPECT_TRUE(host.click({180, 20}));
    EXPECT_FALSE(breaks);

    auto* menu = new UMenu(u"Speeds", 0, nullptr);
    menu->addItem(u"Slow", 10, nullptr);
    SharedRef<UOptionMenu> plain(new UOptionMenu(Rect(0, 0, 80, 20), 0, menu, nullptr, -1, true));
    EXPECT_FALSE(menu->hasFlag(UMenuItem::kBreaksIntoColumns));
    SharedRef<UOptionMenu> broken(
        new UOptionMenu(Rect(0, 0, 80, 20), UOptionMenu::kMenuBreak, menu, nullptr, -1, true));
    EXPECT_TRUE(menu->hasFlag(UMenuItem::kBreaksIntoColumns));
    menu->release();
}

// With kUpdateMenu the menu asks its items whether they are enabled before
// it opens; without, they keep their state. A menu value's menu opens with
// "popupselect" too, also behind a proxy.
TEST(ValueEntriesMenu, UpdateMenuAsksTheItemsBeforeTheMenuOpens)
{
    PlatformMenuScope platformMenus;
    ViewTestHost host(300, 160);
    Enabler enabler(20);
    auto* menu = new UMenu(u"Speeds", 0, nullptr);
    menu->addItem(u"Slow", 10, &enabler);
    menu->addItem(u"Fast", 20, &enabler);
    SharedRef<UMenuValue> value(new UMenuValue(menu, true));
    value->setValue(20);
    SharedRef<UValueProxy> proxy(new UValueProxy(value));
    auto* updating = host.add(new UOptionMenu(Rect(10, 10, 110, 30),
                                              UOptionMenu::kUpdateMenu | UOptionMenu::kPopupSelect, proxy));
    auto* keeping = host.add(new UOptionMenu(Rect(10, 50, 110, 70), UOptionMenu::kPopupSelect, proxy));
    std::vector<bool> enabled;
    RecordingPlatformMenu::choice = [&](UMenu* shown) -> UMenuItem*
    {
        enabled.clear();
        for (UMenuItem* item : shown->getItems())
            enabled.push_back(item->isEnabled());
        return nullptr;
    };
    EXPECT_TRUE(host.click({40, 60}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true}));
    EXPECT_EQ(keeping->getPopup(), nullptr) << "no list";
    EXPECT_TRUE(host.click({40, 20}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(updating->getPopup(), nullptr);
    menu->release();
}
