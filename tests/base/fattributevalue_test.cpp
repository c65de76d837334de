// Attribute values: ownership, text widths, conversions, copies and the
// binary form of one keyed value.

#include "base/fattributevalue.h"

#include "base/cmstring.h"
#include "base/icopyable.h"
#include "base/sharedref.h"

#include "countedunknown.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The result of release is the count after the pair, which equals the count before it. Call it
// only while a reference is held.
template <class Object> std::uint32_t countOf(Object* object)
{
    object->addRef();
    return object->release();
}

// Writes the value to a new archive and returns the bytes as hex. After a failed write the result
// holds whatever had reached the stream, so a test that cares must ask for the flag.
std::string written(FAttributeValue& value, bool* result = nullptr)
{
    MemoryStream stream;
    TestArchive archive(&stream, true);
    const bool ok = value.writeBinary(archive);
    if (result)
        *result = ok;
    return stream.hex();
}

// The bytes of a value read back into a new keyed value; null on failure.
template <class Value> Value* readBack(const std::string& hex, std::int32_t* status = nullptr)
{
    MemoryStream stream(bytesFromHex(hex));
    TestArchive archive(&stream, false);
    // The new value starts with one reference. On success it passes to the caller, who wraps it in
    // a SharedRef; after a failed read it is released here.
    auto* value = new Value;
    const bool ok = value->readBinary(archive);
    if (status)
        *status = archive.status();
    if (ok)
        return value;
    value->release();
    return nullptr;
}

// A foreign object that can copy itself when asked to.
class Copyable final : public CountedUnknown<ICopyable>
{
public:
    explicit Copyable(bool offersCopy) : offersCopy(offersCopy) {}

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == ICopyable::iid && offersCopy)
        {
            // The interface pointer handed out carries its own reference, which the asker has to
            // release.
            addRef();
            *obj = static_cast<ICopyable*>(this);
            return S_OK;
        }
        return CountedUnknown::queryInterface(iid, obj);
    }
    // The copy starts with a count of 1, and that reference belongs to the caller.
    FUnknown* createCopy() override { return new Copyable(offersCopy); }

    bool offersCopy;
};

TEST(AttributeValue, BinaryFormsOfKeyedValues)
{
    FStringIDAttribute integer("n");
    integer.setInt64(5);
    // The name comes first, as a 32-bit count that includes the terminator: 2 for 'n' and a zero
    // byte. The 16-bit flags follow (1 for an integer), then the 64-bit value, all little-endian.
    EXPECT_EQ(written(integer), "02 00 00 00 6E 00 01 00 05 00 00 00 00 00 00 00");

    FStringIDAttribute real("f", FAttributeValue::kLocal);
    real.setDouble(1.5);
    // The flags 0x84 combine the float type, 0x04, with the local mark, 0x80. The payload is the
    // 64-bit IEEE form of 1.5, 0x3FF8000000000000, with its low byte first.
    EXPECT_EQ(written(real), "02 00 00 00 66 00 84 00 00 00 00 00 00 00 F8 3F");

    FIntIDAttribute keyed(0x47466D74);
    keyed.setInt64(-1);
    // An integer ID has a fixed size and needs no count, so its four bytes stand directly before
    // the flags.
    EXPECT_EQ(written(keyed), "74 6D 46 47 01 00 FF FF FF FF FF FF FF FF");

    // An owned text goes through the archive's object writer as a CmString.
    FStringIDAttribute text("t");
    text.setWideString(u"\u00E9", false);
    SharedRef<CmString> expected(new CmString(u"\u00E9"));
    // The flags 0x0408 say text and 16-bit. The characters are not written inline: they follow as
    // the record that the archive makes of an equal CmString.
    EXPECT_EQ(written(text), "02 00 00 00 74 00 08 04 " + recordOf(expected));

    // A bare value writes no key.
    FAttributeValue bare;
    bare.setInt64(1);
    EXPECT_EQ(written(bare), "01 00 01 00 00 00 00 00 00 00");
}

TEST(AttributeValue, RoundTripsKeepTypesFlagsAndPayloads)
{
    FStringIDAttribute integer("i", FAttributeValue::kTransient);
    // The smallest 64-bit integer fills the whole payload and shows that no narrower type lies on
    // the way.
    integer.setInt64(INT64_MIN);
    FStringIDAttribute real("d");
    real.setDouble(-2.25);
    FStringIDAttribute narrow("s8");
    narrow.setString("text", false);
    FStringIDAttribute wide("s16");
    wide.setWideString(u"\u20AC uro", false);
    FStringIDAttribute object("o");
    // The value takes over the only reference to the new string, so nothing here has to release
    // it.
    object.setObject(new CmString("inner"), FAttributeValue::kOwned);

    for (FStringIDAttribute* value : {&integer, &real, &narrow, &wide, &object})
    {
        SCOPED_TRACE(value->getName().text8());
        bool ok = false;
        const std::string bytes = written(*value, &ok);
        ASSERT_TRUE(ok);
        SharedRef<FStringIDAttribute> copy(readBack<FStringIDAttribute>(bytes));
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->isEqual(value));
        EXPECT_EQ(copy->getFlags(), value->getFlags());
        EXPECT_EQ(copy->getInt64(), value->getInt64());
        EXPECT_EQ(copy->getDouble(), value->getDouble());
        EXPECT_EQ(copy->isWideString(), value->isWideString());
        // Numbers answer null here and are skipped. text16 converts an 8-bit text in place, so the
        // widths have to be compared before this call.
        if (value->text16())
        {
            EXPECT_EQ(std::u16string(copy->text16()), std::u16string(value->text16()));
        }
    }
}

TEST(AttributeValue, ReferencedTextsRawPointersAndEmptyValuesCannotBeWritten)
{
    char caller[] = "mine";
    FAttributeValue referenced;
    // The second argument makes the value point to the caller's characters instead of copying
    // them. Such an address, like the raw pointer below, means nothing once it is read back from a
    // stream.
    referenced.setString(caller, true);
    FAttributeValue pointer;
    pointer.setPointer(caller);
    FAttributeValue empty;
    // A foreign object is stored by its class ID and state, which this one
    // cannot give.
    FAttributeValue foreign;
    foreign.setUnknown(new Copyable(false), FAttributeValue::kOwned);
    for (FAttributeValue* value : {&referenced, &pointer, &empty, &foreign})
    {
        // Starts as true, so the check passes only if the write really reports a failure.
        bool ok = true;
        written(*value, &ok);
        EXPECT_FALSE(ok);
    }
}

TEST(AttributeValue, ReadingRefusesWhatAStreamMustNotSupply)
{
    struct Case
    {
        const char* what;
        const char* bytes;
    };
    const Case cases[] = {
        // A referenced text would make a pointer out of stream data.
        {"referenced text", "01 00 18 00 00 00 00 00"},
        {"raw pointer", "01 00 00 02 44 33 22 11 00 00 00 00"},
        {"no type", "01 00 00 00"},
        {"two types", "01 00 05 00 00 00 00 00 00 00 00 00"},
        {"truncated integer", "01 00 01 00 05 00"},
        {"truncated flags", "01 00"},
        {"truncated name", "05 00 00 00 61"},
        {"name count beyond the limit", "51 C3 00 00 61"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Null means that readBinary refused the bytes; readBack has then already released the
        // half-read value.
        EXPECT_EQ(readBack<FStringIDAttribute>(c.bytes), nullptr);
    }
}

TEST(AttributeValue, AnObjectStoredAsAPlainPointerIsReadBackOwned)
{
    FAttributeValue value;
    SharedRef<CmString> inner(new CmString("x"));
    // With flags of 0 the value only points to the string, so the SharedRef above must keep it
    // alive until the value has been written.
    value.setObject(inner, 0);
    const std::string bytes = written(value);
    // Five characters of hex text are the first two bytes, the flags. Only the object bit is set,
    // with no sign of ownership.
    ASSERT_EQ(bytes.substr(0, 5), "02 00");

    SharedRef<FAttributeValue> copy(readBack<FAttributeValue>(bytes));
    ASSERT_TRUE(copy);
    // Reading makes a new object that nobody else holds, so the value has to own it; as a plain
    // pointer it would never be released.
    EXPECT_EQ(copy->getFlags(), FAttributeValue::kObject | FAttributeValue::kOwned);
    ASSERT_TRUE(copy->getCmObject());
    EXPECT_EQ(countOf(copy->getCmObject()), 1u); // released with the value
}

TEST(AttributeValue, ObjectOwnership)
{
    SharedRef<CmString> object(new CmString("o"));
    {
        FAttributeValue value;
        EXPECT_TRUE(value.setObject(object, FAttributeValue::kShared));
        // Setting the object already held returns false and adds no reference, so the count stays
        // at 2: one for the test and one for the value.
        EXPECT_FALSE(value.setObject(object, FAttributeValue::kShared));
        EXPECT_EQ(countOf(object.get()), 2u);
        value.clear();
        EXPECT_EQ(countOf(object.get()), 1u);
        EXPECT_EQ(value.getType(), FAttributeValue::kObject); // the type outlives clear
        EXPECT_EQ(value.getCmObject(), nullptr);

        value.setObject(object, 0); // a plain pointer counts nothing
        EXPECT_EQ(countOf(object.get()), 1u);
        object->addRef();
        value.setObject(object, FAttributeValue::kOwned); // the same object: nothing happens
        // The flags still lack the owned bit, so the added reference has not been taken and the
        // test is still responsible for it.
        EXPECT_EQ(value.getFlags(), FAttributeValue::kObject);
        // Clears the pointer first, because setting the same object again would once more do
        // nothing and the ownership would not change.
        value.setObject(nullptr, 0);
        value.setObject(object, FAttributeValue::kOwned); // takes the added reference
    }
    // The value took the added reference and released it at the end of its scope, so the count
    // goes from 2 back to 1.
    EXPECT_EQ(countOf(object.get()), 1u);
}

TEST(AttributeValue, TextWidthsConvertInPlace)
{
    FAttributeValue owned;
    owned.setWideString(u"abc", false);
    EXPECT_TRUE(owned.isWideString());
    // Asking for 8 bits converts the value's own text, so whichever accessor was called last
    // decides the width that isWideString reports.
    EXPECT_STREQ(owned.text8(), "abc");
    EXPECT_FALSE(owned.isWideString());
    EXPECT_EQ(std::u16string(owned.text16()), u"abc");
    EXPECT_TRUE(owned.isWideString());

    // A new owned text takes its own width.
    owned.setString("de", false);
    EXPECT_FALSE(owned.isWideString());
    EXPECT_EQ(owned.getFlags(), FAttributeValue::kText);

    char caller[] = "12";
    FAttributeValue referenced;
    referenced.setString(caller, true);
    // Compares addresses: a reference read in its own width hands back the caller's buffer.
    EXPECT_EQ(referenced.text8(), caller);
    // The caller's buffer cannot be converted in place, so the value makes a text of its own and
    // drops the referenced flag. That is why the later change to '9' no longer shows, and text8
    // still reads "12".
    EXPECT_EQ(std::u16string(referenced.text16()), u"12");
    EXPECT_EQ(referenced.getFlags() & FAttributeValue::kReferenced, 0);
    caller[0] = '9';
    EXPECT_STREQ(referenced.text8(), "12");

    char16_t wideCaller[] = u"w";
    FAttributeValue wideReference;
    wideReference.setWideString(wideCaller, true);
    EXPECT_EQ(wideReference.getFlags(),
              FAttributeValue::kText | FAttributeValue::kWide | FAttributeValue::kReferenced);
    EXPECT_EQ(wideReference.text16(), wideCaller);
    EXPECT_STREQ(wideReference.text8(), "w");

    FAttributeValue object;
    // A string object held by a value answers the text accessors with its own characters and
    // width.
    object.setObject(new CmString(u"obj"), FAttributeValue::kOwned);
    EXPECT_TRUE(object.isWideString());
    EXPECT_STREQ(object.text8(), "obj");

    FAttributeValue integer;
    integer.setInt64(3);
    // A number is not formatted as text: both accessors answer null, not "3".
    EXPECT_EQ(integer.text8(), nullptr);
    EXPECT_EQ(integer.text16(), nullptr);
}

TEST(AttributeValue, StoredTextAnswersTheHeldWidthWithoutConverting)
{
    // Both buffers are declared before the values that reference them, so they are destroyed after
    // them.
    char caller[] = "ref";
    char16_t wideCaller[] = u"wref";
    FAttributeValue referenced;
    referenced.setString(caller, true);
    FAttributeValue wideReferenced;
    wideReferenced.setWideString(wideCaller, true);
    FAttributeValue nullWideReference;
    // A null reference still has a type and a width, but no characters to answer with.
    nullWideReference.setWideString(nullptr, true);
    FAttributeValue owned;
    owned.setString("own", false);
    FAttributeValue wideOwned;
    wideOwned.setWideString(u"wide", false);
    FAttributeValue convertedInPlace;
    convertedInPlace.setString("conv", false);
    (void)convertedInPlace.text16();
    FAttributeValue emptyOwned;
    // An owned empty text must answer a pointer to a terminator, not null; the table keeps the two
    // cases apart as an empty text and "-".
    emptyOwned.setString("", false);
    FAttributeValue object;
    object.setObject(new CmString(u"obj"), FAttributeValue::kOwned);
    FAttributeValue integer;
    integer.setInt64(3);

    const struct
    {
        const char* label;
        // A reference and not a copy, so that the checks look at the very values set up above,
        // including the one that was widened.
        FAttributeValue& value;
        bool wide;
        std::u16string text; // "-" for no characters at all
    } cases[] = {
        {"referenced 8-bit", referenced, false, u"ref"},
        {"referenced 16-bit", wideReferenced, true, u"wref"},
        {"null 16-bit reference", nullWideReference, true, u"-"},
        {"owned 8-bit", owned, false, u"own"},
        {"owned 16-bit", wideOwned, true, u"wide"},
        {"owned, widened by text16", convertedInPlace, true, u"conv"},
        {"empty owned", emptyOwned, false, u""},
        {"string object", object, true, u"obj"},
        {"integer", integer, false, u"-"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Gives the characters together with the width they are held in, so the caller can pick
        // the matching accessor. The width is checked again afterwards to show that asking did not
        // convert anything.
        const FAttributeValue::StoredText text = c.value.storedText();
        EXPECT_EQ(text.wide, c.wide);
        // The width the writers used to ask for separately.
        EXPECT_EQ(c.value.isWideString(), c.wide);
        if (c.text == u"-")
        {
            EXPECT_EQ(text.chars, nullptr);
            continue;
        }
        ASSERT_NE(text.chars, nullptr);
        if (c.wide)
            EXPECT_EQ(std::u16string(text.text16()), c.text);
        else
            EXPECT_EQ(std::u16string(text.text8(), text.text8() + std::strlen(text.text8())), c.text);
    }
    // A reference answers the caller's own characters.
    EXPECT_EQ(referenced.storedText().text8(), caller);
    EXPECT_EQ(wideReferenced.storedText().text16(), wideCaller);
}

TEST(AttributeValue, NumbersComeFromTheirOwnTypeOrFromTexts)
{
    struct Case
    {
        const char* text;
        std::int64_t integer;
        double real;
    };
    // The first number in the text counts, even behind other characters: "x -7" gives -7. In "2,5"
    // the integer ends at the comma, while the real number takes it as a decimal point and reads
    // 2.5. A text without digits gives 0.
    const Case cases[] = {
        {"42abc", 42, 42.0}, {"abc", 0, 0.0}, {"x -7", -7, -7.0}, {"2,5", 2, 2.5}, {"", 0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        FAttributeValue value;
        value.setString(c.text, false);
        EXPECT_EQ(value.getInt64(), c.integer);
        EXPECT_EQ(value.getDouble(), c.real);
    }
    FAttributeValue real;
    real.setDouble(2.9);
    // The number types do not convert into each other: 2.9 read as an integer is 0, not 2, and the
    // integer 7 read as a real number is 0.0.
    EXPECT_EQ(real.getInt64(), 0);
    FAttributeValue integer;
    integer.setInt64(7);
    EXPECT_EQ(integer.getDouble(), 0.0);
    int target = 0;
    FAttributeValue pointer;
    pointer.setPointer(&target);
    EXPECT_EQ(pointer.getPointer(), &target);
    // An integer is not passed off as an address; the answer is null.
    EXPECT_EQ(integer.getPointer(), nullptr);
}

TEST(AttributeValue, CopiesFollowTheOwnership)
{
    SharedRef<CmString> shared(new CmString("s"));
    FStringIDAttribute sharedValue("a", FAttributeValue::kTransient);
    sharedValue.setObject(shared, FAttributeValue::kShared);
    FStringIDAttribute ownedValue("b", FAttributeValue::kLocal);
    ownedValue.setObject(new CmString("o"), FAttributeValue::kOwned);
    FStringIDAttribute text("c");
    text.setString("t", false);
    char caller[] = "r";
    FStringIDAttribute referenced("d");
    referenced.setString(caller, true);

    {
        SharedRef<FStringIDAttribute> sharedCopy(static_cast<FStringIDAttribute*>(sharedValue.clone()));
        EXPECT_EQ(sharedCopy->getCmObject(), shared.get());
        // Three holders: the test's own reference, the original value and its copy. When the copy
        // goes out of scope, the count drops to 2.
        EXPECT_EQ(countOf(shared.get()), 3u);
        EXPECT_EQ(sharedCopy->getFlags(), sharedValue.getFlags());
        EXPECT_TRUE(sharedCopy->isEqual(&sharedValue));
    }
    EXPECT_EQ(countOf(shared.get()), 2u);

    SharedRef<FAttributeValue> ownedCopy(static_cast<FAttributeValue*>(ownedValue.clone()));
    // An owned object is cloned along with its value, since two values owning the same one would
    // both release it. The clone is equal but lies elsewhere.
    EXPECT_NE(ownedCopy->getCmObject(), ownedValue.getCmObject());
    EXPECT_TRUE(ownedCopy->getCmObject()->isEqual(ownedValue.getCmObject()));
    EXPECT_EQ(ownedCopy->getFlags(), ownedValue.getFlags());

    SharedRef<FAttributeValue> textCopy(static_cast<FAttributeValue*>(text.clone()));
    // Compares the addresses, which shows that the copied text has characters of its own.
    EXPECT_NE(textCopy->text8(), text.text8());
    EXPECT_STREQ(textCopy->text8(), "t");

    SharedRef<FAttributeValue> referencedCopy(static_cast<FAttributeValue*>(referenced.clone()));
    // A copy of a reference is again a reference, so it depends on the caller's buffer just as the
    // original does.
    EXPECT_EQ(referencedCopy->text8(), caller);
}

TEST(AttributeValue, OwnedInterfacesAreCopiedWhenTheyCanBeAndSharedOtherwise)
{
    for (bool offersCopy : {true, false})
    {
        SCOPED_TRACE(offersCopy);
        // The count goes from 1 to 2 with the test's look, and the value owns one of the two. If
        // the object can copy itself, the cloned value gets a new object and the count stays 2. If
        // not, both values use this one and the count becomes 3.
        auto* object = new Copyable(offersCopy);
        object->addRef(); // the test's own look at it
        {
            FAttributeValue value;
            value.setUnknown(object, FAttributeValue::kOwned);
            SharedRef<FAttributeValue> copy(static_cast<FAttributeValue*>(value.clone()));
            EXPECT_EQ(copy->getCmObject(), nullptr); // a foreign object
            if (offersCopy)
            {
                EXPECT_EQ(copy->getFlags(), FAttributeValue::kInterface | FAttributeValue::kOwned);
                EXPECT_EQ(object->references, 2u);
            }
            else
            {
                // The copy turns from owned to shared because it added a reference of its own,
                // which it gives back when it is destroyed.
                EXPECT_EQ(copy->getFlags(), FAttributeValue::kInterface | FAttributeValue::kShared);
                EXPECT_EQ(object->references, 3u);
            }
        }
        // Both values are gone by now and have released what they held, which leaves only the
        // test's reference. The release after this deletes the object.
        EXPECT_EQ(object->references, 1u);
        object->release();
    }
}

TEST(AttributeValue, ConvertedTextsKeepTheirSetFlagsInTheArchive)
{
    // The flags keep the width the text was set with; the stored text has
    // the width it has now.
    FStringIDAttribute narrowed("n");
    narrowed.setWideString(u"abc", false);
    // Reading the text as 8-bit narrows it before the write, so from here on the flags and the
    // held width differ.
    EXPECT_STREQ(narrowed.text8(), "abc");
    FStringIDAttribute other("o");
    other.setString("xyz", false);

    // Two texts in one archive are two objects, whatever their lifetimes.
    MemoryStream stream;
    {
        TestArchive archive(&stream, true);
        ASSERT_TRUE(narrowed.writeBinary(archive));
        ASSERT_TRUE(other.writeBinary(archive));
        // Written again: the same object, mentioned.
        ASSERT_TRUE(narrowed.writeBinary(archive));
    }
    stream.rewind();
    // One archive has to read all three values: the third record only mentions the string that was
    // read with the first, so the archive must still know it.
    TestArchive archive(&stream, false);
    SharedRef<FStringIDAttribute> first(new FStringIDAttribute);
    SharedRef<FStringIDAttribute> second(new FStringIDAttribute);
    SharedRef<FStringIDAttribute> third(new FStringIDAttribute);
    ASSERT_TRUE(first->readBinary(archive));
    ASSERT_TRUE(second->readBinary(archive));
    ASSERT_TRUE(third->readBinary(archive));
    // The wide flag comes back as it was set, while isWideString reports the width of the text
    // that was actually stored.
    EXPECT_EQ(first->getFlags(), FAttributeValue::kText | FAttributeValue::kWide);
    EXPECT_FALSE(first->isWideString());
    EXPECT_STREQ(first->text8(), "abc");
    EXPECT_STREQ(second->text8(), "xyz");
    EXPECT_STREQ(third->text8(), "abc");

    // Written values answer as before, and copies do not share their text.
    EXPECT_STREQ(narrowed.text8(), "abc");
    // This also widens the text in place, so the clone below is made from a 16-bit text. Setting a
    // new text in the original must leave the clone's characters alone.
    EXPECT_EQ(std::u16string(other.text16()), u"xyz");
    SharedRef<FStringIDAttribute> copy(static_cast<FStringIDAttribute*>(other.clone()));
    other.setString("changed", false);
    EXPECT_EQ(std::u16string(copy->text16()), u"xyz");
    EXPECT_STREQ(other.text8(), "changed");
}

TEST(StringIDAttribute, TextsInTheValuesOwnBlockActAsOtherOwnedTexts)
{
    // As readers make them: the text written behind the value.
    const auto made = [](const char* name, const char16_t* text)
    {
        // The room is measured in bytes and must include the terminator: u"wide" takes (4 + 1) * 2
        // = 10 bytes.
        const std::u16string units(text);
        FStringIDAttribute* value =
            FStringIDAttribute::withTextRoom(name, (units.size() + 1) * sizeof(char16_t));
        std::memcpy(value->textRoom(), units.c_str(), (units.size() + 1) * sizeof(char16_t));
        // Called once the characters are in place; it turns the room into the value's text, and
        // true marks it as 16-bit. Until then the value has only its name.
        value->holdTextRoom(true);
        return value;
    };
    SharedRef<FStringIDAttribute> converted(made("c", u"wide"));
    EXPECT_EQ(converted->getFlags(), FAttributeValue::kText | FAttributeValue::kWide);
    EXPECT_TRUE(converted->getName().equals8("c"));
    // The text is converted to 8 bits and back, so a text in the value's block must survive
    // changes of width just as a separately held one does.
    EXPECT_STREQ(converted->text8(), "wide");
    EXPECT_EQ(std::u16string(converted->text16()), u"wide");

    // The long name checks that a name held in its own block and a text in the value's block do
    // not get in each other's way. The clone must keep "old" after the original's text is
    // replaced.
    SharedRef<FStringIDAttribute> replaced(made("a name that is held in a block of its own", u"old"));
    SharedRef<FStringIDAttribute> copy(static_cast<FStringIDAttribute*>(replaced->clone()));
    replaced->setString("new", false);
    EXPECT_STREQ(replaced->text8(), "new");
    EXPECT_EQ(std::u16string(copy->text16()), u"old");

    SharedRef<FStringIDAttribute> stored(made("w", u"stored"));
    bool ok = false;
    const std::string bytes = written(*stored, &ok);
    ASSERT_TRUE(ok);
    SharedRef<FStringIDAttribute> read(readBack<FStringIDAttribute>(bytes));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::u16string(read->text16()), u"stored");
    // Writing must not use up or convert the text, so the source is read once more after its bytes
    // were made.
    EXPECT_EQ(std::u16string(stored->text16()), u"stored");
}

TEST(StringIDAttribute, NamesOfEveryLengthAndWidth)
{
    // Short 8-bit names lie inside the value, the others in a block.
    const std::string inside(FStringIDAttribute::kLongestNameInside, 'i');
    const std::string outside(FStringIDAttribute::kLongestNameInside + 1, 'o');
    String wideName(u"\u00fcber");
    SharedRef<FStringIDAttribute> wide(new FStringIDAttribute(wideName));
    // The constructor takes the name out of the String it is given, which is why the caller's
    // variable ends up empty.
    EXPECT_TRUE(wideName.isEmpty());
    EXPECT_TRUE(wide->getName().isWideString());
    for (const char* name : {"", "a", inside.c_str(), outside.c_str()})
    {
        SCOPED_TRACE(name);
        SharedRef<FStringIDAttribute> value(new FStringIDAttribute(name));
        String taken(name);
        SharedRef<FStringIDAttribute> fromString(new FStringIDAttribute(taken));
        EXPECT_TRUE(taken.isEmpty());
        SharedRef<FStringIDAttribute> copy(static_cast<FStringIDAttribute*>(value->clone()));
        // The same name arrives in three ways: from characters, from a String and by cloning. All
        // three must read alike and compare equal.
        for (FStringIDAttribute* held : {value.get(), fromString.get(), copy.get()})
        {
            EXPECT_STREQ(held->getName().text8(), name);
            EXPECT_EQ(held->getName().length(), static_cast<std::int32_t>(std::strlen(name)));
            EXPECT_TRUE(held->isEqual(value));
        }
        // Read in the other width, a name converts as any string does.
        EXPECT_EQ(std::u16string(copy->getName().text16()), std::u16string(name, name + std::strlen(name)));
        EXPECT_STREQ(copy->getName().text8(), name);
        // The name has been to 16 bits and back by now, and that must not affect equality.
        EXPECT_TRUE(copy->isEqual(value));
    }
}

TEST(IDAttribute, OrdersIdsAsUnsigned)
{
    FIntIDAttribute one(1);
    FIntIDAttribute high(static_cast<std::int32_t>(0x80000000));
    // Compared as signed, 0x80000000 would be the smallest integer and sort below 1; as unsigned
    // it is 2147483648 and sorts above it.
    EXPECT_EQ(high.compare(&one), 1);
    EXPECT_EQ(one.compare(&high), -1);
    const FIntIDAttribute otherOne(1);
    EXPECT_EQ(one.compare(&otherOne), 0);
    EXPECT_TRUE(one.isEqual(&otherOne));
    EXPECT_FALSE(one.isEqual(&high));
}

} // namespace
