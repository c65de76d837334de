#include "base/cmilinkedlist.h"

#include "base/autodelete.h"
#include "base/sharedref.h"

#include "countedlink.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace
{

CountedILink* value(CmObject* element)
{
    return static_cast<CountedILink*>(element);
}

// An owning list of elements with these values and tags.
class CmILinkedListTest : public ::testing::Test
{
protected:
    CmILinkedListTest() { list.setOwnership(CmContainer::kOwning); }
    ~CmILinkedListTest() override
    {
        list.removeAll();
        EXPECT_EQ(CountedILink::alive, 0);
    }

    void fill(CmILinkedList& target, std::initializer_list<int> values)
    {
        for (int value : values)
            target.append(new CountedILink(value));
    }
    void fill(std::initializer_list<int> values) { fill(list, values); }

    // The elements in order, after checking that appending still finds the
    // last end.
    std::string describeCheckingLastEnd()
    {
        const std::string text = describeLinks(list);
        const std::int16_t mode = list.getOwnership();
        list.setOwnership(CmContainer::kNotOwning);
        CountedILink probe(0);
        list.append(&probe);
        const bool reached = list.at(list.count() - 1) == &probe;
        list.unlink(&probe);
        list.setOwnership(mode);
        return reached ? text : text + " (last end lost)";
    }

    CmILinkedList list;
};

} // namespace

TEST_F(CmILinkedListTest, InsertAtAcceptsOnlyHeldPositions)
{
    struct Case
    {
        std::int32_t index;
        bool result;
        const char* expected;
    };
    const Case cases[] = {
        {0, true, "9 1 2 3"},
        {2, true, "1 2 9 3"},
        {3, false, "1 2 3"},
        {-1, false, "1 2 3"},
    };
    for (const Case& c : cases)
    {
        list.removeAll();
        fill({1, 2, 3});
        auto* element = new CountedILink(9);
        EXPECT_EQ(list.insertAt(c.index, element), c.result) << c.index;
        if (!c.result)
            element->release();
        EXPECT_EQ(describeLinks(list), c.expected) << c.index;
    }
    list.removeAll();
    auto* element = new CountedILink(9);
    EXPECT_FALSE(list.insertAt(0, element)); // count is 0: append goes through append
    EXPECT_TRUE(list.append(element));
    EXPECT_FALSE(list.append(nullptr));
    EXPECT_TRUE(list.prepend(new CountedILink(8)));
    EXPECT_EQ(describeLinks(list), "8 9");
}

TEST_F(CmILinkedListTest, InsertNextToEqualOrCurrentElements)
{
    fill({1, 2, 3});
    CountedILink two(2), three(3), nine(9);
    EXPECT_TRUE(list.insertBeforeEqual(&two, new CountedILink(4)));
    EXPECT_TRUE(list.insertAfterEqual(&three, new CountedILink(5))); // after the last: new last end
    EXPECT_EQ(describeLinks(list), "1 4 2 3 5");
    CountedILink refused(6);
    EXPECT_FALSE(list.insertAfterEqual(&nine, &refused));
    EXPECT_FALSE(list.insertBeforeEqual(&nine, &refused));
    EXPECT_FALSE(list.insertBeforeEqual(nullptr, &refused));

    AutoDelete<CmIterator> it(list.newIterator());
    EXPECT_TRUE(list.insertBeforeCurrent(*it, new CountedILink(7))); // before the first
    it->next();
    EXPECT_TRUE(list.insertAfterCurrent(*it, new CountedILink(8)));
    EXPECT_EQ(describeLinks(list), "7 1 4 8 2 3 5");

    // An iterator on an element of another list, and a done one, name no
    // position here.
    CmILinkedList other;
    other.append(&nine);
    AutoDelete<CmIterator> foreign(other.newIterator());
    EXPECT_FALSE(list.insertAfterCurrent(*foreign, &refused));
    EXPECT_FALSE(list.insertBeforeCurrent(*foreign, &refused));
    it->last();
    it->next();
    EXPECT_FALSE(list.insertAfterCurrent(*it, &refused));
    other.removeAll();
    EXPECT_EQ(refused.getNext(), nullptr);
    EXPECT_EQ(describeCheckingLastEnd(), "7 1 4 8 2 3 5");
}

TEST_F(CmILinkedListTest, UnlinkWalksToFindTheElement)
{
    fill({1, 2, 3, 4});
    CountedILink stranger(2);
    EXPECT_FALSE(list.unlink(&stranger));
    EXPECT_FALSE(list.unlink(nullptr));
    EXPECT_FALSE(list.remove(list.at(1))); // held, yet remove answers false
    EXPECT_FALSE(list.containsEqual(&stranger));
    EXPECT_EQ(list.findEqual(&stranger), nullptr);
    EXPECT_EQ(list.countEqual(&stranger), 0);
    EXPECT_EQ(list.countEqualElement(&stranger), 1);
    EXPECT_EQ(list.indexOfEqualElement(&stranger), 1);
    EXPECT_FALSE(list.removeChecked(&stranger)); // equal, but not held itself

    EXPECT_TRUE(list.removeChecked(list.at(1)));
    EXPECT_TRUE(list.unlink(value(list.at(2)))); // the last: the last end moves back
    EXPECT_EQ(describeCheckingLastEnd(), "1 3");
    EXPECT_TRUE(list.unlink(value(list.at(0))));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_FALSE(list.removeAt(0));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(describeCheckingLastEnd(), "");
}

TEST_F(CmILinkedListTest, TakingTheEndsHandsTheReferenceOver)
{
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_EQ(list.removeLast(), nullptr);
    fill({1, 2, 3});
    SharedRef<CountedILink> last(static_cast<CountedILink*>(list.removeLast()));
    SharedRef<CountedILink> first(static_cast<CountedILink*>(list.removeFirst()));
    EXPECT_EQ(last->value, 3);
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(first->references(), 1u);
    EXPECT_EQ(first->getNext(), nullptr);
    EXPECT_EQ(describeCheckingLastEnd(), "2");
    SharedRef<CmILink> only(list.removeLast());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(describeCheckingLastEnd(), "");
}

TEST_F(CmILinkedListTest, ReplaceAtReleasesTheOldAndRetainsTheNew)
{
    list.setOwnership(CmContainer::kSharing);
    CountedILink one(1), two(2), three(3), four(4), five(5);
    for (CountedILink* element : {&one, &two, &three})
        list.append(element);
    EXPECT_TRUE(list.replaceAt(2, &four)); // the last
    EXPECT_TRUE(list.replaceAt(0, &five)); // the first
    EXPECT_EQ(describeLinks(list), "5 2 4");
    EXPECT_EQ(three.getNext(), nullptr);
    EXPECT_EQ(one.getNext(), nullptr);
    EXPECT_EQ(one.references(), 1u);
    EXPECT_EQ(four.references(), 2u);
    EXPECT_TRUE(list.replaceAt(1, &two)); // by itself
    EXPECT_EQ(two.references(), 2u);
    EXPECT_FALSE(list.replaceAt(3, &one));
    EXPECT_FALSE(list.replaceAt(0, nullptr));
    EXPECT_EQ(describeCheckingLastEnd(), "5 2 4");
    list.removeAll();
}

TEST_F(CmILinkedListTest, IteratorsWalkBackFromTheFirst)
{
    fill({1, 2, 3});
    AutoDelete<CmIterator> it(list.newIterator());
    it->last();
    EXPECT_EQ(value(it->previous())->value, 3);
    EXPECT_EQ(value(it->previous())->value, 2);
    EXPECT_EQ(list.indexOfCurrent(*it), 0);
    EXPECT_EQ(value(it->previous())->value, 1);
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(list.indexOfCurrent(*it), -1);

    // Removing through the iterator moves it on to the element that followed.
    it->first();
    it->next();
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_EQ(value(it->current())->value, 3);
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_TRUE(it->isDone());
    EXPECT_FALSE(list.removeCurrent(*it));
    EXPECT_EQ(describeCheckingLastEnd(), "1");
}

TEST_F(CmILinkedListTest, CopiesCloneOrRefuseToShareElements)
{
    fill({1, 2});
    CmILinkedList copy(list);
    EXPECT_EQ(describeLinks(copy), "1 2");
    EXPECT_NE(copy.at(0), list.at(0));

    CmILinkedList plain;
    fill(plain, {5, 6});
    copy = plain; // the elements would have to leave plain: nothing is copied
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(describeLinks(plain), "5 6");
    for (CmObject* element = plain.removeFirst(); element; element = plain.removeFirst())
        element->release();

    SharedRef<CmObject> copyOfList(list.clone());
    EXPECT_EQ(describeLinks(*static_cast<CmILinkedList*>(copyOfList.get())), "1 2");
}
