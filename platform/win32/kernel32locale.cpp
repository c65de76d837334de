/*
 * Derives the language and the measurement system from the process's locale variables.
 * firstSetting picks a variable, parse splits its value into language and territory, and the two
 * helpers after it turn these into a language identifier or a choice of units. Nothing is cached,
 * so a change to the environment shows at the next call. Both language queries share one helper
 * and so give the same answer.
 */
#include "platform/win32/kernel32locale.h"

#include "platform/win32/kernel32.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace
{

struct LanguageCode
{
    const char* code; // the language part of a host locale name
    LANGID primary;
};

// The languages whose host codes the layer knows, with their primary
// identifiers. Older codes of the same languages ("iw", "in", "nb", "nn")
// are listed too.
constexpr LanguageCode kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
    {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"iw", 0x0D},
    {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"no", 0x14},
    {"nb", 0x14}, {"nn", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A},
    {"sr", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20},
    {"id", 0x21}, {"in", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26},
    {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A}, {"hy", 0x2B}, {"az", 0x2C}, {"eu", 0x2D}, {"mk", 0x2F},
    {"af", 0x36}, {"fo", 0x38}, {"hi", 0x39}, {"ms", 0x3E},
};

// The fallback for an unknown language, and the one explicit locale that measures in U.S. units.
constexpr LANGID kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The first non-empty value of the variables, or "".
std::string firstSetting(std::initializer_list<const char*> variables)
{
    // A variable that is set but empty counts as unset, and the next one is tried.
    for (const char* name : variables)
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return {};
}

// A host locale name "language[_territory][.codeset][@modifier]" split into
// its language (lower case) and territory (upper case); "C" and "POSIX"
// have neither.
struct HostLocale
{
    std::string language;
    std::string territory;
};

HostLocale parse(const std::string& name)
{
    HostLocale locale;
    // "C.UTF-8" and its like are caught too; otherwise "c" would be taken for a language.
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0)
        return locale;
    // Points at the field being filled; the first underscore switches it to the territory.
    // "pt_BR.UTF-8" gives "pt" and "BR".
    std::string* part = &locale.language;
    for (char c : name)
    {
        if (c == '.' || c == '@')
            break;
        if (c == '_')
        {
            if (part == &locale.territory)
                break;
            part = &locale.territory;
            continue;
        }
        // Plain ASCII arithmetic, so the result does not depend on the C library's current locale.
        if (part == &locale.language && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (part == &locale.territory && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        *part += c;
    }
    return locale;
}

LANGID languageFromEnvironment()
{
    const HostLocale locale = parse(firstSetting({"LC_ALL", "LC_MESSAGES", "LANG"}));
    // The territory is ignored: "de_AT" finds 0x07 and gives 0x407, as "de_DE" does. An empty
    // language matches no entry and falls through to US English.
    for (const LanguageCode& entry : kLanguages)
        if (locale.language == entry.code)
            return MAKELANGID(entry.primary, SUBLANG_DEFAULT);
    return kUsEnglish;
}

bool measuresInUsUnits(LCID locale)
{
    // The low 16 bits of a locale hold its language identifier; the sort order above them does not
    // matter here.
    if (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT)
        return (locale & 0xFFFF) == kUsEnglish;
    const HostLocale host = parse(firstSetting({"LC_ALL", "LC_MEASUREMENT", "LANG"}));
    // Without a territory the language decides: "en" or "C" gives U.S. units, "de" metric ones.
    if (host.territory.empty())
        return host.language.empty() || host.language == "en";
    return host.territory == "US" || host.territory == "LR" || host.territory == "MM";
}

} // namespace

LANGID GetSystemDefaultLangID()
{
    return languageFromEnvironment();
}

LANGID GetUserDefaultUILanguage()
{
    return languageFromEnvironment();
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size)
{
    // The override flag is masked off, as no user overrides are kept here.
    if ((type & ~LOCALE_NOUSEROVERRIDE) != LOCALE_IMEASURE)
    {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const char16_t value[] = {measuresInUsUnits(locale) ? u'1' : u'0', 0};
    constexpr int kNeeded = 2;
    // Must come before the buffer check, because a size query may pass a null buffer.
    if (size == 0)
        return kNeeded;
    if (!data || size < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (size < kNeeded)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, value, sizeof value);
    return kNeeded;
}
