/*
 * Checks a value that selects an item of a menu, either by the item's tag or by its position among
 * the leaf items, sub-menus included. Most tests build the same small menu, hand it to the value,
 * drop their own reference and from then on reach the menu through the value. In the popup test a
 * callback plays the user, so that the popup's answer can be followed back into the value.
 */
#include "ui/shell/umenuvalue.h"

#include "base/classfactory.h"
#include "recordingplatformmenu.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/controls/uoptionmenu.h"

#include <gtest/gtest.h>

namespace
{
// Items tagged 5, 7 (then a separator) and 9 in a sub-menu.
UMenu* makeTaggedMenu()
{
    // Counted as leaves the items are Five 0, Seven 1, the separator 2 and Nine 3; the caller owns
    // the returned reference.
    auto* menu = new UMenu(u"Ports", 0, nullptr);
    menu->addItem(u"Five", 5, nullptr);
    menu->addItem(u"Seven", 7, nullptr);
    menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
    auto* more = new UMenu(u"More", 0, nullptr);
    more->addItem(u"Nine", 9, nullptr);
    menu->appendItem(more);
    return menu;
}

std::u16string textOf(UValue& value)
{
    String out;
    value.toString(out);
    return out.text16();
}

TEST(UMenuValue, InTagModeTheRangeIsTheTagsAndStepsSkipSeparators)
{
    UMenu* menu = makeTaggedMenu();
    auto* value = new UMenuValue(menu, true);
    menu->release();
    // The separator carries tag 0, so counting it would pull the minimum down to 0.
    EXPECT_EQ(value->getMin(), 5); // the separator is no choice
    EXPECT_EQ(value->getMax(), 9);
    value->setValue(6); // no item, not constrained
    EXPECT_EQ(value->getValue(), 6);
    // A tag without an item reads the same as a separator does in index mode.
    EXPECT_EQ(textOf(*value), u" - ");
    value->increment(); // from no item: nothing
    EXPECT_EQ(value->getValue(), 6);

    value->setValue(5);
    value->increment();
    EXPECT_EQ(value->getValue(), 7);
    EXPECT_EQ(textOf(*value), u"Seven");
    value->increment(); // over the separator into the sub-menu
    EXPECT_EQ(value->getValue(), 9);
    value->increment(); // at the end: nothing
    EXPECT_EQ(value->getValue(), 9);
    value->decrement();
    EXPECT_EQ(value->getValue(), 7);
    EXPECT_TRUE(value->getMenu()->hasFlag(UMenuItem::kMnemonicFixed));
    value->release();
}

TEST(UMenuValue, InIndexModeTheRangeCountsLeafItems)
{
    UMenu* menu = makeTaggedMenu();
    UMenuValue value(menu, false);
    menu->release();
    EXPECT_EQ(value.getMin(), 0);
    EXPECT_EQ(value.getMax(), 3);
    // Index mode clamps, so 10 becomes the last leaf, 3; tag mode left the unmatched 6 alone.
    value.setValue(10);
    EXPECT_EQ(value.getValue(), 3);
    EXPECT_EQ(textOf(value), u"Nine");
    value.setValue(2);
    EXPECT_EQ(textOf(value), u" - "); // the separator

    value.setString(u"Seven");
    EXPECT_EQ(value.getValue(), 1);
    value.setString(u"Eleven"); // no such title: nothing changes
    EXPECT_EQ(value.getValue(), 1);

    value.getMenu()->addItem(u"Ten", 10, nullptr);
    // The menu was changed from outside, so the range has to be counted again: five leaves give a
    // maximum of 4.
    value.updateRange();
    EXPECT_EQ(value.getMax(), 4);
}

TEST(UMenuValue, WithoutItemsTheRangeIsEmpty)
{
    UMenuValue tagged(nullptr, true);
    EXPECT_GT(tagged.getMin(), tagged.getMax());
    UMenuValue indexed;
    // The maximum is the leaf count less one, hence -1 without a menu.
    EXPECT_EQ(indexed.getMax(), -1);
    indexed.setString(u"Anything");
    EXPECT_EQ(indexed.getValue(), 0);
    EXPECT_FALSE(indexed.runPopup(Point(0, 0), nullptr));
}

TEST(UMenuValue, CopiesShareTheMenu)
{
    UMenu* menu = makeTaggedMenu();
    UMenuValue value(menu, true);
    auto* copy = static_cast<UMenuValue*>(value.clone());
    EXPECT_EQ(copy->getMenu(), menu);
    EXPECT_TRUE(copy->isTagMode());
    copy->release();
    // Only the top level counts here: Five, Seven, the separator and More, but not Nine.
    EXPECT_EQ(value.getMenu()->countItems(), 4);
    menu->release();
}

TEST(UMenuValue, IsMadeByItsClassId)
{
    FUnknown* made = ClassFactory::instance()->createByClassID(UMenuValue::kClassID);
    ASSERT_NE(made, nullptr);
    void* selector = nullptr;
    // Each successful query returns a counted reference, released separately from the one that
    // creation gave.
    ASSERT_EQ(made->queryInterface(IMenuPopupSelector::iid, &selector), 0);
    static_cast<IMenuPopupSelector*>(selector)->release();
    void* options = nullptr;
    ASSERT_EQ(made->queryInterface(IOptionMenu::iid, &options), 0);
    static_cast<IOptionMenu*>(options)->release();
    made->release();
}

// The popup the option menu asks for shows the value's menu, with the
// enabled states asked first (the option menu calls prepareMenu before),
// and the choice becomes an edit.
TEST(UMenuValue, ThePopupSetsTheChoiceAsAnEdit)
{
    PlatformMenuScope platformMenus;
    UMenu* menu = makeTaggedMenu();
    UMenuValue value(menu, true);
    menu->release();
    value.setOptions(UMenuValue::kTagMode | UMenuValue::kUpdateEnabled);
    bool enabledAsked = false;
    // The callback is static and captures locals by reference, so it must be cleared before this
    // test returns.
    RecordingPlatformMenu::choice = [&](UMenu* popped)
    {
        // No receiver: the update disabled the items.
        enabledAsked = !popped->findItemByTag(9)->isEnabled();
        return popped->findItemByTag(9);
    };
    value.prepareMenu();
    EXPECT_TRUE(value.runPopup(Point(3, 4), nullptr));
    value.releaseMenu();
    EXPECT_TRUE(enabledAsked);
    EXPECT_EQ(value.getValue(), 9);
    EXPECT_EQ(value.getMenu()->getPlatformMenu(), nullptr);

    RecordingPlatformMenu::choice = nullptr;
    // Without a choice the popup still reports that it ran, but the value keeps its 9.
    EXPECT_TRUE(value.runPopup(Point(3, 4), nullptr));
    EXPECT_EQ(value.getValue(), 9);
}
} // namespace
