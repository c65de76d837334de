// Wildcard patterns matched against texts, both crafted, in 16-bit
// characters. Besides running cleanly: a pattern without wildcard characters
// matches exactly itself, and "*" followed by a text's last character
// matches it.

#include "base/cmregularexpression.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

#include <string>

namespace
{
std::u16string takeText(FuzzInput& input, std::size_t units)
{
    std::u16string text;
    for (std::size_t i = 0; i < units && !input.empty(); ++i)
    {
        // Mostly characters that patterns are made of, some of any value.
        const std::uint8_t byte = input.takeByte();
        const char16_t unit = byte < 0xF0 ? char16_t(byte) : input.take<char16_t>();
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

bool hasWildcards(const std::u16string& pattern)
{
    return pattern.find_first_of(u"*?\\") != std::u16string::npos;
}
} // namespace

void fuzzWildcard(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const bool caseSensitive = input.takeByte() & 1;
    const std::u16string pattern = takeText(input, input.takeByte());
    const std::u16string text = takeText(input, input.remaining());

    const CmRegularExpression expression(pattern.c_str(), caseSensitive);
    const bool matched = expression.matches(text.c_str());
    if (!hasWildcards(pattern))
    {
        FUZZ_CHECK(expression.matches(pattern.c_str()));
        if (caseSensitive)
            FUZZ_CHECK(matched == (text == pattern));
    }
    if (!text.empty() && !hasWildcards(text))
    {
        std::u16string tail(1, u'*');
        tail.push_back(text.back());
        FUZZ_CHECK(CmRegularExpression(tail.c_str(), true).matches(text.c_str()));
    }
}
