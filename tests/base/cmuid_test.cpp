/*
 * Checks a 16-byte identifier and its text forms: 32 hex digits in memory order, the word form of
 * toString, and a compact form of 26 characters that hold five bits each. The helpers turn an
 * identifier into a string or build one from its leading bytes, so that the tests can state exact
 * bytes. Reading hex changes just the bytes the text covers, whereas reading the compact form sets
 * the whole value. The binary form stores the hex text as a string and so follows the hex rule
 * when read.
 */
#include "base/cmuid.h"

#include "base/classfactory.h"
#include "base/cmstring.h"
#include "base/sharedref.h"

#include "testarchive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string hexOf(const CmUID& id)
{
    char text[CmUID::kHexStringSize];
    id.toHexString(text);
    return text;
}

std::string compactOf(const CmUID& id)
{
    char text[CmUID::kCompactStringSize];
    id.toCompactString(text);
    return text;
}

// Bytes not given are zero. The list may hold 16 at most, since the copy is bounded by the list
// and not by the array.
CmUID fromBytes(std::initializer_list<std::uint8_t> bytes)
{
    std::uint8_t data[16] = {};
    std::copy(bytes.begin(), bytes.end(), data);
    return CmUID(data);
}

TEST(CmUID, HexFormIsMemoryOrderWhileToStringIsTheWordForm)
{
    const CmUID id(0x00000001, 0, 0, 0);
    EXPECT_EQ(hexOf(id), "01" + std::string(30, '0'));
    String text;
    id.toString(text);
    EXPECT_FALSE(text.isWideString());
    EXPECT_STREQ(text.text8(), ("00000001" + std::string(24, '0')).c_str());

    // The first word is stored lowest byte first, 78 56 34 12. The second is two 16-bit halves,
    // each lowest byte first, so 9ABC DEF0 becomes BC 9A F0 DE. The last two words keep their
    // written order.
    const CmUID words(0x12345678, 0x9ABCDEF0, 0x11223344, 0x55667788);
    EXPECT_EQ(hexOf(words), "78563412BC9AF0DE1122334455667788");
}

TEST(CmUID, FromHexStringSetsTheBytesItHasDigitsFor)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::string changed; // the leading hex digits that change
    };
    // Digits are taken in pairs. A lone last digit fills the upper half of its byte, so "abc"
    // gives AB C0, and a character that is not a hex digit counts as 0, so "9G" gives 90.
    const Case cases[] = {
        {"one byte", "ab", "AB"},
        {"either case", "aBcD", "ABCD"},
        {"lone last digit", "abc", "ABC0"},
        {"not hex digits", "zz9G", "0090"},
        {"empty", "", ""},
        {"null", nullptr, ""},
        {"whole", "00112233445566778899aabbccddeeff", "00112233445566778899AABBCCDDEEFF"},
        {"longer than 32", "00112233445566778899AABBCCDDEEFF77", "00112233445566778899AABBCCDDEEFF"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmUID id(0x11111111, 0x11111111, 0x11111111, 0x11111111);
        EXPECT_TRUE(id.fromHexString(c.text));
        // The identifier began as 32 digits of 1, so what the text did not reach must still be
        // ones: "ab" leaves 30 of them.
        EXPECT_EQ(hexOf(id), c.changed + std::string(32 - c.changed.size(), '1'));
    }
}

// Groups of five bits are taken from the lowest bit of byte 0 upwards and written as 0-9 and A-V.
// Bytes 0A 28 give 10, 0 and 10, hence "A0A". As 26 groups would cover 130 bits and there are 128,
// the last character never exceeds 7.
TEST(CmUID, CompactForm)
{
    struct Case
    {
        const char* name;
        CmUID id;
        const char* compact;
    };
    const Case cases[] = {
        {"empty", CmUID(), "00000000000000000000000000"},
        {"first bit", fromBytes({0x01}), "10000000000000000000000000"},
        // Bits 5-9: the top three of byte 0 and the bottom two of byte 1.
        {"second group", fromBytes({0xE0, 0x03}), "0V000000000000000000000000"},
        {"group values", fromBytes({0x0A, 0x28}), "A0A00000000000000000000000"},
        // The last group holds only the top three bits of byte 15.
        {"last group", fromBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0}),
         "00000000000000000000000007"},
        {"all bits",
         fromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                    0xFF}),
         "VVVVVVVVVVVVVVVVVVVVVVVVV7"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compactOf(c.id), c.compact);
        // Starts with each bit set, so a bit that reading fails to clear shows up in the
        // comparison.
        CmUID read(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        EXPECT_TRUE(read.fromCompactString(c.compact));
        EXPECT_TRUE(read.isEqual(&c.id));
    }

    CmUID generated;
    ASSERT_TRUE(generated.uid.generate());
    CmUID read;
    read.fromCompactString(compactOf(generated).c_str());
    EXPECT_TRUE(read.isEqual(&generated));
}

TEST(CmUID, ShortCompactTextsLeaveTheMissingBitsZero)
{
    CmUID id(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    // V sets bits 0 to 4 (1F) and 1 sets bit 5 (20), which makes the first byte 3F. Bits without a
    // character are cleared, unlike in fromHexString.
    EXPECT_TRUE(id.fromCompactString("V1"));
    EXPECT_EQ(hexOf(id), "3F000000000000000000000000000000");
    EXPECT_TRUE(id.fromCompactString(nullptr));
    EXPECT_FALSE(id.uid.isValid());
}

TEST(CmUID, EqualOnlyToCmUIDsWithTheSameBytes)
{
    const CmUID a(1, 2, 3, 4);
    const CmUID b(1, 2, 3, 4);
    const CmUID c(1, 2, 3, 5);
    CmString text("00000001000200000000000300000004");
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    // Equality depends on the class as well: an object that is not a CmUID is unequal whatever its
    // text says.
    EXPECT_FALSE(a.isEqual(&text));
    EXPECT_FALSE(a.isEqual(nullptr));

    SharedRef<CmUID> copy(static_cast<CmUID*>(a.clone()));
    EXPECT_TRUE(copy->isEqual(&a));
}

TEST(CmUID, BinaryFormIsTheHexFormAsString)
{
    CmUID id(0x00000001, 0, 0, 0xAB);
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        ASSERT_TRUE(id.writeBinary(writer));
    }
    // N = 33: the 32 digits and their terminator.
    const std::vector<std::uint8_t>& bytes = stream.bytes;
    // Four bytes of length, lowest byte first, then the 33 characters it counts: 33 is hex 21.
    ASSERT_EQ(bytes.size(), 37u);
    EXPECT_EQ(hexBytes({bytes.begin(), bytes.begin() + 4}), "21 00 00 00");
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.end() - 1), "01" + std::string(28, '0') + "AB");
    EXPECT_EQ(bytes.back(), 0);

    stream.seek(0, 0);
    CmUID read;
    TestArchive reader(&stream, false);
    ASSERT_TRUE(read.readBinary(reader));
    EXPECT_TRUE(read.isEqual(&id));
}

TEST(CmUID, ReadingAShortHexTextKeepsTheOtherBytes)
{
    // A stored text of four digits in 16-bit form.
    MemoryStream stream(bytesFromHex("08 00 00 00 61 62 63 64 00 EF BB BF"));
    CmUID id(0x11111111, 0x11111111, 0x11111111, 0x11111111);
    TestArchive reader(&stream, false);
    ASSERT_TRUE(id.readBinary(reader));
    EXPECT_EQ(hexOf(id), "ABCD1111111111111111111111111111");
}

TEST(CmUID, ReadingFailsWhenNoStringCanBeRead)
{
    // In order: no length at all, a length cut short after three bytes, and two lengths (33 and
    // 65535) that promise more than the two characters that follow. A failed read must leave the
    // identifier as it was.
    const char* damaged[] = {"", "21 00 00", "21 00 00 00 30 31", "FF FF 00 00 30 31"};
    for (const char* bytes : damaged)
    {
        MemoryStream stream(bytesFromHex(bytes));
        CmUID id(1, 2, 3, 4);
        TestArchive reader(&stream, false);
        EXPECT_FALSE(id.readBinary(reader)) << bytes;
        const CmUID unchanged(1, 2, 3, 4);
        EXPECT_TRUE(id.isEqual(&unchanged)) << bytes;
    }
}

TEST(CmUID, RegisteredByName)
{
    SharedRef<FUnknown> created(ClassFactory::instance()->createByName("CmUID"));
    CmObject* object = unknownToCmObject(created);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isA("CmUID"));
    // An object made by name holds no valid identifier until one is set or generated.
    EXPECT_FALSE(static_cast<CmUID*>(object)->uid.isValid());
}

} // namespace
