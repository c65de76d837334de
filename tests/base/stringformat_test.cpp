/*
 * Checks the formatting calls of String: printf8 and printf16, which take C-style arguments,
 * printChecked, which compares each conversion with its argument, and the number printers. Most
 * tests reuse one String, so each call has to replace the text and, where the format demands it,
 * the width. The helpers narrowText and wideText assert that width before they read the result.
 */
#include "base/fstring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string narrowText(const String& s)
{
    EXPECT_FALSE(s.isWideString());
    return s.text8();
}

std::u16string wideText(const String& s)
{
    EXPECT_TRUE(s.isWideString());
    return s.text16();
}

TEST(StringFormat, ProgramFormatsFollowTheSystemLibrary)
{
    String s;
    EXPECT_EQ(narrowText(s.printf8("%d-%s-%S-%c", 5, "narrow", u"wide", 'c')), "5-narrow-wide-c");
    EXPECT_EQ(narrowText(s.printf8("%I64d %I64u %x", INT64_MIN, UINT64_MAX, 255u)),
              "-9223372036854775808 18446744073709551615 ff");
    // The exponent has three digits, so 1500.0 ends in e+003 and not in the e+03 that many C
    // libraries write.
    EXPECT_EQ(narrowText(s.printf8("%05d|%lf|%e", 42, 2.5, 1500.0)), "00042|2.500000|1.500000e+003");
    // In a 16-bit format "%s" takes 16-bit text and "%S" takes 8-bit text, the reverse of printf8;
    // the byte E9 widens to U+00E9.
    EXPECT_EQ(wideText(s.printf16(u"%s|%S|%c", u"w\u00E9", "n\xE9", u'\u03A9')), u"w\u00E9|n\u00E9|\u03A9");
    EXPECT_EQ(narrowText(s.printf8("")), "");
    // An empty result leaves no buffer, yet the string still reports itself as 8-bit.
    EXPECT_EQ(s.rawData(), nullptr);
}

TEST(StringFormat, OutputIsCutAtTheLimit)
{
    // The text must be at least kFormatLimit long, so that the cut falls before the "!" and only x
    // remains.
    const std::string longText(5000, 'x');
    String s;
    s.printf8("%s!", longText.c_str());
    EXPECT_EQ(s.length(), String::kFormatLimit);
    EXPECT_EQ(narrowText(s), std::string(String::kFormatLimit, 'x'));

    const std::u16string longWide(String::kFormatLimit, u'y');
    s.printf16(u"%s", longWide.c_str()); // exactly the limit
    EXPECT_EQ(wideText(s), longWide);
    // The first argument fills the limit by itself, so the "z" is one character too many and is
    // dropped.
    s.printChecked(ConstString(u"%s%s"), String(longWide.c_str()), String(u"z"));
    EXPECT_EQ(s.length(), String::kFormatLimit);
}

TEST(StringFormat, TextThatCannotBeNarrowedEndsTheOutputThere)
{
    // The engine fails on the character the system code page lacks; the
    // string keeps what was written before it.
    String s;
    EXPECT_EQ(narrowText(s.printf8("ab%Scd", u"x\u03A9y")), "abx");
    EXPECT_EQ(s.length(), 3);
    EXPECT_EQ(narrowText(s.printChecked("%d:%S!", 7, u"\u4E2D")), "7:");
    EXPECT_EQ(s.length(), 2);
}

TEST(StringFormat, CheckedFormatsWriteMismatchedConversionsLiterally)
{
    struct Case
    {
        const char* what;
        std::string result;
        std::string expected;
    };
    String s;
    // The initialisers run in order on the same s, and each result survives the next call because
    // narrowText returns a copy. A mismatched conversion still uses up its argument: in "%d|%I64d"
    // the 7 goes to the literal "%d", which leaves 8 for the second one.
    const Case cases[] = {
        {"matching", narrowText(s.printChecked("%d of %s", 3, "files")), "3 of files"},
        {"swapped by a translation", narrowText(s.printChecked("%s von %d", 3, "files")), "%s von %d"},
        {"too few arguments", narrowText(s.printChecked("%d and %d", 1)), "1 and %d"},
        {"no arguments", narrowText(s.printChecked("%s%s%s%s%n")), "%s%s%s%s%n"},
        {"64-bit needs I64", narrowText(s.printChecked("%d|%I64d", INT64_C(7), INT64_C(8))), "%d|8"},
        {"a number for a float", narrowText(s.printChecked("%lf", 3)), "%lf"},
        {"a text of the other width", narrowText(s.printChecked("%s|%S", u"w", u"w")), "%s|w"},
        {"characters", narrowText(s.printChecked("%c%c", 'a', u'b')), "ab"},
        {"percent", narrowText(s.printChecked("100%% %d", 1)), "100% 1"},
        {"width from an argument", narrowText(s.printChecked("[%*d]", 4, 7)), "[   7]"},
        {"a text for the width", narrowText(s.printChecked("[%*d]", "4", 7)), "[%*d]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(StringFormat, CheckedFormatsTakeStringsInEitherWidth)
{
    String s;
    String narrow("caf\xE9");
    String wide(u"\u03C4\u03B5");
    const String empty;

    // The result has the format's width; strings fill "%s" whatever theirs.
    s.printChecked(ConstString(u"[%s|%s|%s]"), narrow, wide, empty);
    EXPECT_EQ(wideText(s), u"[caf\u00E9|\u03C4\u03B5|]");
    s.printChecked(ConstString("[%s|%s]"), String(u"caf\u00E9"), ConstString("x"));
    EXPECT_EQ(narrowText(s), "[caf\xE9|x]");
    // The arguments keep their width.
    EXPECT_FALSE(narrow.isWideString());
    EXPECT_TRUE(wide.isWideString());

    // The string being formatted may be an argument, and its own format.
    String self("x");
    // Format and arguments must be read before the target's buffer is replaced, or the second "%s"
    // would see changed text.
    self.printChecked(ConstString("%s%s"), self, self);
    EXPECT_EQ(narrowText(self), "xx");
    String format("<%d>");
    format.printChecked(format, 5);
    EXPECT_EQ(narrowText(format), "<5>");

    // A format that is a String of either width.
    s.printChecked(String(u"%d\u00B0"), 21);
    EXPECT_EQ(wideText(s), u"21\u00B0");
}

TEST(StringFormat, NumbersInTheCurrentWidth)
{
    String wide;
    EXPECT_EQ(wideText(wide.printInt64(INT64_MAX)), u"9223372036854775807");
    String narrow("");
    EXPECT_EQ(narrowText(narrow.printFloat(-0.5)), "-0.5");
    EXPECT_EQ(wideText(wide.printFloat(1e20)), u"100000000000000000000.0");
    // Six decimals, of which the zeros at the end go.
    EXPECT_EQ(narrowText(narrow.printFloat(0.1 + 0.2)), "0.3");
}
} // namespace
