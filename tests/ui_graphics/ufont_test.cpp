/*
 * Checks that a font built from a face index, a name or a Windows LOGFONTW ends up with the
 * expected face, id, size and style, and that these survive copying and conversion back to a
 * record. Helpers turn a null face name into empty text, read an object's reference count and
 * build zeroed records. The tests rely on two process-wide tables: the language table, whose index
 * one test changes and puts back, and the font table, which supplies face names for records.
 */
#include "ui/graphics/ufont.h"

#include "../base/memorystream.h"
#include "../base/testarchive.h"
#include "files/languagetable.h"
#include "platform/win32.h"
#include "ui/graphics/ufonttable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::u16string faceOf(const UFont& font)
{
    return font.getFaceName() ? font.getFaceName() : u"";
}

// The count an object has now, read by taking and giving back a reference.
std::uint32_t countOf(CmObject* object)
{
    // addRef returns the count after adding, so one less is the count before the call. The release
    // restores it, which needs an object the caller still holds.
    const std::uint32_t count = object->addRef() - 1;
    object->release();
    return count;
}

LOGFONTW recordNamed(const char16_t* name)
{
    // Zeroing the record and copying at most LF_FACESIZE - 1 = 31 characters leaves a terminator
    // after the name, however long it is.
    LOGFONTW record{};
    for (int i = 0; name[i] && i < LF_FACESIZE - 1; ++i)
        record.lfFaceName[i] = name[i];
    return record;
}
} // namespace

TEST(UFontTest, FaceTableEntries)
{
    struct Case
    {
        std::int32_t index;
        const char16_t* face;
        std::int16_t faceId;
    };
    // Indexes outside 0 to 5 fall back to the entry at 0: 6, 7 and -1 all give System with id
    // 0x0020.
    const Case cases[] = {
        {0, u"System", 0x0020},      {1, u"Arial", 0x0022},           {2, u"Helv", 0x0022},
        {3, u"Courier New", 0x0030}, {4, u"Times New Roman", 0x0012}, {5, u"Wingdings", 0x0250},
        {6, u"System", 0x0020},      {7, u"System", 0x0020},          {-1, u"System", 0x0020},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        const UFont font(c.index, 14);
        EXPECT_EQ(faceOf(font), c.face);
        EXPECT_EQ(font.getFaceId(), c.faceId);
        EXPECT_EQ(font.getSize(), 14);
        // Setting the face on a default font must choose the same entry as the constructor does.
        UFont set;
        set.setFace(c.index);
        EXPECT_EQ(faceOf(set), c.face);
    }
}

TEST(UFontTest, PortableFaceNamesOnly)
{
    struct Case
    {
        const char16_t* name;
        std::int32_t index;
    };
    // Case does not matter for the portable names, but Windows names such as Arial are refused
    // with -1 although the face table holds them. Empty and null names give -1 too.
    const Case cases[] = {
        {u"helvetica", 2}, {u"GENEVA", 1}, {u"Symbol", 5}, {u"times", 4},
        {u"Arial", -1},    {u"Helv", -1},  {u"", -1},      {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontFaceIndex(c.name), c.index) << (c.name ? std::string(c.name, c.name + 0) : "null");
}

TEST(UFontTest, LogicalFontRecord)
{
    UFont font(UFont::kGenevaFace, 12, UFont::kBold | UFont::kItalic | UFont::kStrikeout);
    LOGFONTW record;
    font.toLogFont(record);
    // A negative height asks Windows for character height instead of cell height, so size 12
    // becomes -12.
    EXPECT_EQ(record.lfHeight, -12);
    EXPECT_EQ(record.lfWeight, FW_BOLD);
    EXPECT_EQ(record.lfItalic, 1);
    EXPECT_EQ(record.lfUnderline, 0);
    EXPECT_EQ(record.lfStrikeOut, 1);
    EXPECT_EQ(record.lfPitchAndFamily, 0x22);
    EXPECT_EQ(record.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(record.lfOutPrecision, OUT_STRING_PRECIS);
    EXPECT_EQ(record.lfClipPrecision, CLIP_STROKE_PRECIS);
    EXPECT_EQ(std::u16string(record.lfFaceName), u"Arial");

    // Symbol faces keep their character set and draw whole pixels.
    UFont(UFont::kSymbolFace, 12).toLogFont(record);
    EXPECT_EQ(record.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(record.lfQuality, NONANTIALIASED_QUALITY);

    // A face name longer than the record is cut and terminated.
    const std::u16string longName(40, u'x');
    // LF_FACESIZE is 32, so 40 characters are cut to 31 plus the terminator.
    UFont(0, longName.c_str(), 12).toLogFont(record);
    EXPECT_EQ(std::u16string(record.lfFaceName), std::u16string(31, u'x'));
    // The record still holds the long name here, so a font without a face has to overwrite it with
    // empty text.
    UFont().toLogFont(record);
    EXPECT_EQ(record.lfFaceName[0], 0);
}

TEST(UFontTest, RussianInterfaceTakesItsCharacterSetExceptForSymbolFaces)
{
    LanguageTable& languages = LanguageTable::instance();
    const std::int32_t saved = languages.uiLanguageIndex();
    // Skipping comes before the index is changed, so this exit has nothing to restore.
    if (languages.systemLanguageIndex() == 3)
        GTEST_SKIP() << "a Japanese system takes its own character set first";
    languages.setCurrentIndex(23);
    LOGFONTW record;
    UFont(UFont::kGenevaFace, 12).toLogFont(record);
    EXPECT_EQ(record.lfCharSet, RUSSIAN_CHARSET);
    UFont(UFont::kSymbolFace, 12).toLogFont(record);
    EXPECT_EQ(record.lfCharSet, SYMBOL_CHARSET);
    // The language table outlives the test. The checks above are EXPECT, not ASSERT, so this
    // restore runs even when one fails.
    languages.setCurrentIndex(saved);
}

TEST(UFontTest, FromLogicalFontRecord)
{
    LOGFONTW record = recordNamed(u"arial");
    record.lfHeight = -15;
    record.lfWeight = 600;
    record.lfItalic = 1;
    record.lfUnderline = 1;
    record.lfCharSet = 0;
    record.lfPitchAndFamily = 0x22;
    // The font starts out bold, so the style check below also shows that the record replaces the
    // old style and adds nothing to it: weight 600 leaves bold off.
    UFont font(UFont::kCourierFace, 12, UFont::kBold);
    font.setFromLogFont(record);
    EXPECT_EQ(font.getSize(), 15);
    // Only weight 700 is bold.
    EXPECT_EQ(font.getStyle(), UFont::kItalic | UFont::kUnderline);
    // ASSERT stops the test before the next check dereferences a null result. That check compares
    // pointers, not text.
    ASSERT_NE(UFontTable::instance().findFont(u"Arial"), nullptr);
    // The face text is the table's own.
    EXPECT_EQ(font.getFaceName(), UFontTable::instance().findFont(u"Arial")->getFaceName());
    EXPECT_EQ(font.getFaceId(), 0x0022);

    // A fresh record clears italic and underline, leaving bold as the only style. The unknown name
    // falls back to System.
    record = recordNamed(u"No Such Face At All");
    record.lfWeight = FW_BOLD;
    font.setFromLogFont(record);
    EXPECT_EQ(faceOf(font), u"System");
    EXPECT_EQ(font.getFaceId(), 0x0020);
    EXPECT_EQ(font.getStyle(), UFont::kBold);
}

TEST(UFontTest, PlainFontsStoreNothing)
{
    UFont font(UFont::kTimesFace, 20, UFont::kBold);
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        EXPECT_TRUE(font.writeBinary(writer));
    }
    // No bytes are written, so reading consumes nothing and must leave the size at 20.
    EXPECT_EQ(stream.hex(), "");
    TestArchive reader(&stream, false);
    EXPECT_TRUE(font.readBinary(reader));
    EXPECT_EQ(font.getSize(), 20);
}

TEST(UFontTest, CopiesShareThePlatformObject)
{
    // The test holds the first reference and each font sharing the object adds one: 2 with font, 3
    // with copy, 4 with other. Dropping it from other gives 3, and the end of the block leaves the
    // test's own 1.
    auto* object = new CmObject;
    {
        UFont font;
        font.setPlatformFont(object);
        EXPECT_EQ(countOf(object), 2u);
        UFont copy(font);
        EXPECT_EQ(countOf(object), 3u);
        const UFont& same = font; // assigned to itself through another name
        font = same;
        EXPECT_EQ(countOf(object), 3u);
        UFont other;
        other = copy;
        EXPECT_EQ(countOf(object), 4u);
        // A new face drops it.
        other.setFace(UFont::kTimesFace);
        EXPECT_EQ(countOf(object), 3u);
        EXPECT_EQ(other.getPlatformFont(), nullptr);
    }
    EXPECT_EQ(countOf(object), 1u);
    object->release();
}

TEST(UFontTest, CopyAndAssignmentKeepEveryField)
{
    UFont font(0x0030, u"Courier New", 17, UFont::kUnderline, UFont::kOpaque, 2.0f);
    font.setColor(UColor(1, 2, 3));
    font.setExtra(99);
    const UFont copy(font);
    UFont assigned;
    assigned = font;
    const UFont sized(font, 30);
    // The cast gives all three pointers one type, which the braced list needs. Only the size may
    // differ, so it is checked after the loop.
    for (const UFont* f : {&copy, static_cast<const UFont*>(&assigned), &sized})
    {
        // Pointers are compared here: copies share the face text instead of duplicating it.
        EXPECT_EQ(f->getFaceName(), font.getFaceName());
        EXPECT_EQ(f->getFaceId(), 0x0030);
        EXPECT_EQ(f->getStyle(), UFont::kUnderline);
        EXPECT_EQ(f->getMode(), UFont::kOpaque);
        EXPECT_EQ(f->getScale(), 2.0f);
        EXPECT_EQ(f->getExtra(), 99);
        EXPECT_EQ(f->getColor(), UColor(1, 2, 3));
    }
    EXPECT_EQ(copy.getSize(), 17);
    EXPECT_EQ(sized.getSize(), 30);
}
