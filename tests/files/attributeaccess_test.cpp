// The classes of the base library store their state in the attribute tree
// through the access that this library installs: their keys, what a
// restore does without them, containers and associations with their
// elements, and a round trip through the binary attribute format, in which
// the objects are made again by class name.

#include "base/attributeaccess.h"
#include "base/cmarray.h"
#include "base/cmassociation.h"
#include "base/cmdate.h"
#include "base/cmdictionary.h"
#include "base/cmhashdictionary.h"
#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/cmtime.h"
#include "base/cmuid.h"
#include "base/cmvariant.h"
#include "base/ffiletype.h"
#include "base/fnode.h"
#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "files/fmemorystream.h"
#include "files/fnodeid.h"
#include "files/fxmlattrarchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{

template <class Object> std::uint32_t refCount(Object* object)
{
    object->addRef();
    return object->release();
}

TEST(AttributeAccess, IsInstalledByThePersistenceLayer)
{
    ASSERT_NE(AttributeAccess::getInstance(), nullptr);
}

struct KeyedCase
{
    const char* label;
    std::function<CmObject*()> makeStored;
    std::function<CmObject*()> makeEmpty;
    const char* key;
};

// Each class stores its state under its key, restores it from there, and
// without the key answers false and keeps what it held.
TEST(AttributeAccess, SmallValuesStoreUnderTheirKeysAndRestore)
{
    const KeyedCase cases[] = {
        {"CmString", [] { return new CmString(u"Grüße"); }, [] { return new CmString("old"); }, "s"},
        {"CmDate", [] { return new CmDate(2451545); }, [] { return new CmDate(7); }, "Julian"},
        {"CmTime", [] { return new CmTime(3000000000u); }, [] { return new CmTime(7u); }, "Seconds"},
        {"CmUID", [] { return new CmUID(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10); },
         [] { return new CmUID(9, 9, 9, 9); }, "GUID"},
    };
    for (const KeyedCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        SharedRef<CmObject> stored(c.makeStored());
        SharedRef<FAttributes> attributes(new FAttributes);
        ASSERT_TRUE(stored->storeAttributes(attributes));
        EXPECT_EQ(attributes->getList().count(), 1);
        EXPECT_NE(attributes->getList().find(c.key), nullptr);

        SharedRef<CmObject> restored(c.makeEmpty());
        ASSERT_TRUE(restored->restoreAttributes(attributes));
        EXPECT_TRUE(restored->isEqual(stored));

        SharedRef<CmObject> untouched(c.makeEmpty());
        SharedRef<CmObject> reference(c.makeEmpty());
        SharedRef<FAttributes> empty(new FAttributes);
        EXPECT_FALSE(untouched->restoreAttributes(empty));
        EXPECT_TRUE(untouched->isEqual(reference));
    }
}

TEST(AttributeAccess, IDIsStoredAsItsTextForm)
{
    CmUID id(0x00000001, 0, 0, 0);
    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(id.storeAttributes(attributes));
    String text;
    ASSERT_TRUE(attributes->getString("GUID", text));
    EXPECT_STREQ(text.text8(), "00000001000000000000000000000000");
}

TEST(AttributeAccess, ContainerStoresItsModeAndElementsInOrder)
{
    CmArray array;
    array.setOwnership(CmContainer::kSharing);
    auto* first = new CmString("one");
    auto* second = new CmString("two");
    array.add(first);
    array.add(second);

    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(array.storeAttributes(attributes));
    EXPECT_EQ(attributes->getInt64Value("ownership"), CmContainer::kSharing);
    EXPECT_EQ(attributes->countList("obj"), 2);
    EXPECT_EQ(refCount(first), 3u); // the caller, the array, the tree

    CmArray restored;
    ASSERT_TRUE(restored.restoreAttributes(attributes));
    EXPECT_EQ(restored.getOwnership(), CmContainer::kSharing);
    ASSERT_EQ(restored.count(), 2);
    EXPECT_EQ(restored.at(0), first);
    EXPECT_EQ(restored.at(1), second);
    EXPECT_EQ(refCount(first), 4u); // the restored array keeps the reference it was given
    restored.removeAll();
    EXPECT_EQ(refCount(first), 3u);
    attributes->removeAll();
    EXPECT_EQ(refCount(first), 2u);
    first->release();
    second->release();
}

TEST(AttributeAccess, ContainerWithoutModeWritesNoOwnership)
{
    CmArray array;
    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(array.storeAttributes(attributes));
    EXPECT_EQ(attributes->getList().find("ownership"), nullptr);

    CmArray restored;
    restored.setOwnership(CmContainer::kOwning);
    ASSERT_TRUE(restored.restoreAttributes(attributes));
    EXPECT_EQ(restored.getOwnership(), CmContainer::kNotOwning);
    EXPECT_EQ(restored.count(), 0);
}

TEST(AttributeAccess, AssociationStoresKeyAndValue)
{
    SharedRef<CmString> key(new CmString("key"));
    SharedRef<CmDate> value(new CmDate(100));
    CmAssociation association(key, value);
    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(association.storeAttributes(attributes));

    const std::uint32_t keyReferences = refCount(key.get());
    {
        CmAssociation restored;
        ASSERT_TRUE(restored.restoreAttributes(attributes));
        EXPECT_EQ(restored.getKey(), key.get());
        EXPECT_EQ(restored.getValue(), value.get());
        EXPECT_EQ(refCount(key.get()), keyReferences + 1);
        // Restoring again lets go of what the first restore handed over.
        ASSERT_TRUE(restored.restoreAttributes(attributes));
        EXPECT_EQ(refCount(key.get()), keyReferences + 1);
    }
    // The restored association held the references the tree handed it.
    EXPECT_EQ(refCount(key.get()), keyReferences);
}

TEST(AttributeAccess, FileTypeStoresOnlyWhatItHas)
{
    FFileType type;
    type.setDosType(String("XML"));
    type.setName(String("Document"));
    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(type.storeAttributes(attributes));
    EXPECT_EQ(attributes->getList().find("MacType"), nullptr);
    EXPECT_EQ(attributes->getList().find("UnixType"), nullptr);
    EXPECT_STREQ(attributes->getText8("DosType"), "xml");

    attributes->setInt64("MacType", 0x54455854);
    attributes->setString("UnixType", String("TXT"), true);
    FFileType restored;
    restored.setName(String("stale"));
    ASSERT_TRUE(restored.restoreAttributes(attributes));
    EXPECT_EQ(restored.getMacType(), 0x54455854);
    EXPECT_STREQ(restored.getExtension().text8(), "xml");
    EXPECT_STREQ(restored.getUnixType().text8(), "txt"); // lower-cased as any set type
    EXPECT_STREQ(restored.getName().text8(), "Document");
}

TEST(AttributeAccess, MemoryStreamStoresACopyOfItsData)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    ASSERT_EQ(stream->writeRaw("abcdef", 6), 6);
    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(stream->storeAttributes(attributes));
    stream->reset();
    ASSERT_EQ(stream->writeRaw("XYZXYZXYZ", 9), 9); // the tree holds its own copy
    ASSERT_EQ(attributes->getBinarySize("Data"), 6u);

    SharedRef<FMemoryStream> restored(new FMemoryStream);
    ASSERT_EQ(restored->writeRaw("longer old content", 18), 18);
    ASSERT_TRUE(restored->restoreAttributes(attributes));
    EXPECT_EQ(restored->getSize(), 6);
    EXPECT_EQ(restored->tell(), 0);
    EXPECT_EQ(std::memcmp(restored->getData(), "abcdef", 6), 0);

    SharedRef<FAttributes> empty(new FAttributes);
    EXPECT_TRUE(restored->restoreAttributes(empty));
    EXPECT_EQ(restored->getSize(), 0);
}

// A container of small values written in the binary attribute format and
// read back: the elements are object records made again by class name.
TEST(AttributeAccess, ContainerTravelsThroughTheBinaryFormat)
{
    CmArray array;
    array.setOwnership(CmContainer::kOwning);
    array.add(new CmString("text"));
    array.add(new CmDate(2451545));
    array.add(new CmTime(12345u));
    SharedRef<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(stored->storeObject("array", &array));

    SharedRef<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting).write(stored));
    stream->rewind();
    SharedRef<FAttributes> read(new FAttributes);
    ASSERT_TRUE(FBinaryAttrArchive(stream, FBinaryAttrArchive::kReading).read(read));

    CmArray restored;
    ASSERT_TRUE(read->restoreObject("array", &restored));
    EXPECT_EQ(restored.getOwnership(), CmContainer::kOwning);
    ASSERT_EQ(restored.count(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(restored.at(i)->className(), array.at(i)->className());
        EXPECT_TRUE(restored.at(i)->isEqual(array.at(i)));
    }
}

// The two stored forms of a tree: written and read back into a new tree,
// null when reading fails.
struct StoredForm
{
    const char* label;
    FAttributes* (*roundTrip)(FAttributes* tree);
};

FAttributes* throughBinaryForm(FAttributes* tree)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    EXPECT_TRUE(FBinaryAttrArchive(stream.get(), FBinaryAttrArchive::kWriting).write(tree));
    stream->rewind();
    auto* read = new FAttributes;
    if (FBinaryAttrArchive(stream.get(), FBinaryAttrArchive::kReading).read(read))
        return read;
    read->release();
    return nullptr;
}

FAttributes* throughXmlForm(FAttributes* tree)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    EXPECT_TRUE(FXmlAttrArchive(stream.get(), FXmlAttrArchive::kWriting).writeDocument("Doc", tree));
    stream->rewind();
    auto* read = new FAttributes;
    if (FXmlAttrArchive(stream.get(), FXmlAttrArchive::kReading).readObject("Doc", read))
        return read;
    read->release();
    return nullptr;
}

constexpr StoredForm kStoredForms[] = {{"binary", throughBinaryForm}, {"XML", throughXmlForm}};

// An empty text is a value of its own: an empty string object inside a
// container is made again from it and keeps its place, and an empty text
// value reads back as one.
TEST(AttributeAccess, EmptyTextsComeBackFromBothForms)
{
    for (const StoredForm& form : kStoredForms)
    {
        SCOPED_TRACE(form.label);
        auto* list = new CmLinkedList;
        list->setOwnership(CmContainer::kOwning);
        list->add(new CmString(""));
        list->add(new CmString("a"));
        list->add(new CmString(u""));
        SharedRef<FAttributes> stored(new FAttributes);
        ASSERT_TRUE(stored->setObject("list", list, true));
        ASSERT_TRUE(stored->setAnsiText("empty8", "", true));
        ASSERT_TRUE(stored->setWideText("empty16", u"", true));

        SharedRef<FAttributes> read(form.roundTrip(stored.get()));
        ASSERT_NE(read.get(), nullptr);
        ASSERT_NE(read->getList().find("empty8"), nullptr);
        ASSERT_NE(read->getList().find("empty16"), nullptr);
        String text("stale");
        EXPECT_TRUE(read->getString("empty16", text));
        EXPECT_TRUE(text.isEmpty());

        SharedRef<CmObject> restored(read->getObjectOfClass("list", "CmLinkedList"));
        ASSERT_NE(restored.get(), nullptr);
        auto* restoredList = static_cast<CmLinkedList*>(restored.get());
        ASSERT_EQ(restoredList->count(), 3);
        const char* const expected[] = {"", "a", ""};
        for (std::int32_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            auto* element = dynamic_cast<CmString*>(restoredList->at(i));
            ASSERT_NE(element, nullptr);
            EXPECT_STREQ(element->text8(), expected[i]);
        }
    }
}

// An element that counts how many of its kind are alive.
class CountedElement : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CountedElement, CmObject)

    explicit CountedElement(std::int64_t number = 0) : number(number) { ++alive; }
    ~CountedElement() override { --alive; }
    CmObject* clone() const override { return new CountedElement(number); }
    bool storeAttributes(FAttributes* attributes) override { return attributes->setInt64("n", number); }
    bool restoreAttributes(FAttributes* attributes) override { return attributes->getInt64("n", number); }

    static inline std::int32_t alive = 0;
    std::int64_t number;
};
MetaClass CountedElement::metaClassRecord("CountedElement", createObject<CountedElement>, nullptr,
                                          &CmObject::metaClassRecord);

// A not-owning list of the counted elements 1 and 2 stored in a tree and
// read back in the form; the elements and the list stored are gone on
// return.
FAttributes* readBackNotOwningList(const StoredForm& form)
{
    SharedRef<CountedElement> first(new CountedElement(1));
    SharedRef<CountedElement> second(new CountedElement(2));
    auto* list = new CmLinkedList;
    list->add(first.get());
    list->add(second.get());
    SharedRef<FAttributes> stored(new FAttributes);
    EXPECT_TRUE(stored->setObject("list", list, true));
    return form.roundTrip(stored.get());
}

// A list that only pointed at its elements is made again from a stored tree
// with elements that nothing else holds: it keeps them alive after the tree
// is gone and releases them when it goes itself.
TEST(AttributeAccess, NotOwningListReadBackReleasesTheElementsMadeForIt)
{
    for (const StoredForm& form : kStoredForms)
    {
        SCOPED_TRACE(form.label);
        FAttributes* read = readBackNotOwningList(form);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(CountedElement::alive, 0);

        auto* restored = static_cast<CmLinkedList*>(read->getObjectOfClass("list", "CmLinkedList"));
        read->release();
        ASSERT_NE(restored, nullptr);
        ASSERT_EQ(restored->count(), 2);
        EXPECT_EQ(CountedElement::alive, 2);
        EXPECT_EQ(static_cast<CountedElement*>(restored->at(0))->number, 1);
        EXPECT_EQ(static_cast<CountedElement*>(restored->at(1))->number, 2);
        EXPECT_EQ(restored->getOwnership(), CmContainer::kSharing);
        restored->release();
        EXPECT_EQ(CountedElement::alive, 0);
    }
}

// Dictionaries and associations of counted elements made again from both
// stored forms: whoever ends up holding the restored keys and values (the
// association alone, an owning or a not-owning dictionary, nobody once a
// dictionary refuses an entry) lets them go, each once.
TEST(AttributeAccess, RestoredAssociationsReleaseTheirKeysAndValuesOnce)
{
    struct Case
    {
        const char* what;
        const char* className;
        // The stored object, on the key and value given (which outlive it).
        CmObject* (*make)(CountedElement& key, CountedElement& value);
    };
    const Case cases[] = {
        {"association alone", "CmAssociation",
         [](CountedElement& key, CountedElement& value)
         { return static_cast<CmObject*>(new CmAssociation(&key, &value)); }},
        {"owning dictionary", "CmDictionary",
         [](CountedElement& key, CountedElement& value)
         {
             auto* dictionary = new CmDictionary;
             dictionary->setOwnership(CmContainer::kOwning);
             dictionary->add(key.clone(), value.clone());
             dictionary->add(new CountedElement(2), nullptr);
             return static_cast<CmObject*>(dictionary);
         }},
        {"not-owning dictionary", "CmHashDictionary",
         [](CountedElement& key, CountedElement& value)
         {
             auto* dictionary = new CmHashDictionary;
             dictionary->add(&key, &value);
             return static_cast<CmObject*>(dictionary);
         }},
    };
    for (const StoredForm& form : kStoredForms)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(form.label) + ", " + c.what);
            CountedElement key(1), value(10);
            FAttributes* read = nullptr;
            {
                SharedRef<FAttributes> stored(new FAttributes);
                ASSERT_TRUE(stored->setObject("it", c.make(key, value), true));
                read = form.roundTrip(stored.get());
            }
            ASSERT_NE(read, nullptr);
            ASSERT_EQ(CountedElement::alive, 2);

            CmObject* restored = read->getObjectOfClass("it", c.className);
            read->release();
            ASSERT_NE(restored, nullptr);
            EXPECT_GT(CountedElement::alive, 2);
            restored->release();
            EXPECT_EQ(CountedElement::alive, 2) << "the keys and values made go with what holds them";
        }
}

// A named tree stored, written in the binary attribute format, read and
// restored into an empty node: the same IDs in the same order, and
// duplicates among the restored children numbered.
TEST(AttributeAccess, NamedTreeIsRebuiltFromItsAttributes)
{
    FNode root(u"Root", nullptr);
    auto* in = new FNode(u"In", nullptr);
    root.addChild(in);
    in->addChild(new FNode(u"Left", nullptr));
    in->addChild(new FNode(u"Right", nullptr));
    root.addChild(new FNode(u"Out", nullptr));
    SharedRef<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(root.storeAttributes(stored));
    // A second child "Out" in the stored form, as an edited file may have.
    ASSERT_TRUE(stored->appendObject("Children", new FNode(u"Out", nullptr), true));

    SharedRef<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting).write(stored));
    stream->rewind();
    SharedRef<FAttributes> read(new FAttributes);
    ASSERT_TRUE(FBinaryAttrArchive(stream, FBinaryAttrArchive::kReading).read(read));

    FNode restored;
    ASSERT_TRUE(restored.restoreAttributes(read));
    EXPECT_STREQ(restored.getID().text8(), "Root");
    ASSERT_EQ(restored.countChildren(), 3);
    EXPECT_STREQ(restored.childAt(0)->getID().text8(), "In");
    EXPECT_STREQ(restored.childAt(1)->getID().text8(), "Out");
    EXPECT_STREQ(restored.childAt(2)->getID().text8(), "Out 2");
    EXPECT_NE(restored.findByPath(u"In\\Right", false), nullptr);
    EXPECT_EQ(restored.childAt(0)->getParent(), &restored);
}

TEST(FNodeID, MatchesByItsBytes)
{
    SharedRef<FNodeID> a(new FNodeID);
    SharedRef<FNodeID> b(new FNodeID);
    EXPECT_TRUE(a->isEqual(b)); // both empty
    ASSERT_EQ(a->writeRaw("\x01\x02", 2), 2);
    EXPECT_FALSE(a->isEqual(b));
    ASSERT_EQ(b->writeRaw("\x01\x02\x03", 3), 3);
    EXPECT_FALSE(a->isEqual(b)); // same start, other size
    SharedRef<CmObject> copy(a->clone());
    EXPECT_TRUE(copy->isEqual(a));
    EXPECT_STREQ(copy->className(), "FNodeID");
    SharedRef<FMemoryStream> plain(new FMemoryStream);
    ASSERT_EQ(plain->writeRaw("\x01\x02", 2), 2);
    EXPECT_FALSE(a->isEqual(plain));
}

TEST(AttributeAccess, VariantStoresItsTypeAndValue)
{
    struct Case
    {
        const char* label;
        std::function<void(CmVariant&)> set;
        const char* valueKey;
    };
    const Case cases[] = {
        {"integer", [](CmVariant& v) { v.setInt64(-70000000000); }, "lValue"},
        {"double", [](CmVariant& v) { v.setFloat(2.5); }, "fValue"},
        {"8-bit", [](CmVariant& v) { v.setString8("abc", false); }, "str"},
        {"16-bit", [](CmVariant& v) { v.setString16(u"Grüße", true); }, "str"},
        {"object", [](CmVariant& v) { v.adoptObject(new CmString("held")); }, "obj"},
        {"empty", [](CmVariant&) {}, "lValue"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CmVariant variant;
        c.set(variant);
        SharedRef<FAttributes> attributes(new FAttributes);
        ASSERT_TRUE(variant.storeAttributes(attributes));
        EXPECT_EQ(attributes->getInt64Value("type"), variant.getTypeWord());
        EXPECT_NE(attributes->getList().find(c.valueKey), nullptr);

        CmVariant restored;
        restored.setString8("stale", true);
        ASSERT_TRUE(restored.restoreAttributes(attributes));
        EXPECT_EQ(restored.getType(), variant.getType());
        EXPECT_TRUE(restored.isEqual(&variant));
        if (restored.getType() != CmVariant::kInteger && restored.getType() != CmVariant::kFloat &&
            !restored.isEmpty())
        {
            EXPECT_TRUE(restored.isOwned());
        }
    }

    // The restored text is the variant's own copy, not the tree's.
    CmVariant text;
    text.setString16(u"own", true);
    SharedRef<FAttributes> attributes(new FAttributes);
    text.storeAttributes(attributes);
    CmVariant restored;
    restored.restoreAttributes(attributes);
    EXPECT_NE(restored.getString16(), attributes->getWideText("str"));
    attributes->removeAll();
    EXPECT_EQ(std::u16string(restored.getString16()), u"own");

    SharedRef<FAttributes> noType(new FAttributes);
    EXPECT_FALSE(restored.restoreAttributes(noType));
    EXPECT_TRUE(restored.isEmpty());
}

} // namespace
