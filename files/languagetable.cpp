/*
 * Translates between table indexes and the names, codes and language identifiers of a fixed list,
 * and asks Windows which language the system and the user's interface use. The reverse lookups
 * scan from index 0 and stop at the first match, so the order of the rows is part of the
 * behaviour. An object holds only the cached system index and the forced index, which
 * uiLanguageIndex prefers to the user's setting.
 */
#include "files/languagetable.h"

#include "platform/win32.h"

#include <cstring>
#include <string_view>

namespace
{

// Positions of these languages' rows in kLanguages; isAsian and isLeadByte go wrong if a row is
// inserted before them without changing these.
constexpr std::int32_t kJapanese = 3;
constexpr std::int32_t kChinese = 9;
constexpr std::int32_t kKorean = 17;

struct Language
{
    const char16_t* name;
    const char* code;
    std::uint16_t langID;
};

// Rows are addressed by position, so a new one belongs at the end, together with a higher kCount.
// Fewer rows than kCount would still compile, but leave null names and codes that the searches
// would then read.
constexpr Language kLanguages[LanguageTable::kCount] = {
    {u"English", "us", 0x09},    {u"German", "de", 0x07},
    {u"French", "fr", 0x0C},     {u"Japanese", "jp", 0x11},
    {u"Spanish", "es", 0x0A},    {u"Italian", "it", 0x10},
    {u"Arabic", "ar", 0x01},     {u"Bulgarian", "bg", 0x02},
    {u"Catalan", "ca", 0x03},    {u"Chinese", "zh", 0x04},
    {u"Czech", "cs", 0x05},      {u"Danish", "da", 0x06},
    {u"Greek", "el", 0x08},      {u"Finnish", "fi", 0x0B},
    {u"Hebrew", "he", 0x0D},     {u"Hungarian", "hu", 0x0E},
    {u"Icelandic", "is", 0x0F},  {u"Korean", "ko", 0x12},
    {u"Dutch", "nl", 0x13},      {u"Norwegian", "no", 0x14},
    {u"Polish", "pl", 0x15},     {u"Portuguese", "pt", 0x16},
    {u"Romanian", "ro", 0x18},   {u"Russian", "ru", 0x19},
    {u"Croatian", "hr", 0x1A},   {u"Serbian", "sr", 0x1A},
    {u"Slovak", "sk", 0x1B},     {u"Albanian", "sq", 0x1C},
    {u"Swedish", "sv", 0x1D},    {u"Thai", "th", 0x1E},
    {u"Turkish", "tr", 0x1F},    {u"Urdu", "ur", 0x20},
    {u"Indonesian", "id", 0x21}, {u"Ukrainian", "uk", 0x22},
    {u"Belarusian", "be", 0x23}, {u"Slovenian", "sl", 0x24},
    {u"Estonian", "et", 0x25},   {u"Latvian", "lv", 0x26},
    {u"Lithuanian", "lt", 0x27}, {u"Farsi", "fa", 0x29},
    {u"Vietnamese", "vi", 0x2A}, {u"Armenian", "hy", 0x2B},
    {u"Azeri", "az", 0x2C},      {u"Basque", "eu", 0x2D},
    {u"Macedonian", "mk", 0x2F}, {u"Afrikaans", "af", 0x36},
    {u"Faeroese", "fo", 0x38},   {u"Hindi", "hi", 0x39},
    {u"Malay", "ms", 0x3E},      {u"Brazilian Portuguese", "bp", 0x16},
};

bool inTable(std::int32_t index)
{
    return index >= 0 && index < LanguageTable::kCount;
}

} // namespace

LanguageTable& LanguageTable::instance()
{
    static LanguageTable table;
    return table;
}

const char* LanguageTable::code(std::int32_t index)
{
    return inTable(index) ? kLanguages[index].code : nullptr;
}

const char16_t* LanguageTable::name(std::int32_t index)
{
    return inTable(index) ? kLanguages[index].name : nullptr;
}

std::uint16_t LanguageTable::langID(std::int32_t index)
{
    return inTable(index) ? kLanguages[index].langID : 0;
}

std::int32_t LanguageTable::indexOfCode(const char* code)
{
    for (std::int32_t i = 0; code && i < kCount; ++i)
        if (std::strcmp(kLanguages[i].code, code) == 0)
            return i;
    return 0;
}

std::int32_t LanguageTable::indexOfName(const char16_t* name)
{
    for (std::int32_t i = 0; name && i < kCount; ++i)
        if (std::u16string_view(name) == kLanguages[i].name)
            return i;
    return 0;
}

std::int32_t LanguageTable::indexOfLangID(std::uint32_t langID)
{
    // Only the upper 16 bits are masked off, not the sublanguage: 0x0407 matches no row and gives
    // 0, while its primary part 0x07 gives 1, German. Callers therefore apply PRIMARYLANGID first.
    for (std::int32_t i = 0; i < kCount; ++i)
        if (kLanguages[i].langID == (langID & 0xFFFF))
            return i;
    return 0;
}

std::int32_t LanguageTable::systemLanguageIndex()
{
    if (!systemIndexKnown)
    {
        systemIndex = indexOfLangID(PRIMARYLANGID(GetSystemDefaultLangID()));
        // A separate flag is needed because index 0 is a valid result, English.
        systemIndexKnown = true;
    }
    return systemIndex;
}

std::int32_t LanguageTable::uiLanguageIndex() const
{
    if (forcedIndexSet)
        return forcedIndex;
    // Dropping the sublanguage merges variants: 0x0416, Brazilian Portuguese, becomes 0x16 and
    // finds Portuguese at 21 before row 49 is reached.
    return indexOfLangID(PRIMARYLANGID(GetUserDefaultUILanguage()));
}

void LanguageTable::setCurrentIndex(std::int32_t index)
{
    // An index outside the table still sets the flag, so it forces English and does not return to
    // the user's interface language.
    forcedIndex = inTable(index) ? index : 0;
    forcedIndexSet = true;
}

bool LanguageTable::isAsian(std::int32_t index)
{
    return index == kJapanese || index == kChinese || index == kKorean;
}

bool LanguageTable::isLeadByte(std::int32_t index, std::uint8_t byte)
{
    switch (index)
    {
    case kJapanese:
        // The gap from 0xA0 to 0xDF holds the single-byte katakana of Shift-JIS, so 0xB1 is a
        // character of its own.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case kChinese:
        return byte >= 0x81 && byte <= 0xFC;
    case kKorean:
        return byte >= 0x81 && byte <= 0xBF;
    default:
        return false;
    }
}

std::int32_t LanguageTable::measurementSystem()
{
    char16_t value[4] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, value, 4) == 0)
        return -1;
    // Windows writes "0" for metric and "1" for U.S. units, the reverse of this method's answers.
    if (value[0] == u'0' && value[1] == 0)
        return 1;
    if (value[0] == u'1' && value[1] == 0)
        return 0;
    return -1;
}
