/*
 * Pins down how text is converted between 16-bit units and the code pages 1252, 932 and UTF-8, in
 * both directions. Tables of inputs and exact results go through two helpers that ask for the size
 * first and then convert into a buffer of just that size. Loops over whole code ranges then check
 * what tables cannot cover, namely that written codes read back as the same character. The
 * remaining tests deal with terminated sources, short buffers, refused arguments and the default
 * character. The tests share only constant tables, so their order does not matter.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Converts with an exact-size destination after asking for the size, as
// callers do, and checks that both calls agree.
std::u16string toWide(UINT codePage, const std::string& bytes)
{
    // A destination size of 0 asks for the number of units needed and writes nothing.
    const int needed =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    // An EXPECT, because ASSERT can only be used in functions that return void. An empty input
    // would fail here too, as a source length of 0 is refused.
    EXPECT_GT(needed, 0);
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    EXPECT_EQ(
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), needed),
        needed);
    return out;
}

// Works like toWide in the other direction. Only the converting call gets usedDefault, so the flag
// tells about the real output and not about the size request.
std::string toBytes(UINT codePage, const std::u16string& text, BOOL* usedDefault = nullptr)
{
    const int needed = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                           0, nullptr, nullptr);
    EXPECT_GT(needed, 0);
    std::string out(static_cast<std::size_t>(needed), '\0');
    EXPECT_EQ(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), needed,
                                  nullptr, usedDefault),
              needed);
    return out;
}

struct ToWideCase
{
    const char* what;
    UINT codePage;
    std::string bytes;
    std::u16string expected;
};

// Some literals are split because a hex escape would swallow following letters such as c, d or e.
// A UTF-8 sequence that starts validly and breaks off gives one U+FFFD for all its bytes, so E2 82
// before z gives one. Bytes that cannot begin or continue a sequence give one each: in E0 80 80
// the first 80 is not allowed after E0, which makes three. In 932, a two-byte code without a
// character and a lead byte without its trail byte read as U+30FB.
const std::vector<ToWideCase> toWideCases = {
    {"ASCII through the ANSI code page", CP_ACP, "Hello, 1!", u"Hello, 1!"},
    {"1252 euro sign", 1252, "\x80", u"\u20AC"},
    {"1252 specials", 1252, "\x85\x8A\x99\x9F", u"\u2026\u0160\u2122\u0178"},
    {"1252 Latin-1 range", 1252, "\xE9\xFF\xA0", u"\u00E9\u00FF\u00A0"},
    {"1252 bytes without a character pass through", 1252, "\x81\x8D\x8F\x90\x9D",
     u"\u0081\u008D\u008F\u0090\u009D"},
    {"ANSI code page is 1252", CP_ACP, "\x80\xE9", u"\u20AC\u00E9"},
    {"UTF-8 two and three bytes", CP_UTF8, "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
    {"UTF-8 four bytes give a surrogate pair", CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"UTF-8 highest code point", CP_UTF8, "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"UTF-8 stray continuation byte", CP_UTF8, "a\x80z", u"a\uFFFDz"},
    {"UTF-8 runs of ASCII between other characters", CP_UTF8, "ab\xC3\xA9" "cd\xE2\x82\xAC" "ef",
     u"ab\u00E9cd\u20ACef"},
    {"UTF-8 runs of ASCII longer than eight bytes", CP_UTF8, "abcdefghijklmnopq\xC3\xA9" "rstuvwxyz0123456789",
     u"abcdefghijklmnopq\u00E9rstuvwxyz0123456789"},
    {"UTF-8 truncated sequence is one replacement", CP_UTF8, "\xE2\x82z", u"\uFFFDz"},
    {"UTF-8 truncated at the end", CP_UTF8, "\xF0\x9F\x98", u"\uFFFD"},
    {"UTF-8 lead byte before ASCII keeps the ASCII", CP_UTF8, "\xC3(", u"\uFFFD("},
    {"UTF-8 overlong form", CP_UTF8, "\xC0\x80", u"\uFFFD\uFFFD"},
    {"UTF-8 overlong three-byte form", CP_UTF8, "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"UTF-8 overlong four-byte form", CP_UTF8, "\xF0\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"UTF-8 shortest three- and four-byte forms", CP_UTF8, "\xE0\xA0\x80\xF0\x90\x80\x80",
     u"\u0800\U00010000"},
    {"UTF-8 encoded surrogate", CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"UTF-8 above U+10FFFF", CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"UTF-8 bytes that never occur", CP_UTF8, "\xFE\xFF", u"\uFFFD\uFFFD"},
    {"932 hiragana and katakana", 932, "\x82\xA0\x83\x41", u"\u3042\u30A2"},
    {"932 kanji and ASCII", 932,
     "\x93\xFA\x96\x7B"
     "1",
     u"\u65E5\u672C"
     u"1"},
    {"932 half-width katakana are single bytes", 932, "\xB1\xDF", u"\uFF71\uFF9F"},
    {"932 backslash and tilde stay ASCII", 932, "\x5C\x7E", u"\\~"},
    {"932 special row", 932, "\x87\x40", u"\u2460"},
    {"932 undefined two-byte code", 932, "\x85\x40", u"\u30FB"},
    {"932 lead byte at the end", 932, "a\x81", u"a\u30FB"},
    {"932 lead byte before a non-trail byte keeps it", 932, "\x81 x", u"\u30FB x"},
};

TEST(CodePages, MultiByteToWideCharConvertsEachCodePage)
{
    for (const auto& c : toWideCases)
    {
        // Names the table row in a failure message, since all rows share one check.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toWide(c.codePage, c.bytes), c.expected);
    }
}

struct ToBytesCase
{
    const char* what;
    UINT codePage;
    std::u16string text;
    std::string expected;
    // Whether the call must report that it wrote the default character. It is not looked at for
    // the UTF-8 rows.
    bool usesDefault;
};

const std::vector<ToBytesCase> toBytesCases = {
    {"ASCII", CP_ACP, u"Hello", "Hello", false},
    {"1252 specials", 1252, u"\u20AC\u2026\u0178", "\x80\x85\x9F", false},
    {"1252 Latin-1", CP_ACP, u"\u00E9\u00FF", "\xE9\xFF", false},
    {"1252 C1 controls without a character round-trip", 1252, u"\u0081\u009D", "\x81\x9D", false},
    {"1252 cannot hold the character", 1252, u"a\u0100b", "a?b", true},
    {"1252 writes one default for a surrogate pair", 1252, u"\U0001F600", "?", true},
    {"UTF-8 two, three and four bytes", CP_UTF8, u"\u00E9\u20AC\U0001F600",
     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", false},
    {"UTF-8 lone high surrogate", CP_UTF8, std::u16string(1, char16_t(0xD800)) + u"a",
     "\xEF\xBF\xBD"
     "a",
     false},
    {"UTF-8 lone low surrogate", CP_UTF8, std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD", false},
    {"932 kana and kanji", 932, u"\u3042\u65E5", "\x82\xA0\x93\xFA", false},
    {"932 half-width katakana", 932, u"\uFF71", "\xB1", false},
    {"932 cannot hold the character", 932, u"\u00E9", "?", true},
    // Characters with several codes: the NEC-selected IBM rows ED/EE are
    // never written, their IBM twins in FA-FC are; otherwise the lowest code.
    {"932 small Roman numeral from the IBM rows", 932, u"\u2170\u2179", "\xFA\x40\xFA\x49", false},
    {"932 IBM kanji", 932, u"\u4E28\u9ED1", "\xFA\x68\xFC\x4B", false},
    {"932 IBM symbols", 932, u"\uFFE4\uFF07", "\xFA\x55\xFA\x56", false},
    {"932 NEC row 13 before the IBM rows", 932, u"\u2160\u2116\u3231", "\x87\x54\x87\x82\x87\x8A", false},
    {"932 JIS row 2 before NEC and IBM", 932, u"\uFFE2\u2235\u2252", "\x81\xCA\x81\xE6\x81\xE0", false},
    // No best fit: look-alikes of path characters stay foreign.
    {"1252 no best fit to path characters", 1252, u"a\u2215b\u2216c\u2236d\u01C0", "a?b?c?d?", true},
    {"932 no best fit to path characters", 932, u"\u2215\u2216\u2236\u01C0\u00A5", "?????", true},
    {"932 no best fit to other codes", 932, u"\u00A2\u00AC\u2212\u301C", "????", true},
};

TEST(CodePages, WideCharToMultiByteConvertsEachCodePage)
{
    for (const auto& c : toBytesCases)
    {
        SCOPED_TRACE(c.what);
        // 2 is neither TRUE nor FALSE, so a call that leaves the flag alone fails the check below.
        BOOL usedDefault = 2;
        // UTF-8 takes no pointer for this flag, so null is passed for it and the check below is
        // skipped.
        EXPECT_EQ(toBytes(c.codePage, c.text, c.codePage == CP_UTF8 ? nullptr : &usedDefault), c.expected);
        if (c.codePage != CP_UTF8)
        {
            EXPECT_EQ(usedDefault, c.usesDefault ? TRUE : FALSE);
        }
    }
}

// No best fit: every character the encoder writes reads back as itself.
TEST(CodePages, EncodingWritesOnlyCodesThatReadBack)
{
    for (UINT codePage : {1252u, 932u})
    {
        // Goes through all single 16-bit units but zero.
        for (std::uint32_t c = 1; c < 0x10000; ++c)
        {
            // Half of a surrogate pair is no character on its own.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char16_t one = static_cast<char16_t>(c);
            // Two bytes are enough for one character: 1252 uses one and 932 at most two.
            char bytes[2] = {};
            BOOL usedDefault = FALSE;
            const int count = WideCharToMultiByte(codePage, 0, &one, 1, bytes, 2, nullptr, &usedDefault);
            ASSERT_GT(count, 0) << codePage << " " << std::hex << c;
            // The code page has no code for this character and the default was written, which
            // cannot read back.
            if (usedDefault)
                continue;
            // One unit more than needed, so a conversion that gives two units shows up as a wrong
            // count and not as a buffer error.
            char16_t back[2] = {};
            EXPECT_EQ(MultiByteToWideChar(codePage, 0, bytes, count, back, 2), 1)
                << codePage << " " << std::hex << c;
            EXPECT_EQ(back[0], one) << codePage << " " << std::hex << c;
        }
    }
}

// Every character that a 932 code reads as is written again, and never as a
// code of the NEC-selected IBM rows ED/EE.
TEST(CodePages, Every932CharacterIsWrittenOutsideTheNecSelectedRows)
{
    // Lists the possible codes of 932. The 60 lead bytes (31 in 81-9F and 29 in E0-FC) each take
    // 188 trail bytes, 40 to FC without 7F, and the other 195 non-zero bytes stand alone, which
    // gives 11475 codes.
    std::vector<std::string> codes;
    for (int byte = 1; byte < 256; ++byte)
    {
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        if (!lead)
            codes.emplace_back(1, static_cast<char>(byte));
        for (int trail = 0x40; lead && trail <= 0xFC; ++trail)
        {
            if (trail != 0x7F)
                codes.push_back({static_cast<char>(byte), static_cast<char>(trail)});
        }
    }
    for (const std::string& code : codes)
    {
        const std::u16string text = toWide(932, code);
        // Each code must read as exactly one unit, because the lines below look at text[0] alone.
        ASSERT_EQ(text.size(), 1u);
        if (text[0] == u'\u30FB' && code != "\x81\x45")
            continue; // a code without a character
        // Set to TRUE beforehand so that the FALSE expected below has to come from the call.
        BOOL usedDefault = TRUE;
        // The written code may differ from the one read, as several codes share a character. So
        // the lead byte is checked and not equality with code.
        const std::string written = toBytes(932, text, &usedDefault);
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(text[0]));
        EXPECT_FALSE(usedDefault);
        const auto lead = static_cast<unsigned char>(written[0]);
        // A single byte has no row, so the lead byte matters only for two-byte codes.
        EXPECT_TRUE(written.size() == 1 || (lead != 0xED && lead != 0xEE));
    }
}

TEST(CodePages, Every1252ByteRoundTrips)
{
    // Includes 81, 8D, 8F, 90 and 9D, which have no character in 1252. They survive because they
    // read as the control characters with the same numbers and are written back from those.
    for (int byte = 1; byte < 256; ++byte)
    {
        const std::string one(1, static_cast<char>(byte));
        BOOL usedDefault = TRUE;
        EXPECT_EQ(toBytes(1252, toWide(1252, one), &usedDefault), one) << byte;
        EXPECT_FALSE(usedDefault) << byte;
    }
}

TEST(CodePages, TerminatedSourceIncludesTheTerminator)
{
    // With a length of -1 the terminator is converted and counted too: h, é and the zero make 3
    // units out of 4 bytes.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xC3\xA9", -1, nullptr, 0), 3);
    // Filled with ones so that the zero at the end is known to be written by the call.
    char16_t wide[3] = {1, 1, 1};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xC3\xA9", -1, wide, 3), 3);
    EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"h\u00E9\0", 3));

    // The é takes two bytes and the terminator one.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, nullptr, 0, nullptr, nullptr), 3);
    char bytes[3] = {1, 1, 1};
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, bytes, 3, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(bytes, 3), std::string("\xC3\xA9\0", 3));

    // A 932 lead byte right before the terminator leaves the terminator alone.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x81", -1, wide, 3), 2);
    // This unit held é from the conversion above, so the zero is new. Had the lead byte taken the
    // terminator as its trail byte, the count would not be 2.
    EXPECT_EQ(wide[1], 0);

    // Any negative length, not only -1, means a terminated text.
    for (int length : {-2, -100, INT_MIN})
    {
        SCOPED_TRACE(length);
        // Wipes the result of the round before, which would otherwise satisfy the comparison.
        std::fill(std::begin(wide), std::end(wide), u'#');
        EXPECT_EQ(MultiByteToWideChar(1252, 0, "\xE9x", length, wide, 3), 3);
        EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"\u00E9x\0", 3));
        std::fill(std::begin(bytes), std::end(bytes), '#');
        EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", length, bytes, 3, nullptr, nullptr), 3);
        EXPECT_EQ(std::string(bytes, 3), std::string("\xC3\xA9\0", 3));
    }
}

TEST(CodePages, TooSmallDestinationFailsWithInsufficientBuffer)
{
    char16_t wide[2];
    // Clears the last error, so the code checked next must come from this call. The same is done
    // before the other failing calls.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, wide, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // A run of ASCII longer than the room left, after another character.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9" "abc", 5, wide, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // Four units are needed and two fit. The ones that fit are in the buffer although the call
    // returns 0, so callers must go by the result and not by the buffer.
    EXPECT_EQ(wide[0], u'\u00E9');
    EXPECT_EQ(wide[1], u'a');

    // A surrogate pair needs both units.
    SetLastError(ERROR_SUCCESS);
    char16_t one[1];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, one, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char bytes[3];
    SetLastError(ERROR_SUCCESS);
    // Two characters of two bytes each need 4 bytes, one more than there is.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9\u00E9", 2, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    // A two-byte code of 932 does not fit into one byte.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", 1, bytes, 1, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    // The failed call reports no default character, although it wrote one
    // before it ran out of room.
    BOOL usedDefault = TRUE;
    // The first character becomes the default, a and b fill the remaining two bytes, and c finds
    // no room.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u0100abc", 4, bytes, 3, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(usedDefault, FALSE);
}

// A refused call must return 0 and set the matching error. Bad flags have an error code of their
// own, apart from other bad arguments.
TEST(CodePages, BadArgumentsAreRefused)
{
    char16_t wide[8];
    char bytes[8];
    struct Case
    {
        const char* what;
        // Holds the whole call, so both conversion directions fit in one table. The lambdas refer
        // to the two buffers above and must not outlive them.
        std::function<int()> call;
        DWORD error;
    };
    // Each call would be valid but for the one argument its text names, so the error can be traced
    // to that argument.
    const Case cases[] = {
        {"null source", [&] { return MultiByteToWideChar(1252, 0, nullptr, 3, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"empty source", [&] { return MultiByteToWideChar(1252, 0, "abc", 0, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"negative destination size", [&] { return MultiByteToWideChar(1252, 0, "abc", 3, wide, -1); },
         ERROR_INVALID_PARAMETER},
        {"size without destination", [&] { return MultiByteToWideChar(1252, 0, "abc", 3, nullptr, 8); },
         ERROR_INVALID_PARAMETER},
        {"unknown code page", [&] { return MultiByteToWideChar(437, 0, "abc", 3, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"flags", [&] { return MultiByteToWideChar(CP_UTF8, 8, "abc", 3, wide, 8); }, ERROR_INVALID_FLAGS},
        {"wide null source",
         [&] { return WideCharToMultiByte(1252, 0, nullptr, 3, bytes, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wide empty source",
         [&] { return WideCharToMultiByte(1252, 0, u"abc", 0, bytes, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wide unknown code page",
         [&] { return WideCharToMultiByte(850, 0, u"abc", 3, bytes, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 with a default character",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"abc", 3, bytes, 8, "*", nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wide flags",
         [&] { return WideCharToMultiByte(1252, 0x400, u"abc", 3, bytes, 8, nullptr, nullptr); },
         ERROR_INVALID_FLAGS},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(CodePages, CallerDefaultCharacterReplacesUnmappableCharacters)
{
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    // The source length is given, so no terminator is written, and the comparison below takes
    // exactly two bytes. U+0100 has no code in 1252 and becomes the caller's star.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"x\u0100", 2, bytes, 4, "*", &usedDefault), 2);
    EXPECT_EQ(std::string(bytes, 2), "x*");
    EXPECT_TRUE(usedDefault);
}

TEST(CodePages, SystemAnsiCodePageIs1252)
{
    // The CP_ACP rows of both tables are written with 1252 codes and depend on this value.
    EXPECT_EQ(GetACP(), 1252u);
}
} // namespace
