/*
 * Checks the fixed-size records that describe a module's classes: widening the second form into
 * the wide one, reading and writing text fields, and parsing a class ID from text. The inputs sit
 * at the limits, such as fields filled to the last character, texts too long for their field and
 * IDs one digit short or long.
 */
#include "components/modulerecords.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ModuleRecords, TheSecondFormWidensIntoTheWideRecordWithoutRunningOver)
{
    // Starts zeroed, so the version, which is never set, has to come out empty in the wide record.
    ModuleClassInfo2 narrow{};
    for (int i = 0; i < 16; ++i)
        narrow.base.classID[i] = static_cast<std::uint8_t>(i + 1);
    narrow.base.cardinality = 7;
    std::memset(narrow.base.category, 'c', sizeof narrow.base.category); // fills the field: no terminator
    std::memset(narrow.base.name, 'n', sizeof narrow.base.name);
    // The escape ends at "n", which is no hex digit. Where char is signed, 0xE9 is negative and
    // would widen to 0xFFE9 if it did not pass through an unsigned type.
    std::strcpy(narrow.vendor, "V\xe9ndor"); // a byte above 127 stays one character
    std::memset(narrow.sdkVersion, 's', sizeof narrow.sdkVersion);
    narrow.classFlags = 0x1234;
    std::strcpy(narrow.subCategories, "Fx|Delay");

    // Guards on both sides catch a write outside the record.
    struct Guarded
    {
        std::uint32_t before = 0xA5A5A5A5;
        ModuleClassInfoWide wide;
        std::uint32_t after = 0x5A5A5A5A;
    } guarded;
    guarded.wide = toWideClassInfo(narrow);
    EXPECT_EQ(guarded.before, 0xA5A5A5A5u);
    EXPECT_EQ(guarded.after, 0x5A5A5A5Au);

    const ModuleClassInfoWide& wide = guarded.wide;
    EXPECT_EQ(std::memcmp(wide.classID, narrow.base.classID, 16), 0);
    EXPECT_EQ(wide.cardinality, 7);
    // All 32 characters come back, and 64 for the name: a full field loses nothing to a terminator
    // it never had.
    EXPECT_EQ(fieldText8(wide.category), std::string(32, 'c'));
    EXPECT_EQ(fieldText16(wide.name), std::u16string(64, u'n'));
    EXPECT_EQ(fieldText16(wide.vendor), u"V\u00e9ndor");
    EXPECT_EQ(fieldText16(wide.version), u"");
    EXPECT_EQ(fieldText16(wide.sdkVersion), std::u16string(64, u's'));
    EXPECT_EQ(wide.classFlags, 0x1234u);
    EXPECT_EQ(fieldText8(wide.subCategories), "Fx|Delay");
}

TEST(ModuleRecords, FieldsAreReadAndWrittenWithinTheirSize)
{
    char field[8];
    // Eight bytes hold seven characters and the terminator, hence "far too".
    setField8(field, "far too long for it");
    EXPECT_EQ(fieldText8(field), "far too") << "cut to leave the terminator";
    setField8(field, nullptr);
    EXPECT_EQ(fieldText8(field), "");
    std::memset(field, 'x', sizeof field);
    EXPECT_EQ(fieldText8(field), "xxxxxxxx") << "an unterminated field is read to its end only";

    char16_t wide[4];
    setField16(wide, u"abcdef");
    EXPECT_EQ(fieldText16(wide), u"abc");
}

TEST(ModuleRecords, AClassIDTextIsExactly32HexDigits)
{
    // Not zero, so the loop can show that a failed parse leaves the target as it was.
    const FUID before(1, 2, 3, 4);
    // In turn: no digits, 31 digits, 33 digits, 32 characters ending in a "G", and 32 characters
    // with a space among them.
    for (const char* text : {"", "0123456789abcdef0123456789ABCDE", "0123456789abcdef0123456789ABCDEF0",
                             "0123456789abcdef0123456789ABCDEG", "0123456789abcdef 123456789ABCDEF"})
    {
        FUID id = before;
        EXPECT_FALSE(classIDFromText(text, id)) << text;
        EXPECT_EQ(id, before) << text;
    }
    FUID id;
    EXPECT_FALSE(classIDFromText(nullptr, id));
    ASSERT_TRUE(classIDFromText("0123456789abcdef0123456789ABCDEF", id));
    char back[FUID::kStringSize];
    id.toString(back);
    // The case is ignored because the input mixes small and capital digits and one spelling is
    // written back.
    EXPECT_STRCASEEQ(back, "0123456789abcdef0123456789ABCDEF");
}
