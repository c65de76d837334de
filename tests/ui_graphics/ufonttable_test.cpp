/*
 * Exercises the font table, which keeps a sorted list of the system's faces and a separate list of
 * used fonts, and the descriptors that store a face id and name. Lookups by name search the first
 * list; asking for a font number appends to the second when the name is new and notifies
 * dependents. The table is one shared instance, so the fixture empties the used list around each
 * test to make numbering start at 0.
 */
#include "ui/graphics/ufonttable.h"

#include "../base/memorystream.h"
#include "../base/testarchive.h"
#include "base/updatehandler.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A null font and a null name both read as empty text, so a failed lookup can be compared with
// u"".
std::u16string faceOf(const UFont* font)
{
    return font && font->getFaceName() ? font->getFaceName() : u"";
}

// Counts the changes the table tells its dependents of.
class ChangeCounter : public CmObject
{
public:
    void updateFrom(CmObject*, std::int32_t message) override
    {
        if (message == 1)
            ++changes;
    }
    int changes = 0;
};

// The used list starts empty for every test and is emptied after it.
class UFontTableTest : public ::testing::Test
{
protected:
    void SetUp() override { table.clearUsedFonts(); }
    void TearDown() override { table.clearUsedFonts(); }
    UFontTable& table = UFontTable::instance();
};
} // namespace

TEST_F(UFontTableTest, ListsTheDisplaysFacesSortedWithArialAsDefault)
{
    // The program has no "Fonts" folder here, and the table lists the
    // system's faces all the same.
    ASSERT_GT(table.countFonts(), 3);
    // Each face must sort strictly before the next, which rules out duplicates as well as
    // disorder.
    for (std::int32_t i = 1; i < table.countFonts(); ++i)
        EXPECT_LT(table.getFont(i - 1)->compare(table.getFont(i)), 0) << i;
    ASSERT_NE(table.getDefaultFont(), nullptr);
    EXPECT_EQ(faceOf(table.getDefaultFont()), u"Arial");
    EXPECT_EQ(table.getFont(table.countFonts()), nullptr);
    EXPECT_EQ(table.getFont(-1), nullptr);
}

TEST_F(UFontTableTest, FindingFaces)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* found;
    };
    // Case is ignored, and a face is also found when its name is part of the text. "Courier New
    // Bold" contains both Courier and Courier New; Courier sorts first and wins.
    const Case cases[] = {
        {u"arial", u"Arial"},
        {u"Wingdings Regular", u"Wingdings"},
        // The first face in the order whose name occurs in the text wins.
        {u"Courier New Bold", u"Courier"},
        {u"Times New Roman", u"Times New Roman"},
        {u"No Such Face At All", u""},
        {nullptr, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(faceOf(table.findFont(c.name)), c.found);

    // Exact names only.
    EXPECT_EQ(table.indexOfFont(u"arial"), -1);
    const std::int32_t arial = table.indexOfFont(u"Arial");
    ASSERT_GE(arial, 0);
    EXPECT_EQ(table.getFont(arial), table.getDefaultFont());
    EXPECT_EQ(table.indexOfFont(u""), -1);
    EXPECT_EQ(table.indexOfFont(nullptr), -1);
    // Arial is installed in both calls, so the first argument alone decides whether a font is
    // returned.
    EXPECT_EQ(table.findTextFont("Text Font", u"Arial"), table.getDefaultFont());
    EXPECT_EQ(table.findTextFont("Edit", u"Arial"), nullptr);
}

TEST_F(UFontTableTest, FontNumbersAreStableAndAdditionsAreTold)
{
    UpdateHandler::instance();
    ChangeCounter counter;
    table.addDependent(&counter);
    // A font's number is its position in the used list. The first request for Arial adds it at 0
    // and sends one change; the repeated request below finds it and sends none, so the count stops
    // at 2 after Courier New.
    EXPECT_EQ(table.getFontNumber(u"Arial"), 0);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(table.getFontNumber(UFont(UFont::kCourierFace, 12)), 1);
    EXPECT_EQ(table.getFontNumber(u"Arial"), 0);
    EXPECT_EQ(counter.changes, 2);
    // A face the display does not have gets a number all the same.
    EXPECT_EQ(table.getFontNumber(u"Not Installed Here"), 2);
    EXPECT_EQ(table.getFontNumber(u"Not Installed Here"), 2);
    // An empty name gets number 0 here and adds no entry, so the count stays at 3.
    EXPECT_EQ(table.getFontNumber(u""), 0);
    EXPECT_EQ(table.countUsedFonts(), 3);
    EXPECT_TRUE(table.isUsedFontNamed(1, u"Courier New"));
    EXPECT_FALSE(table.isUsedFontNamed(1, u"courier new"));
    EXPECT_FALSE(table.isUsedFontNamed(3, u"Courier New"));
    EXPECT_EQ(table.getUsedFont(3), nullptr);
    // The counter is a local object, so it is taken off the table before it goes out of scope.
    table.removeDependent(&counter);

    std::vector<std::u16string> list;
    table.fillFontList(list);
    ASSERT_GT(list.size(), 3u);
    EXPECT_EQ(list[0], u"Arial");
    EXPECT_EQ(list[1], u"Courier New");
    EXPECT_EQ(list[2], u"~-~");
    // The list holds the used faces that are installed, a separator, then every installed face.
    // "Not Installed Here" is left out, so two used faces and the separator make the 3.
    EXPECT_EQ(list.size(), 3u + table.countFonts());
}

TEST_F(UFontTableTest, AddingNoFontUsesTheDefaultAndFailsWithoutOne)
{
    EXPECT_EQ(table.addUsedFont(nullptr), 0);
    EXPECT_EQ(faceOf(table.getUsedFont(0)), u"Arial");
    // A copy, not the table's own entry.
    EXPECT_NE(table.getUsedFont(0), table.getDefaultFont());
    // Adding the same face again finds the entry made for null and returns its number, 0.
    EXPECT_EQ(table.addUsedFont(table.getDefaultFont()), 0);
}

TEST(UFontDescTest, StoredFormIsFaceIdThenName)
{
    UFontDesc desc(0x0022, u"Ab");
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        EXPECT_TRUE(desc.writeBinary(writer));
    }
    // Four bytes in hex with spaces between take 4 * 2 + 3 = 11 characters. The 16-bit id fills 32
    // bits, lowest byte first.
    const std::string idBytes = stream.hex().substr(0, 11);
    EXPECT_EQ(idBytes, "22 00 00 00");
    // Writing left the position at the end, so the stream is rewound before reading.
    stream.seek(0, 0);
    UFontDesc back;
    TestArchive reader(&stream, false);
    EXPECT_TRUE(back.readBinary(reader));
    EXPECT_EQ(faceOf(&back), u"Ab");
    EXPECT_EQ(back.getFaceId(), 0x0022);
    EXPECT_TRUE(back.isEqual(&desc));
    EXPECT_EQ(back.compare(&desc), 0);

    // A negative id is stored sign-extended and read back in 16 bits.
    UFontDesc symbol(static_cast<std::int16_t>(-2), u"Velmorant Notation");
    MemoryStream second;
    {
        TestArchive writer(&second, true);
        EXPECT_TRUE(symbol.writeBinary(writer));
    }
    EXPECT_EQ(second.hex().substr(0, 11), "FE FF FF FF");
    second.seek(0, 0);
    TestArchive secondReader(&second, false);
    // The same descriptor is read into again, so its earlier id and name must both be replaced.
    EXPECT_TRUE(back.readBinary(secondReader));
    EXPECT_EQ(back.getFaceId(), -2);
    // The renamed face is read under its present name.
    EXPECT_EQ(faceOf(&back), u"Velmorant Notat Legacy");
}

TEST(UFontDescTest, EqualityAndOrderByFaceName)
{
    UFontDesc arial(0x22, u"Arial");
    const UFont plain(UFont::kGenevaFace, 30, UFont::kBold);
    // Only the face counts: size 30 and bold do not make the fonts unequal. Case does count, as
    // the next check shows.
    EXPECT_TRUE(arial.isEqual(&plain));
    const UFontDesc lower(0x22, u"arial");
    EXPECT_FALSE(arial.isEqual(&lower));
    UFontDesc courier(0x30, u"Courier New");
    EXPECT_LT(arial.compare(&courier), 0);
    EXPECT_GT(courier.compare(&arial), 0);
    CmObject other;
    // An object of another class compares as -1 and is never equal.
    EXPECT_EQ(arial.compare(&other), -1);
    EXPECT_FALSE(arial.isEqual(&other));
    // A clone has its own name.
    auto* clone = static_cast<UFontDesc*>(arial.clone());
    // The pointers differ while the text is equal, so the clone does not depend on the original's
    // storage. The caller owns the clone and releases it.
    EXPECT_NE(clone->getFaceName(), arial.getFaceName());
    EXPECT_TRUE(clone->isEqual(&arial));
    clone->release();
}
