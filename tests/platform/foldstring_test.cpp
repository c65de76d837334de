/*
 * Checks that FoldStringW with MAP_PRECOMPOSED joins base characters with their combining marks,
 * and that it follows the system's rules for lengths and errors. The table test goes through a
 * helper that measures first and then converts, while the conventions test calls the function
 * directly.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::u16string fold(const std::u16string& text)
{
    const int size = static_cast<int>(text.size());
    // With no buffer and size 0 the call only returns the length needed; the second call must then
    // fill exactly that many units.
    const int needed = FoldStringW(MAP_PRECOMPOSED, text.data(), size, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED, text.data(), size, out.data(), needed), needed);
    return out;
}

TEST(FoldString, PrecomposesBaseAndCombiningCharacters)
{
    const struct
    {
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {u"plain", u"plain"},
        {u"e\u0301", u"\u00E9"},
        {u"caf\u00E9", u"caf\u00E9"}, // already precomposed
        {u"A\u030Angstr\u00F6m", u"\u00C5ngstr\u00F6m"},
        {u"a\u0323\u0302", u"\u1EAD"}, // two marks, one after the other
        {u"\u0301x", u"\u0301x"},      // a mark with nothing to attach to
        {u"x\u0301", u"x\u0301"},      // no precomposed character exists
        {u"\u3046\u3099", u"\u3094"},  // kana with voicing mark
    };
    for (const auto& c : cases)
        EXPECT_EQ(fold(c.text), c.expected);
}

TEST(FoldString, FollowsTheSystemCallConventions)
{
    // Length -1 reads up to the terminator: the pair folds to one unit, plus the terminator makes
    // 2.
    EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED, u"e\u0301", -1, nullptr, 0), 2); // terminator counted

    char16_t small[1];
    // Cleared first, so the code read below must come from this call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED, u"ab", 2, small, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FoldStringW(0x40, u"ab", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED, u"ab", 0, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
} // namespace
