/*
 * Checks key codes and keyboard positions: packing into an integer, normal form, comparison, and
 * text written and read back. A key code has a character, a virtual key and modifier bits, and
 * several combinations can mean the same key, so tests use toInt where the exact fields matter and
 * equals where the meaning does. Key names can also come from the global translator, which one
 * fixture changes and then restores. The last tests relate grid cells, scan codes and characters.
 */
#include "ui/values/ukeycode.h"
#include "ui/values/ukeyposition.h"

#include "base/fstring.h"
#include "files/translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::u16string textOf(const UKeyCode& key, bool translated = false, bool onlyModifiers = false)
{
    String text;
    key.toString(text, translated, onlyModifiers);
    return text.text16();
}

UKeyCode parsed(const char16_t* text, bool translated = false)
{
    UKeyCode key(u'?', 99, 0xFF); // parse starts from zero whatever was there
    key.parse(text, translated);
    return key;
}

TEST(UKeyCode, PacksItsFieldsIntoOneInteger)
{
    const UKeyCode key(u'x', 0x91, UKeyCode::kControl | UKeyCode::kMeta);
    // The character fills the low 16 bits (0x0078), the virtual key the next 8 (0x91) and the
    // modifiers the top 8 (0x0C).
    EXPECT_EQ(key.toInt(), 0x0C910078u);
    UKeyCode back;
    back.fromInt(key.toInt());
    EXPECT_EQ(back.character, u'x');
    EXPECT_EQ(back.virtualKey, 0x91);
    EXPECT_EQ(back.modifiers, UKeyCode::kControl | UKeyCode::kMeta);
}

// Digits and letters become virtual keys by adding 0x50 to the upper-case character: '7' is 0x37
// and gives 0x87, 'A' is 0x41 and gives 0x91. Shift alone is dropped from a character like '!',
// which already implies it, but stays on letters and next to Control. If a virtual key is set as
// well, as with F1, it wins and the character is cleared.
TEST(UKeyCode, NormalFormMovesDigitsAndLettersIntoTheKeyAndDropsAnImpliedShift)
{
    const struct
    {
        UKeyCode in;
        UKeyCode out;
    } cases[] = {
        {{u'a', 0, 0}, {0, 0x91, 0}},
        {{u'z', 0, UKeyCode::kControl}, {0, 0xAA, UKeyCode::kControl}},
        {{u'7', 0, 0}, {0, 0x87, 0}},
        {{u'a', 0, UKeyCode::kShift}, {0, 0x91, UKeyCode::kShift}},
        {{u'!', 0, UKeyCode::kShift}, {u'!', 0, 0}},
        {{u'!', 0, UKeyCode::kShift | UKeyCode::kControl}, {u'!', 0, UKeyCode::kShift | UKeyCode::kControl}},
        {{u'\u00e4', 0, UKeyCode::kShift}, {u'\u00c4', 0, UKeyCode::kShift}},
        {{u'x', UKeyCode::kF1, 0}, {0, UKeyCode::kF1, 0}},
    };
    for (const auto& c : cases)
    {
        UKeyCode key = c.in;
        key.normalize();
        // Packed values are compared because equals normalizes both sides itself and would hide a
        // field left unchanged.
        EXPECT_EQ(key.toInt(), c.out.toInt()) << std::hex << c.in.toInt();
    }
}

TEST(UKeyCode, ComparesNormalFormsAndLeavesTheValuesAlone)
{
    const UKeyCode lower(u'a', 0, UKeyCode::kControl);
    const UKeyCode key(0, 0x91, UKeyCode::kControl);
    EXPECT_TRUE(lower.equals(key));
    EXPECT_FALSE(lower.notEquals(key));
    EXPECT_EQ(lower.character, u'a');
    EXPECT_EQ(lower.virtualKey, 0);
    // Shift makes a different key of a letter, but not of '+', where the normal form drops it.
    EXPECT_TRUE(UKeyCode(u'a', 0, 0).notEquals(UKeyCode(u'a', 0, UKeyCode::kShift)));
    EXPECT_TRUE(UKeyCode(u'+', 0, 0).equals(UKeyCode(u'+', 0, UKeyCode::kShift)));
}

// Modifiers come out as Ctrl, Meta, Alt, Shift, whatever the order of the bits in the call.
// Without a key the text is empty even if modifiers are set. A virtual key without a name is
// turned back into a character by taking off 0x50: 200 - 80 = 120, which is 'x'. Key 68 has
// neither a name nor such a character, so nothing is written, not even its Alt.
TEST(UKeyCode, TextFormWritesModifiersInTheirFixedOrderThenTheKey)
{
    const struct
    {
        UKeyCode key;
        const char16_t* text;
    } cases[] = {
        {{u's', 0, UKeyCode::kControl}, u"Ctrl+S"},
        {{0, UKeyCode::kLeft, UKeyCode::kShift | UKeyCode::kControl}, u"Ctrl+Shift+Left Arrow"},
        {{0, UKeyCode::kF1, 0}, u"F1"},
        {{0, 0x87, UKeyCode::kShift | UKeyCode::kAlt | UKeyCode::kMeta | UKeyCode::kControl},
         u"Ctrl+Meta+Alt+Shift+7"},
        {{u'+', 0, UKeyCode::kControl}, u"Ctrl++"},
        {{0, 62, 0}, u"Next"},
        {{0, 0, UKeyCode::kControl}, u""},
        {{0, 200, 0}, u"x"}, // a key of no name writes its character (0x78)
        {{0, 68, UKeyCode::kAlt}, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(c.key), c.text) << std::hex << c.key.toInt();
    // With onlyModifiers the rule is reversed: modifiers are written even without a key, and a key
    // that is present is left out.
    EXPECT_EQ(textOf({0, 0, UKeyCode::kControl | UKeyCode::kShift}, false, true), u"Ctrl+Shift");
    EXPECT_EQ(textOf({0, UKeyCode::kF1, UKeyCode::kAlt}, false, true), u"Alt");
}

// A modifier name at the end stands for the key itself, so "Shift" gives the Shift key without a
// modifier, while the first word of "Shift+Shift" sets the bit. A single character fills both
// fields and keeps its case: "Ctrl+a" gives 'a' and 0x91. Text that is no known name counts by its
// first character, so "del" is read as 'd' with 0x94. Null reads like empty text.
TEST(UKeyCode, ParsesModifierNamesKeyNamesAndCharacters)
{
    const struct
    {
        const char16_t* text;
        UKeyCode key;
    } cases[] = {
        {u"Shift", {0, UKeyCode::kShiftKey, 0}},
        {u"Shift+Shift", {0, UKeyCode::kShiftKey, UKeyCode::kShift}},
        {u"Ctrl+a", {u'a', 0x91, UKeyCode::kControl}},
        {u"Ctrl++", {u'+', 0, UKeyCode::kControl}},
        {u"Ctrl+Shift+Left Arrow", {0, UKeyCode::kLeft, UKeyCode::kControl | UKeyCode::kShift}},
        {u"Option+Command+Control+Del",
         {0, UKeyCode::kDelete, UKeyCode::kAlt | UKeyCode::kControl | UKeyCode::kMeta}},
        {u"Next", {0, UKeyCode::kNext, 0}},
        {u"F12", {0, UKeyCode::kF12, 0}},
        {u"del", {u'd', 0x94, 0}}, // names are case-sensitive
        {u"Ctrl", {0, UKeyCode::kCtrlKey, 0}},
        {u"Ctrl+", {0, 0, UKeyCode::kControl}},
        {u"?", {u'?', 0, 0}},
        {u"", {0, 0, 0}},
        {nullptr, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const UKeyCode key = parsed(c.text);
        // The text is narrowed just for the failure message, and null is tested first because its
        // length cannot be taken.
        EXPECT_EQ(key.toInt(), c.key.toInt())
            << (c.text ? std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) : "null");
    }
}

TEST(UKeyCode, TextFormReadsBackAsTheSameKey)
{
    // Two keys cannot come back unchanged. Key 62 is written as "Next", and reading finds key 8
    // under that name. The Shift key gives "Ctrl+Alt+Shift", whose last word also sets the Shift
    // bit; Ctrl and Alt are set in this loop anyway, so their names add no new bit.
    for (std::uint32_t key = 1; key <= UKeyCode::kNamedKeyCount; ++key)
    {
        const UKeyCode code(0, static_cast<std::uint8_t>(key), UKeyCode::kControl | UKeyCode::kAlt);
        const std::u16string text = textOf(code);
        UKeyCode back;
        back.parse(text.c_str());
        if (key == 62) // shares "Next" with key 8
            EXPECT_EQ(back.virtualKey, UKeyCode::kNext);
        else if (key == UKeyCode::kShiftKey) // its name reads as the modifier too
            EXPECT_EQ(back.modifiers, UKeyCode::kControl | UKeyCode::kAlt | UKeyCode::kShift);
        else
            EXPECT_TRUE(back.equals(code)) << key;
    }
}

// The global translator with key names of its own; English again afterwards.
class TranslatedKeyNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translator* translator = Translator::instance();
        ASSERT_NE(translator, nullptr);
        translator->load(false);
        const char document[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Translation>
  <StringTable>
    <String Key="Del[Key]"><us>Entf[Key]</us></String>
    <String Key="Ctrl[Key]"><us>Strg[Key] (links)</us></String>
    <String Key="Shift[Key]"><us>Umschalt</us></String>
  </StringTable>
</Translation>
)";
        ASSERT_TRUE(translator->loadTranslationText(document,
                                                    static_cast<std::int32_t>(std::strlen(document)), true));
        // The key names are taken over from the translator by this call, so it has to follow the
        // loading of the text; TearDown keeps the same order to bring the English names back.
        UKeyCode::loadTranslatedNames();
    }
    void TearDown() override
    {
        Translator::instance()->load(true);
        UKeyCode::loadTranslatedNames();
    }
};

// The text is cut where "[Key]" begins, so "Strg[Key] (links)" becomes "Strg", while "Umschalt"
// has no marker and is used whole. In the last check "Command" is not known as a modifier, so the
// whole text falls back to its first character, 'C', with the key 0x43 + 0x50 = 0x93.
TEST_F(TranslatedKeyNames, AreCutAtTheMarkerAndUsedOnlyWhenAskedFor)
{
    const UKeyCode key(0, UKeyCode::kDelete, UKeyCode::kControl | UKeyCode::kShift);
    EXPECT_EQ(textOf(key, true), u"Strg+Umschalt+Entf");
    EXPECT_EQ(textOf(key, false), u"Ctrl+Shift+Del");
    EXPECT_EQ(textOf({0, UKeyCode::kHome, 0}, true), u"Home"); // untranslated names stay English
    EXPECT_TRUE(parsed(u"Strg+Entf", true).equals(UKeyCode(0, UKeyCode::kDelete, UKeyCode::kControl)));
    // The translated reader knows no alternative names.
    EXPECT_EQ(parsed(u"Command+Entf", true).toInt(), UKeyCode(u'C', 0x93, 0).toInt());
}

TEST(UKeyPosition, RelatesGridCellsScanCodesAndCharacters)
{
    EXPECT_EQ(scanCodeAt(1, 0), 0x01);
    EXPECT_EQ(scanCodeAt(4, 11), 0x36);
    // Cells without a scan code give 0, and so does a negative row.
    EXPECT_EQ(scanCodeAt(5, 0), 0);
    EXPECT_EQ(scanCodeAt(0, 18), 0);
    EXPECT_EQ(scanCodeAt(-1, 0), 0);

    std::int32_t row = 0, column = 0;
    ASSERT_TRUE(findScanCode(0x48, row, column)); // listed twice: the first cell
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 15);
    EXPECT_FALSE(findScanCode(0x5B, row, column));

    EXPECT_EQ(scanCodeFromCharacter(u'q'), 0x10);
    EXPECT_EQ(scanCodeFromCharacter(u'Q'), 0x10);
    EXPECT_EQ(characterFromScanCode(0x10), u'Q');
    EXPECT_EQ(characterFromScanCode(0x0C), u'-');

    UKeyPosition position;
    ASSERT_TRUE(position.find(u'A'));
    EXPECT_EQ(position, (UKeyPosition{3, 1}));
    EXPECT_EQ(position.getCharacter(), u'a');
    EXPECT_EQ(std::u16string(position.getUpperCharacter()), u"A");

    // The position names the physical key and keeps no Shift state, so '!' comes back as '1'.
    ASSERT_TRUE(position.find(u'!')); // typed with Shift on the "1" key
    EXPECT_EQ(position, (UKeyPosition{1, 1}));
    EXPECT_EQ(position.getCharacter(), u'1');
}

TEST(UKeyPosition, CharacterOfNoKeyIsNotFound)
{
    for (char16_t c : {u'\u00e9', u'\u20ac', char16_t(0)})
    {
        UKeyPosition position{2, 2};
        EXPECT_FALSE(position.find(c));
        // A failed search overwrites the former cell {2, 2} with {-1, -1}, so a stale position
        // cannot pass for a result.
        EXPECT_EQ(position, (UKeyPosition{-1, -1}));
        EXPECT_EQ(position.getCharacter(), 0);
    }
    EXPECT_EQ((UKeyPosition{0, 0}).getCharacter(), 0);
}
} // namespace
