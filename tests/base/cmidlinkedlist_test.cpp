#include "base/cmidlinkedlist.h"

#include "base/cmlinkedlist.h"

#include "counteditem.h"
#include "intrusivelistfixture.h"
#include "listfixture.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The values from the last element back to the first through the back links,
// after checking that the links agree with the count.
std::string backwards(const CmIDLinkedList& list)
{
    const std::string problem = linkProblem(list);
    if (!problem.empty())
        return problem;
    std::string text;
    for (auto* link = static_cast<const CmIDLink*>(list.at(list.count() - 1)); link;
         link = link->getPrevious())
        text += std::to_string(static_cast<const CountedDLink*>(link)->value);
    return text;
}

using CmIDLinkedListTest = IntrusiveListTest<CmIDLinkedList>;

} // namespace

TEST_F(CmIDLinkedListTest, InsertAtKeepsBothDirectionsLinked)
{
    // insertAt means what it means for the node lists: their cases.
    for (const InsertAtCase& c : kInsertAtCases)
    {
        SCOPED_TRACE(c.index);
        list.removeAll();
        fill({1, 2, 3});
        auto* inserted = new CountedDLink(9);
        EXPECT_EQ(list.insertAt(c.index, inserted), c.result);
        if (!c.result)
        {
            EXPECT_TRUE(isUnlinked(inserted));
            inserted->release();
        }
        EXPECT_EQ(checked(), c.expected);
        EXPECT_EQ(backwards(list), c.reversed);
    }
    list.removeAll();
    EXPECT_TRUE(list.insertAt(0, new CountedDLink(5)));
    EXPECT_FALSE(list.insertAt(0, nullptr));
    EXPECT_EQ(backwards(list), "5");
}

TEST_F(CmIDLinkedListTest, InsertNextToAnElementMovesTheEnds)
{
    CountedDLink lonely(1), refused(0);
    EXPECT_FALSE(list.insertAfter(&lonely, &refused)); // an empty list holds nothing to go next to
    EXPECT_FALSE(list.insertBefore(&lonely, &refused));
    EXPECT_TRUE(isUnlinked(&refused));

    fill({2});
    auto* two = element(list.at(0));
    EXPECT_TRUE(list.insertAfter(two, new CountedDLink(3)));  // new last
    EXPECT_TRUE(list.insertBefore(two, new CountedDLink(1))); // new first
    auto* three = element(list.at(2));
    EXPECT_TRUE(list.insertBefore(three, new CountedDLink(4)));
    EXPECT_FALSE(list.insertAfter(nullptr, three));
    EXPECT_FALSE(list.insertBefore(two, nullptr));
    EXPECT_EQ(describeLinks(list), "1 2 4 3");
    EXPECT_EQ(backwards(list), "3421");
    list.append(new CountedDLink(5)); // the last end moved with insertAfter
    list.prepend(new CountedDLink(0));
    EXPECT_EQ(backwards(list), "534210");
}

TEST_F(CmIDLinkedListTest, InsertSortedPlacesEqualElements)
{
    EXPECT_FALSE(list.insertSorted(nullptr));
    struct Step
    {
        int value;
        char tag;
        const char* expected;
    };
    // Equal to the last goes after it; equal to the first (but below the
    // last) goes before it; in the middle after the equal ones.
    const Step steps[] = {
        {5, 'a', "5a"},
        {5, 'b', "5a 5b"},
        {1, 'a', "1a 5a 5b"},
        {1, 'b', "1b 1a 5a 5b"},
        {3, 'a', "1b 1a 3a 5a 5b"},
        {3, 'b', "1b 1a 3a 3b 5a 5b"},
        {9, ' ', "1b 1a 3a 3b 5a 5b 9"},
        {2, ' ', "1b 1a 2 3a 3b 5a 5b 9"},
    };
    for (const Step& step : steps)
    {
        EXPECT_TRUE(list.insertSorted(new CountedDLink(step.value, step.tag)));
        EXPECT_EQ(describeLinks(list), step.expected);
    }
    EXPECT_EQ(backwards(list), "95533211");
}

TEST_F(CmIDLinkedListTest, MovingWholeLists)
{
    CmIDLinkedList other; // not owning
    fill({1, 2});
    fill(other, {3, 4});
    EXPECT_FALSE(list.appendAll(list));
    EXPECT_FALSE(list.prependAll(list));
    EXPECT_FALSE(list.takeAll(list));
    EXPECT_FALSE(list.swap(list));

    EXPECT_TRUE(list.appendAll(other)); // into a non-empty list: keeps its own mode
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(list.getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(backwards(list), "4321");
    EXPECT_EQ(element(list.at(3))->references(), 1u); // no reference changes

    fill(other, {0});
    EXPECT_TRUE(list.prependAll(other));
    EXPECT_EQ(backwards(list), "43210");
    EXPECT_TRUE(list.appendAll(other)); // the other is empty: nothing
    EXPECT_EQ(list.count(), 5);

    EXPECT_TRUE(other.appendAll(list)); // into an empty list: takes the mode too
    EXPECT_EQ(other.getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(backwards(other), "43210");
    EXPECT_TRUE(list.isEmpty());

    list.setOwnership(CmContainer::kNotOwning);
    EXPECT_TRUE(list.swap(other));
    EXPECT_EQ(list.getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(other.getOwnership(), CmContainer::kNotOwning);
    EXPECT_EQ(list.count(), 5);
    EXPECT_TRUE(other.isEmpty());

    fill(other, {7});
    other.setOwnership(CmContainer::kOwning);
    EXPECT_TRUE(list.takeAll(other)); // the five are released first
    EXPECT_EQ(CountedDLink::alive, 1);
    EXPECT_EQ(backwards(list), "7");
    EXPECT_TRUE(other.isEmpty());
}

TEST_F(CmIDLinkedListTest, ReadsTheContainerBinaryFormRefusingOtherObjects)
{
    const int itemsBefore = CountedItem::alive;
    CmLinkedList written;
    written.setOwnership(CmContainer::kOwning);
    written.append(new CmIDLink);
    written.append(new CountedItem(1));
    written.append(new CmIDLink);
    MemoryStream stream;
    {
        TestArchive archive(&stream, true);
        ASSERT_TRUE(written.writeBinary(archive));
    }
    written.removeAll();

    stream.seek(0, 0);
    CmIDLinkedList read;
    {
        TestArchive archive(&stream, false);
        EXPECT_TRUE(read.readBinary(archive));
    }
    EXPECT_EQ(read.getOwnership(), CmContainer::kOwning);
    ASSERT_EQ(read.count(), 2);
    EXPECT_TRUE(read.at(0)->isA("CmIDLink"));
    EXPECT_EQ(static_cast<CmIDLink*>(read.at(0))->getNext(), read.at(1));
    EXPECT_EQ(read.at(0)->addRef(), 2u); // the list's reference alone
    read.at(0)->release();
    EXPECT_EQ(CountedItem::alive, itemsBefore); // refused and released
}
