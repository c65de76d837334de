/*
 * Pins down a string that holds its text in one width at a time, 8-bit or 16-bit, and owns its
 * buffer. Text passes through it by assignment, code page conversion, raw resizing and buffer
 * hand-over, and the tests then look at the characters, length, width flag or raw pointer. An
 * empty text has no buffer but still has a width. Reading in the other width converts the string
 * in place, so the order of the checks matters: a read placed before a width check can change its
 * answer. The tests build their own strings and share only the two helpers.
 */
#include "base/fstring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Looks at the width before reading, since text8() on a wide string would convert it and hide a
// wrong width. The marker text makes the comparison fail instead.
std::string bytesOf(const ConstString& s)
{
    return s.isWideString() ? std::string("<16-bit>") : std::string(s.text8());
}

std::u16string unitsOf(const ConstString& s)
{
    return s.isWideString() ? std::u16string(s.text16()) : std::u16string(u"<8-bit>");
}

TEST(String, NewStringIsEmptyAndWideAndReadingItNarrowOnlyChangesTheWidth)
{
    String s;
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(s.isWideString());
    // The 16-bit read comes first because it matches the current width and changes nothing; the
    // 8-bit read after it flips the flag.
    EXPECT_EQ(std::u16string(s.text16()), u"");
    EXPECT_EQ(std::string(s.text8()), "");
    EXPECT_FALSE(s.isWideString());
    EXPECT_EQ(s.rawData(), nullptr);
}

TEST(String, AssigningTheEmptyTextFreesTheBufferAndTakesItsWidth)
{
    String s(u"abc");
    // The width follows the source even when there is nothing to copy: here wide turns narrow, and
    // below an empty wide text turns a narrow string wide.
    s.assign8("");
    EXPECT_EQ(s.rawData(), nullptr);
    EXPECT_EQ(s.length(), 0);
    EXPECT_FALSE(s.isWideString());

    String t("abc");
    t.assign(ConstString(u""));
    EXPECT_EQ(t.rawData(), nullptr);
    EXPECT_TRUE(t.isWideString());
}

TEST(String, AssignCountsAndTerminators)
{
    const char* text = "0123456789";
    struct Case
    {
        const char* what;
        // With a terminator this is an upper limit, and -1 means no limit; without one it is the
        // exact number of characters, so a negative value is refused.
        std::int32_t count;
        bool isTerminated;
        std::string expected;
    };
    const Case cases[] = {
        {"terminated, whole", -1, true, "0123456789"},
        {"terminated, cut to count", 3, true, "012"},
        {"terminated, count beyond the end", 50, true, "0123456789"},
        {"exact count", 4, false, "0123"},
        {"exact count 0 empties", 0, false, ""},
        {"negative count without terminator changes nothing", -1, false, "before"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting from a non-empty text tells "changes nothing" apart from "empties".
        String s("before");
        s.assign8(text, c.count, c.isTerminated);
        EXPECT_EQ(bytesOf(s), c.expected);
        EXPECT_EQ(s.length(), static_cast<std::int32_t>(c.expected.size()));

        String w(u"before");
        std::u16string wideText(text, text + 10);
        w.assign16(wideText.c_str(), c.count, c.isTerminated);
        EXPECT_EQ(unitsOf(w), std::u16string(c.expected.begin(), c.expected.end()));
    }

    // An exact count may hold zero characters.
    String s;
    s.assign8("a\0b", 3, false);
    EXPECT_EQ(s.length(), 3);
    // Read by index, because a std::string built from the pointer would stop at the zero in the
    // middle.
    EXPECT_EQ(s.getChar8(2), 'b');

    // A null text is the empty text.
    s.assign16(nullptr);
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(s.isWideString());
}

TEST(String, AssigningPartOfItselfKeepsTheText)
{
    String s("hello world");
    // The source points into the string's own buffer, so its characters must be copied out before
    // that buffer is freed or overwritten.
    s.assign8(s.text8() + 6);
    EXPECT_EQ(bytesOf(s), "world");

    // Its own buffer: nothing happens, even with a count.
    s.assign8(s.text8(), 2);
    EXPECT_EQ(bytesOf(s), "world");

    String& same = s;
    s = same;
    EXPECT_EQ(bytesOf(s), "world");

    // The second argument is a start offset here: "world" from 2 on is "rld".
    ConstString tail(s, 2);
    s.assign(tail);
    EXPECT_EQ(bytesOf(s), "rld");
}

TEST(String, CopiesOwnTheirCharacters)
{
    FString original("abc");
    FString copy(original);
    String assigned;
    assigned = original;
    copy.assign8("xyz");
    EXPECT_EQ(bytesOf(original), "abc");
    EXPECT_EQ(bytesOf(assigned), "abc");
    EXPECT_FALSE(assigned.isWideString());
    EXPECT_NE(copy.rawData(), original.rawData());

    // For this constructor the second argument is a count, not an offset, so the first two
    // characters are kept.
    String part(ConstString(u"abcdef"), 2);
    EXPECT_EQ(unitsOf(part), u"ab");
}

TEST(String, ReadingInTheOtherWidthConvertsInPlace)
{
    // In the Windows-1252 code page 0x80 is the euro sign, U+20AC. Merely widening each byte would
    // give U+0080, so this catches a conversion that skips the code page.
    String s("caf\xE9 \x80");
    EXPECT_EQ(std::u16string(s.text16()), u"caf\u00E9 \u20AC");
    EXPECT_TRUE(s.isWideString());
    EXPECT_EQ(std::string(s.text8()), "caf\xE9 \x80");
    EXPECT_FALSE(s.isWideString());

    String c("abc");
    // Asking for a single character converts the whole string, just as reading the full text does.
    EXPECT_EQ(c.getChar16(1), u'b');
    EXPECT_TRUE(c.isWideString());
    EXPECT_EQ(c.getChar8(2), 'c');
    EXPECT_FALSE(c.isWideString());
}

TEST(String, CharactersOutsideTheCodePageAreLostWhenNarrowed)
{
    String s(u"a\u0100b\u65E5");
    EXPECT_EQ(std::string(s.text8()), "a?b?");
    EXPECT_FALSE(s.isWideString());
    // Narrowing replaced the stored text, so going back to 16 bits finds the question marks and
    // not the original characters.
    EXPECT_EQ(std::u16string(s.text16()), u"a?b?");
}

TEST(String, GetCharOutsideTheStringIsZero)
{
    String s("abc");
    EXPECT_EQ(s.getChar8(2), 'c');
    EXPECT_EQ(s.getChar8(3), 0);
    EXPECT_EQ(s.getChar8(-1), 0);
    String empty;
    EXPECT_EQ(empty.getChar16(0), 0);
}

TEST(String, ConversionBetweenCodePages)
{
    String ansi("caf\xE9");
    // 65001 is UTF-8: the one byte E9 becomes C3 A9, so four bytes grow to five while the string
    // stays 8-bit.
    ASSERT_TRUE(ansi.toMultiByte(65001));
    EXPECT_FALSE(ansi.isWideString());
    EXPECT_EQ(bytesOf(ansi), "caf\xC3\xA9");
    EXPECT_EQ(ansi.length(), 5);

    String utf8;
    ASSERT_TRUE(utf8.fromUtf8("h\xC3\xA9\xF0\x9F\x98\x80"));
    EXPECT_TRUE(utf8.isWideString());
    // One unit each for h and U+00E9, and a surrogate pair for U+1F600.
    EXPECT_EQ(utf8.length(), 4); // UTF-16 units, not bytes
    EXPECT_EQ(unitsOf(utf8), u"h\u00E9\U0001F600");

    String japanese(u"\u65E5\u672C");
    ASSERT_TRUE(japanese.toMultiByte(932));
    EXPECT_EQ(japanese.length(), 4); // more bytes than characters
    EXPECT_EQ(bytesOf(japanese), "\x93\xFA\x96\x7B");
    // The bytes are decoded by the code page passed in, so it must be the one they were encoded
    // with.
    ASSERT_TRUE(japanese.toWideString(932));
    EXPECT_EQ(japanese.length(), 2);
    EXPECT_EQ(unitsOf(japanese), u"\u65E5\u672C");

    // Empty strings only change their width.
    String empty("");
    EXPECT_TRUE(empty.toWideString(65001));
    EXPECT_TRUE(empty.isWideString());
    EXPECT_TRUE(empty.toMultiByte(0));
    EXPECT_FALSE(empty.isWideString());
}

TEST(String, FailedConversionLeavesTheStringAsItWas)
{
    // 437 is a code page the platform does not know.
    String narrow("abc");
    EXPECT_FALSE(narrow.toWideString(437));
    EXPECT_FALSE(narrow.isWideString());
    EXPECT_EQ(bytesOf(narrow), "abc");

    EXPECT_FALSE(narrow.toMultiByte(437));
    EXPECT_FALSE(narrow.isWideString());
    EXPECT_EQ(bytesOf(narrow), "abc");

    String wide(u"abc");
    EXPECT_FALSE(wide.toMultiByte(437));
    EXPECT_TRUE(wide.isWideString());
    EXPECT_EQ(unitsOf(wide), u"abc");
}

TEST(String, ResizeKeepsTheTextTerminated)
{
    String s("abc");
    // The arguments are size, wide flag and padding flag: three spaces fill the room after "abc".
    ASSERT_TRUE(s.resize(6, false, true));
    EXPECT_EQ(s.length(), 3); // the length is the caller's to set
    EXPECT_EQ(std::string(static_cast<const char*>(s.rawData())), "abc   ");

    ASSERT_TRUE(s.resize(2, false, false));
    EXPECT_EQ(std::string(static_cast<const char*>(s.rawData())), "ab");

    String empty;
    ASSERT_TRUE(empty.resize(2, true, true));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(empty.rawData())), u"  ");

    // Sizes just outside both ends of the allowed range are refused.
    EXPECT_FALSE(s.resize(-1, false, false));
    EXPECT_FALSE(s.resize(ConstString::kMaxLength + 1, false, false));

    ASSERT_TRUE(s.resize(0, true, false));
    EXPECT_EQ(s.rawData(), nullptr);
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(s.isWideString());
}

TEST(String, UpdateLengthFollowsAWrittenTerminator)
{
    String s("abcdef");
    static_cast<char*>(const_cast<void*>(s.rawData()))[2] = 0;
    // Writing through the raw pointer leaves the stored length stale until this call looks for the
    // terminator again.
    s.updateLength();
    EXPECT_EQ(s.length(), 2);
    EXPECT_EQ(bytesOf(s), "ab");

    static_cast<char*>(const_cast<void*>(s.rawData()))[0] = 0;
    s.updateLength();
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.rawData(), nullptr);
}

TEST(String, BuffersChangeHands)
{
    String a("abc");
    String b(u"xy");
    a.swap(b);
    EXPECT_EQ(unitsOf(a), u"xy");
    EXPECT_EQ(bytesOf(b), "abc");

    String taker("old");
    taker.take(a);
    EXPECT_EQ(unitsOf(taker), u"xy");
    EXPECT_EQ(a.rawData(), nullptr);
    EXPECT_EQ(a.length(), 0);
    EXPECT_TRUE(a.isWideString()); // keeps its width
    // Taking from itself must not release the text it is about to receive.
    taker.take(taker);
    EXPECT_EQ(unitsOf(taker), u"xy");

    // Ownership leaves with the pointer; the block would leak if adopt() did not take it over
    // below.
    void* block = taker.detach();
    EXPECT_EQ(taker.length(), 0);
    EXPECT_TRUE(taker.isWideString());
    EXPECT_EQ(std::u16string(static_cast<char16_t*>(block)), u"xy");

    String adopter("old");
    // No length is passed, so it is measured up to the terminator, in the width given by the flag.
    adopter.adopt(block, true);
    EXPECT_EQ(adopter.length(), 2);
    EXPECT_EQ(unitsOf(adopter), u"xy");

    // The string becomes the owner, hence no free() here. Four bytes hold three characters and the
    // terminator.
    char* narrow = static_cast<char*>(std::malloc(4));
    std::memcpy(narrow, "abc", 4);
    adopter.adopt(narrow, false);
    EXPECT_EQ(bytesOf(adopter), "abc");
}

TEST(String, PrintNumbersInTheCurrentWidth)
{
    String wide;
    EXPECT_EQ(unitsOf(wide.printInt64(-5)), u"-5");
    String narrow("");
    // The smallest value has no positive counterpart in 64 bits, so printing by negating first
    // would overflow.
    EXPECT_EQ(bytesOf(narrow.printInt64(INT64_MIN)), "-9223372036854775808");

    // Trailing zeros are dropped but one decimal stays, so 3.0 does not become "3"; a value too
    // small for the printed decimals gives "0.0".
    const std::pair<double, const char*> floats[] = {
        {2.5, "2.5"},     {3.0, "3.0"},     {0.0000001, "0.0"},
        {-1.25, "-1.25"}, {100.0, "100.0"}, {0.123456, "0.123456"},
    };
    for (const auto& [value, expected] : floats)
    {
        String s("");
        EXPECT_EQ(bytesOf(s.printFloat(value)), expected) << value;
        String w;
        const std::string text(expected);
        EXPECT_EQ(unitsOf(w.printFloat(value)), std::u16string(text.begin(), text.end())) << value;
    }
}
} // namespace

namespace
{
TEST(String, NormalizeToThePrecomposedForm)
{
    // The accent is a separate combining character after the e, so five units fold into four.
    String decomposed(u"cafe\u0301");
    EXPECT_FALSE(decomposed.isNormalized(ConstString::kPrecomposedForm));
    ASSERT_TRUE(decomposed.normalize(ConstString::kPrecomposedForm));
    EXPECT_EQ(std::u16string(decomposed.text16()), u"caf\u00E9");
    EXPECT_EQ(decomposed.length(), 4);
    EXPECT_TRUE(decomposed.isNormalized(ConstString::kPrecomposedForm));

    const void* before = decomposed.rawData();
    EXPECT_TRUE(decomposed.normalize(ConstString::kPrecomposedForm)); // nothing to fold
    // An unchanged pointer shows that text already in this form is not rebuilt.
    EXPECT_EQ(decomposed.rawData(), before);

    EXPECT_FALSE(decomposed.normalize(1));
    EXPECT_FALSE(decomposed.isNormalized(1));

    String narrow("cafe");
    // An 8-bit string is refused rather than widened, even when it is plain ASCII.
    EXPECT_FALSE(narrow.isNormalized(ConstString::kPrecomposedForm));
    EXPECT_FALSE(narrow.normalize(ConstString::kPrecomposedForm));
    EXPECT_FALSE(narrow.isWideString());

    EXPECT_TRUE(String().isNormalized(ConstString::kPrecomposedForm));
}
} // namespace
