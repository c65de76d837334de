// The system's and the user's language and the measurement system, taken
// from the locale environment of the process.

#include "platform/win32.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using Setting = std::optional<std::string>;

// The three variables that name the language, set for a scope.
struct LocaleEnvironment
{
    // Each parameter hides the member of the same name: in the initializer list the name outside
    // the parentheses is the member, the one inside is the parameter.
    LocaleEnvironment(Setting all, Setting messages, Setting lang)
        : all("LC_ALL", all), messages("LC_MESSAGES", messages), lang("LANG", lang)
    {
    }

    EnvironmentVariable all;
    EnvironmentVariable messages;
    EnvironmentVariable lang;
};

TEST(Kernel32Locale, LanguageComesFromTheFirstLocaleVariableSet)
{
    // A LANGID holds the primary language in its low ten bits and the sublanguage above them:
    // 0x0416 is language 0x16 with sublanguage 1.
    struct Case
    {
        Setting all, messages, lang;
        LANGID expected;
    };
    // The first row expects 0x0407 and the second 0x0409 in one process, so an answer remembered
    // from an earlier call would fail here.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "de_DE.UTF-8", 0x0407},
        {std::nullopt, std::nullopt, std::nullopt, 0x0409},
        {std::nullopt, std::nullopt, "C", 0x0409},
        {std::nullopt, std::nullopt, "POSIX", 0x0409},
        {std::nullopt, std::nullopt, "C.UTF-8", 0x0409},
        {"fr_FR.UTF-8", "de_DE", "it_IT", 0x040C}, // LC_ALL first
        {"", "de_DE@euro", "it_IT", 0x0407},       // an empty one does not count
        {std::nullopt, std::nullopt, "ja_JP.eucJP", 0x0411},
        {std::nullopt, std::nullopt, "hr_HR", 0x041A},
        {std::nullopt, std::nullopt, "sr_RS@latin", 0x041A},
        {std::nullopt, std::nullopt, "pt_BR.UTF-8", 0x0416},
        {std::nullopt, std::nullopt, "nb_NO", 0x0414},
        {std::nullopt, std::nullopt, "xx_YY", 0x0409}, // unknown languages are US English
    };
    for (const Case& c : cases)
    {
        // An unset variable is printed as "-", which keeps it apart from one set to the empty
        // string.
        SCOPED_TRACE(c.all.value_or("-") + " " + c.messages.value_or("-") + " " + c.lang.value_or("-"));
        LocaleEnvironment environment(c.all, c.messages, c.lang);
        EXPECT_EQ(GetUserDefaultUILanguage(), c.expected);
        EXPECT_EQ(GetSystemDefaultLangID(), c.expected);
    }
}

TEST(Kernel32Locale, MeasurementSystemFollowsTheTerritory)
{
    struct Case
    {
        Setting measurement, lang;
        // The two default constants send the lookup to the environment; any other value is itself
        // the locale to describe.
        LCID locale;
        // LOCALE_IMEASURE is answered as text: "0" for metric, "1" for the US system.
        const char16_t* expected;
    };
    const Case cases[] = {
        {std::nullopt, "en_US.UTF-8", LOCALE_USER_DEFAULT, u"1"},
        {std::nullopt, "de_DE.UTF-8", LOCALE_USER_DEFAULT, u"0"},
        {std::nullopt, "en_GB.UTF-8", LOCALE_SYSTEM_DEFAULT, u"0"},
        {std::nullopt, std::nullopt, LOCALE_USER_DEFAULT, u"1"}, // no setting: US English
        {std::nullopt, "fr", LOCALE_USER_DEFAULT, u"0"},
        {"en_US.UTF-8", "de_DE.UTF-8", LOCALE_USER_DEFAULT, u"1"}, // LC_MEASUREMENT before LANG
        {std::nullopt, "de_DE.UTF-8", 0x0409, u"1"},               // a given locale, not the environment
        {std::nullopt, "en_US.UTF-8", 0x0407, u"0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.measurement.value_or("-") + " " + c.lang.value_or("-"));
        // An LC_ALL inherited from the shell could override both variables of the row.
        EnvironmentVariable all("LC_ALL", std::nullopt);
        EnvironmentVariable measurement("LC_MEASUREMENT", c.measurement);
        EnvironmentVariable lang("LANG", c.lang);
        // The x fill proves that the call wrote the digit and its terminator: for "1" the buffer
        // becomes '1', 0, 'x', 'x'.
        char16_t value[4] = {u'x', u'x', u'x', u'x'};
        // The returned length counts the terminator, so one digit gives 2.
        EXPECT_EQ(GetLocaleInfoW(c.locale, LOCALE_IMEASURE, value, 4), 2);
        EXPECT_EQ(std::u16string(value), c.expected);
    }
}

TEST(Kernel32Locale, LocaleInfoSizesAndErrors)
{
    char16_t value[2];
    // A size of 0 asks only for the length needed, which is why a null buffer is accepted.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, nullptr, 0), 2);
    SetLastError(0);
    // One unit has no room for the digit and its terminator, so the call must fail instead of
    // cutting the text short.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, value, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x2, value, 2), 0); // a type not offered
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

} // namespace
