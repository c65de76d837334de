// Comparison and search on ConstString.

#include "base/conststring.h"

#include "base/textunits.h"

#include <algorithm>

namespace
{
// Folds only A to Z: 'A' (65) becomes 'a' (97), while codes from 0x80 up come back unchanged, so
// accented letters keep their case in comparisons built on this.
std::uint32_t asciiLower(std::uint32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Runs operation on the units of both strings in one width: their own when
// the widths match, otherwise both in 16 bits.
template <typename Operation>
auto withCommonWidth(const ConstString& a, const ConstString& b, Operation operation)
{
    // Equal widths run on the stored units without conversion. The operation is compiled for both
    // widths and must give the same type in each, because one auto return type is deduced from all
    // three returns.
    if (!a.isWideString() && !b.isWideString())
        return operation(unitsOf<char>(a), a.length(), unitsOf<char>(b), b.length());
    if (a.isWideString() && b.isWideString())
        return operation(unitsOf<char16_t>(a), a.length(), unitsOf<char16_t>(b), b.length());
    // Both wide texts live until operation has returned, so it may answer indices and differences
    // but not pointers into their units.
    const WideText wideA(a);
    const WideText wideB(b);
    return operation(wideA.units(), wideA.length(), wideB.units(), wideB.length());
}

// Runs operation on the string's units and a character in the string's
// width; failure when the character has no unit there.
template <typename Result, typename Operation>
Result withChar(const ConstString& text, char c, Result failure, Operation operation)
{
    if (!text.isWideString())
        return operation(unitsOf<char>(text), text.length(), c);
    // A character that cannot be widened cannot occur in the text, so the caller's failure value
    // is already the answer.
    char16_t wide = 0;
    if (!widenChar(c, wide))
        return failure;
    return operation(unitsOf<char16_t>(text), text.length(), wide);
}

template <typename Result, typename Operation>
Result withChar(const ConstString& text, char16_t c, Result failure, Operation operation)
{
    if (text.isWideString())
        return operation(unitsOf<char16_t>(text), text.length(), c);
    // The character is fitted to the text, not the reverse, so an index found is an index into the
    // string's own units.
    char narrow = 0;
    if (!narrowChar(c, narrow))
        return failure;
    return operation(unitsOf<char>(text), text.length(), narrow);
}

template <typename Operation> auto withOwnUnits(const ConstString& text, Operation operation)
{
    if (text.isWideString())
        return operation(unitsOf<char16_t>(text), text.length());
    return operation(unitsOf<char>(text), text.length());
}

// Reads as if zeros followed the text, which lets a loop run past the shorter of two strings. Only
// the upper end is checked: the caller must keep index from being negative.
template <typename Unit> Unit unitAt(const Unit* units, std::int32_t length, std::int32_t index)
{
    return index < length ? units[index] : Unit(0);
}

// A unit's code, folded to lower case in ASCII when case is ignored.
template <typename Unit> std::uint32_t comparedCode(Unit unit, bool ignoreCase)
{
    const std::uint32_t code = codeOf(unit);
    return ignoreCase ? asciiLower(code) : code;
}

// Answers the difference of the first two codes that differ, so the sign gives the order: "abc"
// against "abd" is 99 - 100 = -1, and "ab" against "abc" is 0 - 99 = -99. A start skips units of a
// only; b is read from its beginning.
template <typename Unit>
std::int32_t compareUnits(const Unit* a, std::int32_t aLength, std::int32_t start, const Unit* b,
                          std::int32_t bLength, std::int32_t count, bool ignoreCase)
{
    if (start > 0)
    {
        // Nothing of a is left, and compare has already ruled out an empty b, so a sorts first.
        if (start >= aLength)
            return -1;
        a += start;
        aLength -= start;
    }
    // A negative count means no limit. The loop still ends, because past both ends the two sides
    // read as zero.
    for (std::int32_t i = 0; count < 0 || i < count; ++i)
    {
        const std::uint32_t left = comparedCode(unitAt(a, aLength, i), ignoreCase);
        const std::uint32_t right = comparedCode(unitAt(b, bLength, i), ignoreCase);
        if (left != right)
            return static_cast<std::int32_t>(left) - static_cast<std::int32_t>(right);
        // Both sides are zero here. This is normally the common end, but a zero unit stored inside
        // both texts ends the comparison too.
        if (left == 0)
            break;
    }
    return 0;
}

// Has no bounds check, unlike compareUnits: count units must be readable from both pointers. The
// loop condition in searchNeedle guarantees that.
template <typename Unit>
bool matchesAt(const Unit* text, const Unit* needle, std::int32_t count, bool ignoreCase)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (comparedCode(text[i], ignoreCase) != comparedCode(needle[i], ignoreCase))
            return false;
    }
    return true;
}

// The needle's length cut to count.
std::int32_t needleLength(std::int32_t length, std::int32_t count)
{
    // For a needle of 5 units, a count of 2 gives 2, a count of 9 gives 5 and a count of -1 gives
    // the whole 5.
    return count >= 0 && count < length ? count : length;
}

// Searches the text for the needle, cut to count, in one width: from the
// index that from(text length, needle length) gives, in steps of step, for
// the first index at which the needle matches. -1 for an empty needle and
// when no index matches.
template <typename From>
std::int32_t searchNeedle(const ConstString& text, const ConstString& needle, std::int32_t count,
                          bool ignoreCase, std::int32_t step, From from)
{
    // Answers before withCommonWidth, so an empty needle costs no conversion.
    if (needleLength(needle.length(), count) <= 0)
        return -1;
    return withCommonWidth(text, needle,
                           [&](auto units, std::int32_t length, auto needleUnits, std::int32_t total)
                           {
                               // Taken again from the length handed in with the units, since that
                               // is the width the loop indexes.
                               const std::int32_t n = needleLength(total, count);
                               // The range 0 to length - n keeps the needle inside the text and
                               // ends the walk in both directions: with 6 units and a needle of 2,
                               // the last index tried is 4. A needle longer than the text makes
                               // the upper bound negative, so nothing is tried.
                               for (std::int32_t i = from(length, n); n > 0 && i >= 0 && i <= length - n;
                                    i += step)
                               {
                                   if (matchesAt(units + i, needleUnits, n, ignoreCase))
                                       return i;
                               }
                               return -1;
                           });
}

// Ignoring case goes through toLowerUnit on both sides here, not through asciiLower as in the
// string searches. The character is folded once, before the loop.
template <typename Unit>
std::int32_t findCharForward(const Unit* units, std::int32_t length, std::int32_t start, Unit c,
                             bool ignoreCase)
{
    if (ignoreCase)
        c = toLowerUnit(c);
    // A negative start searches from the beginning; a start at or past the end finds nothing.
    for (std::int32_t i = std::max(start, 0); i < length; ++i)
    {
        if ((ignoreCase ? toLowerUnit(units[i]) : units[i]) == c)
            return i;
    }
    return -1;
}

// Walks down from start to index 0 and answers the highest matching index on the way. An empty
// text gives -1 for every character, the zero character included.
template <typename Unit>
std::int32_t findCharBackward(const Unit* units, std::int32_t length, std::int32_t start, Unit c,
                              bool ignoreCase)
{
    if (length == 0)
        return -1;
    if (ignoreCase)
        c = toLowerUnit(c);
    // The walk may begin at length itself, one past the last unit, where unitAt reads zero.
    // Looking for a zero character from the end of "abc" therefore answers 3; other characters
    // simply fail there and the walk goes on.
    for (std::int32_t i = start < 0 || start > length ? length : start; i >= 0; --i)
    {
        const Unit unit = unitAt(units, length, i);
        if ((ignoreCase ? toLowerUnit(unit) : unit) == c)
            return i;
    }
    return -1;
}

template <typename Unit>
std::int32_t countChars(const Unit* units, std::int32_t length, std::int32_t start, Unit c, bool ignoreCase)
{
    std::int32_t count = 0;
    // Each search resumes one past the last hit; without the + 1 it would find the same unit
    // forever. In "banana", 'a' is hit at 1, 3 and 5, then -1 ends the loop with a count of 3.
    for (std::int32_t i = findCharForward(units, length, start, c, ignoreCase); i >= 0;
         i = findCharForward(units, length, i + 1, c, ignoreCase))
        ++count;
    return count;
}

// The character operations of ConstString for a character of either width.
template <typename Char>
std::int32_t findFirstCharOf(const ConstString& text, std::int32_t start, Char c, bool ignoreCase)
{
    return withChar(text, c, -1,
                    [&](auto units, std::int32_t length, auto unit)
                    { return findCharForward(units, length, start, unit, ignoreCase); });
}

template <typename Char>
std::int32_t findLastCharOf(const ConstString& text, std::int32_t start, Char c, bool ignoreCase)
{
    return withChar(text, c, -1,
                    [&](auto units, std::int32_t length, auto unit)
                    { return findCharBackward(units, length, start, unit, ignoreCase); });
}

template <typename Char>
std::int32_t countCharOf(const ConstString& text, Char c, std::int32_t start, bool ignoreCase)
{
    // The failure value is 0, not -1: a character the text's width cannot hold occurs no times.
    return withChar(text, c, 0,
                    [&](auto units, std::int32_t length, auto unit)
                    { return countChars(units, length, start, unit, ignoreCase); });
}

template <typename Char> bool testCharOf(const ConstString& text, std::int32_t index, Char c)
{
    // Needed because unitAt checks the upper end only.
    if (index < 0)
        return false;
    // An index at or past the end reads as zero, so testing for the zero character there is true
    // and for any other character false.
    return withChar(text, c, false,
                    [&](auto units, std::int32_t length, auto unit)
                    { return unitAt(units, length, index) == unit; });
}

// The two overloads give the generic lambda in ConstString::compareNatural one name to call, with
// the pointer type choosing the width.
std::int32_t compareNaturalUnits(const char* lhs, const char* rhs, bool caseSensitive)
{
    return compareNatural8(lhs, rhs, caseSensitive);
}

std::int32_t compareNaturalUnits(const char16_t* lhs, const char16_t* rhs, bool caseSensitive)
{
    return compareNatural16(lhs, rhs, caseSensitive);
}
} // namespace

std::int32_t ConstString::compare(std::int32_t start, const ConstString& other, std::int32_t count,
                                  bool ignoreCase) const
{
    // Zero units are equal whatever the strings hold, so this comes before the tests for
    // emptiness.
    if (count == 0)
        return 0;
    // An empty string sorts before a non-empty one. These two tests settle it without looking at
    // start, and compareUnits then sees only non-empty strings.
    if (other.isEmpty())
        return isEmpty() ? 0 : 1;
    if (isEmpty())
        return -1;
    return withCommonWidth(*this, other,
                           [&](auto a, std::int32_t aLength, auto b, std::int32_t bLength)
                           { return compareUnits(a, aLength, start, b, bLength, count, ignoreCase); });
}

// A count of -1 compares to the end of both strings, and case matters.
bool ConstString::equals(const ConstString& other) const
{
    return compare(0, other, -1, false) == 0;
}

bool ConstString::equals8(const char* text) const
{
    return equals(ConstString(text));
}

bool ConstString::equals16(const char16_t* text) const
{
    return equals(ConstString(text));
}

// Lengths are dropped on the way to compareNaturalUnits, so the order is decided up to the
// terminating zero of each text. The flag is inverted, as the functions called there take
// caseSensitive.
std::int32_t ConstString::compareNatural(const ConstString& other, bool ignoreCase) const
{
    if (other.isEmpty())
        return isEmpty() ? 0 : 1;
    if (isEmpty())
        return -1;
    return withCommonWidth(*this, other,
                           [&](auto a, std::int32_t, auto b, std::int32_t)
                           { return compareNaturalUnits(a, b, !ignoreCase); });
}

// Answers an index, not an order: "abc" and "abd" give 2, as do "abc" and "ab", where 'c' meets
// the zero past the end. Strings without a difference give -1, two empty ones included.
std::int32_t ConstString::firstDifference(const ConstString& other, bool ignoreCase) const
{
    return withCommonWidth(*this, other,
                           [&](auto a, std::int32_t aLength, auto b, std::int32_t bLength)
                           {
                               for (std::int32_t i = 0;; ++i)
                               {
                                   auto left = unitAt(a, aLength, i);
                                   auto right = unitAt(b, bLength, i);
                                   if (ignoreCase)
                                   {
                                       left = toLowerUnit(left);
                                       right = toLowerUnit(right);
                                   }
                                   if (left != right)
                                       return i;
                                   if (left == 0)
                                       return -1;
                               }
                           });
}

// The index counts from the beginning of the string, not from start: "bc" in "abcabc" from start 2
// is found at 4.
std::int32_t ConstString::findFirst(std::int32_t start, const ConstString& other, std::int32_t count,
                                    bool ignoreCase) const
{
    return searchNeedle(*this, other, count, ignoreCase, 1,
                        [&](std::int32_t, std::int32_t) { return std::max(start, 0); });
}

// The first index tried is cut to length - n so that the needle fits. For "bc" in "abcabc", a
// start of -1 becomes min(5, 4) = 4 and matches at once; a start of 3 walks down to 1.
std::int32_t ConstString::findLast(std::int32_t start, const ConstString& other, std::int32_t count,
                                   bool ignoreCase) const
{
    // From start, or from the end when start is negative or past it.
    return searchNeedle(*this, other, count, ignoreCase, -1,
                        [&](std::int32_t length, std::int32_t n)
                        { return std::min(start < 0 || start >= length ? length - 1 : start, length - n); });
}

std::int32_t ConstString::findFirstChar8(std::int32_t start, char c, bool ignoreCase) const
{
    return findFirstCharOf(*this, start, c, ignoreCase);
}

std::int32_t ConstString::findFirstChar16(std::int32_t start, char16_t c, bool ignoreCase) const
{
    return findFirstCharOf(*this, start, c, ignoreCase);
}

// A start that is negative or beyond the length means the end of the string.
std::int32_t ConstString::findLastChar8(std::int32_t start, char c, bool ignoreCase) const
{
    return findLastCharOf(*this, start, c, ignoreCase);
}

std::int32_t ConstString::findLastChar16(std::int32_t start, char16_t c, bool ignoreCase) const
{
    return findLastCharOf(*this, start, c, ignoreCase);
}

// Takes the character before start, the reverse of the find methods' order.
std::int32_t ConstString::countChar8(char c, std::int32_t start, bool ignoreCase) const
{
    return countCharOf(*this, c, start, ignoreCase);
}

std::int32_t ConstString::countChar16(char16_t c, std::int32_t start, bool ignoreCase) const
{
    return countCharOf(*this, c, start, ignoreCase);
}

bool ConstString::testChar8(std::int32_t index, char c) const
{
    return testCharOf(*this, index, c);
}

bool ConstString::testChar16(std::int32_t index, char16_t c) const
{
    return testCharOf(*this, index, c);
}

bool ConstString::isDigitAt(std::int32_t index) const
{
    // The lambda reads units[index] directly, so both ends must be checked first.
    if (index < 0 || index >= length())
        return false;
    return withOwnUnits(*this, [&](auto units, std::int32_t) { return isDigitUnit(units[index]); });
}

// Answers where the digits at the end begin: 5 for "Track12", 0 for "2024", and -1 when the last
// unit is no digit or the string is empty.
std::int32_t ConstString::findTrailingNumber(std::int32_t digits) const
{
    return withOwnUnits(*this,
                        [&](auto units, std::int32_t length)
                        {
                            std::int32_t begin = length;
                            while (begin > 0 && isDigitUnit(units[begin - 1]))
                                --begin;
                            const std::int32_t run = length - begin;
                            // A positive digits asks for a run of exactly that length, so "a123"
                            // with digits 2 gives -1 and not the last two. Zero or less accepts
                            // any run.
                            if (run == 0 || (digits > 0 && run != digits))
                                return -1;
                            return begin;
                        });
}

// True for an empty string, as no unit breaks the rule.
bool ConstString::isAsciiText() const
{
    return withOwnUnits(
        *this, [&](auto units, std::int32_t length)
        { return std::all_of(units, units + length, [](auto unit) { return codeOf(unit) < 0x80; }); });
}
