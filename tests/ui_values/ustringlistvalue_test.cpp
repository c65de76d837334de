/*
 * Checks a value that keeps a list of texts and whose number is the index of the chosen one, with
 * -1 for an empty list. Some changes to the list move the number along with its entry, others
 * leave it standing on a different one. A second kind of list keeps recently used texts, newest
 * first, up to a limit.
 */
#include "ui/values/ustringlistvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::u16string> entriesOf(UStringListValue& list)
{
    std::vector<std::u16string> result;
    for (std::int32_t i = 0; i < list.countStrings(); ++i)
        result.emplace_back(list.getStringAt(i));
    return result;
}
} // namespace

TEST(UStringListValueTest, EmptyListHasNoSelection)
{
    UStringListValue list;
    EXPECT_EQ(list.getMin(), -1);
    EXPECT_EQ(list.getMax(), -1);
    EXPECT_EQ(list.getValue(), -1);
    String text(u"x");
    list.toString(text);
    EXPECT_TRUE(text.isEmpty());
}

TEST(UStringListValueTest, SortedInsertAndSelectionByText)
{
    // The null pointer marks the end of the array; no count is passed.
    const char16_t* texts[] = {u"b", u"d", nullptr};
    UStringListValue list(texts);
    list.addSorted(u"c");
    EXPECT_EQ(entriesOf(list), (std::vector<std::u16string>{u"b", u"c", u"d"}));
    list.setString(u"d");
    EXPECT_EQ(list.getValue(), 2);
    list.setString(u"D");
    EXPECT_EQ(list.getValue(), 2);
}

TEST(UStringListValueTest, PrependKeepsTheEntryInsertDoesNot)
{
    const char16_t* texts[] = {u"a", u"b", u"c", nullptr};
    UStringListValue list(texts);
    list.setValue(2);
    // c moves from 2 to 3 and the number goes with it. The insert that follows gives y, z, a, b, c
    // and leaves the number at 3, which now means b.
    list.prependString(u"z");
    EXPECT_EQ(list.getValue(), 3);
    list.insertStringAt(0, u"y");
    String text;
    list.toString(text);
    EXPECT_TRUE(text.equals16(u"b"));
    EXPECT_FALSE(list.insertStringAt(9, u"w"));
    EXPECT_EQ(list.countStrings(), 5);
}

TEST(UStringListValueTest, RemovingTheSelectedLastEntry)
{
    const char16_t* texts[] = {u"a", u"b", u"c", nullptr};
    UStringListValue list(texts);
    list.setValue(2);
    EXPECT_TRUE(list.removeAt(2));
    // Only indexes 0 and 1 are left, so the number falls back to the new last entry.
    EXPECT_EQ(list.getValue(), 1);
    EXPECT_FALSE(list.removeAt(2));
    EXPECT_FALSE(list.setStringAt(-1, u"q"));
}

TEST(UStringListValueTest, RecentListIsMostRecentFirstAndBounded)
{
    URecentStringListValue list(3);
    IStringList& strings = list;
    for (const char16_t* text : {u"a", u"b", u"c", u"d"})
        strings.addString(text);
    EXPECT_EQ(entriesOf(list), (std::vector<std::u16string>{u"d", u"c", u"b"}));
    // A text already present moves to the front instead of appearing twice, so nothing is pushed
    // out.
    strings.addString(u"b");
    EXPECT_EQ(entriesOf(list), (std::vector<std::u16string>{u"b", u"d", u"c"}));
    list.setMaxRecent(1);
    EXPECT_EQ(entriesOf(list), (std::vector<std::u16string>{u"b"}));
}
