/*
 * Exercises a string object that is at once a text view, a reference-counted object and an
 * implementation of two string interfaces. Much of it watches the width, 8-bit or 16-bit:
 * comparing and cloning must keep it, while reading through IString converts the object in place.
 * The last tests write strings to a memory stream, directly, through an archive and as whole
 * objects, and rewind it before reading back. Objects made with new, clone or a factory carry a
 * reference that the test has to give back.
 */
#include "base/cmstring.h"

#include "base/classfactory.h"
#include "base/fvariant.h"
#include "base/sharedref.h"
#include "memorystream.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
TEST(CmString, IsRegisteredAndCreatedEmptyAndWide)
{
    FUnknown* created = ClassFactory::instance()->createByName("CmString");
    ASSERT_NE(created, nullptr);
    SharedRef<FUnknown> holder(created);
    CmObject* object = unknownToCmObject(created);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->className(), "CmString");
    EXPECT_TRUE(object->isTypeOf("CmObject", true));
    EXPECT_TRUE(object->isTypeOf("FObject", true));
    EXPECT_FALSE(object->isTypeOf("CmObject", false));
    auto* string = static_cast<CmString*>(object);
    EXPECT_EQ(string->length(), 0);
    // The qualified name picks the ConstString function directly, without virtual dispatch;
    // IString has a function of the same name.
    EXPECT_TRUE(string->ConstString::isWideString());
    EXPECT_EQ(string->metaClass(), &CmString::metaClassRecord);
}

TEST(CmString, ConstructorsTakeTheTextInItsWidth)
{
    // The second argument limits the length, so only three of the six characters are taken.
    CmString narrow("abcdef", 3);
    EXPECT_FALSE(narrow.ConstString::isWideString());
    EXPECT_STREQ(narrow.text8(), "abc");

    CmString wide(u"xyz");
    EXPECT_TRUE(wide.ConstString::isWideString());

    const CmString copy(wide);
    EXPECT_TRUE(copy.isWideString());
    EXPECT_EQ(std::u16string(copy.ConstString::text16()), u"xyz");

    CmString fromView(ConstString("hello"), 4);
    EXPECT_STREQ(fromView.text8(), "hell");

    // A number in a variant becomes its decimal text, sign included.
    FVariant variant;
    variant.setInt(-5);
    CmString fromVariant(variant);
    EXPECT_EQ(std::u16string(fromVariant.text16()), u"-5");
}

TEST(CmString, EqualityAndOrderFollowTheTextAcrossWidths)
{
    CmString narrow("abc");
    CmString wide(u"abc");
    CmString later(u"abd");
    EXPECT_TRUE(narrow.isEqual(&wide));
    EXPECT_EQ(narrow.compare(&wide), 0);
    EXPECT_FALSE(narrow.isEqual(&later));
    EXPECT_LT(narrow.compare(&later), 0);
    EXPECT_GT(later.compare(&narrow), 0);
    // Case counts, for equality as for order.
    CmString upper(u"ABC");
    EXPECT_FALSE(narrow.isEqual(&upper));
    EXPECT_FALSE(upper.isEqual(&narrow));
    // Small letters come after capitals by character code: a is 0x61 and A is 0x41.
    EXPECT_GT(narrow.compare(&upper), 0);
    // Comparing did not convert either string.
    EXPECT_FALSE(narrow.ConstString::isWideString());
    EXPECT_TRUE(wide.ConstString::isWideString());

    // Against an object that is no string: identity and address order.
    CmObject other;
    EXPECT_FALSE(narrow.isEqual(&other));
    EXPECT_TRUE(narrow.isEqual(&narrow));
    // Where the two objects lie in memory is not fixed, so the expected sign is worked out at run
    // time. The cast makes sure that the addresses of the CmObject parts are compared, as the
    // string has other bases too.
    EXPECT_EQ(narrow.compare(&other), &other < static_cast<CmObject*>(&narrow) ? 1 : -1);
    EXPECT_FALSE(narrow.isEqual(nullptr));

    // The view comparison of ConstString stays reachable.
    EXPECT_EQ(narrow.compare(0, ConstString("abc")), 0);
}

TEST(CmString, HashesTheTextByItsWidth)
{
    // h = h * 64 + c over the characters, modulo the table size.
    EXPECT_EQ(CmString("ab").hash(1000), (97 * 64 + 98) % 1000);
    // Both widths give 97 * 64 + 98 = 6306, which is 306 modulo 1000, as long as the characters
    // are ASCII.
    EXPECT_EQ(CmString(u"ab").hash(1000), (97 * 64 + 98) % 1000);
    EXPECT_EQ(CmString("").hash(7), 0);
    EXPECT_EQ(CmString().hash(7), 0);
    // 8-bit characters are sign-extended, 16-bit ones are not.
    EXPECT_EQ(CmString("\xE9").hash(1000), static_cast<std::int32_t>(0xFFFFFFE9u % 1000));
    // Here the code is 233 and the hash 233, while the 8-bit form above becomes 0xFFFFFFE9 and
    // gives 273. The same character can therefore hash differently in the two widths.
    EXPECT_EQ(CmString(u"\u00E9").hash(1000), 0xE9 % 1000);
}

TEST(CmString, CloneCopiesTheTextInTheSameWidth)
{
    CmString original("abc");
    CmObject* clone = original.clone();
    auto* copy = static_cast<CmString*>(clone);
    EXPECT_STREQ(clone->className(), "CmString");
    EXPECT_FALSE(copy->ConstString::isWideString());
    EXPECT_STREQ(copy->ConstString::text8(), "abc");
    // The clone has a buffer of its own, so changing or releasing one string leaves the other
    // alone.
    EXPECT_NE(copy->rawData(), original.rawData());
    clone->release();
}

TEST(CmString, InterfacesSetAndReadTheTextAndCountOnTheObject)
{
    auto* string = new CmString(u"\u00E9t\u00E9");
    IString* text = nullptr;
    ASSERT_EQ(string->queryInterface(IString::iid, reinterpret_cast<void**>(&text)), S_OK);
    IStringResult* result = nullptr;
    ASSERT_EQ(string->queryInterface(IStringResult::iid, reinterpret_cast<void**>(&result)), S_OK);
    // One reference from new, one from each of the two queryInterface calls and this one make 4.
    // All the interfaces count on the same object, which is why the last release at the end
    // returns 0.
    EXPECT_EQ(string->addRef(), 4u);
    string->release();

    EXPECT_TRUE(text->isWideString());
    // Reading the 8-bit text converts the object to 8-bit.
    EXPECT_STREQ(text->getText8(), "\xE9t\xE9");
    EXPECT_FALSE(text->isWideString());
    // Asking for 16-bit text converts the object back, so a pointer from an earlier getText8
    // should not be used after this.
    EXPECT_EQ(std::u16string(text->getText16()), u"\u00E9t\u00E9");
    EXPECT_TRUE(text->isWideString());

    result->setText("narrow");
    EXPECT_STREQ(string->ConstString::text8(), "narrow");
    text->setText16(u"wide");
    EXPECT_EQ(std::u16string(string->ConstString::text16()), u"wide");
    text->setText8("eight");
    EXPECT_STREQ(string->ConstString::text8(), "eight");

    // Room for three characters and the zero byte. The string keeps this very buffer, as the equal
    // rawData shows, so the test must not free it after take.
    char* adopted = static_cast<char*>(std::malloc(4));
    std::memcpy(adopted, "new", 4);
    text->take(adopted, false);
    EXPECT_EQ(string->rawData(), adopted);
    EXPECT_EQ(string->length(), 3);

    // A 16-bit string handed over keeps its width through IString.
    String(u"passed").passTo(result);
    EXPECT_TRUE(string->ConstString::isWideString());
    EXPECT_EQ(std::u16string(string->ConstString::text16()), u"passed");

    result->release();
    text->release();
    EXPECT_EQ(string->release(), 0u);
}

TEST(CmString, BinaryFormThroughTheStreamer)
{
    MemoryStream m;
    CmString written(u"abc");
    EXPECT_TRUE(written.writeBinary(m));
    EXPECT_EQ(hexBytes(m.bytes), "07 00 00 00 61 62 63 00 EF BB BF");
    m.seek(0, 0);
    // Begins with another text in 8-bit, so the checks show that reading replaces both the text
    // and the width.
    CmString read("old");
    EXPECT_TRUE(read.readBinary(m));
    EXPECT_TRUE(read.ConstString::isWideString());
    EXPECT_EQ(std::u16string(read.ConstString::text16()), u"abc");
}

// In an object archive a string writes the string binary form of its own
// width on the archive's stream and reads back whatever that form holds.
TEST(CmString, BinaryFormThroughTheObjectArchive)
{
    struct Case
    {
        const char* what;
        CmString string;
        const char* bytes;
        bool readsWide;
    };
    // In the second row é takes two bytes in UTF-8, so the count is 4 + 1 + 3 = 8 with the zero
    // byte and the mark. An empty string writes no mark, so its width is lost and it reads back as
    // 8-bit.
    Case cases[] = {
        {"8-bit", CmString("abc"), "04 00 00 00 61 62 63 00", false},
        {"16-bit", CmString(u"ab\u00E9"), "08 00 00 00 61 62 C3 A9 00 EF BB BF", true},
        {"empty 16-bit", CmString(u""), "00 00 00 00", false},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MemoryStream stream;
        TestArchive writer(&stream, true);
        EXPECT_TRUE(c.string.writeBinary(writer));
        EXPECT_EQ(stream.hex(), c.bytes);

        stream.seek(0, 0);
        TestArchive reader(&stream, false);
        CmString read("old");
        EXPECT_TRUE(read.readBinary(reader));
        EXPECT_TRUE(read.isEqual(&c.string));
        EXPECT_EQ(read.ConstString::isWideString(), c.readsWide);
    }

    // A count above the limit is refused and skipped; the string keeps its text.
    MemoryStream refused(bytesFromHex("51 C3 00 00"));
    // The four bytes are the count 0xC351, or 50001, low byte first.
    TestArchive reader(&refused, false);
    CmString kept("kept");
    EXPECT_FALSE(kept.readBinary(reader));
    EXPECT_TRUE(kept.equals8("kept"));
    // An archive without a stream has to make the read fail.
    TestArchive streamless(nullptr, false);
    EXPECT_FALSE(kept.readBinary(streamless));
}

// Written as an object, a string comes back as a new CmString made by its
// class name, with its text in the same width.
TEST(CmString, RoundTripAsAnArchivedObject)
{
    // The é puts a character outside ASCII into the round trip, and the u literal makes the string
    // 16-bit, which the last check looks for.
    CmString original(u"Tempo \u00E9");
    MemoryStream stream;
    TestArchive writer(&stream, true);
    ASSERT_TRUE(writer.writeObject(&original, false));

    stream.seek(0, 0);
    TestArchive reader(&stream, false);
    // The reader makes the object, and SharedRef takes over its reference and releases it when the
    // test ends.
    SharedRef<CmObject> read(reader.readObject("CmString", false));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(reader.status(), FObjectArchive::kOk);
    EXPECT_STREQ(read->className(), "CmString");
    EXPECT_TRUE(read->isEqual(&original));
    EXPECT_TRUE(static_cast<CmString*>(read.get())->ConstString::isWideString());
}
} // namespace
