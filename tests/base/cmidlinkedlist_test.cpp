#include "base/cmidlinkedlist.h"

#include "base/autodelete.h"
#include "base/cmlinkedlist.h"
#include "base/sharedref.h"

#include "counteditem.h"
#include "countedlink.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace
{

CountedDLink* value(CmObject* element)
{
    return static_cast<CountedDLink*>(element);
}

// The values from the last element back to the first through the back links,
// after checking that the links agree with the ends and the count.
std::string backwards(const CmIDLinkedList& list)
{
    const CmIDLink* first = static_cast<const CmIDLink*>(list.at(0));
    const CmIDLink* last = static_cast<const CmIDLink*>(list.at(list.count() - 1));
    if (first && first->getPrevious())
        return "first has a previous link";
    if (last && last->getNext())
        return "last has a next link";
    std::int32_t steps = 0;
    for (const CmIDLink* link = first; link; link = link->getNext(), ++steps)
        if (link->getNext() && link->getNext()->getPrevious() != link)
            return "back link broken";
    if (steps != list.count())
        return "count differs";
    std::string text;
    for (const CmIDLink* link = last; link; link = link->getPrevious())
        text += std::to_string(static_cast<const CountedDLink*>(link)->value);
    return text;
}

bool isUnlinked(const CmIDLink* link)
{
    return !link->getNext() && !link->getPrevious();
}

// An owning list of elements with these values and tags.
class CmIDLinkedListTest : public ::testing::Test
{
protected:
    CmIDLinkedListTest() { list.setOwnership(CmContainer::kOwning); }
    ~CmIDLinkedListTest() override
    {
        list.removeAll();
        EXPECT_EQ(CountedDLink::alive, 0);
    }

    void fill(CmIDLinkedList& target, std::initializer_list<std::pair<int, char>> items)
    {
        for (auto [value, tag] : items)
            target.append(new CountedDLink(value, tag));
    }
    void fill(std::initializer_list<std::pair<int, char>> items) { fill(list, items); }

    CmIDLinkedList list;
};

} // namespace

TEST_F(CmIDLinkedListTest, InsertAtKeepsBothDirectionsLinked)
{
    struct Case
    {
        std::int32_t index;
        bool result;
        const char* expected;
        const char* reversed;
    };
    const Case cases[] = {
        {0, true, "9 1 2 3", "3219"}, {1, true, "1 9 2 3", "3291"}, {3, true, "1 2 3 9", "9321"},
        {-1, false, "1 2 3", "321"},  {4, false, "1 2 3", "321"},
    };
    for (const Case& c : cases)
    {
        list.removeAll();
        fill({{1, ' '}, {2, ' '}, {3, ' '}});
        auto* element = new CountedDLink(9);
        EXPECT_EQ(list.insertAt(c.index, element), c.result) << c.index;
        if (!c.result)
        {
            EXPECT_TRUE(isUnlinked(element));
            element->release();
        }
        EXPECT_EQ(describeLinks(list), c.expected) << c.index;
        EXPECT_EQ(backwards(list), c.reversed) << c.index;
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

    fill({{2, ' '}});
    auto* two = value(list.at(0));
    EXPECT_TRUE(list.insertAfter(two, new CountedDLink(3)));  // new last
    EXPECT_TRUE(list.insertBefore(two, new CountedDLink(1))); // new first
    auto* three = value(list.at(2));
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

TEST_F(CmIDLinkedListTest, UnlinkTakesOutOnlyLinkedElements)
{
    fill({{1, ' '}, {2, ' '}, {3, ' '}, {4, ' '}});
    CountedDLink stranger(2);
    EXPECT_FALSE(list.unlink(&stranger)); // never added: its links say so
    EXPECT_FALSE(list.unlink(nullptr));
    EXPECT_EQ(backwards(list), "4321");

    auto* two = value(list.at(1));
    two->addRef(); // kept to look at after the owning list releases it
    EXPECT_TRUE(list.unlink(two));
    EXPECT_TRUE(isUnlinked(two));
    EXPECT_EQ(two->references(), 1u);
    EXPECT_FALSE(list.unlink(two)); // a second time
    two->release();

    EXPECT_TRUE(list.unlink(value(list.at(0)))); // first
    EXPECT_TRUE(list.unlink(value(list.at(1)))); // last
    EXPECT_EQ(backwards(list), "3");
    EXPECT_TRUE(list.unlink(value(list.at(0)))); // only
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(CountedDLink::alive, 1);    // the stranger
    EXPECT_FALSE(list.unlink(&stranger)); // empty list
}

TEST_F(CmIDLinkedListTest, RemoveByEqualityIsNotOfferedButRemoveCheckedIs)
{
    fill({{1, ' '}, {2, 'a'}, {2, 'b'}});
    CmIDLink* held = value(list.at(1));
    CountedDLink equal(2);
    EXPECT_EQ(list.findEqual(held), nullptr);
    EXPECT_FALSE(list.containsEqual(held));
    EXPECT_EQ(list.countEqual(held), 0);
    EXPECT_FALSE(list.remove(held)); // held, yet remove answers false
    EXPECT_EQ(list.count(), 3);

    EXPECT_EQ(list.findEqualElement(&equal), held);
    EXPECT_TRUE(list.containsEqualElement(&equal));
    EXPECT_EQ(list.countEqualElement(&equal), 2);
    EXPECT_EQ(list.indexOfEqualElement(&equal), 1);
    EXPECT_EQ(list.indexOfEqual(&equal), 1); // the container's generic walk
    EXPECT_TRUE(list.contains(held));

    EXPECT_FALSE(list.removeChecked(&equal)); // an equal one is held, but not this very object
    EXPECT_TRUE(list.removeChecked(held));
    EXPECT_EQ(describeLinks(list), "1 2b");
    CountedDLink absent(7);
    EXPECT_FALSE(list.removeChecked(&absent));
    EXPECT_EQ(list.indexOfEqualElement(&absent), -1);
    EXPECT_EQ(list.findEqualElement(nullptr), nullptr);
}

TEST_F(CmIDLinkedListTest, TakingTheEndsHandsTheReferenceOver)
{
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_EQ(list.removeLast(), nullptr);
    fill({{1, ' '}, {2, ' '}, {3, ' '}});
    SharedRef<CountedDLink> last(static_cast<CountedDLink*>(list.removeLast()));
    SharedRef<CountedDLink> first(static_cast<CountedDLink*>(list.removeFirst()));
    EXPECT_EQ(last->value, 3);
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(last->references(), 1u);
    EXPECT_TRUE(isUnlinked(last));
    EXPECT_TRUE(isUnlinked(first));
    EXPECT_EQ(backwards(list), "2");
    list.removeFirst()->release();
    EXPECT_TRUE(list.isEmpty());
    list.append(new CountedDLink(4)); // both ends were reset
    EXPECT_EQ(backwards(list), "4");
}

TEST_F(CmIDLinkedListTest, ReplaceAtTakesTheOldElementsPlace)
{
    list.setOwnership(CmContainer::kSharing);
    CountedDLink one(1), two(2), three(3), four(4), five(5), six(6);
    for (CountedDLink* element : {&one, &two, &three})
        list.append(element);
    struct Case
    {
        std::int32_t index;
        CountedDLink* replacement;
        CountedDLink* old;
        const char* reversed;
    };
    const Case cases[] = {{0, &four, &one, "324"}, {1, &five, &two, "354"}, {2, &six, &three, "654"}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(list.replaceAt(c.index, c.replacement));
        EXPECT_EQ(backwards(list), c.reversed);
        EXPECT_TRUE(isUnlinked(c.old));
        EXPECT_EQ(c.old->references(), 1u); // the list's reference went
        EXPECT_EQ(c.replacement->references(), 2u);
    }
    EXPECT_TRUE(list.replaceAt(1, &five)); // by itself: the place and the count stay
    EXPECT_EQ(backwards(list), "654");
    EXPECT_EQ(five.references(), 2u);
    EXPECT_FALSE(list.replaceAt(3, &one));
    EXPECT_FALSE(list.replaceAt(-1, &one));
    EXPECT_FALSE(list.replaceAt(0, nullptr));
    EXPECT_TRUE(isUnlinked(&one));
    list.removeAll();
}

TEST_F(CmIDLinkedListTest, RemoveAllReleasesByTheModeAndElementsCanBeLinkedAgain)
{
    CountedDLink a(1), b(2);
    CmIDLinkedList shared;
    shared.setOwnership(CmContainer::kSharing);
    shared.append(&a);
    shared.append(&b);
    EXPECT_EQ(a.references(), 2u);
    shared.removeAll();
    EXPECT_TRUE(shared.isEmpty());
    EXPECT_EQ(a.references(), 1u);
    EXPECT_EQ(b.references(), 1u);

    // The links are stale after removeAll; linking sets them afresh.
    CmIDLinkedList plain;
    plain.append(&b);
    plain.append(&a);
    EXPECT_EQ(backwards(plain), "12");
    plain.removeAll();

    fill({{3, ' '}, {4, ' '}});
    list.removeAll(); // owning: both are deleted
    EXPECT_EQ(CountedDLink::alive, 2);
}

TEST_F(CmIDLinkedListTest, MovingWholeLists)
{
    CmIDLinkedList other; // not owning
    fill({{1, ' '}, {2, ' '}});
    fill(other, {{3, ' '}, {4, ' '}});
    EXPECT_FALSE(list.appendAll(list));
    EXPECT_FALSE(list.prependAll(list));
    EXPECT_FALSE(list.takeAll(list));
    EXPECT_FALSE(list.swap(list));

    EXPECT_TRUE(list.appendAll(other)); // into a non-empty list: keeps its own mode
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(list.getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(backwards(list), "4321");
    EXPECT_EQ(value(list.at(3))->references(), 1u); // no reference changes

    fill(other, {{0, ' '}});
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

    fill(other, {{7, ' '}});
    other.setOwnership(CmContainer::kOwning);
    EXPECT_TRUE(list.takeAll(other)); // the five are released first
    EXPECT_EQ(CountedDLink::alive, 1);
    EXPECT_EQ(backwards(list), "7");
    EXPECT_TRUE(other.isEmpty());
}

TEST_F(CmIDLinkedListTest, CloneOfALinkedElementIsUnlinked)
{
    fill({{1, ' '}, {2, ' '}, {3, ' '}});
    SharedRef<CmObject> copy(list.at(1)->clone());
    auto* link = static_cast<CountedDLink*>(copy.get());
    EXPECT_TRUE(isUnlinked(link));
    CmIDLinkedList other;
    EXPECT_TRUE(other.append(link));
    EXPECT_EQ(backwards(list), "321"); // the first list is untouched
    EXPECT_EQ(backwards(other), "2");
    other.removeAll();
}

TEST_F(CmIDLinkedListTest, IteratorsWalkTheLinks)
{
    fill({{1, ' '}, {2, ' '}, {3, ' '}});
    AutoDelete<CmIterator> it(list.newIterator());
    EXPECT_EQ(value(it->current())->value, 1);
    it->last();
    EXPECT_EQ(value(it->previous())->value, 3);
    EXPECT_EQ(list.indexOfCurrent(*it), 1);
    EXPECT_TRUE(list.insertAfterCurrent(*it, new CountedDLink(7)));
    EXPECT_TRUE(list.insertBeforeCurrent(*it, new CountedDLink(8)));
    EXPECT_EQ(describeLinks(list), "1 8 2 7 3");

    // Removing through the iterator moves it on to the element that followed.
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_EQ(value(it->current())->value, 7);
    it->last();
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(backwards(list), "781");

    // A done iterator names no element.
    EXPECT_FALSE(list.removeCurrent(*it));
    EXPECT_EQ(list.indexOfCurrent(*it), -1);
    auto* refused = new CountedDLink(9);
    EXPECT_FALSE(list.insertAfterCurrent(*it, refused));
    EXPECT_FALSE(list.insertBeforeCurrent(*it, refused));
    refused->release();

    // removeAt goes by index.
    EXPECT_TRUE(list.removeAt(1));
    EXPECT_FALSE(list.removeAt(2));
    EXPECT_EQ(describeLinks(list), "1 7");
}

TEST_F(CmIDLinkedListTest, CopiesCloneOrRefuseToShareElements)
{
    fill({{1, ' '}, {2, ' '}});
    CmIDLinkedList copy(list); // owning: clones
    EXPECT_EQ(copy.getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(backwards(copy), "21");
    EXPECT_NE(copy.at(0), list.at(0));
    EXPECT_EQ(CountedDLink::alive, 4);

    // The elements of a non-owning intrusive list cannot be held by a second
    // one: nothing is copied and the source stays whole.
    CmIDLinkedList plain;
    fill(plain, {{5, ' '}, {6, ' '}});
    CmIDLinkedList refused(static_cast<const CmContainer&>(plain));
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(backwards(plain), "65");
    copy = plain;
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.getOwnership(), CmContainer::kNotOwning);
    EXPECT_EQ(backwards(plain), "65");
    for (CmObject* element = plain.removeFirst(); element; element = plain.removeFirst())
        element->release();

    // From another kind of container the elements themselves are linked.
    CountedDLink a(3), b(4);
    CountedItem notALink(9);
    CmLinkedList source;
    source.setOwnership(CmContainer::kSharing);
    source.append(&a);
    source.append(&notALink);
    source.append(&b);
    CmIDLinkedList linked(source);
    EXPECT_EQ(linked.getOwnership(), CmContainer::kSharing);
    EXPECT_EQ(backwards(linked), "43"); // the object that is no link was refused
    EXPECT_EQ(a.references(), 3u);
    EXPECT_EQ(notALink.references(), 2u);
    linked.removeAll();
    source.removeAll();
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
