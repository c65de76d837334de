// FAttributes: registration, conversions between value kinds, lists and
// their cursors, sharing and cloning, binary blocks, objects stored into and
// restored from nested sets, loose attribute lists and the IAttributes face.

#include "files/fattributes.h"

#include "base/classfactory.h"
#include "base/cmbuffer.h"
#include "base/cmstring.h"
#include "base/fstring.h"
#include "base/fvariant.h"
#include "base/sharedref.h"
#include "files/fattrlist.h"
#include "files/fxmlobject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Reads the count by taking a reference and giving it back, since release() returns what is left.
// The caller must hold a live reference, or the release would destroy the object.
std::uint32_t refCount(FUnknown* object)
{
    object->addRef();
    return object->release();
}

// A persistent object with two coordinates; restoring fails without "x".
class StoredPoint : public CmObject
{
public:
    StoredPoint(std::int32_t x = 0, std::int32_t y = 0) : x(x), y(y) {}

    bool storeAttributes(FAttributes* attributes) override
    {
        // Fails before anything is written, so storeObject has to deal with a refused object and
        // an empty set.
        if (failStore)
            return false;
        attributes->setInt64("x", x);
        attributes->setInt64("y", y);
        return true;
    }
    bool restoreAttributes(FAttributes* attributes) override
    {
        // "x" is read first, and without it "y" is not looked up. A set that lacks just "y" also
        // fails, but with x already overwritten.
        return attributes->getInt("x", x) && attributes->getInt("y", y);
    }

    std::int32_t x;
    std::int32_t y;
    bool failStore = false;
};

// A record that hands out a given object (or none).
class FakeRecord : public FXmlObject
{
public:
    explicit FakeRecord(CmObject* object) : FXmlObject(1), object(object) {}
    // Hands out the bare pointer without adding a reference, and the record does not own it, so
    // the object must outlive any use of the record. Null stands for a record that cannot give its
    // object.
    CmObject* getObject() override { return object; }
    FAttributes* getAttributes() override { return nullptr; }
    bool hasClass(const char*) override { return false; }

    CmObject* object;
};

TEST(FAttributes, IsMadeByNameAliasAndInterfaceID)
{
    ClassFactory* factory = ClassFactory::instance();
    for (const char* name : {"FAttributes", "Attributes"})
    {
        SCOPED_TRACE(name);
        SharedRef<FUnknown> created(factory->createByName(name));
        ASSERT_NE(created, nullptr);
        CmObject* object = unknownToCmObject(created);
        ASSERT_NE(object, nullptr);
        // Both names lead to one class, whose className() is "FAttributes" while its persistent
        // name is "Attributes".
        EXPECT_STREQ(object->className(), "FAttributes");
        EXPECT_TRUE(object->isTypeOf("CmObject", true));
    }
    EXPECT_STREQ(FAttributes::metaClassRecord.persistentName, "Attributes");

    // By the class ID the registry answers the interface itself.
    SharedRef<FUnknown> created(factory->createByClassID(IAttributes::iid));
    ASSERT_NE(created, nullptr);
    // The cast is valid because the registry returned the IAttributes face itself as the FUnknown.
    // Calls on this face answer 0 for success and 1 for failure, unlike the bool results of the
    // tree's own methods.
    auto* attributes = static_cast<IAttributes*>(created.get());
    FVariant value;
    value.setInt(5);
    EXPECT_EQ(attributes->set("a", value), 0);
    FVariant read;
    EXPECT_EQ(attributes->get("a", read), 0);
    EXPECT_EQ(read.getInt64(), 5);
    // The interface leads back to the tree.
    auto* tree = dynamic_cast<FAttributes*>(unknownToCmObject(created));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getInt64Value("a"), 5);
}

TEST(FAttributes, ConvertsBetweenNumbersAndTexts)
{
    SharedRef<FAttributes> tree(new FAttributes);
    tree->setDouble("pos", 2.9);
    tree->setDouble("neg", -2.9);
    tree->setInt64("int", 7);
    tree->setAnsiText("digits", "  42abc", true);
    tree->setWideText("float", u"1.5", true);
    tree->setAnsiText("letters", "abc", true);
    tree->setDouble("huge", 1e300);
    tree->setInt64("minus", -1);
    tree->setInt64("one", 1);

    struct Case
    {
        const char* name;
        bool hasInt;
        std::int64_t asInt;
        bool hasDouble;
        double asDouble;
    };
    // Doubles are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Texts are read up to the
    // first character that does not fit: "  42abc" gives 42, while "abc" has no number and fails
    // instead of giving 0. A double beyond the integer range stops at the largest value.
    const Case cases[] = {
        {"pos", true, 2, true, 2.9},
        {"neg", true, -2, true, -2.9},
        {"int", true, 7, true, 7.0},
        {"digits", true, 42, true, 42.0},
        {"float", true, 1, true, 1.5},
        {"letters", false, 0, false, 0},
        {"huge", true, std::numeric_limits<std::int64_t>::max(), true, 1e300},
        {"absent", false, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 99 is not among the expected values, so a getter that returns true without writing its
        // result is noticed.
        std::int64_t asInt = 99;
        EXPECT_EQ(tree->getInt64(c.name, asInt), c.hasInt);
        if (c.hasInt)
        {
            EXPECT_EQ(asInt, c.asInt);
        }
        double asDouble = 99;
        EXPECT_EQ(tree->getDouble(c.name, asDouble), c.hasDouble);
        if (c.hasDouble)
        {
            EXPECT_DOUBLE_EQ(asDouble, c.asDouble);
        }
    }

    bool flag = true;
    // -1 is not zero, yet it reads as false. The flag starts as true so that the change shows.
    EXPECT_TRUE(tree->getBool("minus", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(tree->getBool("one", flag));
    EXPECT_TRUE(flag);
    std::uint8_t low = 0;
    // A narrower target takes the low bits without a range failure: 0x1234 read into one byte
    // gives 0x34.
    tree->setInt64("wide", 0x1234);
    EXPECT_TRUE(tree->getInt("wide", low));
    EXPECT_EQ(low, 0x34);

    // getString takes texts only, in their own width.
    String text;
    EXPECT_FALSE(tree->getString("int", text));
    EXPECT_TRUE(tree->getString("float", text));
    EXPECT_TRUE(text.isWideString());
    EXPECT_TRUE(text.equals16(u"1.5"));
}

TEST(FAttributes, NullTextsAndObjectsRemoveOrKeep)
{
    SharedRef<FAttributes> tree(new FAttributes);
    tree->setAnsiText("a", "x", true);
    // A null text removes the value that was there and returns false.
    EXPECT_FALSE(tree->setAnsiText("a", nullptr, true));
    EXPECT_EQ(tree->getText8("a"), nullptr);

    auto* point = new StoredPoint;
    tree->setObject("p", point, true);
    // For objects, setObject with null returns true but keeps the old one. Removing it takes
    // replaceObject, as below. getAttributes cannot show the difference, since a StoredPoint is no
    // attribute set and gives null either way.
    EXPECT_TRUE(tree->setObject("p", nullptr, true));
    EXPECT_EQ(tree->getAttributes("p"), nullptr);
    SharedRef<CmObject> kept(tree->getObjectOfClass("p"));
    EXPECT_EQ(kept.get(), point);
    EXPECT_TRUE(tree->replaceObject("p", nullptr, true));
    SharedRef<CmObject> gone(tree->getObjectOfClass("p"));
    EXPECT_EQ(gone.get(), nullptr);
}

TEST(FAttributes, StoringTheHeldObjectAgainKeepsOneReference)
{
    SharedRef<FAttributes> tree(new FAttributes);
    auto* point = new StoredPoint;
    point->addRef(); // the test's own
    tree->setObject("p", point, true);
    EXPECT_EQ(refCount(point), 2u);
    // Handing an object over needs a reference to give away, so the count is 3 before the call.
    // The tree already holds this object and gives one back, which leaves the test's and its own.
    point->addRef();
    tree->setObject("p", point, true); // the handed reference is not lost
    EXPECT_EQ(refCount(point), 2u);
    tree->removeAttribute("p");
    EXPECT_EQ(refCount(point), 1u);
    point->release();
}

TEST(FAttributes, IAttributesNextRestartsAfterTheEnd)
{
    SharedRef<FAttributes> tree(new FAttributes);
    IAttributes* face = tree->asInterface();
    FVariant value;
    for (std::int64_t i : {1, 2})
    {
        value.setInt(i);
        EXPECT_EQ(face->append("n", value), 0);
    }
    EXPECT_EQ(face->count("n"), 2);
    FVariant read;
    EXPECT_EQ(face->next("n", read), 0);
    EXPECT_EQ(read.getInt64(), 1);
    EXPECT_EQ(face->next("n", read), 0);
    EXPECT_EQ(read.getInt64(), 2);
    // The call that finds the end also puts the cursor back to the start, so a list can be walked
    // again without rewindList: 1, 2, end, 1.
    EXPECT_EQ(face->next("n", read), 1);
    EXPECT_EQ(face->next("n", read), 0);
    EXPECT_EQ(read.getInt64(), 1);
    EXPECT_EQ(face->rewindList("n"), 0);
    EXPECT_EQ(face->rewindList("absent"), 1);
    EXPECT_EQ(face->next("absent", read), 1);
}

TEST(FAttributes, AppendingTextsKeepsTheListsOwnership)
{
    SharedRef<FAttributes> tree(new FAttributes);
    // With false as the last argument the list keeps the pointer and copies nothing, so the
    // characters must outlive the tree; a static array does.
    static const char16_t borrowed[] = u"borrowed";
    EXPECT_TRUE(tree->appendString("refs", borrowed, false));
    FVariant value;
    value.setString8("narrow");
    // A list of borrowed texts cannot own the converted copy that an 8-bit text would need, so the
    // append is refused and the count stays 1.
    EXPECT_EQ(tree->asInterface()->append("refs", value), 1);
    EXPECT_EQ(tree->countList("refs"), 1);

    // A list started through the interface owns its texts. It holds wide characters, so "narrow"
    // is read back as a wide string, and a borrowed text is refused in turn.
    EXPECT_EQ(tree->asInterface()->append("own", value), 0);
    value.setString16(u"wide");
    EXPECT_EQ(tree->asInterface()->append("own", value), 0);
    EXPECT_FALSE(tree->appendString("own", borrowed, false));
    String text;
    EXPECT_TRUE(tree->nextString("own", text));
    EXPECT_TRUE(text.isWideString());
    EXPECT_TRUE(text.equals16(u"narrow"));
    EXPECT_TRUE(tree->nextString("own", text));
    EXPECT_TRUE(text.equals16(u"wide"));
    EXPECT_FALSE(tree->nextString("own", text));

    // A name held by another kind of value takes no list.
    tree->setInt64("number", 1);
    EXPECT_FALSE(tree->appendInt("number", 2));
    EXPECT_EQ(tree->getInt64Value("number"), 1);
}

TEST(FAttributes, SharedTreesSeeChangesAndClonesDoNot)
{
    // A plain pointer, because this tree is released halfway through while the others go on using
    // its list.
    auto* first = new FAttributes;
    SharedRef<FAttributes> second(new FAttributes);
    second->setInt64("old", 1);
    // After this call both trees use one list. What second held before is dropped, and
    // getInt64Value answers 0 for the missing "old".
    EXPECT_TRUE(first->storeAttributes(second));
    EXPECT_EQ(second->getInt64Value("old"), 0);
    first->setInt64("a", 1);
    EXPECT_EQ(second->getInt64Value("a"), 1);
    second->setInt64("b", 2);
    EXPECT_EQ(first->getInt64Value("b"), 2);

    SharedRef<FAttributes> restored(new FAttributes);
    // Sharing in the other direction: here the tree that is called takes over the list of its
    // argument.
    EXPECT_TRUE(restored->restoreAttributes(first));
    EXPECT_EQ(restored->getInt64Value("b"), 2);

    // The shared list outlives the tree that made it.
    first->release();
    EXPECT_EQ(second->getInt64Value("a"), 1);

    // A clone has a list of its own, so setting "a" to 5 in second leaves the copy at 1.
    SharedRef<FAttributes> copy(static_cast<FAttributes*>(second->clone()));
    second->setInt64("a", 5);
    EXPECT_EQ(copy->getInt64Value("a"), 1);
}

TEST(FAttributes, TreesWithRoomForTheirListShareItAsOthersDo)
{
    // The array lies in the tree's own block: shared, it must outlive it.
    FAttributes* maker = FAttributes::withListRoom(2);
    for (const char* name : {"c", "a", "b"})
        maker->setInt64(name, name[0]);
    SharedRef<FAttributes> sharing(new FAttributes);
    EXPECT_TRUE(maker->storeAttributes(sharing));
    // Set after sharing and just before the maker goes, so the other tree must see both the late
    // change and an array that is still alive.
    maker->setInt64("d", 'd');
    maker->release();
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_EQ(sharing->getInt64Value(name), name[0]);

    // A tree with room that takes another's array gives up its own.
    SharedRef<FAttributes> taker(FAttributes::withListRoom(4));
    taker->setInt64("gone", 1);
    EXPECT_TRUE(taker->restoreAttributes(sharing));
    EXPECT_EQ(taker->getInt64Value("gone"), 0);
    EXPECT_EQ(taker->getInt64Value("d"), 'd');
    // Added through the other tree to prove that taker now uses the shared array and not a copy of
    // it.
    sharing->setInt64("e", 'e');
    EXPECT_EQ(taker->getInt64Value("e"), 'e');
}

TEST(FAttributes, ClonesOwnedNestedObjectsAndSharesPlainOnes)
{
    SharedRef<FAttributes> tree(new FAttributes);
    auto* nested = new FAttributes;
    nested->setInt64("n", 3);
    tree->setObject("nested", nested, true);
    // Lives on the stack and is stored with false, so the tree must hold no reference to it. It is
    // declared after tree and destroyed before it, which an owned entry would not survive.
    StoredPoint plain;
    tree->setObject("plain", &plain, false);
    tree->appendInt("ints", 4);

    SharedRef<FAttributes> copy(static_cast<FAttributes*>(tree->clone()));
    ASSERT_NE(copy->getAttributes("nested"), nullptr);
    // The owned nested set is copied, so its address differs while its value is the same; the
    // plain object below is the very same one in both trees.
    EXPECT_NE(copy->getAttributes("nested"), nested);
    EXPECT_EQ(copy->getAttributes("nested")->getInt64Value("n"), 3);
    {
        SharedRef<CmObject> shared(copy->getObjectOfClass("plain"));
        EXPECT_EQ(shared.get(), &plain);
    }
    std::int64_t item = 0;
    EXPECT_TRUE(copy->nextInt("ints", item));
    EXPECT_EQ(item, 4);
}

TEST(FAttributes, BinaryBlocksCopyOrPoint)
{
    SharedRef<FAttributes> tree(new FAttributes);
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_TRUE(tree->setBinary("copy", bytes, 4, true));
    EXPECT_TRUE(tree->setBinary("ref", bytes, 4, false));
    // Changed after both calls: "copy" still starts with 1, while "ref" returns the address of the
    // array itself.
    bytes[0] = 9;
    EXPECT_EQ(static_cast<const std::uint8_t*>(tree->getBinaryData("copy"))[0], 1);
    EXPECT_EQ(tree->getBinaryData("ref"), bytes);
    EXPECT_EQ(tree->getBinarySize("ref"), 4u);

    std::uint8_t out[4] = {};
    EXPECT_EQ(tree->asInterface()->getBinary("copy", out, 4), 0);
    EXPECT_EQ(out[3], 4);
    // Asking for 5 bytes of a block of 4 fails. The output array also has just 4 bytes, so nothing
    // may be written beyond them.
    EXPECT_EQ(tree->asInterface()->getBinary("copy", out, 5), 1);
    EXPECT_EQ(tree->asInterface()->getBinarySize("absent"), 0u);
    EXPECT_FALSE(tree->setBinary("null", nullptr, 4, true));
    // 0x80000000 is one more than a signed 32-bit count can hold. The size must be refused before
    // any copying, as the array has only 4 bytes.
    EXPECT_FALSE(tree->setBinary("huge", bytes, 0x80000000u, true));
    EXPECT_EQ(tree->getBinaryData("null"), nullptr);
}

TEST(FAttributes, StoresAndRestoresObjects)
{
    SharedRef<FAttributes> tree(new FAttributes);
    StoredPoint point(3, 4);
    // What goes under the name is a nested set filled by the point's storeAttributes, not the
    // point itself, so a different object can be restored from it.
    EXPECT_TRUE(tree->storeObject("point", &point));
    StoredPoint failing;
    failing.failStore = true;
    EXPECT_FALSE(tree->storeObject("failing", &failing));
    // A store that fails leaves no half-filled set under the name.
    EXPECT_EQ(tree->getAttributes("failing"), nullptr);

    StoredPoint restored;
    EXPECT_TRUE(tree->restoreObject("point", &restored));
    EXPECT_EQ(restored.x, 3);
    EXPECT_EQ(restored.y, 4);
    EXPECT_FALSE(tree->restoreObject("absent", &restored));

    for (std::int32_t i = 1; i <= 2; ++i)
    {
        // Each item is gone at the end of its round; the list keeps the states (1, -1) and (2,
        // -2). restoreNext then moves through them with the list's cursor and returns false after
        // the second.
        StoredPoint item(i, -i);
        EXPECT_TRUE(tree->storeList("points", &item));
    }
    EXPECT_EQ(tree->countList("points"), 2);
    EXPECT_TRUE(tree->restoreNext("points", &restored));
    EXPECT_EQ(restored.x, 1);
    EXPECT_TRUE(tree->restoreNext("points", &restored));
    EXPECT_EQ(restored.y, -2);
    EXPECT_FALSE(tree->restoreNext("points", &restored));
}

TEST(FAttributes, RewindAllReachesNestedLists)
{
    SharedRef<FAttributes> tree(new FAttributes);
    auto* nested = new FAttributes;
    nested->appendInt("n", 1);
    nested->appendInt("n", 2);
    tree->setObject("nested", nested, true);
    auto* inList = new FAttributes;
    inList->appendFloat("f", 1.0);
    tree->appendSubAttributes("sets", inList);

    std::int64_t item = 0;
    double real = 0;
    // These reads move three cursors: one in the nested set, one in the set that sits in a list,
    // and the one of that list itself.
    EXPECT_TRUE(nested->nextInt("n", item));
    EXPECT_TRUE(inList->nextFloat("f", real));
    SharedRef<FAttributes> taken(tree->nextSubAttributes("sets"));
    EXPECT_EQ(taken.get(), inList);

    // If only the outer lists were rewound, "n" would go on with 2 and the single item of "f"
    // would already be used up.
    tree->rewindAll();
    EXPECT_TRUE(nested->nextInt("n", item));
    EXPECT_EQ(item, 1);
    EXPECT_TRUE(inList->nextFloat("f", real));
    SharedRef<FAttributes> again(tree->nextSubAttributes("sets"));
    EXPECT_EQ(again.get(), inList);
}

TEST(FAttributes, VariantObjectsByOwnership)
{
    SharedRef<FAttributes> tree(new FAttributes);
    IAttributes* face = tree->asInterface();
    auto* point = new StoredPoint;
    {
        FVariant borrowed;
        // The count of the point runs like this: 1 when made, 2 with the owning copy, 3 once
        // "owned" is set, and 4 with the list item. Leaving the block drops it to 3 and the test's
        // release to 2. "plain" adds nothing.
        borrowed.setObject(point);
        FVariant owning(borrowed); // holds a reference of its own
        EXPECT_EQ(refCount(point), 2u);
        EXPECT_EQ(face->set("owned", owning), 0);
        EXPECT_EQ(face->set("plain", borrowed), 0);
        EXPECT_EQ(refCount(point), 3u);
        // An owning list cannot take a plain object and the other way round.
        EXPECT_EQ(face->append("list", owning), 0);
        EXPECT_EQ(face->append("list", borrowed), 1);
        FVariant none;
        none.setObject(nullptr);
        // The interface refuses a null object with 1, where setObject on the tree returns true and
        // does nothing.
        EXPECT_EQ(face->set("none", none), 1);
    }
    point->release();
    // The tree holds one reference for "owned", one for the list item.
    EXPECT_EQ(refCount(point), 2u);

    FVariant read;
    EXPECT_EQ(face->get("owned", read), 0);
    EXPECT_EQ(read.getObject(), static_cast<FUnknown*>(point));
    // get lends the object without touching its count, while next hands out a reference, hence 3
    // below. clear() gives that one back, and removeAll() drops the last two.
    EXPECT_FALSE(read.isOwner());
    EXPECT_EQ(face->next("list", read), 0);
    EXPECT_TRUE(read.isOwner());
    EXPECT_EQ(refCount(point), 3u);
    read.clear();
    tree->removeAll();
}

TEST(FAttributes, NextHandsOutTheCharactersOfAStringObject)
{
    SharedRef<FAttributes> tree(new FAttributes);
    auto* string = new CmString(u"moved");
    // The list takes over the first reference; this second one lets the test look at the string
    // after the read.
    string->addRef();
    EXPECT_TRUE(tree->appendObject("items", string, true));
    FVariant read;
    EXPECT_EQ(tree->asInterface()->next("items", read), 0);
    EXPECT_TRUE(read.isOwner());
    ASSERT_NE(read.getString16(), nullptr);
    EXPECT_TRUE(String(read.getString16()).equals16(u"moved"));
    // Reading the item moves its characters into the variant, so the string object itself is left
    // empty.
    EXPECT_TRUE(string->isEmpty());
    string->release();
}

TEST(FAttributes, GettersResolveObjectRecords)
{
    SharedRef<FAttributes> tree(new FAttributes);
    StoredPoint point;
    tree->setObject("record", new FakeRecord(&point), true);
    tree->setObject("failed", new FakeRecord(nullptr), true);
    tree->appendObject("records", new FakeRecord(&point), true);

    {
        // The getter returns the object the record stands for, not the record. A record that gives
        // null reads as no object, and the interface answers 1 for it.
        SharedRef<CmObject> resolved(tree->getObjectOfClass("record"));
        EXPECT_EQ(resolved.get(), &point);
    }
    SharedRef<CmObject> failed(tree->getObjectOfClass("failed"));
    EXPECT_EQ(failed.get(), nullptr);
    {
        SharedRef<CmObject> next(tree->nextObject("records", "CmObject"));
        EXPECT_EQ(next.get(), &point);
    }
    FVariant read;
    EXPECT_EQ(tree->asInterface()->get("failed", read), 1);
}

TEST(FAttributes, LooseListsRoundTripWithoutTransientValues)
{
    FAttributeList source;
    source.setInt("int", 1);
    source.setFloat("float", 2.5);
    source.setString("text", "hello", 0);
    source.setInt("transient", 3, FAttributeList::kTransientMark);
    static int marker;
    source.setPointer("pointer", &marker);
    StoredPoint point;
    source.setObject("object", &point, 0);

    SharedRef<FAttributes> tree(new FAttributes);
    FAttributes::storeAttributeList(tree, source, nullptr);
    FAttributes* set = tree->getAttributes("Additional Attributes");
    ASSERT_NE(set, nullptr);
    // Six values were set and four are stored: the one marked transient and the bare pointer are
    // left out. A null name puts them under "Additional Attributes".
    EXPECT_EQ(set->getList().count(), 4);
    EXPECT_EQ(set->getText8("text"), source.find("text")->text8()); // referenced, not copied

    FAttributeList target;
    target.setInt("int", 9);
    // With true as the last argument, the 9 already in target wins over the stored 1. Texts are
    // copied on the way back, so target does not depend on the source's characters.
    EXPECT_TRUE(FAttributes::restoreAttributeList(tree, target, nullptr, true));
    EXPECT_EQ(target.find("int")->getInt64(), 9);
    EXPECT_STREQ(target.find("text")->text8(), "hello");
    EXPECT_NE(target.find("text")->text8(), source.find("text")->text8());
    EXPECT_EQ(target.getObject("object"), &point);
    EXPECT_EQ(target.find("transient"), nullptr);
    target.remove("object");

    FAttributeList empty;
    EXPECT_FALSE(FAttributes::restoreAttributeList(tree, empty, "other", false));
    FAttributeList nothing;
    SharedRef<FAttributes> untouched(new FAttributes);
    FAttributes::storeAttributeList(untouched, nothing, "x");
    // An empty list leaves no set behind, so there is no empty "x" to find.
    EXPECT_EQ(untouched->getAttributes("x"), nullptr);
}

} // namespace
