// Keyed attribute lists: order, lookups, creation flags, object setters and
// copies.

#include "base/fattributelist.h"

#include "base/cmstring.h"
#include "base/sharedref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Collects the names in index order, so that one comparison checks order, count and duplicates
// together.
std::vector<std::string> namesOf(const FAttributeList& list)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < list.count(); ++i)
        names.push_back(list.at(i)->getName().text8());
    return names;
}

// Reads the reference count from what release returns. The caller must hold a reference, or the
// release would free the object.
template <class Object> std::uint32_t countOf(Object* object)
{
    object->addRef();
    return object->release();
}

TEST(AttributeList, IsCreatedOnTheFirstValue)
{
    // Lookups and removals on a list that was never written to must answer null, -1 or false
    // without creating it. Once created, the list stays so even after its last value is removed.
    FAttributeList list;
    EXPECT_FALSE(list.isCreated());
    EXPECT_EQ(list.find("a"), nullptr);
    EXPECT_EQ(list.indexOf("a"), -1);
    EXPECT_FALSE(list.remove("a"));
    EXPECT_EQ(list.getObject("a"), nullptr);
    list.setInt("a", 1);
    EXPECT_TRUE(list.isCreated());
    EXPECT_TRUE(list.remove("a"));
    EXPECT_TRUE(list.isCreated());
    EXPECT_TRUE(list.isEmpty());
}

TEST(AttributeList, KeepsNamesInCaseSensitiveOrdinalOrder)
{
    FAttributeList list;
    // Seven names but only six values: the second "a" updates the first one. The empty name is a
    // valid key and sorts before the others.
    for (const char* name : {"b", "a", "B", "ab", "A", "", "a"})
        list.setInt(name, static_cast<std::int64_t>(std::string(name).size()));
    // The order follows the character codes, so 'B' (0x42) comes before 'a' (0x61), and "a" comes
    // before the longer "ab".
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"", "A", "B", "a", "ab", "b"}));
    for (const char* name : {"", "A", "B", "a", "ab", "b"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(list.find(name));
        EXPECT_EQ(list.find(name)->getName().text8(), std::string(name));
        EXPECT_EQ(list.at(list.indexOf(name)), list.find(name));
    }
    EXPECT_EQ(list.find("c"), nullptr);
    // Differs from the stored "ab" only in case, and so must not be found.
    EXPECT_EQ(list.find("AB"), nullptr);
}

TEST(AttributeList, AddedValuesTakeTheOrderOfTheSetters)
{
    // In order (appended at the end) and out of order (inserted), bytes
    // above 0x7F sorting last, a prefix before the longer name, and a
    // 16-bit name among 8-bit ones.
    FAttributeList added;
    // Gets the same names through setInt, so that the two ways of inserting can be compared at the
    // end.
    FAttributeList set;
    for (const char* name : {"a", "ab", "b", "\xE4", "B", "\xE4x", "a", "c"})
    {
        SCOPED_TRACE(name);
        FStringIDAttribute* value = nullptr;
        if (std::string(name) == "c")
        {
            // Must be a named String, because the attribute's constructor takes the name out of it
            // and leaves it empty.
            String wide(u"c");
            value = new FStringIDAttribute(wide);
            ASSERT_TRUE(value->getName().isWideString());
        }
        else
            value = new FStringIDAttribute(name);
        EXPECT_TRUE(added.add(value));
        // add keeps both values named "a". Without the append flag the setter would update the
        // first one, and this list would end up one value short.
        set.setInt(name, 0, FAttributeList::kAppend);
    }
    // Names compare as unsigned bytes: 0xE4 is 228 and sorts last, while as a signed char it would
    // be -28 and come before "B".
    EXPECT_EQ(namesOf(added), (std::vector<std::string>{"B", "a", "a", "ab", "b", "c", "\xE4", "\xE4x"}));
    EXPECT_EQ(namesOf(added), namesOf(set));
}

TEST(AttributeList, TheAppendFlagAddsAValueOfTheSameName)
{
    FAttributeList list;
    list.setInt("x", 1);
    // Without the append flag the setter overwrites the value it finds, so the count stays 1.
    list.setInt("x", 2);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.find("x")->getInt64(), 2);

    list.setInt("x", 3, FAttributeList::kAppend);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"x", "x"}));

    // Among neighbours, so that the search meets a later one of the run
    // first: lookups still find the first value of the name.
    for (const char* name : {"v", "w", "y", "z"})
        list.setInt(name, 0);
    list.setInt("x", 4, FAttributeList::kAppend);
    // The middle one of the seven is index 3, an x with another x before it. A search that stopped
    // at its first hit there would miss the first value at index 2, which holds the 2 from the
    // start.
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"v", "w", "x", "x", "x", "y", "z"}));
    EXPECT_EQ(list.indexOf("x"), 2);
    EXPECT_EQ(list.find("x")->getInt64(), 2);
}

TEST(AttributeList, GrowsPastItsFirstSlotsInOrderAndSharedListsGrowTogether)
{
    // Inserted out of order, appended names among them: more values than
    // the first block holds.
    FAttributeList list;
    FAttributeList sharing;
    // Sharing begins before the list holds a value. Insertions and removals made through either
    // list must afterwards show in both, even when the array has to grow.
    sharing.shareArrayOf(list);
    for (const char* name : {"m", "c", "x", "a", "m", "q", "m", "b", "z", "d", "m", "e"})
        list.setInt(name, list.count(), FAttributeList::kAppend);
    EXPECT_EQ(namesOf(list),
              (std::vector<std::string>{"a", "b", "c", "d", "e", "m", "m", "m", "m", "q", "x", "z"}));
    // Appended values of one name keep the order they came in.
    for (std::int32_t i = 0, last = -1; i < list.count(); ++i)
        if (list.at(i)->getName().equals8("m"))
        {
            EXPECT_GT(list.at(i)->getInt64(), last);
            last = static_cast<std::int32_t>(list.at(i)->getInt64());
        }
    EXPECT_EQ(namesOf(sharing), namesOf(list));
    EXPECT_TRUE(list.remove("m"));
    // Index 0 is "a". One removal through each list takes the twelve values down to ten, and both
    // removals show in the first list.
    EXPECT_TRUE(sharing.removeAt(0));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"b", "c", "d", "e", "m", "m", "m", "q", "x", "z"}));

    // Room made up front keeps the values where they are.
    FAttributeList reserved;
    ASSERT_TRUE(reserved.reserve(3));
    reserved.setInt("a", 1);
    FStringIDAttribute* first = reserved.at(0);
    // Taken after the first insertion and compared after the third. Within the reserved room the
    // slot array must not move, so pointers into it stay good.
    CmObject* const* slots = reserved.sortedValues();
    reserved.setInt("b", 2);
    reserved.setInt("c", 3);
    EXPECT_EQ(reserved.sortedValues(), slots);
    EXPECT_EQ(reserved.at(0), first);
}

TEST(AttributeList, MarksAreSetOnCreationAndKeptOnUpdate)
{
    FAttributeList list;
    list.setInt("t", 1, FAttributeList::kTransientMark);
    // The setter changes the type from integer to text but leaves the transient mark from the
    // creation in place, although its own flags are 0.
    list.setString("t", "now a text", 0);
    EXPECT_EQ(list.find("t")->getFlags(), FAttributeValue::kText | FAttributeValue::kTransient);
    list.setFloat("l", 1, FAttributeList::kLocalMark | FAttributeList::kTransientMark);
    EXPECT_EQ(list.find("l")->getFlags(), FAttributeValue::kFloat | FAttributeValue::kMarks);
    // An existing value is updated, not re-marked.
    list.setInt("l", 2);
    EXPECT_EQ(list.find("l")->getFlags(), FAttributeValue::kInteger | FAttributeValue::kMarks);

    int target = 0;
    // Raw pointers are marked transient without being asked for it.
    list.setPointer("p", &target);
    EXPECT_EQ(list.find("p")->getFlags(), FAttributeValue::kPointer | FAttributeValue::kTransient);
    EXPECT_EQ(list.find("p")->getPointer(), &target);
}

TEST(AttributeList, TextsAreCopiedOrReferenced)
{
    char caller[] = "caller";
    FAttributeList list;
    // The last argument chooses between copying (0) and referencing (1). After the buffer changes,
    // the copy still reads "caller", while the reference answers with the buffer's own address.
    // The buffer is declared before the list so that it outlives the reference.
    list.setString("copy", caller, 0);
    list.setString("ref", caller, 1);
    list.setWideString("wide", u"w", 0);
    caller[0] = 'C';
    EXPECT_STREQ(list.find("copy")->text8(), "caller");
    EXPECT_EQ(list.find("ref")->text8(), caller);
    EXPECT_TRUE(list.find("wide")->isWideString());
}

TEST(AttributeList, ObjectSetters)
{
    SharedRef<CmString> object(new CmString("o"));
    FAttributeList list;

    // Setting null under an unknown name adds nothing and does not even create the list.
    list.setObject("absent", nullptr, FAttributeList::kShared);
    EXPECT_FALSE(list.isCreated());

    list.setObject("shared", object, FAttributeList::kShared);
    // Sharing the same object again adds no second reference: one for the test and one for the
    // list make 2.
    list.setObject("shared", object, FAttributeList::kShared);
    EXPECT_EQ(countOf(object.get()), 2u);
    EXPECT_EQ(list.getObject("shared"), object.get());
    EXPECT_EQ(list.getObject("shared", "CmString"), object.get());
    // The class name may also be that of a base class; with a name that does not fit, the answer
    // is null.
    EXPECT_EQ(list.getObject("shared", "CmObject"), object.get());
    EXPECT_EQ(list.getObject("shared", "CmArray"), nullptr);

    // With flags of 0 the list only points to the object, so the count stays at 2. The object is
    // still recognised behind its interface pointer, and getObject returns it.
    list.setUnknown("unknown", static_cast<CmObject*>(object.get()), 0);
    EXPECT_EQ(list.getObject("unknown"), object.get());
    EXPECT_EQ(countOf(object.get()), 2u);

    // Null under an existing name removes the value and gives its reference back.
    list.setObject("shared", nullptr, FAttributeList::kShared);
    EXPECT_EQ(list.find("shared"), nullptr);
    EXPECT_EQ(countOf(object.get()), 1u);

    // An owned value takes over a reference instead of adding one, so one is added for it here.
    // Without it, removeAll would free the object while the test still holds it.
    object->addRef();
    list.setObject("owned", object, FAttributeList::kOwned);
    EXPECT_EQ(list.find("owned")->getFlags(), FAttributeValue::kObject | FAttributeValue::kOwned);
    list.setInt("number", 1);
    EXPECT_EQ(list.getObject("number"), nullptr);
    list.removeAll();
    EXPECT_EQ(countOf(object.get()), 1u);
}

TEST(AttributeList, CopiesLeaveOutLocalValuesAndKeepTransientOnes)
{
    FAttributeList list;
    list.setInt("keep", 1);
    list.setInt("local", 2, FAttributeList::kLocalMark);
    list.setInt("transient", 3, FAttributeList::kTransientMark);
    list.setString("text", "t", 0);

    const FAttributeList copy(list);
    EXPECT_EQ(namesOf(copy), (std::vector<std::string>{"keep", "text", "transient"}));
    // The copy has attribute objects of its own, not references to the source's.
    EXPECT_NE(copy.find("text"), list.find("text"));
    EXPECT_STREQ(copy.find("text")->text8(), "t");
    EXPECT_TRUE(copy.find("transient")->isTransient());

    const FAttributeList empty;
    const FAttributeList emptyCopy(empty);
    EXPECT_FALSE(emptyCopy.isCreated());
}

TEST(IDAttributeList, KeysByUnsignedIds)
{
    constexpr std::int32_t kFormatter = 0x47466D74; // "GFmt"
    // As a signed number this would be negative and sort first. Compared as unsigned it is the
    // largest of the IDs and ends up at index 3.
    const auto kHigh = static_cast<std::int32_t>(0x80000000);
    FIntIDAttributeList list;
    list.setInt64ByID(kHigh, 1);
    list.setInt64ByID(1, 2);
    list.setDoubleByID(kFormatter, 0.5);
    list.setStringByID(0, "zero", 0);
    list.setWideStringByID(1, u"one", 0);

    // Five setter calls make four values, because the text for ID 1 replaces the integer stored
    // there before.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.at(0)->getID(), 0);
    EXPECT_EQ(list.at(1)->getID(), 1);
    EXPECT_EQ(list.at(2)->getID(), kFormatter);
    EXPECT_EQ(list.at(3)->getID(), kHigh);
    EXPECT_EQ(std::u16string(list.findByID(1)->text16()), u"one");
    EXPECT_EQ(list.findByID(kFormatter)->getDouble(), 0.5);
    EXPECT_EQ(list.indexOfID(2), -1);

    SharedRef<CmString> object(new CmString("o"));
    list.setObjectByID(7, object, FIntIDAttributeList::kShared);
    EXPECT_EQ(list.findByID(7)->getCmObject(), object.get());
    // As with named values, null removes the entry and releases the shared reference, which brings
    // the count back to 1.
    list.setObjectByID(7, nullptr, FIntIDAttributeList::kShared);
    EXPECT_EQ(list.findByID(7), nullptr);
    EXPECT_EQ(countOf(object.get()), 1u);
}

} // namespace
