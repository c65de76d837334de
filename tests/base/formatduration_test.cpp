/*
 * Checks how a number of seconds is turned into text of hours, minutes and seconds. The first test
 * compares the English results from a table. The second installs a translation for the unit words,
 * which is global state, and removes it again before it ends.
 */
#include "base/formatduration.h"

#include "base/fstring.h"
#include "base/translationlanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
TEST(FormatDuration, WritesTheUnitsThatAreNotZero)
{
    // Exactly 60 seconds stays in seconds, and minutes begin at 61. 3725 is 3600 + 2 * 60 + 5, and
    // withoutSeconds drops the 5 because an hour is present.
    const struct
    {
        std::uint32_t seconds;
        bool withoutSeconds;
        std::u16string expected;
    } cases[] = {
        {0, false, u"0 seconds"},          {1, false, u"1 second"},
        {60, false, u"60 seconds"},        {60, true, u"60 seconds"},
        {61, false, u"1 minute 1 second"}, {61, true, u"1 minute 1 second"}, // seconds go only with hours
        {3600, false, u"1 hour"},          {3725, false, u"1 hour 2 minutes 5 seconds"},
        {3725, true, u"1 hour 2 minutes"}, {7201, false, u"2 hours 1 second"},
        {90000, false, u"25 hours"}, // days count as hours
    };
    for (const auto& c : cases)
    {
        // Starts with other text, so a result that was appended instead of replacing it would
        // show.
        FString out(u"old text");
        formatDuration(out, c.seconds, c.withoutSeconds);
        EXPECT_EQ(std::u16string(out.text16()), c.expected) << c.seconds;
    }
}

// The unit words go through the installed translation, singular and plural
// each by its own source text; the numbers stay as they are.
TEST(FormatDuration, TranslatesTheUnitWords)
{
    // Static, so that the lambda can use it without a capture and the pointers it returns stay
    // valid.
    static const std::map<std::u16string, std::u16string> german = {
        {u"hour", u"Stunde"},     {u"hours", u"Stunden"},  {u"minute", u"Minute"},
        {u"minutes", u"Minuten"}, {u"second", u"Sekunde"}, {u"seconds", u"Sekunden"},
    };
    setTextTranslation(
        [](const char16_t* source) -> const char16_t*
        {
            const auto found = german.find(source);
            // A word without an entry comes back unchanged.
            return found == german.end() ? source : found->second.c_str();
        });
    FString out;
    EXPECT_EQ(std::u16string(formatDuration(out, 1, false).text16()), u"1 Sekunde");
    EXPECT_EQ(std::u16string(formatDuration(out, 3661, false).text16()), u"1 Stunde 1 Minute 1 Sekunde");
    // 7322 is 2 * 3600 + 2 * 60 + 2, so all three units take their plural.
    EXPECT_EQ(std::u16string(formatDuration(out, 7322, false).text16()), u"2 Stunden 2 Minuten 2 Sekunden");
    // Without this the German words would carry over into later tests.
    setTextTranslation(nullptr);
    EXPECT_EQ(std::u16string(formatDuration(out, 7322, false).text16()), u"2 hours 2 minutes 2 seconds");
}
} // namespace
