#pragma once

// LanguageTable: the 50 languages the framework knows, each with its name,
// the framework's own two-letter code and the primary language identifier of
// the system, and which of them the system and the user's interface use.
//
// Index 0 is English ("us"), the built-in language; 1 German, 2 French,
// 3 Japanese ("jp"), ... 49 Brazilian Portuguese ("bp"): the list is in
// languagetable.cpp.
//
// Croatian and Serbian share one identifier, as do Portuguese and Brazilian
// Portuguese; a search by identifier finds the lower index. Searches that
// find nothing answer 0, English.
//
// Thread contract: the table is built on first use (from the main thread at
// start-up); setCurrentIndex is called once, by the translator's loading,
// before other threads ask; the lookups may then be used from any thread.

#include <cstdint>

class LanguageTable
{
public:
    static constexpr std::int32_t kCount = 50;

    // The program's table, built on first use.
    static LanguageTable& instance();

    // A table of its own, for a test: nothing computed, no index forced.
    LanguageTable() = default;

    // Null, or 0, for an index outside the table.
    static const char* code(std::int32_t index);
    static const char16_t* name(std::int32_t index);
    static std::uint16_t langID(std::int32_t index);

    // Exact comparison; 0 when not found.
    static std::int32_t indexOfCode(const char* code);
    // Case-sensitive; 0 when not found.
    static std::int32_t indexOfName(const char16_t* name);
    // Compares the low 16 bits of the identifier; 0 when not found.
    static std::int32_t indexOfLangID(std::uint32_t langID);

    // The language of the system's default language identifier (its primary
    // language), computed on first use.
    std::int32_t systemLanguageIndex();
    // The forced index when one is set, else the primary language of the
    // user's interface language, asked anew every time.
    std::int32_t uiLanguageIndex() const;
    // Forces the index that uiLanguageIndex answers: the language in use (0
    // for an index outside the table).
    void setCurrentIndex(std::int32_t index);

    // Japanese, Chinese and Korean.
    static bool isAsian(std::int32_t index);
    // Whether the byte starts a two-byte character in the code page of the
    // Asian language at index; false for other languages.
    static bool isLeadByte(std::int32_t index, std::uint8_t byte);

    // 1 when the user's locale measures metrically, 0 for U.S. units, -1
    // when it says neither.
    static std::int32_t measurementSystem();

private:
    std::int32_t systemIndex = 0;
    std::int32_t forcedIndex = 0;
    bool systemIndexKnown = false;
    bool forcedIndexSet = false;
};
