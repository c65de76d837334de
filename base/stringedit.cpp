// Editing operations of String.

#include "base/fstring.h"

#include "base/cmcontainer.h"
#include "base/cmstring.h"
#include "base/textunits.h"
#include "platform/win32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// The length of a terminated text cut to count (when count >= 0), without
// reading past count characters.
template <typename Unit> std::int32_t cutLength(const Unit* text, std::int32_t count)
{
    // A null text counts as empty, so callers can pass an optional text and test only the result
    // for zero.
    if (!text)
        return 0;
    // A negative count, or one of kMaxLength or more, becomes kMaxLength. For the text "abc" a
    // count of 2 gives 2, while -1 and 10 both give 3.
    const std::int32_t limit =
        count >= 0 && count < ConstString::kMaxLength ? count : ConstString::kMaxLength;
    std::int32_t n = 0;
    while (n < limit && text[n])
        ++n;
    return n;
}

// Uses memmove because trim shifts text within its own buffer, where source and destination
// overlap. A count of zero touches neither pointer, so a null source is fine then; remove relies
// on that when it hands splice a null text.
template <typename Unit> void copyUnits(Unit* destination, const Unit* source, std::int32_t count)
{
    if (count > 0)
        std::memmove(destination, source, static_cast<std::size_t>(count) * sizeof(Unit));
}

// A new terminated block of head, middle and tail; null when memory runs out.
template <typename Unit>
Unit* joinUnits(const Unit* head, std::int32_t headCount, const Unit* middle, std::int32_t middleCount,
                const Unit* tail, std::int32_t tailCount)
{
    // The counts leave out the terminator; the allocation below adds one unit for it.
    const std::size_t total = static_cast<std::size_t>(headCount) + static_cast<std::size_t>(middleCount) +
                              static_cast<std::size_t>(tailCount);
    auto* block = static_cast<Unit*>(std::malloc((total + 1) * sizeof(Unit)));
    if (!block)
        return nullptr;
    copyUnits(block, head, headCount);
    copyUnits(block + headCount, middle, middleCount);
    copyUnits(block + headCount + middleCount, tail, tailCount);
    block[total] = 0;
    return block;
}

// The set is passed without its terminator, so a zero unit never matches.
template <typename Unit> bool isInSet(Unit c, const Unit* set, std::int32_t setLength)
{
    return std::find(set, set + setLength, c) != set + setLength;
}

// An unknown mode picks no character, so trim and removeClass leave the text unchanged for it.
bool isInClass(char c, std::int32_t mode)
{
    switch (mode)
    {
    case String::kWhiteSpace:
        return isSpace8(c);
    case String::kNotAlphanumeric:
        return !isAlpha8(c) && !isDigit8(c);
    case String::kNotLetter:
        return !isAlpha8(c);
    default:
        return false;
    }
}

bool isInClass(char16_t c, std::int32_t mode)
{
    switch (mode)
    {
    case String::kWhiteSpace:
        return iswspace(c) != 0;
    case String::kNotAlphanumeric:
        return iswalnum(c) == 0;
    case String::kNotLetter:
        return iswalpha(c) == 0;
    default:
        return false;
    }
}

// Moves the units that isRemoved does not pick to the front; answers how many
// remain.
template <typename Unit, typename Predicate>
std::int32_t compactUnits(Unit* units, std::int32_t length, Predicate isRemoved)
{
    // kept never runs ahead of i, so writing in place cannot overwrite a unit that is still to be
    // read. Removing '-' from "a-b-" leaves "ab" in front and answers 2; the units behind are
    // stale until the caller passes the result to cutAt.
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < length; ++i)
    {
        if (!isRemoved(units[i]))
            units[kept++] = units[i];
    }
    return kept;
}

// Works in place, as the length stays the same. The answer is true when a unit was in the set,
// even if the replacement equals that unit.
template <typename Unit>
bool replaceUnits(Unit* units, std::int32_t length, const Unit* set, std::int32_t setLength, Unit replacement)
{
    bool replaced = false;
    for (std::int32_t i = 0; i < length; ++i)
    {
        if (isInSet(units[i], set, setLength))
        {
            units[i] = replacement;
            replaced = true;
        }
    }
    return replaced;
}

// Does no bounds check: the caller must make sure that count units can be read at units.
template <typename Unit> bool matchesAt(const Unit* units, const Unit* search, std::int32_t count)
{
    return std::equal(search, search + count, units);
}

// Replaces the first or every occurrence of search in units by replacement,
// into a new block handed to target; answers the number of replacements (0,
// with target unchanged, when nothing was found or memory runs out).
template <typename Unit>
std::int32_t replaceOccurrences(String& target, const Unit* units, std::int32_t length, const Unit* search,
                                std::int32_t searchLength, const Unit* replacement,
                                std::int32_t replacementLength, bool all)
{
    // An empty search text would match everywhere without moving i forward, and the loop below
    // would not end.
    if (searchLength <= 0)
        return 0;
    std::int32_t found = 0;
    // First pass: only counts, so that the block can be allocated once at its final size. Matches
    // do not overlap, since i jumps past each one: "aa" is found twice in "aaaa". A search text
    // longer than the text never enters the loop.
    for (std::int32_t i = 0; i <= length - searchLength;)
    {
        if (!matchesAt(units + i, search, searchLength))
        {
            ++i;
            continue;
        }
        ++found;
        i += searchLength;
        if (!all)
            break;
    }
    if (found == 0)
        return 0;
    // Computed in 64 bits, because many matches with a long replacement can exceed 32 bits before
    // the limit is tested. With length 10, two matches, a search of 3 and a replacement of 5 the
    // result is 10 + 2 * 2 = 14.
    const std::int64_t newLength = static_cast<std::int64_t>(length) +
                                   static_cast<std::int64_t>(found) * (replacementLength - searchLength);
    if (newLength > ConstString::kMaxLength)
        return 0;
    auto* block = static_cast<Unit*>(std::malloc((static_cast<std::size_t>(newLength) + 1) * sizeof(Unit)));
    if (!block)
        return 0;
    Unit* out = block;
    std::int32_t i = 0;
    // Second pass: the same scan from the left meets the same matches, so counting up to found is
    // enough to end it. While replaced is below found another match lies ahead, which is why i
    // needs no bound here.
    for (std::int32_t replaced = 0; replaced < found;)
    {
        if (!matchesAt(units + i, search, searchLength))
        {
            *out++ = units[i++];
            continue;
        }
        copyUnits(out, replacement, replacementLength);
        out += replacementLength;
        i += searchLength;
        ++replaced;
    }
    // What follows the last replaced match is copied in one go; when all is false this includes
    // later occurrences.
    copyUnits(out, units + i, length - i);
    block[newLength] = 0;
    // The block is handed over last, because units points into the target's own text in the
    // callers and must stay readable until everything is copied.
    target.adopt(block, sizeof(Unit) == sizeof(char16_t));
    return found;
}

// The parts of text between the occurrences of separator (a one-character
// needle, or an empty one that splits nothing), as splitToStrings8 and
// splitToStrings16 describe them. The parts take the text's width.
std::int32_t splitToStrings(const ConstString& text, const ConstString& separator, CmContainer& container,
                            bool trimParts, bool dropEmptyLast)
{
    // Set before the first add: parts that the container accepts are not released here.
    container.setOwnership(CmContainer::kOwning);
    for (std::int32_t start = 0;;)
    {
        const std::int32_t end = text.findFirst(start, separator);
        const bool isLast = end < 0;
        // In "a,bc" the first part runs from 0 to the separator at 1, length 1; the last starts at
        // 2 and takes the rest, 4 - 2 = 2.
        auto* part =
            new (std::nothrow) CmString(ConstString(text, start), (isLast ? text.length() : end) - start);
        // When memory runs out the split ends early, and the parts added so far stay in the
        // container.
        if (!part)
            break;
        // Trimming comes before the test for emptiness, so a part of nothing but white space is
        // treated as empty.
        if (trimParts)
            part->trim(String::kWhiteSpace);
        // Empty parts before the last are always dropped, an empty last one only on request:
        // "a,,b," gives "a", "b" and "", or just "a" and "b" with dropEmptyLast. A part that the
        // container refuses is released here, since nobody else holds it.
        if ((part->isEmpty() && (!isLast || dropEmptyLast)) || !container.add(part))
            part->release();
        if (isLast)
            break;
        // Skips exactly one character, which is why the separator must not be longer than that.
        start = end + 1;
    }
    return container.count();
}
} // namespace

// Replaces removeCount units at index by count units of text; appending, inserting, replacing a
// range and removing all end here. The range is not checked: index and removeCount must be
// non-negative and lie within the text, which the callers ensure by clamping. When a string that
// was not empty gets false, its text is unchanged.
bool String::splice(std::int32_t index, std::int32_t removeCount, const void* text, std::int32_t count,
                    bool wide)
{
    if (isEmpty())
    {
        // An empty string takes the width of what it is given.
        assignUnits(text, count, wide);
        // The assignment gives no result of its own, so a failure shows only in the length.
        return length() == count;
    }
    if (wide && !isWideString())
    {
        // Widening and splicing happen on a copy, so a failure in either leaves this string as it
        // was. The nested call finds a wide string and does not come back to this branch.
        String widened(*this);
        if (!widened.toWideString(CP_ACP) || !widened.splice(index, removeCount, text, count, true))
            return false;
        swap(widened);
        return true;
    }
    // Declared outside the branch because text may point into its buffer until joinUnits has
    // copied from it.
    String widenedText;
    // A pure removal has a count of zero and possibly a null text, so there is nothing to convert.
    if (!wide && isWideString() && count > 0)
    {
        widenedText.assign8(static_cast<const char*>(text), count, false);
        if (widenedText.length() != count || !widenedText.toWideString(CP_ACP))
            return false;
        text = widenedText.rawData();
        // Taken again after the conversion, since a multi-byte code page can turn several bytes
        // into one wide unit.
        count = widenedText.length();
    }

    // With "abcdef", index 2, removeCount 3 and the text "XY", the tail is 6 - 2 - 3 = 1 unit and
    // the new length 2 + 2 + 1 = 5, giving "abXYf".
    const std::int32_t tailCount = length() - index - removeCount;
    const std::int64_t newLength = static_cast<std::int64_t>(index) + count + tailCount;
    if (newLength > kMaxLength)
        return false;
    // A text that becomes empty gives up its buffer rather than keeping a block with only a
    // terminator.
    if (newLength == 0)
    {
        freeBuffer();
        return true;
    }
    // A new block, filled before the old one is freed: the text may lie in it.
    void* block = nullptr;
    if (isWideString())
    {
        const auto* units = static_cast<const char16_t*>(data);
        block = joinUnits(units, index, static_cast<const char16_t*>(text), count,
                          units + index + removeCount, tailCount);
    }
    else
    {
        const auto* units = static_cast<const char*>(data);
        block = joinUnits(units, index, static_cast<const char*>(text), count, units + index + removeCount,
                          tailCount);
    }
    if (!block)
        return false;
    std::free(buffer());
    data = block;
    setLength(static_cast<std::int32_t>(newLength));
    return true;
}

// Only ever shortens. Callers that compact the units in place use it to drop the stale rest and to
// set the new length.
void String::cutAt(std::int32_t newLength)
{
    if (newLength <= 0)
    {
        freeBuffer();
        return;
    }
    // Also the way out when compactUnits removed nothing and answered the full length.
    if (newLength >= length())
        return;
    // When the smaller block cannot be had the text stays in the larger one.
    if (!resize(newLength, isWideString(), false))
    {
        if (isWideString())
            static_cast<char16_t*>(buffer())[newLength] = 0;
        else
            static_cast<char*>(buffer())[newLength] = 0;
    }
    setLength(newLength);
}

String& String::append8(const char* text, std::int32_t count)
{
    // A text that begins at this string's own data is ignored, so appending a string to itself
    // changes nothing. A pointer further into the text is appended normally, as splice copies
    // before it frees.
    if (text && text == data)
        return *this;
    if (isEmpty())
    {
        assign8(text, count, true);
        return *this;
    }
    const std::int32_t n = cutLength(text, count);
    // The result of splice is not passed on: when it fails the string simply keeps its old text.
    if (n > 0)
        splice(length(), 0, text, n, false);
    return *this;
}

String& String::append16(const char16_t* text, std::int32_t count)
{
    if (text && text == data)
        return *this;
    if (isEmpty())
    {
        assign16(text, count, true);
        return *this;
    }
    const std::int32_t n = cutLength(text, count);
    if (n > 0)
        splice(length(), 0, text, n, true);
    return *this;
}

// The width of other picks the path; where it differs from this string's width, splice converts.
String& String::append(const ConstString& other, std::int32_t count)
{
    if (other.isWideString())
        return append16(unitsOf<char16_t>(other), count);
    return append8(unitsOf<char>(other), count);
}

String& String::appendChar8(char c, std::int32_t count)
{
    if (count <= 0 || c == 0)
        return *this;
    String run;
    run.assignRepeated8(c, count);
    // A failed assignRepeated8 leaves run empty, so either all count characters are appended or
    // none.
    if (run.length() == count)
        append(run);
    return *this;
}

String& String::appendChar16(char16_t c, std::int32_t count)
{
    if (count <= 0 || c == 0)
        return *this;
    String run;
    run.assignRepeated16(c, count);
    if (run.length() == count)
        append(run);
    return *this;
}

// A count of zero or less, or a zero character, empties the string. A count above kMaxLength or a
// failed allocation leaves the old text instead, so callers have to compare the length to notice.
String& String::assignRepeated8(char c, std::int32_t count)
{
    if (count <= 0 || c == 0)
    {
        assign8(nullptr);
        return *this;
    }
    if (count > kMaxLength)
        return *this;
    auto* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(count) + 1));
    if (!block)
        return *this;
    std::fill(block, block + count, c);
    block[count] = 0;
    adopt(block, false);
    return *this;
}

String& String::assignRepeated16(char16_t c, std::int32_t count)
{
    if (count <= 0 || c == 0)
    {
        assign16(nullptr);
        return *this;
    }
    if (count > kMaxLength)
        return *this;
    auto* block =
        static_cast<char16_t*>(std::malloc((static_cast<std::size_t>(count) + 1) * sizeof(char16_t)));
    if (!block)
        return *this;
    std::fill(block, block + count, c);
    block[count] = 0;
    adopt(block, true);
    return *this;
}

// An index equal to the length is valid and appends; any index outside 0 to length leaves the
// string unchanged.
String& String::insert8(std::int32_t index, const char* text, std::int32_t count)
{
    if (index < 0 || index > length())
        return *this;
    const std::int32_t n = cutLength(text, count);
    if (n > 0)
        splice(index, 0, text, n, false);
    return *this;
}

String& String::insert16(std::int32_t index, const char16_t* text, std::int32_t count)
{
    if (index < 0 || index > length())
        return *this;
    const std::int32_t n = cutLength(text, count);
    if (n > 0)
        splice(index, 0, text, n, true);
    return *this;
}

String& String::insert(std::int32_t index, const ConstString& other, std::int32_t count)
{
    if (other.isWideString())
        return insert16(index, unitsOf<char16_t>(other), count);
    return insert8(index, unitsOf<char>(other), count);
}

// A negative count, or one past the end, means up to the end: with length 10, index 7 and count 5
// only 3 characters are replaced. A count of zero does nothing and does not insert. An empty text
// removes the range, whereas a null text changes nothing.
String& String::replace8(std::int32_t index, std::int32_t count, const char* text, std::int32_t textCount)
{
    if (!text || index < 0 || index > length())
        return *this;
    const std::int32_t rest = length() - index;
    const std::int32_t removeCount = count < 0 || count > rest ? rest : count;
    if (removeCount > 0)
        splice(index, removeCount, text, cutLength(text, textCount), false);
    return *this;
}

String& String::replace16(std::int32_t index, std::int32_t count, const char16_t* text,
                          std::int32_t textCount)
{
    if (!text || index < 0 || index > length())
        return *this;
    const std::int32_t rest = length() - index;
    const std::int32_t removeCount = count < 0 || count > rest ? rest : count;
    if (removeCount > 0)
        splice(index, removeCount, text, cutLength(text, textCount), true);
    return *this;
}

String& String::replace(std::int32_t index, std::int32_t count, const ConstString& other,
                        std::int32_t textCount)
{
    if (other.isWideString())
        return replace16(index, count, unitsOf<char16_t>(other), textCount);
    return replace8(index, count, unitsOf<char>(other), textCount);
}

std::int32_t String::replaceText8(const char* search, const char* replacement, bool all)
{
    const std::int32_t searchLength = cutLength(search, -1);
    if (searchLength == 0 || isEmpty())
        return 0;
    if (isWideString())
    {
        // The search runs in the string's own width, so both texts are widened first. If the
        // search text has no units after that, replaceOccurrences answers 0.
        const WideText wideSearch(search, searchLength);
        const WideText wideReplacement(replacement, cutLength(replacement, -1));
        return replaceOccurrences(*this, unitsOf<char16_t>(*this), length(), wideSearch.units(),
                                  wideSearch.length(), wideReplacement.units(), wideReplacement.length(),
                                  all);
    }
    // A null replacement acts as an empty one, so the occurrences are removed.
    return replaceOccurrences(*this, unitsOf<char>(*this), length(), search, searchLength,
                              replacement ? replacement : "", cutLength(replacement, -1), all);
}

std::int32_t String::replaceText16(const char16_t* search, const char16_t* replacement, bool all)
{
    const std::int32_t searchLength = cutLength(search, -1);
    if (searchLength == 0 || isEmpty())
        return 0;
    if (!isWideString())
    {
        // Widened on a copy, so that a text without the search text keeps
        // its width.
        String widened(*this);
        if (!widened.toWideString(CP_ACP))
            return 0;
        // Runs on the wide copy, so this call goes straight to the search and does not widen
        // again.
        const std::int32_t replaced = widened.replaceText16(search, replacement, all);
        if (replaced > 0)
            swap(widened);
        return replaced;
    }
    return replaceOccurrences(*this, unitsOf<char16_t>(*this), length(), search, searchLength,
                              replacement ? replacement : u"", cutLength(replacement, -1), all);
}

bool String::replaceChars8(const char* set, char replacement)
{
    const std::int32_t setLength = cutLength(set, -1);
    if (setLength == 0 || isEmpty())
        return false;
    // A zero would end the text in the middle while the length stays the same, so a space takes
    // its place.
    if (replacement == 0)
        replacement = ' ';
    if (isWideString())
    {
        const WideText wideSet(set, setLength);
        char16_t wideReplacement = 0;
        if (!widenChar(replacement, wideReplacement))
            return false;
        return replaceUnits(static_cast<char16_t*>(buffer()), length(), wideSet.units(), wideSet.length(),
                            wideReplacement);
    }
    return replaceUnits(static_cast<char*>(buffer()), length(), set, setLength, replacement);
}

bool String::replaceChars16(const char16_t* set, char16_t replacement)
{
    const std::int32_t setLength = cutLength(set, -1);
    if (setLength == 0 || isEmpty())
        return false;
    if (!isWideString())
    {
        String widened(*this);
        // The nested call answers false when no character was in the set; the string then keeps
        // its 8-bit width.
        if (!widened.toWideString(CP_ACP) || !widened.replaceChars16(set, replacement))
            return false;
        swap(widened);
        return true;
    }
    return replaceUnits(static_cast<char16_t*>(buffer()), length(), set, setLength,
                        replacement ? replacement : u' ');
}

// A zero c makes the set empty, so nothing is replaced and the answer is false.
bool String::replaceChar16(char16_t c, char16_t replacement)
{
    const char16_t set[2] = {c, 0};
    return replaceChars16(set, replacement);
}

// True does not mean that something was removed: an empty set or an empty string also gives true.
// False is left for a set that has no units once widened.
bool String::removeChars8(const char* set)
{
    const std::int32_t setLength = cutLength(set, -1);
    if (setLength == 0 || isEmpty())
        return true;
    if (isWideString())
    {
        const WideText wideSet(set, setLength);
        if (wideSet.length() == 0)
            return false;
        // When every unit is in the set the new length is 0 and cutAt frees the buffer.
        cutAt(compactUnits(static_cast<char16_t*>(buffer()), length(),
                           [&](char16_t c) { return isInSet(c, wideSet.units(), wideSet.length()); }));
        return true;
    }
    cutAt(compactUnits(static_cast<char*>(buffer()), length(),
                       [&](char c) { return isInSet(c, set, setLength); }));
    return true;
}

bool String::removeChars16(const char16_t* set)
{
    const std::int32_t setLength = cutLength(set, -1);
    if (setLength == 0 || isEmpty())
        return true;
    if (!isWideString())
    {
        String widened(*this);
        if (!widened.toWideString(CP_ACP))
            return false;
        widened.removeChars16(set);
        // The wide copy takes over only if its length differs from the old one; otherwise the
        // string stays 8-bit.
        if (widened.length() != length())
            swap(widened);
        return true;
    }
    cutAt(compactUnits(static_cast<char16_t*>(buffer()), length(),
                       [&](char16_t c) { return isInSet(c, set, setLength); }));
    return true;
}

// A negative or too large count removes up to the end: "abcdef" with index 4 and count 5 becomes
// "abcd". Passing the string's own width keeps splice from converting anything.
String& String::remove(std::int32_t index, std::int32_t count)
{
    if (isEmpty() || index < 0 || index >= length() || count == 0)
        return *this;
    const std::int32_t rest = length() - index;
    splice(index, count < 0 || count > rest ? rest : count, nullptr, 0, isWideString());
    return *this;
}

// Answers true only when the text changed. For "  ab " begin stops at 2 and end at 4, the two
// units move to the front and the text is cut to 2.
bool String::trim(std::int32_t mode)
{
    const auto trimUnits = [&](auto* units)
    {
        std::int32_t begin = 0;
        std::int32_t end = length();
        // The bound matters for a text that lies wholly in the class: begin then meets end and the
        // cut to 0 empties the string.
        while (begin < end && isInClass(units[begin], mode))
            ++begin;
        while (end > begin && isInClass(units[end - 1], mode))
            --end;
        if (begin == 0 && end == length())
            return false;
        copyUnits(units, units + begin, end - begin);
        cutAt(end - begin);
        return true;
    };
    if (isEmpty())
        return false;
    return isWideString() ? trimUnits(static_cast<char16_t*>(buffer()))
                          : trimUnits(static_cast<char*>(buffer()));
}

// Unlike trim, this removes matching characters anywhere in the text, not just at its ends.
String& String::removeClass(std::int32_t mode)
{
    if (isEmpty())
        return *this;
    if (isWideString())
        cutAt(compactUnits(static_cast<char16_t*>(buffer()), length(),
                           [&](char16_t c) { return isInClass(c, mode); }));
    else
        cutAt(
            compactUnits(static_cast<char*>(buffer()), length(), [&](char c) { return isInClass(c, mode); }));
    return *this;
}

// Shared end of setChar8 and setChar16, which have already refused a negative index and brought
// the character to the string's width. Setting a zero ends the text at index. In "ab", storing 'x'
// at 4 gives "ab", two spaces and 'x', length 5; storing zero at 4 gives "ab" and two spaces,
// length 4.
bool String::storeUnit(std::int32_t index, char16_t unit)
{
    const std::int32_t oldLength = length();
    if (index == oldLength && unit == 0)
        return true;
    if (index >= oldLength)
    {
        // Filled with spaces up to the new character, or up to index when
        // the new character ends the text.
        const std::int64_t newLength = unit == 0 ? index : static_cast<std::int64_t>(index) + 1;
        if (newLength > kMaxLength || !resize(static_cast<std::int32_t>(newLength), isWideString(), true))
            return false;
        setLength(static_cast<std::int32_t>(newLength));
        if (unit == 0)
            return true;
    }
    // Inside the text a zero becomes a cut, so the stored length and the terminator keep agreeing.
    if (unit == 0)
    {
        cutAt(index);
        return true;
    }
    if (isWideString())
        static_cast<char16_t*>(buffer())[index] = unit;
    else
        static_cast<char*>(buffer())[index] = static_cast<char>(unit);
    return true;
}

bool String::setChar8(std::int32_t index, char c)
{
    if (index < 0)
        return false;
    // The cast to unsigned char stops a byte above 127 from being sign-extended: 0xE9 is passed as
    // 0x00E9, not 0xFFE9.
    if (!isWideString())
        return storeUnit(index, static_cast<unsigned char>(c));
    char16_t wide = 0;
    return widenChar(c, wide) && storeUnit(index, wide);
}

bool String::setChar16(std::int32_t index, char16_t c)
{
    if (index < 0)
        return false;
    if (isWideString())
        return storeUnit(index, c);
    // An 8-bit string is not widened here: if the character cannot be narrowed the call fails and
    // the text is unchanged.
    char narrow = 0;
    return narrowChar(c, narrow) && storeUnit(index, static_cast<unsigned char>(narrow));
}

// Maps unit by unit in place, so the length cannot change; for an empty string the range is empty
// and the buffer is not touched.
String& String::toLower()
{
    if (isWideString())
        std::transform(unitsOf<char16_t>(*this), unitsOf<char16_t>(*this) + length(),
                       static_cast<char16_t*>(buffer()), toLower16);
    else
        std::transform(unitsOf<char>(*this), unitsOf<char>(*this) + length(), static_cast<char*>(buffer()),
                       toLower8);
    return *this;
}

String& String::toUpper()
{
    if (isWideString())
        std::transform(unitsOf<char16_t>(*this), unitsOf<char16_t>(*this) + length(),
                       static_cast<char16_t*>(buffer()), toUpper16);
    else
        std::transform(unitsOf<char>(*this), unitsOf<char>(*this) + length(), static_cast<char*>(buffer()),
                       toUpper8);
    return *this;
}

String& String::toLowerAt(std::int32_t index)
{
    if (index < 0 || index >= length())
        return *this;
    if (isWideString())
        static_cast<char16_t*>(buffer())[index] = toLower16(static_cast<char16_t*>(buffer())[index]);
    else
        static_cast<char*>(buffer())[index] = toLower8(static_cast<char*>(buffer())[index]);
    return *this;
}

String& String::toUpperAt(std::int32_t index)
{
    if (index < 0 || index >= length())
        return *this;
    if (isWideString())
        static_cast<char16_t*>(buffer())[index] = toUpper16(static_cast<char16_t*>(buffer())[index]);
    else
        static_cast<char*>(buffer())[index] = toUpper8(static_cast<char*>(buffer())[index]);
    return *this;
}

// The destination needs room for up to 257 bytes: the count, at most 255 characters and a
// terminator. A string without data, or one that cannot be converted, leaves just a count of 0.
void String::toLengthPrefixed(char* prefixed) const
{
    if (!prefixed)
        return;
    prefixed[0] = 0;
    if (!data)
        return;
    // The conversion changes the string it works on, so it runs on a copy.
    String narrow(*this);
    if (!narrow.toMultiByte(CP_ACP))
        return;
    // One byte holds the count, so a text of 300 characters is cut to 255.
    const std::int32_t count = std::min(narrow.length(), 255);
    prefixed[0] = static_cast<char>(count);
    copyUnits(prefixed + 1, unitsOf<char>(narrow), count);
    prefixed[count + 1] = 0;
}

String& String::fromLengthPrefixed(const std::uint8_t* prefixedText)
{
    if (!prefixedText)
        return *this;
    const auto* text = reinterpret_cast<const char*>(prefixedText + 1);
    // The count byte is an upper limit: a zero found earlier ends the text, so a count of 5 before
    // "ab" and a zero gives 2 characters. A null argument, in contrast, keeps the old text.
    assign8(text, static_cast<std::int32_t>(strnlen(text, prefixedText[0])), false);
    return *this;
}

std::int32_t String::splitToStrings8(const char* text, CmContainer& container, char separator, bool trimParts,
                                     bool dropEmptyLast)
{
    // A zero separator makes the needle empty, and the whole text then becomes a single part.
    const char needle[] = {separator, 0};
    return splitToStrings(ConstString(text), ConstString(needle), container, trimParts, dropEmptyLast);
}

std::int32_t String::splitToStrings16(const char16_t* text, CmContainer& container, char16_t separator,
                                      bool trimParts, bool dropEmptyLast)
{
    const char16_t needle[] = {separator, 0};
    return splitToStrings(ConstString(text), ConstString(needle), container, trimParts, dropEmptyLast);
}
