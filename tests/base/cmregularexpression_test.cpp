/*
 * Checks wildcard matching in three ways: a table of hand-picked cases, a comparison with a simple
 * reference matcher over every short pattern of a small alphabet, and long inputs that would take
 * plain backtracking far too long. The remaining tests cover copies, the stored byte form and
 * creation by class name. In those, a pattern is mostly judged by what it matches, since a right
 * answer needs both the text and the case flag to have survived.
 */
#include "base/cmregularexpression.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "base/textfunctions.h"

#include "testarchive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Cuts each 16-bit unit down to one char, which is good enough for failure messages but does not
// keep characters above 0xFF.
std::string narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

TEST(CmRegularExpression, Matches)
{
    struct Case
    {
        const char16_t* pattern;
        // A 32-bit integer and not a bool, because the rows with 0x100 and 0x101 check that only
        // the low byte is looked at.
        std::int32_t caseSensitive;
        const char16_t* text;
        bool expected;
    };
    // The C++ literals double each backslash: u"a\\*b" is the four characters a, \, * and b, and
    // u"\\\\" is an escaped backslash that matches a single one.
    const Case cases[] = {
        {u"*.txt", 1, u"readme.txt", true},
        {u"*.txt", 1, u"README.TXT", false},
        {u"*.txt", 0, u"README.TXT", true},
        {u"*.txt", 1, u".txt", true},
        {u"*.txt", 1, u"readme.txt.bak", false},
        {u"a?c", 1, u"abc", true},
        {u"a?c", 1, u"ac", true}, // "?" also matches no character
        {u"a?c", 1, u"abbc", false},
        {u"a?", 1, u"a", true},
        {u"a\\*b", 1, u"a*b", true},
        {u"a\\*b", 1, u"axb", false},
        {u"a\\*b", 1, u"ab", false},
        {u"a\\?", 1, u"a?", true},
        {u"a\\?", 1, u"a", false},
        {u"\\\\", 1, u"\\", true},
        {u"\\a", 1, u"a", true},
        {u"", 1, u"", true},
        {u"", 1, u"a", false},
        {u"*", 1, u"", true},
        {u"*", 1, u"anything at all", true},
        {u"abc*", 1, u"ab", false},
        {u"abc*", 1, u"abc", true},
        {u"a*b", 1, u"ab", true},
        {u"a*b", 1, u"a", false},
        // A "*" at the end of the text matches nothing unless it is last.
        {u"a*?", 1, u"a", false},
        {u"*x", 1, u"", false},
        {u"a*x*y", 1, u"a-x-y", true},
        {u"a*x*y", 1, u"a-y-x", false},
        // Two "*" in a row: plain text.
        {u"ab**c", 1, u"ab**c", true},
        {u"ab**c", 1, u"abXYc", false},
        {u"ab**c", 1, u"abc", false},
        {u"AB**C", 0, u"ab**c", true},
        {u"**", 1, u"**", true},
        {u"a\\**", 1, u"a*xyz", true}, // an escaped "*" and a "*" are a pattern
        {u"a\\**", 1, u"a**", true},
        // A "\" at the end matches the end of the text.
        {u"abc\\", 1, u"abc", true},
        {u"abc\\", 1, u"abc\\", false},
        {u"abc\\", 1, u"abcd", false},
        // Case folding: the platform's tables for patterns, ASCII only for
        // the plain text of "**" patterns.
        {u"\u00C9T\u00C9", 0, u"\u00E9t\u00E9", true},
        {u"\u00C9T\u00C9", 1, u"\u00E9t\u00E9", false},
        {u"\u00C9**", 0, u"\u00E9**", false},
        {u"x?y", 0, u"XzY", true},
        // Only the low byte of the flag counts.
        {u"ABC", 0x100, u"abc", true},
        {u"ABC", 0x101, u"abc", false},
        {u"abc", 1, nullptr, false},
        {u"", 1, nullptr, true},
    };
    for (const auto& c : cases)
    {
        const CmRegularExpression expression(c.pattern, c.caseSensitive);
        // A null text counts as empty here: it fails against "abc" and matches the empty pattern.
        // The message needs its own branch for it, since narrow takes a string.
        EXPECT_EQ(expression.matches(c.text), c.expected)
            << narrow(c.pattern) << " against " << (c.text ? narrow(c.text) : "(null)") << ", case "
            << c.caseSensitive;
    }
}

// The matching rules written out as plain backtracking: "?" tries one
// character and none, "*" becomes "?" while it tries every position left in
// the text. The class must give the same answers in bounded time.
class BacktrackingMatcher
{
public:
    // The pattern is held by value because matchFrom writes into it while it searches.
    BacktrackingMatcher(std::u16string pattern, bool caseSensitive)
        : pattern(std::move(pattern)), caseSensitive(caseSensitive)
    {
    }

    bool matches(const std::u16string& text)
    {
        // Two stars in a row turn the whole pattern into plain text, unless a backslash stands
        // right before them. In a\** the pair starts at index 2 with the backslash at index 1, so
        // wildcards stay on; in ab**c the character before the pair is b, so the texts are
        // compared directly.
        for (std::size_t k = 1; k < pattern.size(); ++k)
            if (pattern[k] == u'*' && pattern[k - 1] == u'*' && (k < 2 || pattern[k - 2] != u'\\'))
                return caseSensitive ? pattern == text : compareIgnoringAsciiCase(pattern, text);
        return matchFrom(text, 0, 0);
    }

private:
    static bool compareIgnoringAsciiCase(const std::u16string& a, const std::u16string& b)
    {
        // Only A to Z are folded, so U+00C9 and U+00E9 stay different here, while the wildcard
        // path folds with toLower16.
        auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (fold(a[i]) != fold(b[i]))
                return false;
        return true;
    }

    // Tells whether the pattern from k on matches all of the text from i on. Literals advance in
    // the loop, and wildcards recurse for each choice they have. The pattern may differ during a
    // call but is restored before the call returns.
    bool matchFrom(const std::u16string& text, std::size_t i, std::size_t k)
    {
        while (k < pattern.size())
        {
            const char16_t c = pattern[k];
            // Taking no character is tried first, then taking one if any is left: a?c matches "ac"
            // by the first way and "abc" by the second.
            if (c == u'?')
                return matchFrom(text, i, k + 1) || (i < text.size() && matchFrom(text, i + 1, k + 1));
            if (c == u'*')
            {
                // At the end of the text a star matches only as the last pattern character.
                // Otherwise the loop below has no position to try and the answer is false, as for
                // a*? against "a".
                if (i == text.size() && k + 1 == pattern.size())
                    return true;
                // As a "?" the star can take the character at p or none, while p itself counts the
                // characters already skipped. For * against "ab", p = 0 fails both ways, and p = 1
                // succeeds by taking the b.
                pattern[k] = u'?';
                bool found = false;
                for (std::size_t p = i; p < text.size() && !found; ++p)
                    found = matchFrom(text, p, k);
                // Needed after success as well as failure, because outer calls and later texts use
                // the same pattern. That is why the loop stops on found and does not return from
                // inside.
                pattern[k] = u'*';
                return found;
            }
            // Steps over the backslash so that the next character is compared as a literal below,
            // even if it is a wildcard or another backslash.
            if (c == u'\\')
            {
                if (++k == pattern.size())
                    return i == text.size(); // the terminators meet
            }
            if (i == text.size())
                return false;
            const char16_t p = pattern[k];
            const char16_t t = text[i];
            if (caseSensitive ? p != t : toLower16(p) != toLower16(t))
                return false;
            ++k;
            ++i;
        }
        // The pattern is used up, so leftover text means no match: a?c fails on "abbc" before this
        // point, but an empty pattern fails on "a" here.
        return i == text.size();
    }

    std::u16string pattern;
    bool caseSensitive;
};

TEST(CmRegularExpression, AgreesWithBacktrackingOnEverySmallPattern)
{
    // The capital B never equals the b of the texts unless case is ignored, so the two settings of
    // the flag give different answers.
    const std::u16string patternAlphabet = u"aB?*\\";
    const std::u16string textAlphabet = u"ab";
    std::vector<std::u16string> patterns{u""};
    // Each round extends the strings of the previous length, which lie from begin to end. The end
    // is read before the loop because push_back grows the vector, and indexes stay valid when it
    // reallocates. This gives 1 + 5 + 25 + 125 + 625 + 3125 = 3906 patterns.
    for (std::size_t begin = 0, length = 1; length <= 5; ++length)
    {
        const std::size_t end = patterns.size();
        for (std::size_t i = begin; i < end; ++i)
            for (char16_t c : patternAlphabet)
                patterns.push_back(patterns[i] + c);
        begin = end;
    }
    std::vector<std::u16string> texts{u""};
    for (std::size_t begin = 0, length = 1; length <= 4; ++length)
    {
        const std::size_t end = texts.size();
        for (std::size_t i = begin; i < end; ++i)
            for (char16_t c : textAlphabet)
                texts.push_back(texts[i] + c);
        begin = end;
    }
    int mismatches = 0;
    for (const auto& pattern : patterns)
        for (int caseSensitive = 0; caseSensitive < 2; ++caseSensitive)
        {
            const CmRegularExpression expression(pattern.c_str(), caseSensitive);
            BacktrackingMatcher reference(pattern, caseSensitive != 0);
            // The counter goes up only on a difference. The first ten are printed, the rest only
            // counted, so one broken rule does not flood the output over some 242000 comparisons.
            for (const auto& text : texts)
                if (expression.matches(text.c_str()) != reference.matches(text) && ++mismatches <= 10)
                    ADD_FAILURE() << narrow(pattern) << " against " << narrow(text) << ", case "
                                  << caseSensitive;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(CmRegularExpression, CraftedPatternsDoNotBlowUp)
{
    // Backtracking tries about 2^60 ways for the first and 60^12 for the
    // second before it fails.
    const std::u16string text(60, u'a');
    // The b at the end occurs nowhere in the text, so a backtracking matcher would have to exhaust
    // every way before saying no.
    const std::u16string questions = std::u16string(60, u'?') + u"b";
    EXPECT_FALSE(CmRegularExpression(questions.c_str(), 1).matches(text.c_str()));
    std::u16string stars;
    for (int i = 0; i < 12; ++i)
        stars += u"*a";
    EXPECT_FALSE(CmRegularExpression((stars + u"b").c_str(), 1).matches(text.c_str()));
    EXPECT_TRUE(CmRegularExpression((stars + u"*").c_str(), 1).matches(text.c_str()));

    // At this length a cost that grows with the square of the text would mean 4 * 10^10 steps.
    const std::u16string longText(200000, u'a');
    EXPECT_TRUE(CmRegularExpression(u"*a?*a", 0).matches(longText.c_str()));
}

TEST(CmRegularExpression, CopiesKeepPatternAndCase)
{
    // The pattern is in capitals and the texts are in small letters, so a copy that lost the flag
    // would not match.
    const CmRegularExpression expression(u"*.TXT", 0);
    const CmRegularExpression copy(expression);
    EXPECT_TRUE(copy.matches(u"a.txt"));
    SharedRef<CmRegularExpression> cloned(static_cast<CmRegularExpression*>(expression.clone()));
    EXPECT_TRUE(cloned->matches(u"a.txt"));
    EXPECT_FALSE(cloned->matches(u"a.doc"));
}

TEST(CmRegularExpression, BinaryFormIsPatternThenCaseFlag)
{
    struct Case
    {
        const char16_t* pattern;
        std::int32_t caseSensitive;
        const char* bytes;
    };
    // The first count is 7: three characters, a zero byte and the three-byte UTF-8 mark EF BB BF.
    // The case flag follows in two bytes, low byte first. An empty pattern is a bare zero count,
    // and 0x200 is stored as 0 because its low byte is 0.
    const Case cases[] = {
        {u"*.t", 0, "07 00 00 00 2A 2E 74 00 EF BB BF 00 00"},
        {u"a\u00E9", 1, "07 00 00 00 61 C3 A9 00 EF BB BF 01 00"},
        {u"", 0x200, "00 00 00 00 00 00"},
    };
    for (const auto& c : cases)
    {
        CmRegularExpression expression(c.pattern, c.caseSensitive);
        MemoryStream stream;
        TestArchive writer(&stream, true);
        ASSERT_TRUE(expression.writeBinary(writer));
        EXPECT_EQ(stream.hex(), c.bytes);
    }

    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        CmRegularExpression(u"*.TXT", 0).writeBinary(writer);
    }
    stream.seek(0, 0);
    CmRegularExpression read;
    TestArchive reader(&stream, false);
    ASSERT_TRUE(read.readBinary(reader));
    EXPECT_TRUE(read.matches(u"notes.txt"));
    EXPECT_FALSE(read.matches(u"notes.doc"));
}

TEST(CmRegularExpression, ReadingAcceptsEightBitPatternsAndRefusesDamage)
{
    // A pattern stored as 8-bit text, case-sensitive.
    MemoryStream eightBit(bytesFromHex("04 00 00 00 2A 2E 43 00 01 00"));
    CmRegularExpression read;
    TestArchive reader(&eightBit, false);
    ASSERT_TRUE(read.readBinary(reader));
    EXPECT_TRUE(read.matches(u"x.C"));
    EXPECT_FALSE(read.matches(u"x.c"));
    MemoryStream written;
    TestArchive writer(&written, true);
    read.writeBinary(writer); // written back as 16-bit text
    EXPECT_EQ(written.hex(), "07 00 00 00 2A 2E 43 00 EF BB BF 01 00");

    const char* damaged[] = {
        "FF FF FF 7F 2A 00 01 00", // a count the reader refuses
        "04 00 00 00 2A 2E",       // the text ends early
        "02 00 00 00 2A 00",       // no case flag
    };
    for (const char* bytes : damaged)
    {
        MemoryStream stream(bytesFromHex(bytes));
        // Starts with a pattern of its own to show that a failed read changes nothing. In the last
        // damaged row the text is complete and only the flag is missing, so the new text must not
        // be taken over before the flag has been read.
        CmRegularExpression expression(u"keep", 1);
        TestArchive damagedReader(&stream, false);
        EXPECT_FALSE(expression.readBinary(damagedReader)) << bytes;
        EXPECT_TRUE(expression.matches(u"keep")) << bytes;
    }
}

TEST(CmRegularExpression, RegisteredByNameAsEmptyCaseSensitivePattern)
{
    SharedRef<FUnknown> created(ClassFactory::instance()->createByName("CmRegularExpression"));
    CmObject* object = unknownToCmObject(created);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isA("CmRegularExpression"));
    EXPECT_TRUE(object->isTypeOf("FObject", true));
    // With false only the object's own class counts, so even a direct or indirect base gives no
    // match.
    EXPECT_FALSE(object->isTypeOf("CmObject", false));
    auto* expression = static_cast<CmRegularExpression*>(object);
    EXPECT_TRUE(expression->matches(u""));
    EXPECT_FALSE(expression->matches(u"a"));
    MemoryStream stream;
    TestArchive writer(&stream, true);
    expression->writeBinary(writer);
    EXPECT_EQ(stream.hex(), "00 00 00 00 01 00");
}

} // namespace
