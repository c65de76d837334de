/*
 * Holds the concrete containers to the behaviour they share through CmContainer. A table of kinds
 * supplies a function that makes each container, and many tests loop over it, often crossed with
 * the ownership modes, so one body checks them all. Reference counts and the number of live
 * CountedItem objects prove who released what, and comparisons with at or with a second container
 * of the same kind allow for containers that keep their own order. The later tests cover creation
 * by class name, the binary form in complete and broken streams, and the status of the archive.
 */
#include "base/cmcontainer.h"

#include "base/autodelete.h"
#include "base/classfactory.h"
#include "base/cmarray.h"
#include "base/cmbtree.h"
#include "base/cmdlinkedlist.h"
#include "base/cmhashtable.h"
#include "base/cmlinkedlist.h"
#include "base/cmorderedarray.h"
#include "base/cmqueue.h"
#include "base/cmstack.h"
#include "base/sharedref.h"

#include "counteditem.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// The behaviours of the container base hold for every concrete container.
// Where a test depends on the order of the elements it reads positions back
// with at, since the sorted containers and the hash table (whose buckets the
// items' values pick) keep their own order.
struct Kind
{
    const char* name;
    // Each call gives a new empty container whose one reference belongs to the caller, who hands
    // it to a SharedRef or releases it.
    std::function<CmContainer*()> make;
    // Null for containers without replacement at an index.
    std::function<bool(CmContainer*, std::int32_t, CmObject*)> replaceAt;
};

// Gives the replaceAt of different classes one signature for the table. The cast is unchecked, so
// T must be the container's class or a base of it: CmQueue and CmStack go through CmLinkedList.
template <class T> bool replaceIn(CmContainer* container, std::int32_t index, CmObject* object)
{
    return static_cast<T*>(container)->replaceAt(index, object);
}

// The two arrays are made with no slots and set to double, so they can take elements without a
// fixed limit; a growth of 0 would make them refuse every add.
const Kind kKinds[] = {
    {"CmLinkedList", [] { return new CmLinkedList; }, replaceIn<CmLinkedList>},
    {"CmArray", [] { return new CmArray(0, CmArray::kDoubling); }, replaceIn<CmArray>},
    {"CmDLinkedList", [] { return new CmDLinkedList; }, replaceIn<CmDLinkedList>},
    {"CmOrderedArray", [] { return new CmOrderedArray(0, CmOrderedArray::kDoubling); }, nullptr},
    {"CmHashTable", [] { return new CmHashTable; }, nullptr},
    {"CmQueue", [] { return new CmQueue; }, replaceIn<CmLinkedList>},
    {"CmStack", [] { return new CmStack; }, replaceIn<CmLinkedList>},
    {"CmBTree", [] { return new CmBTree; }, nullptr},
};

// An unknown mode such as 7 also reads as not owning, so those two cases share a trace text.
const char* modeName(std::int16_t mode)
{
    switch (mode)
    {
    case CmContainer::kOwning:
        return "owning";
    case CmContainer::kSharing:
        return "sharing";
    default:
        return "not owning";
    }
}

// Three new items, each with the one reference its creator holds.
std::vector<CountedItem*> makeItems(std::vector<int> values)
{
    std::vector<CountedItem*> items;
    for (int value : values)
        items.push_back(new CountedItem(value));
    return items;
}

// Counts its calls as well as testing the value, which lets a test see how far a walk went. The
// cast assumes that every element is a CountedItem.
class ValueAtLeast : public CmObjectFilter
{
public:
    explicit ValueAtLeast(int minimum) : minimum(minimum) {}
    bool matches(CmObject* object) override
    {
        ++calls;
        return static_cast<CountedItem*>(object)->value >= minimum;
    }
    int minimum;
    int calls = 0;
};

} // namespace

// Follows the references of three items through adding, removing one and destroying the container.
// In owning mode the live count above the start goes 3, 2, 0; in the other modes it stays at 3
// until the test drops the creator's references.
TEST(CmContainer, OwnershipModesGovernTheReferencesOfElements)
{
    struct Case
    {
        std::int16_t mode;
        std::uint32_t referencesWhileHeld;
        int deletedByRemove;  // of the one element removed
        int deletedByDestroy; // of the two that stay
    };
    const Case cases[] = {
        {CmContainer::kNotOwning, 1, 0, 0},
        {CmContainer::kOwning, 1, 1, 2}, // adopts the creator's reference
        {CmContainer::kSharing, 2, 0, 0},
        {7, 1, 0, 0}, // unknown modes touch nothing
    };
    for (const Kind& kind : kKinds)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(kind.name) + ", " + modeName(c.mode));
            const int aliveBefore = CountedItem::alive;
            CmContainer* container = kind.make();
            container->setOwnership(c.mode);
            std::vector<CountedItem*> items = makeItems({1, 2, 3});
            for (CountedItem* item : items)
                EXPECT_TRUE(container->add(item));
            EXPECT_FALSE(container->add(nullptr));
            EXPECT_EQ(container->count(), 3);
            for (CountedItem* item : items)
                EXPECT_EQ(item->references(), c.referencesWhileHeld);

            EXPECT_TRUE(container->remove(items[1]));
            EXPECT_EQ(container->count(), 2);
            EXPECT_EQ(CountedItem::alive, aliveBefore + 3 - c.deletedByRemove);
            // Owning has deleted the removed item, so its pointer may be followed in the other
            // modes alone.
            if (c.deletedByRemove == 0)
            {
                EXPECT_FALSE(container->contains(items[1]));
                EXPECT_EQ(items[1]->references(), 1u);
            }

            container->release();
            EXPECT_EQ(CountedItem::alive, aliveBefore + 3 - c.deletedByRemove - c.deletedByDestroy);
            // Owning consumed the creator's references. In every other mode they are still there,
            // and releasing them brings the live count back to the start.
            if (c.mode != CmContainer::kOwning)
            {
                for (CountedItem* item : items)
                {
                    EXPECT_EQ(item->references(), 1u);
                    item->release();
                }
            }
            EXPECT_EQ(CountedItem::alive, aliveBefore);
        }
}

TEST(CmContainer, CopiesTakeTheModeAndCloneOnlyWhenOwning)
{
    for (const Kind& kind : kKinds)
        for (std::int16_t mode : {CmContainer::kNotOwning, CmContainer::kOwning, CmContainer::kSharing})
        {
            SCOPED_TRACE(std::string(kind.name) + ", " + modeName(mode));
            std::vector<CountedItem*> items = makeItems({4, 5});
            SharedRef<CmContainer> source(kind.make());
            source->setOwnership(mode);
            for (CountedItem* item : items)
                source->add(item);
            if (mode == CmContainer::kOwning)
                for (CountedItem* item : items)
                    item->addRef(); // keep them to look at after the source goes

            // Copy and clone each duplicate two elements when owning, which makes the 4 below; the
            // other modes hand on the same pointers and clone nothing.
            const int clonesBefore = CountedItem::clones;
            SharedRef<CmContainer> copy(kind.make());
            EXPECT_TRUE(copy->copyFrom(*source));
            SharedRef<CmContainer> cloned(static_cast<CmContainer*>(source->clone()));
            for (CmContainer* target : {copy.get(), cloned.get()})
            {
                EXPECT_EQ(target->getOwnership(), mode);
                EXPECT_EQ(describe(*target), "4 5");
                EXPECT_EQ(target->at(0) == items[0], mode != CmContainer::kOwning);
            }
            EXPECT_EQ(CountedItem::clones - clonesBefore, mode == CmContainer::kOwning ? 4 : 0);
            // Sharing copies hold a reference each: source, copy, clone and the creator.
            const std::uint32_t expected =
                mode == CmContainer::kSharing ? 4 : (mode == CmContainer::kOwning ? 2 : 1);
            // In owning mode the 2 are the source's reference and the extra one taken above; the
            // copy and the clone refer to objects of their own.
            EXPECT_EQ(items[0]->references(), expected);

            // addAll keeps the mode of the container it adds to.
            SharedRef<CmContainer> plain(kind.make());
            // plain takes the source's pointers without references, so it depends on the source or
            // the test to keep the items alive.
            EXPECT_TRUE(plain->addAll(*source));
            EXPECT_EQ(plain->getOwnership(), CmContainer::kNotOwning);
            EXPECT_EQ(plain->at(1), items[1]);

            plain->removeAll();
            source->removeAll();
            copy->removeAll();
            cloned->removeAll();
            for (CountedItem* item : items)
                EXPECT_EQ(item->references(), 1u);
            for (CountedItem* item : items)
                item->release();
        }
}

TEST(CmContainer, AddAllRetainedBalancesReferencesWhateverTheMode)
{
    for (const Kind& kind : kKinds)
        for (std::int16_t mode : {CmContainer::kNotOwning, CmContainer::kOwning, CmContainer::kSharing})
            for (bool addReference : {false, true})
            {
                SCOPED_TRACE(std::string(kind.name) + ", " + modeName(mode) + (addReference ? ", add" : ""));
                std::vector<CountedItem*> items = makeItems({1, 2});
                SharedRef<CmLinkedList> source(new CmLinkedList);
                for (CountedItem* item : items)
                    source->add(item);

                SharedRef<CmContainer> target(kind.make());
                target->setOwnership(mode);
                // addReference alone decides the count: 2 with it and 1 without, even in sharing
                // mode, where a plain add would have taken a reference.
                EXPECT_TRUE(target->addAllRetained(*source, addReference));
                EXPECT_EQ(target->count(), 2);
                for (CountedItem* item : items)
                    EXPECT_EQ(item->references(), addReference ? 2u : 1u);

                // Let go without releasing, then drop the extra reference by hand.
                target->setOwnership(CmContainer::kNotOwning);
                target->removeAll();
                for (CountedItem* item : items)
                {
                    if (addReference)
                        item->release();
                    item->release();
                }
            }
}

TEST(CmContainer, ReplacingAnElementByItselfKeepsItAlive)
{
    for (const Kind& kind : kKinds)
    {
        if (!kind.replaceAt)
            continue;
        SCOPED_TRACE(kind.name);
        SharedRef<CmContainer> container(kind.make());
        container->setOwnership(CmContainer::kSharing);
        auto* item = new CountedItem(1);
        container->add(item);
        item->release(); // the container holds the only reference now

        // The new element has to gain its reference before the old one loses its own. They are the
        // same object here with a count of 1, so the other order would delete it halfway through.
        EXPECT_TRUE(kind.replaceAt(container.get(), 0, item));
        EXPECT_EQ(item->references(), 1u);
        EXPECT_EQ(container->at(0), item);
    }
}

TEST(CmContainer, Lookups)
{
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        SharedRef<CmContainer> container(kind.make());
        container->setOwnership(CmContainer::kOwning);
        for (int value : {1, 2, 3, 2})
            container->add(new CountedItem(value));
        CountedItem one(1), two(2), nine(9);

        struct IndexCase
        {
            const CmObject* object;
            std::int32_t index;
            std::int32_t equalCount;
        };
        // The 2s stand at 1 and 3 in insertion order and at 1 and 2 when sorted, so the first is
        // at index 1 either way.
        const IndexCase cases[] = {{nullptr, -1, 0}, {&nine, -1, 0}, {&one, 0, 1}, {&two, 1, 2}};
        for (const IndexCase& c : cases)
        {
            EXPECT_EQ(container->indexOfEqual(c.object), c.index);
            EXPECT_EQ(container->countEqual(c.object), c.equalCount);
            EXPECT_EQ(container->containsEqual(c.object), c.index >= 0);
            EXPECT_EQ(container->findEqual(c.object), c.index >= 0 ? container->at(c.index) : nullptr);
            // The base walks, which the containers replace with direct ones, agree.
            EXPECT_EQ(container->CmContainer::indexOfEqual(c.object), c.index);
            // Naming the class in the call switches off virtual dispatch and runs the base version
            // on the same elements.
            EXPECT_EQ(container->CmContainer::countEqual(c.object), c.equalCount);
            EXPECT_EQ(container->CmContainer::findEqual(c.object), container->findEqual(c.object));
        }

        EXPECT_EQ(container->at(-1), nullptr);
        EXPECT_EQ(container->at(4), nullptr);
        EXPECT_EQ(container->CmContainer::at(4), nullptr);
        EXPECT_EQ(container->CmContainer::at(2), container->at(2));
        EXPECT_TRUE(container->contains(container->at(3)));
        EXPECT_FALSE(container->contains(&two)); // equal, but not the same object
        EXPECT_FALSE(container->contains(nullptr));
        EXPECT_FALSE(container->CmContainer::contains(&two));
    }
}

TEST(CmContainer, FilteringOperations)
{
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        SharedRef<CmContainer> container(kind.make());
        container->setOwnership(CmContainer::kOwning);
        // Insertion order 1 5 2 7 3 and sorted order 1 2 3 5 7 agree on the answers: 5 is the
        // first value of at least 5, 7 is the last, and 1 comes before everything.
        for (int value : {1, 5, 2, 7, 3})
            container->add(new CountedItem(value));

        ValueAtLeast atLeast5(5);
        EXPECT_EQ(static_cast<CountedItem*>(container->findFirst(atLeast5))->value, 5);
        EXPECT_EQ(static_cast<CountedItem*>(container->findLast(atLeast5))->value, 7);
        ValueAtLeast stopper(2); // 1 fails at once
        // forEach ends at the first element the filter turns down, and the 1 stands first.
        container->forEach(stopper);
        EXPECT_EQ(stopper.calls, 1);

        SharedRef<CmLinkedList> collected(new CmLinkedList);
        EXPECT_TRUE(container->collect(atLeast5, *collected));
        EXPECT_EQ(describe(*collected), "5 7");
        ValueAtLeast none(100);
        // collected still holds 5 and 7 from before, so the false tells that this call found
        // nothing, not that the target is empty.
        EXPECT_FALSE(container->collect(none, *collected));
        EXPECT_EQ(container->findFirst(none), nullptr);

        CountedItem two(2);
        // The caller gets a new list to release, while the elements in it still belong to the
        // container.
        SharedRef<CmLinkedList> equal(container->selectEqual(&two));
        EXPECT_EQ(equal->getOwnership(), CmContainer::kNotOwning);
        EXPECT_EQ(describe(*equal), "2");

        SharedRef<CmContainer> empty(kind.make());
        EXPECT_EQ(empty->findLast(atLeast5), nullptr);
        EXPECT_EQ(empty->findFirst(atLeast5), nullptr);
    }
}

TEST(CmContainer, ClassNameFilterMatchesTheClassAndItsBases)
{
    CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    list.add(new CmObject);
    list.add(new CountedItem(1));
    list.add(new CmArray);

    struct Case
    {
        const char* name;
        std::int32_t firstIndex;
    };
    // The first match in list order wins. Every element is a CmObject, so that name finds index 0;
    // CmContainer finds the array at 2 through its base; a class that none of them belongs to, or
    // a null name, matches nothing.
    const Case cases[] = {
        {"CountedItem", 1}, {"CmContainer", 2}, {"CmObject", 0}, {"UPoint", -1}, {nullptr, -1}};
    for (const Case& c : cases)
    {
        CmClassNameFilter filter(c.name);
        EXPECT_EQ(list.findFirst(filter), c.firstIndex >= 0 ? list.at(c.firstIndex) : nullptr)
            << (c.name ? c.name : "null");
    }
}

TEST(CmContainer, RemoveAllOf)
{
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        SharedRef<CmContainer> container(kind.make());
        container->setOwnership(CmContainer::kOwning);
        for (int value : {1, 2, 3})
            container->add(new CountedItem(value));
        // leaving holds plain pointers without references. The container deletes both objects, and
        // since leaving does not own them, its own destruction touches nothing.
        CmLinkedList leaving;
        leaving.add(container->at(0));
        leaving.add(container->at(2));
        const int aliveBefore = CountedItem::alive;
        EXPECT_TRUE(container->removeAllOf(leaving));
        EXPECT_EQ(describe(*container), "2");
        EXPECT_EQ(CountedItem::alive, aliveBefore - 2);
    }
}

TEST(CmIterator, WalksAndSearches)
{
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        SharedRef<CmContainer> container(kind.make());
        container->setOwnership(CmContainer::kOwning);
        for (int value : {1, 2, 3, 2, 4})
            container->add(new CountedItem(value));
        AutoDelete<CmIterator> it(container->newIterator());

        EXPECT_EQ(it->current(), container->at(0));  // a new iterator stands on the first
        EXPECT_EQ(it->previous(), container->at(0)); // ...and backing off it leaves it done
        EXPECT_TRUE(it->isDone());
        EXPECT_EQ(it->next(), nullptr);
        EXPECT_EQ(it->current(), nullptr);

        it->last();
        EXPECT_EQ(it->current(), container->at(4));
        // retreat and advance move first and return where they arrive, unlike next and previous,
        // which return the element they leave. From index 4 two steps back is index 2.
        EXPECT_EQ(it->retreat(2), container->at(2));
        it->first();
        EXPECT_EQ(it->advance(3), container->at(3));

        // Where the two 2s stand in this container's order.
        std::vector<std::int32_t> twos;
        for (std::int32_t i = 0; i < container->count(); ++i)
            if (static_cast<CountedItem*>(container->at(i))->value == 2)
                twos.push_back(i);
        ASSERT_EQ(twos.size(), 2u);
        CountedItem two(2);
        it->first();
        // A search starts at the current element and leaves the iterator one past the match, so
        // repeating it finds the next equal; in a list with 1 2 3 2 4 the matches are at 1 and 3.
        // The third search runs to the end.
        EXPECT_EQ(it->findNextEqual(&two), container->at(twos[0]));
        EXPECT_EQ(it->current(), container->at(twos[0] + 1)); // just past it
        EXPECT_EQ(it->findNextEqual(&two), container->at(twos[1]));
        EXPECT_EQ(it->findNextEqual(&two), nullptr);
        EXPECT_TRUE(it->isDone());
        it->last();
        // Backwards the iterator stops one before the match, which in sorted order is the other 2.
        EXPECT_EQ(it->findPreviousEqual(&two), container->at(twos[1]));
        EXPECT_EQ(it->current(), container->at(twos[1] - 1));

        EXPECT_TRUE(it->moveTo(container->at(3)));
        EXPECT_EQ(it->current(), container->at(3));
        // The result does not tell whether the element was found; isDone does.
        EXPECT_TRUE(it->moveTo(&two)); // equal but not held: done, still true
        EXPECT_TRUE(it->isDone());

        SharedRef<CmContainer> empty(kind.make());
        AutoDelete<CmIterator> none(empty->newIterator());
        EXPECT_TRUE(none->isDone());
        none->last();
        EXPECT_TRUE(none->isDone());
        EXPECT_EQ(none->previous(), nullptr);
    }
}

TEST(CmContainer, ConcreteContainersAreCreatedByNameAndTheBaseIsAbstract)
{
    ClassFactory* factory = ClassFactory::instance();
    // The abstract base is known to the factory, and so has a record with a parent, but no object
    // can be made from it.
    EXPECT_EQ(factory->createByName("CmContainer"), nullptr);
    EXPECT_EQ(factory->findByName("CmContainer")->parent, &CmObject::metaClassRecord);
    struct Case
    {
        const char* name;
        const char* parent;
    };
    const Case cases[] = {
        {"CmLinkedList", "CmContainer"},     {"CmArray", "CmContainer"},
        {"CmOrderedArray", "CmContainer"},   {"CmDLinkedList", "CmContainer"},
        {"CmHashTable", "CmContainer"},      {"CmDictionary", "CmDLinkedList"},
        {"CmHashDictionary", "CmHashTable"}, {"CmQueue", "CmLinkedList"},
        {"CmStack", "CmLinkedList"},         {"CmBTree", "CmContainer"},
        {"CmBTreeDictionary", "CmBTree"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<FUnknown> created(factory->createByName(c.name));
        // The interface pointer is a temporary; created holds the reference that keeps the object
        // alive while container is used.
        auto* container = static_cast<CmContainer*>(castToCmObject(QueryPtr<FObject>(created)));
        ASSERT_NE(container, nullptr);
        EXPECT_TRUE(container->isA(c.name));
        EXPECT_TRUE(container->isTypeOf(c.parent, true));
        EXPECT_TRUE(container->isTypeOf("CmContainer", true));
        EXPECT_TRUE(container->isEmpty());
        EXPECT_EQ(container->getOwnership(), CmContainer::kNotOwning);
        EXPECT_STREQ(factory->findByName(c.name)->parent->className, c.parent);
    }
    // The arrays share their storage but neither is a kind of the other.
    EXPECT_FALSE(CmOrderedArray().isTypeOf("CmArray", true));
    SharedRef<FUnknown> created(factory->createByName("CmArray"));
    auto* array = static_cast<CmArray*>(castToCmObject(QueryPtr<FObject>(created)));
    EXPECT_EQ(array->getGrowth(), CmArray::kDefaultGrowth);
    EXPECT_EQ(array->size(), 0);
}

TEST(CmContainer, BinaryFormRoundTripsEveryContainerInEveryMode)
{
    for (const Kind& kind : kKinds)
        for (std::int16_t mode : {CmContainer::kNotOwning, CmContainer::kOwning, CmContainer::kSharing})
        {
            SCOPED_TRACE(std::string(kind.name) + ", " + modeName(mode));
            const int aliveBefore = CountedItem::alive;
            std::vector<CountedItem*> items = makeItems({3, 1, 2});
            MemoryStream stream;
            {
                SharedRef<CmContainer> source(kind.make());
                source->setOwnership(mode);
                for (CountedItem* item : items)
                    source->add(item);
                TestArchive writer(&stream, true);
                EXPECT_TRUE(writer.writeObject(source));
                EXPECT_EQ(writer.status(), 0);
                // Writing must come first. After it the creator's references go, which deletes the
                // items at once unless the source still shares them; a source that does not own
                // never touches them again.
                if (mode != CmContainer::kOwning)
                    for (CountedItem* item : items)
                        item->release();
                stream.seek(0, 0);
            }
            // All originals are gone before reading starts, so whatever is read has to be made
            // from the bytes alone.
            EXPECT_EQ(CountedItem::alive, aliveBefore);

            CmContainer* read = nullptr;
            {
                TestArchive reader(&stream, false);
                // readObject hands the caller a reference, given back by the release at the end.
                // Only the base class is named here; the stream itself carries the concrete one,
                // as the isA check shows.
                read = static_cast<CmContainer*>(reader.readObject("CmContainer"));
                ASSERT_NE(read, nullptr);
                EXPECT_EQ(reader.status(), 0);
            }
            EXPECT_TRUE(read->isA(kind.name));
            EXPECT_EQ(read->getOwnership(), mode);
            SharedRef<CmContainer> expected(kind.make()); // the order this kind gives 3, 1, 2
            expected->setOwnership(CmContainer::kOwning);
            for (CountedItem* item : makeItems({3, 1, 2}))
                expected->add(item);
            EXPECT_EQ(describe(*read), describe(*expected));
            // expected outlives the last count in this scope, so its own three items have to go
            // now.
            expected->removeAll();
            // The container holds the one reference the archive handed over
            // for each element, whatever its mode.
            for (std::int32_t i = 0; i < read->count(); ++i)
                EXPECT_EQ(static_cast<CountedItem*>(read->at(i))->references(), 1u);
            // Only an owning or sharing container releases on its way out, so the mode is switched
            // to let go of the archive's references. Left at not owning, the three elements would
            // leak.
            read->setOwnership(CmContainer::kOwning);
            read->release();
            EXPECT_EQ(CountedItem::alive, aliveBefore);
        }
}

namespace
{

std::string recordOf(int value)
{
    CountedItem item(value);
    return recordOf(&item);
}

} // namespace

TEST(CmContainer, BinaryFormIsModeCountAndSharedElements)
{
    CmLinkedList list;
    list.setOwnership(CmContainer::kSharing);
    SharedRef<CountedItem> one(new CountedItem(1));
    SharedRef<CountedItem> two(new CountedItem(2));
    list.add(one);
    list.add(one);
    list.add(two);
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        EXPECT_TRUE(list.writeBinary(writer));
    }
    // The second 1 is a reference to the first: the elements are written shared.
    EXPECT_EQ(stream.hex(), "02 00 03 00 00 00 " + recordOf(1) + " 01 00 00 00 " + recordOf(2));

    stream.seek(0, 0);
    CmLinkedList copy;
    {
        TestArchive reader(&stream, false);
        EXPECT_TRUE(copy.readBinary(reader));
    }
    EXPECT_EQ(copy.getOwnership(), CmContainer::kSharing);
    EXPECT_EQ(describe(copy), "1 1 2");
    EXPECT_EQ(copy.at(0), copy.at(1)); // one object, held twice
    // Holding it at two positions takes two references, one to be released for each position when
    // the list goes.
    EXPECT_EQ(static_cast<CountedItem*>(copy.at(0))->references(), 2u);

    CmLinkedList empty;
    empty.setOwnership(CmContainer::kOwning);
    MemoryStream emptyStream;
    TestArchive emptyWriter(&emptyStream, true);
    EXPECT_TRUE(empty.writeBinary(emptyWriter));
    EXPECT_EQ(emptyStream.hex(), "01 00 00 00 00 00");
}

TEST(CmContainer, ReadingStopsAtTheFirstMissingElement)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool result;
        std::int16_t mode;
        const char* elements;
    };
    // A count of FF FF FF FF reads as -1 and is taken as no elements, which is no failure.
    // Elements read before a gap are kept, and the call then returns false. With no bytes at all
    // the mode stays as the constructor set it.
    const Case cases[] = {
        {"no elements", "01 00 00 00 00 00", true, CmContainer::kOwning, ""},
        {"negative count", "02 00 FF FF FF FF", true, CmContainer::kSharing, ""},
        // A count far beyond the stream ends where the bytes end.
        {"count beyond the stream", "01 00 FF FF FF 7F " + recordOf(4), false, CmContainer::kOwning, "4"},
        {"a null element", "01 00 02 00 00 00 " + recordOf(5) + " 00 00 00 00", false, CmContainer::kOwning,
         "5"},
        {"no count", "01 00", false, CmContainer::kOwning, ""},
        {"nothing", "", false, CmContainer::kNotOwning, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int aliveBefore = CountedItem::alive;
        MemoryStream stream(bytesFromHex(c.bytes));
        {
            CmArray array;
            TestArchive reader(&stream, false);
            // The qualified call skips CmArray's own reader, which would expect the growth step in
            // front of the mode.
            EXPECT_EQ(static_cast<CmContainer&>(array).CmContainer::readBinary(reader), c.result);
            EXPECT_EQ(array.getOwnership(), c.mode); // the mode read is kept in every case
            EXPECT_EQ(describe(array), c.elements);
            // The inner scope destroys the array before the live count is compared, and owning
            // makes that destruction delete the elements.
            array.setOwnership(CmContainer::kOwning);
        }
        EXPECT_EQ(CountedItem::alive, aliveBefore);
    }
}

TEST(CmContainer, ElementsThatAddRefusesAreReleased)
{
    // A container without room keeps nothing and leaks nothing.
    const int aliveBefore = CountedItem::alive;
    MemoryStream stream(bytesFromHex("01 00 02 00 00 00 " + recordOf(1) + " " + recordOf(2)));
    // No slots and no growth, so add refuses both elements. Reading still succeeds, because both
    // arrived in full; the reference of each refused element is released instead of kept.
    CmOrderedArray full(0, 0);
    {
        TestArchive reader(&stream, false);
        EXPECT_TRUE(full.readBinary(reader));
    }
    EXPECT_TRUE(full.isEmpty());
    EXPECT_EQ(CountedItem::alive, aliveBefore);
}

TEST(FObjectArchive, AnInvalidStreamTurnsTheStatus)
{
    MemoryStream stream;
    TestArchive archive(&stream, true);
    EXPECT_EQ(archive.status(), 0);
    EXPECT_EQ(archive.getVersion(), 0);
    // The stream's state is noticed when the status is asked for, and from then on the failure
    // sticks: even with the stream valid again, writeObject refuses.
    stream.valid = false;
    EXPECT_EQ(archive.status(), FObjectArchive::kStreamInvalid);
    stream.valid = true;
    EXPECT_EQ(archive.status(), FObjectArchive::kStreamInvalid); // it stays
    CmLinkedList list;
    EXPECT_FALSE(archive.writeObject(&list));
}
