#pragma once

// Fixed character tables of the platform layer: case mapping and character
// classes of the Basic Multilingual Plane. The system's case mapping and classes come from tables of its own,
// never from the host's locale, so results are the same on every machine.
// The data lives in chartables.cpp, written by scripts/generate-chartables.py.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace chartables
{
// Characters first, first + stride, ... up to last map to character + delta
// (modulo 65536, so that the delta fits 16 bits).
struct CaseRun
{
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t delta;
    std::uint8_t stride;
};

// An inclusive range of characters.
struct CharRange
{
    std::uint16_t first;
    std::uint16_t last;
};

// Sorted by first character, without overlaps.
extern const CaseRun kLowerCaseRuns[];
extern const std::size_t kLowerCaseRunsCount;
extern const CaseRun kUpperCaseRuns[];
extern const std::size_t kUpperCaseRunsCount;
extern const CharRange kLetterRanges[];
extern const std::size_t kLetterRangesCount;
extern const CharRange kDecimalDigitRanges[];
extern const std::size_t kDecimalDigitRangesCount;
extern const CharRange kWhiteSpaceRanges[];
extern const std::size_t kWhiteSpaceRangesCount;

// The last entry whose first character is at or below c, or null.
template <typename Entry> const Entry* entryAtOrBelow(const Entry* entries, std::size_t count, char16_t c)
{
    const Entry* end = entries + count;
    const Entry* after =
        std::upper_bound(entries, end, c, [](char16_t v, const Entry& e) { return v < e.first; });
    return after == entries ? nullptr : after - 1;
}

inline char16_t mapCase(const CaseRun* runs, std::size_t count, char16_t c)
{
    const CaseRun* run = entryAtOrBelow(runs, count, c);
    if (!run || c > run->last || (c - run->first) % run->stride != 0)
        return c;
    return static_cast<char16_t>(c + run->delta);
}

inline bool inRanges(const CharRange* ranges, std::size_t count, char16_t c)
{
    const CharRange* range = entryAtOrBelow(ranges, count, c);
    return range && c <= range->last;
}

// One-to-one (simple) case mappings of the Unicode database: a character
// whose case form is several characters (the sharp s) keeps itself.
inline char16_t toLower(char16_t c)
{
    return mapCase(kLowerCaseRuns, kLowerCaseRunsCount, c);
}
inline char16_t toUpper(char16_t c)
{
    return mapCase(kUpperCaseRuns, kUpperCaseRunsCount, c);
}

// Letters are the general categories Lu, Ll, Lt, Lm and Lo; decimal digits
// the category Nd; white space the Unicode White_Space property. Below
// U+0100 the classes are those of the C run-time library's own table
// instead: the superscript digits one to three are digits, the ordinal
// indicators and the micro sign no letters, and next line (U+0085) no space.
inline bool isLetter(char16_t c)
{
    return inRanges(kLetterRanges, kLetterRangesCount, c);
}
inline bool isDecimalDigit(char16_t c)
{
    return inRanges(kDecimalDigitRanges, kDecimalDigitRangesCount, c);
}
inline bool isWhiteSpace(char16_t c)
{
    return inRanges(kWhiteSpaceRanges, kWhiteSpaceRangesCount, c);
}
} // namespace chartables
