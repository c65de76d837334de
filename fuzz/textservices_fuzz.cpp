// The text services beyond the two main code-page conversions, on crafted
// text: the conversions with code pages the layer does not know (437, 1200,
// 65000 and a crafted one), which must fail cleanly; FoldStringW, whose size
// query must be what it writes; CharLowerW, CharUpperW, CharLowerA and
// CharUpperA on texts and on single characters, which must agree and keep
// the length; the strings' normal form; and the natural order, which must
// be an order.

#include "base/fstring.h"
#include "base/textfunctions.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32.h"

#include <string>
#include <vector>

namespace
{
constexpr std::size_t kMaxLength = 128;

// Reduces a comparison to -1, 0 or 1, because swapping the operands must flip the sign but need
// not keep the magnitude.
int sign(std::int32_t value)
{
    return (value > 0) - (value < 0);
}

// The low bytes of the units, up to the first zero byte.
std::string narrowOf(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
    {
        // Tests the low byte, not the unit: U+0141 gives 'A', while U+0100 ends the text. The
        // result thus holds no zero byte, and its c_str() shows all of it.
        if ((unit & 0xFF) == 0)
            break;
        narrow += static_cast<char>(unit);
    }
    return narrow;
}

void checkOtherCodePages(const std::u16string& wide, const std::string& narrow, UINT crafted)
{
    const UINT codePages[] = {437, 1200, 65000, crafted};
    for (UINT codePage : codePages)
    {
        // The crafted number may hit a page the layer does know, where a conversion can succeed
        // and the checks below would not hold.
        if (codePage == CP_ACP || codePage == 1252 || codePage == 932 || codePage == CP_UTF8)
            continue;
        // The extra unit keeps the buffer size above zero even for an empty text; a size of zero
        // would ask for the needed length instead of converting.
        std::vector<char16_t> units(narrow.size() + 1);
        // Cleared so that the error checked next was set by this conversion and not left over from
        // the page before.
        SetLastError(0);
        FUZZ_CHECK(MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(narrow.size()),
                                       units.data(), static_cast<int>(units.size())) == 0);
        FUZZ_CHECK(GetLastError() == ERROR_INVALID_PARAMETER);
        // Three bytes a unit is the most UTF-8 needs, so lack of room is no reason to fail here.
        std::vector<char> bytes(wide.size() * 3 + 1);
        FUZZ_CHECK(WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                                       static_cast<int>(bytes.size()), nullptr, nullptr) == 0);
        FUZZ_CHECK(GetLastError() == ERROR_INVALID_PARAMETER);

        // The strings keep what they hold when a conversion fails.
        String text(narrow.c_str());
        // Copied before the conversion, which works on the string itself. After a failure both the
        // content and the width, narrow here and wide below, must be as they were.
        const String before(text);
        if (!text.toWideString(codePage))
            FUZZ_CHECK(text.equals(before) && !text.isWideString());
        String wideText(wide.c_str());
        const String wideBefore(wideText);
        if (!wideText.toMultiByte(codePage))
            FUZZ_CHECK(wideText.equals(wideBefore) && wideText.isWideString());
    }
}

void checkFold(const std::u16string& text, bool terminated)
{
    // Counted: an exact copy, so that reading past the count is caught.
    std::vector<char16_t> source(text.begin(), text.end());
    if (terminated)
        source.push_back(0);
    // Only a counted empty text gets here with no units. FoldStringW refuses a length of 0, so the
    // check for a positive size would fail.
    if (source.empty())
        return;
    // With -1 the function finds the end itself and counts the terminator in its result: "ab" has
    // a source of 3 units, and needed may be up to 3. Counted, the same text gives at most 2.
    const int length = terminated ? -1 : static_cast<int>(source.size());
    const int needed = FoldStringW(MAP_PRECOMPOSED, source.data(), length, nullptr, 0);
    // Composing joins units and must not add any: 'e' followed by U+0301 becomes the single
    // U+00E9.
    FUZZ_CHECK(needed > 0 && needed <= static_cast<int>(source.size()));
    std::vector<char16_t> out(static_cast<std::size_t>(needed));
    FUZZ_CHECK(FoldStringW(MAP_PRECOMPOSED, source.data(), length, out.data(), needed) == needed);
    if (terminated)
        FUZZ_CHECK(out.back() == 0);
    // With needed at 1 the short buffer would have size 0, which is a size query and not a
    // failure.
    if (needed > 1)
    {
        std::vector<char16_t> small(static_cast<std::size_t>(needed - 1));
        FUZZ_CHECK(FoldStringW(MAP_PRECOMPOSED, source.data(), length, small.data(), needed - 1) == 0);
        FUZZ_CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    }

    String string(text.c_str());
    // Asked before normalize() changes the string. A text already in normal form must keep its
    // length, any other may only shrink.
    const bool wasNormal = string.isNormalized(ConstString::kPrecomposedForm);
    FUZZ_CHECK(string.normalize(ConstString::kPrecomposedForm));
    FUZZ_CHECK(string.length() <= static_cast<std::int32_t>(text.size()));
    if (wasNormal)
        FUZZ_CHECK(string.length() == static_cast<std::int32_t>(text.size()));
}

void checkCase(const std::u16string& text)
{
    for (bool upper : {false, true})
    {
        // The text form, converted in place up to its terminator.
        std::vector<char16_t> wide(text.begin(), text.end());
        wide.push_back(0);
        LPWSTR result = upper ? CharUpperW(wide.data()) : CharLowerW(wide.data());
        FUZZ_CHECK(result == wide.data() && wide.back() == 0);
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            // The single-character form agrees with the text form.
            const auto single = reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(text[i]));
            // A value that fits in the low 16 bits is taken as a character instead of a pointer,
            // and the converted character comes back in the returned pointer's low bits.
            const auto converted = static_cast<char16_t>(
                reinterpret_cast<ULONG_PTR>(upper ? CharUpperW(single) : CharLowerW(single)));
            // No character may turn into zero, which would cut the text short.
            FUZZ_CHECK(converted == wide[i] && wide[i] != 0);
            FUZZ_CHECK((upper ? toUpper16(text[i]) : toLower16(text[i])) == wide[i]);
        }

        const std::string bytes = narrowOf(text);
        std::vector<char> narrow(bytes.begin(), bytes.end());
        narrow.push_back(0);
        // The conversion overwrites narrow, so the characters for the single form are kept here.
        const std::vector<char> original = narrow;
        LPSTR narrowResult = upper ? CharUpperA(narrow.data()) : CharLowerA(narrow.data());
        FUZZ_CHECK(narrowResult == narrow.data() && narrow.back() == 0);
        // Stops before the terminator: for "ab" original holds 3 characters and i takes 0 and 1.
        for (std::size_t i = 0; i + 1 < original.size(); ++i)
        {
            // Goes through BYTE because a signed char such as 0xE9 would be sign-extended, and
            // with its high bits set the value would pass for a pointer.
            const auto single = reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<BYTE>(original[i])));
            const auto converted = static_cast<char>(
                reinterpret_cast<ULONG_PTR>(upper ? CharUpperA(single) : CharLowerA(single)));
            FUZZ_CHECK(converted == narrow[i] && narrow[i] != 0);
            FUZZ_CHECK((upper ? toUpper8(original[i]) : toLower8(original[i])) == narrow[i]);
        }
    }
}

void checkNaturalOrder(const std::u16string& a, const std::u16string& b)
{
    for (bool caseSensitive : {false, true})
    {
        FUZZ_CHECK(compareNatural16(a.c_str(), a.c_str(), caseSensitive) == 0);
        FUZZ_CHECK(sign(compareNatural16(a.c_str(), b.c_str(), caseSensitive)) ==
                   -sign(compareNatural16(b.c_str(), a.c_str(), caseSensitive)));
        // Only the case-sensitive order must tell all different texts apart, so even "01" and "1"
        // may not tie there. Without case, "a" and "A" may compare equal.
        if (compareNatural16(a.c_str(), b.c_str(), caseSensitive) == 0 && caseSensitive)
            FUZZ_CHECK(a == b);
        const std::string na = narrowOf(a);
        const std::string nb = narrowOf(b);
        FUZZ_CHECK(compareNatural8(na.c_str(), na.c_str(), caseSensitive) == 0);
        FUZZ_CHECK(sign(compareNatural8(na.c_str(), nb.c_str(), caseSensitive)) ==
                   -sign(compareNatural8(nb.c_str(), na.c_str(), caseSensitive)));
    }
    const String sa(a.c_str());
    const String sb(b.c_str());
    // This flag has the opposite sense of caseSensitive above; both loops cover both values.
    for (bool ignoreCase : {false, true})
        FUZZ_CHECK(sign(sa.compareNatural(sb, ignoreCase)) == -sign(sb.compareNatural(sa, ignoreCase)));
}
} // namespace

void fuzzTextServices(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    // Sixteen bits reach every code page number up to 65535, including the known ones that
    // checkOtherCodePages skips.
    const UINT crafted = input.take<std::uint16_t>();
    // Bits 0 and 1 of options set the flag for the first and second text, and bit 2 makes
    // checkFold use the terminated form. With options 5 the first text has its flag set, the
    // second does not, and the fold is terminated.
    const std::u16string first = input.takeText16(options & 1, kMaxLength);
    const std::u16string second = input.takeText16(options & 2, kMaxLength);

    checkOtherCodePages(first, narrowOf(first), crafted);
    checkFold(first, options & 4);
    checkCase(first);
    checkNaturalOrder(first, second);
}
