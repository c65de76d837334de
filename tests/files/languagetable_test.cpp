// The table of the framework's languages: lookups by code, name and
// identifier, the system's and the user's language from the environment,
// and the lead bytes of the Asian languages.

#include "files/languagetable.h"

#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

// The language of the environment, with nothing that would override LANG.
class LanguageEnvironment
{
public:
    explicit LanguageEnvironment(const std::optional<std::string>& lang) : lang("LANG", lang) {}

private:
    EnvironmentVariable all{"LC_ALL", std::nullopt};
    EnvironmentVariable messages{"LC_MESSAGES", std::nullopt};
    EnvironmentVariable measurement{"LC_MEASUREMENT", std::nullopt};
    EnvironmentVariable lang;
};

TEST(LanguageTable, LooksUpCodesNamesAndIdentifiers)
{
    EXPECT_STREQ(LanguageTable::code(0), "us");
    EXPECT_STREQ(LanguageTable::code(3), "jp");
    EXPECT_STREQ(LanguageTable::code(49), "bp");
    EXPECT_EQ(LanguageTable::code(50), nullptr);
    EXPECT_EQ(LanguageTable::code(-1), nullptr);
    EXPECT_EQ(std::u16string(LanguageTable::name(49)), u"Brazilian Portuguese");
    EXPECT_EQ(LanguageTable::langID(39), 0x29);

    EXPECT_EQ(LanguageTable::indexOfCode("hr"), 24);
    EXPECT_EQ(LanguageTable::indexOfCode("HR"), 0); // exact
    EXPECT_EQ(LanguageTable::indexOfCode(nullptr), 0);
    EXPECT_EQ(LanguageTable::indexOfName(u"Malay"), 48);
    EXPECT_EQ(LanguageTable::indexOfName(u"malay"), 0); // case-sensitive
    // Shared identifiers find the lower index; only the low 16 bits count.
    EXPECT_EQ(LanguageTable::indexOfLangID(0x1A), 24);
    EXPECT_EQ(LanguageTable::indexOfLangID(0x16), 21);
    EXPECT_EQ(LanguageTable::indexOfLangID(0x10007), 1);
    EXPECT_EQ(LanguageTable::indexOfLangID(0x0407), 0); // a full identifier is no primary language
}

TEST(LanguageTable, UserInterfaceLanguageComesFromTheEnvironment)
{
    const std::pair<std::optional<std::string>, std::int32_t> cases[] = {
        {"de_DE.UTF-8", 1}, {"hr_HR.UTF-8", 24}, {"sr_RS", 24}, {"pt_PT", 21}, {"pt_BR", 21}, {"ja_JP", 3},
        {"C", 0},           {std::nullopt, 0},   {"sw_KE", 0}, // not in the table
    };
    for (const auto& [lang, index] : cases)
    {
        SCOPED_TRACE(lang.value_or("unset"));
        LanguageEnvironment environment(lang);
        EXPECT_EQ(LanguageTable().uiLanguageIndex(), index);
    }
}

TEST(LanguageTable, ForcedIndexWinsAndSystemIndexIsComputedOnce)
{
    LanguageTable table;
    {
        LanguageEnvironment german("de_DE.UTF-8");
        EXPECT_EQ(table.systemLanguageIndex(), 1);
        EXPECT_EQ(table.uiLanguageIndex(), 1);
    }
    LanguageEnvironment french("fr_FR.UTF-8");
    EXPECT_EQ(table.systemLanguageIndex(), 1); // kept from the first time
    EXPECT_EQ(table.uiLanguageIndex(), 2);     // asked anew
    table.setCurrentIndex(17);
    EXPECT_EQ(table.uiLanguageIndex(), 17);
    table.setCurrentIndex(50);
    EXPECT_EQ(table.uiLanguageIndex(), 0);
}

TEST(LanguageTable, LeadBytesOfTheAsianLanguages)
{
    struct Case
    {
        std::int32_t index;
        std::uint8_t byte;
        bool lead;
    };
    const Case cases[] = {
        {3, 0x80, false}, {3, 0x81, true},  {3, 0x9F, true},   {3, 0xA0, false},
        {3, 0xDF, false}, {3, 0xE0, true},  {3, 0xFC, true},   {3, 0xFD, false},
        {9, 0x80, false}, {9, 0x81, true},  {9, 0xFC, true},   {9, 0xFD, false},
        {17, 0x81, true}, {17, 0xBF, true}, {17, 0xC0, false}, {1, 0x81, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageTable::isLeadByte(c.index, c.byte), c.lead) << c.index << " " << int(c.byte);
    EXPECT_TRUE(LanguageTable::isAsian(3));
    EXPECT_TRUE(LanguageTable::isAsian(9));
    EXPECT_TRUE(LanguageTable::isAsian(17));
    EXPECT_FALSE(LanguageTable::isAsian(49));
}

TEST(LanguageTable, MeasurementSystem)
{
    {
        LanguageEnvironment metric("de_DE.UTF-8");
        EXPECT_EQ(LanguageTable::measurementSystem(), 1);
    }
    LanguageEnvironment us("en_US.UTF-8");
    EXPECT_EQ(LanguageTable::measurementSystem(), 0);
}

} // namespace
