/*
 * Checks a 128-bit id type by converting one value between its forms: four 32-bit words, the bytes
 * of a GUID structure, plain hex text and the braced registry text. Most tests use an id whose hex
 * digits differ from group to group, so that a swapped byte or group shows up. The parsing tests
 * also fix what happens to wrong lengths, null and characters that are not hex digits.
 */
#include "base/fuid.h"
#include "base/funknown.h"
#include "base/istring.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

std::string registryString(const FUID& id)
{
    char buffer[FUID::kRegistryStringSize];
    id.toRegistryString(buffer);
    return buffer;
}

std::string hexString(const FUID& id)
{
    char buffer[FUID::kStringSize];
    id.toString(buffer);
    return buffer;
}

} // namespace

TEST(FUID, UnknownIdHasBothTextForms)
{
    EXPECT_EQ(registryString(FUnknown::iid), "{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(hexString(FUnknown::iid), "0000000000000000C000000000000046");
}

TEST(FUID, FourWordsGiveTheSameBytesAsTheGuidStructure)
{
    const GUID unknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    EXPECT_EQ(FUID(0x00000000, 0x00000000, 0xC0000000, 0x00000046),
              FUID(reinterpret_cast<const std::uint8_t*>(&unknown)));

    // The first three fields are integers in native byte order, the last eight are single bytes.
    // The second word joins two fields, 0x9ABC and 0xDEF0 giving 0x9ABCDEF0, and the third reads
    // the bytes 01 23 45 67 from the highest down, giving 0x01234567.
    const GUID mixed = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    const FUID fromGuid(reinterpret_cast<const std::uint8_t*>(&mixed));
    EXPECT_EQ(fromGuid, FUID(0x12345678, 0x9ABCDEF0, 0x01234567, 0x89ABCDEF));
    EXPECT_EQ(registryString(fromGuid), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
    EXPECT_EQ(hexString(fromGuid), "123456789ABCDEF00123456789ABCDEF");

    std::uint32_t l1, l2, l3, l4;
    fromGuid.getLongs(l1, l2, l3, l4);
    EXPECT_EQ(l1, 0x12345678u);
    EXPECT_EQ(l2, 0x9ABCDEF0u);
    EXPECT_EQ(l3, 0x01234567u);
    EXPECT_EQ(l4, 0x89ABCDEFu);
}

TEST(FUID, InterfaceIdsMatchTheirRegistryForms)
{
    // The texts are written out in full, so any change to a declared id fails here.
    EXPECT_EQ(registryString(IDependent::iid), "{F52B7AAE-DE72-416D-8AF1-8ACE9DD7BD5E}");
    EXPECT_EQ(registryString(IStringResult::iid), "{550798BC-8720-49DB-8492-0A153B50B7A8}");
    EXPECT_EQ(registryString(IString::iid), "{F99DB7A3-0FC1-4821-800B-0CF98E348EDF}");
}

TEST(FUID, NullBytesGiveTheEmptyInvalidId)
{
    FUID id(nullptr);
    EXPECT_FALSE(id.isValid());
    EXPECT_EQ(id, FUID());
    id = FUnknown::iid;
    EXPECT_TRUE(id.isValid());
    // The id is valid before this assignment, so the check shows that null bytes overwrite the old
    // value instead of leaving it in place.
    id = static_cast<const std::uint8_t*>(nullptr);
    EXPECT_FALSE(id.isValid());
}

TEST(FUID, GenerateMakesAValidFreshId)
{
    FUID first, second;
    EXPECT_FALSE(first.isValid());
    ASSERT_TRUE(first.generate());
    ASSERT_TRUE(second.generate());
    EXPECT_TRUE(first.isValid());
    EXPECT_FALSE(first == second);
}

TEST(FUID, HexFormParsesOnlyAtLength32)
{
    const FUID original(0x12345678, 0x9ABCDEF0, 0x01234567, 0x89ABCDEF);
    // The lengths are 0, 31 and 33, the last two being one short of and one beyond the accepted
    // 32.
    for (const char* wrongLength :
         {"", "123456789ABCDEF00123456789ABCDE", "123456789ABCDEF00123456789ABCDEF0"})
    {
        // Starting from a known value makes it visible if a failed parse writes to the id.
        FUID id = original;
        EXPECT_FALSE(id.fromString(wrongLength)) << wrongLength;
        EXPECT_EQ(id, original);
    }
    FUID unchanged = original;
    EXPECT_FALSE(unchanged.fromString(nullptr));

    FUID upper, lower;
    ASSERT_TRUE(upper.fromString("123456789ABCDEF00123456789ABCDEF"));
    ASSERT_TRUE(lower.fromString("123456789abcdef00123456789abcdef"));
    EXPECT_EQ(upper, original);
    EXPECT_EQ(lower, original);
}

TEST(FUID, NonHexCharactersEndTheirGroup)
{
    // Once the length is right the parse succeeds; a group keeps the value
    // of its leading hex digits.
    FUID id;
    // The groups follow the GUID fields, with 8, 4 and 4 digits first. "12G45678" stops at the G
    // and gives 0x12. "ZZZZ" gives 0 and "0001" gives 1, which join to 0x00000001; read as one
    // group of eight, "ZZZZ0001" would have given 0.
    ASSERT_TRUE(id.fromString("12G45678ZZZZ00010000000000000000"));
    EXPECT_EQ(id.getLong1(), 0x12u);
    EXPECT_EQ(id.getLong2(), 0x00000001u);
}

TEST(FUID, RegistryFormIgnoresBracesAndDashes)
{
    const FUID expected(0x12345678, 0x9ABCDEF0, 0x01234567, 0x89ABCDEF);
    FUID id;
    // Separators are skipped by position, whatever character stands there, and the digits may be
    // of either case. The length still counts: the text below lacks its closing brace, has 37
    // characters instead of 38 and is refused.
    ASSERT_TRUE(id.fromRegistryString("x12345678_9abc_DEF0_0123_456789ABCDEFx"));
    EXPECT_EQ(id, expected);
    EXPECT_FALSE(id.fromRegistryString("{12345678-9ABC-DEF0-0123-456789ABCDEF"));
    EXPECT_FALSE(id.fromRegistryString(nullptr));
}

TEST(FUID, TextFormsRoundTrip)
{
    FUID id;
    ASSERT_TRUE(id.generate());
    char hex[FUID::kStringSize];
    char braced[FUID::kRegistryStringSize];
    id.toString(hex);
    id.toRegistryString(braced);
    FUID fromHex, fromBraced;
    ASSERT_TRUE(fromHex.fromString(hex));
    ASSERT_TRUE(fromBraced.fromRegistryString(braced));
    EXPECT_EQ(fromHex, id);
    EXPECT_EQ(fromBraced, id);
}

TEST(FUID, PrintWritesSourceDeclarations)
{
    const FUID id(0x12345678, 0x9ABCDEF0, 0x01234567, 0x89ABCDEF);
    const struct
    {
        // Styles 0 to 2 differ in the leading word alone, while 7 gives the form that also has a
        // placeholder for the interface name.
        int style;
        const char* text;
    } cases[] = {
        {0, "INLINE_UID (0x12345678, 0x9ABCDEF0, 0x01234567, 0x89ABCDEF)"},
        {1, "DECLARE_UID (0x12345678, 0x9ABCDEF0, 0x01234567, 0x89ABCDEF)"},
        {2, "FUID (0x12345678, 0x9ABCDEF0, 0x01234567, 0x89ABCDEF)"},
        {7, "DECLARE_CLASS_IID (Interface, 0x12345678, 0x9ABCDEF0, 0x01234567, 0x89ABCDEF)"},
    };
    for (const auto& c : cases)
    {
        char buffer[FUID::kPrintSize];
        id.print(buffer, c.style);
        EXPECT_STREQ(buffer, c.text);
    }
    id.print(nullptr, 0); // goes to the (silent) debugger output
}
