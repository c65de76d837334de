/*
 * Runs the list, hash and B-tree dictionaries through the same typed tests and then checks what
 * sets them apart, along with the association that holds an entry. The tests follow ownership by
 * counting: CountedItem and TrackedAssociation keep a tally of living instances, and single items
 * report their references. A test notes the tally first, lets the dictionary go out of scope and
 * compares, so a leak or an extra release shows. The ownership mode is set before entries are
 * added, as it decides what add takes over and what removal releases.
 */
#include "base/cmbtreedictionary.h"
#include "base/cmdictionary.h"
#include "base/cmhashdictionary.h"

#include "base/autodelete.h"
#include "base/sharedref.h"

#include "counteditem.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// An association that counts its instances, to see the dictionaries release
// their entries.
class TrackedAssociation : public CmAssociation
{
public:
    DECLARE_CLASS_NAMES(TrackedAssociation, CmAssociation)

    TrackedAssociation(CmObject* key, CmObject* value) : CmAssociation(key, value) { ++alive; }
    // Copies must count as well, since the destructor takes one off for an instance however it was
    // made.
    TrackedAssociation(const TrackedAssociation& other) : CmAssociation(other) { ++alive; }
    ~TrackedAssociation() override { --alive; }
    // Without this override a cloned entry would be made by the base class and escape the count.
    CmObject* clone() const override { return new TrackedAssociation(*this); }

    // Shared by the whole test program, so tests compare it with a value noted beforehand and not
    // with zero.
    static inline int alive = 0;
};

// An unchecked cast that also drops const. It fits only because the tests put nothing but
// CountedItems into the dictionaries.
CountedItem* item(const CmObject* object)
{
    return static_cast<CountedItem*>(const_cast<CmObject*>(object));
}

// "key=value" pairs in iteration order.
std::string entries(const CmContainer& dictionary)
{
    std::string text;
    // The iterator is a separate object that the caller must delete. It yields associations, not
    // keys, and both parts of an entry must be set here because they are followed without a check.
    AutoDelete<CmIterator> it(dictionary.newIterator());
    while (!it->isDone())
    {
        auto* association = static_cast<CmAssociation*>(it->next());
        if (!text.empty())
            text += ' ';
        text += std::to_string(item(association->getKey())->value);
        text += '=';
        text += std::to_string(item(association->getValue())->value);
    }
    return text;
}

} // namespace

// Has no state of its own; it gives the typed tests below a suite that is run once for each of the
// three dictionary types.
template <class Dictionary> class CmDictionaries : public ::testing::Test
{
};
using DictionaryKinds = ::testing::Types<CmDictionary, CmHashDictionary, CmBTreeDictionary>;
TYPED_TEST_SUITE(CmDictionaries, DictionaryKinds);

TYPED_TEST(CmDictionaries, KeysAreDistinctAndTheContainerInterfaceIsKeyed)
{
    const int aliveBefore = CountedItem::alive;
    {
        TypeParam dictionary;
        dictionary.setOwnership(CmContainer::kOwning);
        // Kept as a plain pointer to compare addresses later. The dictionary owns the object, so
        // it must not be followed once the entry is removed.
        auto* key = new CountedItem(1);
        EXPECT_TRUE(dictionary.add(key, new CountedItem(100)));
        EXPECT_TRUE(dictionary.add(new CountedItem(2), new CountedItem(200)));

        // A present key: refused, and key and value stay the caller's.
        auto* twin = new CountedItem(1);
        auto* other = new CountedItem(999);
        EXPECT_FALSE(dictionary.add(twin, other));
        EXPECT_EQ(twin->references(), 1u);
        // Lookup goes by equality: twin is another object with the value 1, yet it finds the entry
        // with 100, unchanged by the refused add.
        EXPECT_EQ(item(dictionary.getValue(twin))->value, 100);
        EXPECT_EQ(dictionary.getKey(twin), key); // the stored key
        EXPECT_EQ(dictionary.countKey(twin), 1);
        EXPECT_TRUE(dictionary.containsKey(twin));
        EXPECT_EQ(dictionary.findAssociation(twin)->getKey(), key);

        // Keyed container interface.
        EXPECT_TRUE(dictionary.containsEqual(twin));
        EXPECT_EQ(dictionary.findEqual(twin), key);
        EXPECT_EQ(dictionary.countEqual(twin), 1);
        // Removal by an equal key drops the stored key and its value, while twin itself stays with
        // the test.
        EXPECT_TRUE(dictionary.remove(twin));
        EXPECT_FALSE(dictionary.containsKey(twin));
        EXPECT_FALSE(dictionary.remove(twin));
        EXPECT_EQ(dictionary.count(), 1);
        twin->release();
        other->release();

        // Lives on the stack, which is fine for a lookup key; it must never be added to an owning
        // dictionary.
        CountedItem absent(7);
        EXPECT_EQ(dictionary.getValue(&absent), nullptr);
        EXPECT_EQ(dictionary.getKey(nullptr), nullptr);
        auto* key3 = new CountedItem(3);
        EXPECT_FALSE(dictionary.add(nullptr, key3));
        // A null key is refused, and the value offered with it is still the caller's to release.
        key3->release();

        // Only associations with a new key enter whole.
        auto* notAnAssociation = new CountedItem(4);
        EXPECT_FALSE(dictionary.add(notAnAssociation));
        notAnAssociation->release();
        CountedItem two(2);
        // Lives on the stack too, so the refusal matters: an owning dictionary that took it in
        // would later release it.
        CmAssociation duplicate(&two, nullptr);
        EXPECT_FALSE(dictionary.add(&duplicate));
        EXPECT_TRUE(dictionary.add(new CmAssociation(new CountedItem(5), new CountedItem(500))));
        // The entries with keys 2 and 5 are left. The value for 2 is still 200, so the refused
        // duplicate replaced nothing.
        EXPECT_EQ(dictionary.count(), 2);
        EXPECT_EQ(item(dictionary.getValue(&two))->value, 200);
    }
    // Everything the dictionary accepted went with it, and the refused items were released by the
    // test.
    EXPECT_EQ(CountedItem::alive, aliveBefore);
}

TYPED_TEST(CmDictionaries, EntriesReleaseKeysValuesAndAssociationsByTheMode)
{
    struct Case
    {
        std::int16_t mode;
        bool releasesKeysAndValues;
    };
    for (const Case& c : {Case{CmContainer::kNotOwning, false}, Case{CmContainer::kOwning, true},
                          Case{CmContainer::kSharing, true}})
    {
        SCOPED_TRACE(c.mode);
        const int itemsBefore = CountedItem::alive;
        const int associationsBefore = TrackedAssociation::alive;
        // Keys and values come with two references: one handed to the
        // dictionary and one the test keeps to look on.
        std::vector<CountedItem*> objects;
        auto handed = [&objects](int value)
        {
            auto* object = new CountedItem(value);
            // Raises the count from 1 to 2, so the test can still read the object after the
            // dictionary has let go of its reference.
            object->addRef();
            objects.push_back(object);
            return object;
        };
        // Where the mode releases, one of the two references goes and 1 is left; in kNotOwning
        // both stay. Taking the expected count from here keeps the checks below the same for the
        // three modes.
        const std::uint32_t held = c.releasesKeysAndValues ? 1u : 2u;
        {
            TypeParam dictionary;
            dictionary.setOwnership(c.mode);
            // Whole associations are taken over, except in kSharing, where
            // the dictionary adds a reference and the caller keeps its own.
            auto addWhole = [&dictionary, &c](CmAssociation* association)
            {
                // The result is kept first, because in kSharing the test still has to drop its own
                // reference before returning.
                const bool added = dictionary.add(association);
                if (c.mode == CmContainer::kSharing)
                    association->release();
                return added;
            };
            CountedItem* key1 = handed(1);
            EXPECT_TRUE(dictionary.add(key1, handed(10)));
            CountedItem* key2 = handed(2);
            CountedItem* value2 = handed(20);
            auto* whole = new TrackedAssociation(key2, value2);
            EXPECT_TRUE(dictionary.add(whole));
            if (c.mode == CmContainer::kSharing)
            {
                // The count goes from 2 to 3 and back to 2: the test's reference and the
                // dictionary's. The last release gives up the test's, so the dictionary is then
                // the only holder.
                whole->addRef(); // a reference of the dictionary's own besides the test's
                EXPECT_EQ(whole->release(), 2u);
                whole->release();
            }
            CountedItem* key3 = handed(3);
            CountedItem* value3 = handed(30);
            EXPECT_TRUE(addWhole(new TrackedAssociation(key3, value3)));
            // Two and not three: the association for key1 was made inside the dictionary and is
            // not a TrackedAssociation.
            EXPECT_EQ(TrackedAssociation::alive, associationsBefore + 2);

            EXPECT_TRUE(dictionary.removeKey(key2));
            EXPECT_EQ(TrackedAssociation::alive, associationsBefore + 1); // one release in every mode
            EXPECT_EQ(key2->references(), held);
            EXPECT_EQ(value2->references(), held);

            // setValue releases the old value by the mode and takes the new one over.
            CountedItem* replacement = handed(33);
            EXPECT_TRUE(dictionary.setValue(key3, replacement));
            EXPECT_EQ(value3->references(), held);
            EXPECT_EQ(dictionary.getValue(key3), replacement);
            CountedItem absent(9);
            SharedRef<CountedItem> refused(new CountedItem(99));
            // An absent key is not added by setValue; the call fails and the new value remains the
            // caller's.
            EXPECT_FALSE(dictionary.setValue(&absent, refused));
            EXPECT_EQ(refused->references(), 1u);

            dictionary.removeAll();
            // Emptying the dictionary leaves its mode in place, so it can be filled again under
            // the same rules.
            EXPECT_EQ(dictionary.getOwnership(), c.mode);
            EXPECT_TRUE(dictionary.isEmpty());
            EXPECT_EQ(TrackedAssociation::alive, associationsBefore);
            EXPECT_EQ(key1->references(), held);
            EXPECT_EQ(replacement->references(), held);

            // An entry left for the destructor, which releases like removeAll.
            EXPECT_TRUE(addWhole(new TrackedAssociation(handed(4), handed(40))));
        }
        EXPECT_EQ(TrackedAssociation::alive, associationsBefore);
        // Covers the items of the last entry too, which only the destructor released. The loop
        // then gives up whatever references are left, two per item in kNotOwning and one
        // otherwise.
        for (CountedItem* object : objects)
        {
            EXPECT_EQ(object->references(), held) << object->value;
            for (std::uint32_t i = 0; i < held; ++i)
                object->release();
        }
        EXPECT_EQ(CountedItem::alive, itemsBefore);
    }
}

TYPED_TEST(CmDictionaries, RemoveCurrentReleasesTheAssociationAlone)
{
    TypeParam dictionary;
    dictionary.setOwnership(CmContainer::kOwning);
    const int associationsBefore = TrackedAssociation::alive;
    // One reference for the item, owned by the SharedRef. The association is built from it without
    // adding another, so a release by the dictionary would destroy an item still in use here.
    SharedRef<CountedItem> key(new CountedItem(1));
    SharedRef<CountedItem> value(new CountedItem(10));
    dictionary.add(new TrackedAssociation(key, value));
    AutoDelete<CmIterator> it(dictionary.newIterator());
    // A new iterator already stands on the first entry, so no call to next is needed before
    // removing it.
    EXPECT_TRUE(dictionary.removeCurrent(*it));
    EXPECT_EQ(TrackedAssociation::alive, associationsBefore);
    // The key and value kept the reference the dictionary had taken over.
    EXPECT_EQ(key->references(), 1u);
    EXPECT_EQ(value->references(), 1u);
    EXPECT_TRUE(dictionary.isEmpty());
}

TYPED_TEST(CmDictionaries, CopiesNeverShareWhatTheyRelease)
{
    for (std::int16_t mode : {CmContainer::kNotOwning, CmContainer::kOwning, CmContainer::kSharing})
    {
        SCOPED_TRACE(mode);
        const int itemsBefore = CountedItem::alive;
        // These have a single reference, which the dictionary takes over in the owning and sharing
        // modes. After the block they may be touched only in kNotOwning.
        CountedItem* objects[] = {new CountedItem(1), new CountedItem(10), new CountedItem(2),
                                  new CountedItem(20)};
        CountedItem* key = objects[0];
        {
            TypeParam dictionary;
            dictionary.setOwnership(mode);
            dictionary.add(objects[0], objects[1]);
            dictionary.add(objects[2], objects[3]);

            // Three ways to copy, by constructor, clone and assignment, all held to the same
            // checks.
            TypeParam copy(dictionary);
            SharedRef<CmContainer> cloned(static_cast<CmContainer*>(dictionary.clone()));
            TypeParam assigned;
            assigned = dictionary;
            for (TypeParam* target : {&copy, static_cast<TypeParam*>(cloned.get()), &assigned})
            {
                EXPECT_EQ(target->getOwnership(), mode);
                EXPECT_EQ(target->count(), 2);
                // An owning copy has to clone its keys, or two dictionaries would release the same
                // object. In the other modes the copy holds the very same key.
                EXPECT_EQ(target->getKey(key) == key, mode != CmContainer::kOwning);
                EXPECT_EQ(item(target->getValue(key))->value, 10);
            }
            // Sharing copies hold the same key and value with a reference each.
            if (mode == CmContainer::kSharing)
            {
                // One for the original and one for each of its three copies.
                EXPECT_EQ(key->references(), 4u);
            }
            // Each dictionary lets go on its own.
            copy.removeAll();
            // The original still finds its value after the copy was emptied, so nothing it depends
            // on was released.
            EXPECT_EQ(item(dictionary.getValue(key))->value, 10);
        }
        if (mode == CmContainer::kNotOwning)
            for (CountedItem* object : objects)
            {
                EXPECT_EQ(object->references(), 1u);
                object->release(); // never released by a dictionary in mode 0
            }
        EXPECT_EQ(CountedItem::alive, itemsBefore);
    }
}

TEST(CmDictionaries, EachKeepsItsOwnOrder)
{
    // The add call is passed in as a callable, so one helper can fill three different dictionary
    // types. Each value is ten times its key, which makes a mixed-up pair easy to see in the text.
    auto fill = [](CmContainer& dictionary, auto add)
    {
        dictionary.setOwnership(CmContainer::kOwning);
        for (int key : {3, 11, 1, 22})
            add(new CountedItem(key), new CountedItem(key * 10));
    };
    CmDictionary list;
    fill(list, [&list](CmObject* k, CmObject* v) { list.add(k, v); });
    EXPECT_EQ(entries(list), "3=30 11=110 1=10 22=220"); // arrival
    CmHashDictionary hashed;
    fill(hashed, [&hashed](CmObject* k, CmObject* v) { hashed.add(k, v); });
    EXPECT_EQ(entries(hashed), "11=110 1=10 22=220 3=30"); // by the keys' buckets
    CmBTreeDictionary tree;
    fill(tree, [&tree](CmObject* k, CmObject* v) { tree.add(k, v); });
    // The order is by number and not by text: 3 comes before 11.
    EXPECT_EQ(entries(tree), "1=10 3=30 11=110 22=220"); // by key

    CountedItem thirty(30), ninety(90);
    // The search by value uses equality as well: thirty is not the stored object but equals it. An
    // unknown or null value gives null.
    EXPECT_EQ(item(list.keyForValue(&thirty))->value, 3);
    EXPECT_EQ(list.keyForValue(&ninety), nullptr);
    EXPECT_EQ(list.keyForValue(nullptr), nullptr);
}

TEST(CmAssociation, ComparesHashesAndCopiesByKey)
{
    // These items are on the stack, which works because an association built from pointers doesn't
    // release them.
    CountedItem one(1), otherOne(1), two(2), value(5);
    CmAssociation a(&one, &value), b(&otherOne, nullptr), c(&two, &value), keyless;
    // The values differ, 5 against null, but only the keys count.
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_FALSE(a.isEqual(&one)); // not an association
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_EQ(a.compare(&c), -1);
    EXPECT_EQ(c.compare(&a), 1);
    // The hash is the key's own, so equal associations fall into the same bucket.
    EXPECT_EQ(a.hash(10), one.hash(10));

    // Without a key: equal to nothing, less than everything.
    EXPECT_FALSE(keyless.isEqual(&keyless));
    EXPECT_FALSE(a.isEqual(&keyless));
    EXPECT_EQ(keyless.compare(&a), -1);
    // Two keyless associations give -1 whichever comes first, so 0 never means that both lack a
    // key.
    EXPECT_EQ(keyless.compare(&keyless), -1);
    EXPECT_EQ(a.compare(&keyless), 1);
    // The qualified call skips the override and gives the plain object hash to compare with.
    EXPECT_EQ(keyless.hash(10), keyless.CmObject::hash(10));

    const int clonesBefore = CountedItem::clones;
    SharedRef<CmAssociation> copy(static_cast<CmAssociation*>(a.clone()));
    // The key and the value are both cloned, hence two more.
    EXPECT_EQ(CountedItem::clones, clonesBefore + 2);
    EXPECT_NE(copy->getKey(), &one);
    EXPECT_TRUE(copy->isEqual(&a));
    copy->getKey()->release(); // an association does not release what it holds
    copy->getValue()->release();

    CmAssociation assigned;
    assigned = keyless;
    // Null parts are copied as null.
    EXPECT_EQ(assigned.getKey(), nullptr);
    EXPECT_EQ(assigned.getValue(), nullptr);
}

TYPED_TEST(CmDictionaries, BinaryFormRoundTripsTheEntries)
{
    // Made before the tally is noted, so these lookup keys are already part of it.
    CountedItem one(1), two(2), three(3);
    const int itemsBefore = CountedItem::alive;
    MemoryStream stream;
    {
        TypeParam dictionary;
        dictionary.setOwnership(CmContainer::kOwning);
        dictionary.add(new CountedItem(2), new CountedItem(20));
        dictionary.add(new CountedItem(1), nullptr); // a null value comes back as null
        dictionary.add(new CountedItem(3), new CountedItem(30));
        TestArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(&dictionary, false));
        EXPECT_EQ(writer.status(), 0);
    }
    EXPECT_EQ(CountedItem::alive, itemsBefore);

    stream.seek(0, 0);
    CmObject* read = nullptr;
    {
        TestArchive reader(&stream, false);
        // The caller names only the base class; the record itself decides which kind of dictionary
        // is made, as the isA check confirms.
        read = reader.readObject("CmContainer", false);
        EXPECT_EQ(reader.status(), 0);
    }
    ASSERT_NE(read, nullptr);
    SharedRef<TypeParam> copy(static_cast<TypeParam*>(read));
    EXPECT_TRUE(copy->isA(TypeParam().className()));
    EXPECT_EQ(copy->getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(copy->count(), 3);
    EXPECT_EQ(item(copy->getValue(&two))->value, 20);
    EXPECT_EQ(item(copy->getValue(&three))->value, 30);
    // getValue returns null both for an absent key and for a stored null, so containsKey has to
    // tell them apart.
    EXPECT_TRUE(copy->containsKey(&one));
    EXPECT_EQ(copy->getValue(&one), nullptr);
    // Three keys and two values; the null value of key 1 makes no object.
    EXPECT_EQ(CountedItem::alive, itemsBefore + 5);
    copy->removeAll(); // the keys and values read belong to the owning dictionary
    EXPECT_EQ(CountedItem::alive, itemsBefore);
}

TEST(CmAssociation, BinaryFormIsTheKeyThenTheValue)
{
    CountedItem key(1), value(2);
    CmAssociation association(&key, &value);
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        EXPECT_TRUE(association.writeBinary(writer));
    }
    // The two records stand one after the other with nothing before, between or after them.
    EXPECT_EQ(stream.hex(), recordOf(&key) + " " + recordOf(&value));

    // A key that cannot be read fails the association.
    MemoryStream keyless(bytesFromHex("00 00 00 00 00 00 00 00"));
    TestArchive reader(&keyless, false);
    CmAssociation read;
    EXPECT_FALSE(read.readBinary(reader));
}

// An association read on its own holds the key and value it read and lets
// them go with itself; one that an owning dictionary takes in hands them
// over, so they are released once, by the dictionary.
TEST(CmAssociation, ReadAssociationHoldsItsPartsUntilADictionaryTakesThem)
{
    const int itemsBefore = CountedItem::alive;
    MemoryStream stream;
    {
        // Both items end with this block, so later counts include only what reading makes.
        CountedItem key(1), value(2);
        CmAssociation association(&key, &value);
        TestArchive writer(&stream, true);
        ASSERT_TRUE(association.writeBinary(writer));
    }
    auto readAssociation = [&stream]
    {
        // Rewinds on each call, so the same bytes can give several independent associations.
        stream.seek(0, 0);
        TestArchive reader(&stream, false);
        auto* association = new CmAssociation;
        EXPECT_TRUE(association->readBinary(reader));
        return association;
    };

    CmAssociation* alone = readAssociation();
    EXPECT_EQ(CountedItem::alive, itemsBefore + 2);
    // The key and value that were read go with the association, which brings the tally back to the
    // start.
    alone->release();
    EXPECT_EQ(CountedItem::alive, itemsBefore);

    CmDictionary dictionary;
    dictionary.setOwnership(CmContainer::kOwning);
    // The dictionary takes over the association together with its parts. The tally stays at two
    // more, so no second copy is made.
    ASSERT_TRUE(dictionary.add(readAssociation()));
    EXPECT_EQ(CountedItem::alive, itemsBefore + 2);
    CountedItem one(1);
    EXPECT_TRUE(dictionary.setValue(&one, new CountedItem(3)));
    // The 1 is the stack item used for the lookup; the 2 are the stored key and the new value.
    EXPECT_EQ(CountedItem::alive, itemsBefore + 1 + 2) << "the value replaced went";
    dictionary.removeAll();
    // Only the stack item is left. A part released by both the association and the dictionary
    // would upset this count.
    EXPECT_EQ(CountedItem::alive, itemsBefore + 1);
}
