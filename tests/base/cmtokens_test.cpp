/*
 * Checks a tokenizer that cuts a 16-bit text piece by piece, with the set of separators chosen
 * anew on each call, and a function that sorts characters into classes for expressions. A
 * tokenizer carries its text, the place where cutting stands and the separator that ended the last
 * token. Most tests follow how nextToken moves the last two, and others show which of them survive
 * a copy or a reset and that comparison looks at the text alone.
 */
#include "base/cmtokens.h"

#include "base/classfactory.h"
#include "base/sharedref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Each token with the separator that ended it.
struct Cut
{
    std::u16string token;
    char16_t separator;

    bool operator==(const Cut&) const = default;
};

// Makes a fixed number of calls instead of stopping at the first empty token, so that the calls
// after the end of the text are checked too.
std::vector<Cut> cutAll(CmTokens& tokens, const char16_t* separators, int calls)
{
    std::vector<Cut> cuts;
    for (int i = 0; i < calls; ++i)
    {
        // The token has to be cut first: lastSeparator reports on the latest nextToken.
        std::u16string token = tokens.nextToken(separators);
        cuts.push_back({token, tokens.lastSeparator()});
    }
    return cuts;
}

// nextToken skips leading separators, then cuts up to the next one. In "x = 1;y=22" the token x
// ends at the blank; the next call skips " = " and returns 1, ended by the semicolon. A token that
// ends with the text reports 0, and a null or empty set makes the whole rest one token.
TEST(CmTokens, RunsOfSeparatorsGiveNoEmptyTokens)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        const char16_t* separators;
        std::vector<Cut> cuts; // one per call
    };
    const Case cases[] = {
        {"doubled separator", u"a,,b", u",", {{u"a", u','}, {u"b", 0}, {u"", 0}, {u"", 0}}},
        // Only separators left after b: an empty token that keeps the last
        // separator; the call after it finds the text used up.
        {"leading and trailing", u" a b ", u" ", {{u"a", u' '}, {u"b", u' '}, {u"", u' '}, {u"", 0}}},
        {"several separators", u"x = 1;y=22", u" =;", {{u"x", u' '}, {u"1", u';'}, {u"y", u'='}, {u"22", 0}}},
        {"no separators", u"one two", nullptr, {{u"one two", 0}, {u"", 0}}},
        {"empty set", u"one two", u"", {{u"one two", 0}, {u"", 0}}},
        {"only separators", u",,,", u",", {{u"", u'\n'}, {u"", 0}}},
        {"empty text", u"", u",", {{u"", 0}}},
        {"null text", nullptr, u",", {{u"", 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmTokens tokens(c.text);
        // A tokenizer constructed with a text starts at the line feed, even when that text is
        // null. That is why the row with nothing but separators still reports it after its first
        // call.
        EXPECT_EQ(tokens.lastSeparator(), u'\n'); // before the first call
        EXPECT_EQ(cutAll(tokens, c.separators, static_cast<int>(c.cuts.size())), c.cuts);
    }
}

TEST(CmTokens, TheEndingSeparatorStaysForTheNextCall)
{
    // Cutting stops on the separator; a call with other separators begins
    // with it.
    CmTokens tokens(u"key=value one;next");
    EXPECT_EQ(std::u16string(tokens.nextToken(u"=")), u"key");
    // The equals sign is not in this set, so it is neither skipped nor a place to cut, and it
    // becomes part of the token.
    EXPECT_EQ(std::u16string(tokens.nextToken(u";")), u"=value one");
    EXPECT_EQ(tokens.lastSeparator(), u';');
    EXPECT_EQ(std::u16string(tokens.nextToken(u"; ")), u"next");
}

TEST(CmTokens, ResetAndCopiesStartAgainFromTheStart)
{
    CmTokens tokens(u"a b c");
    tokens.nextToken(u" ");
    tokens.nextToken(u" ");

    CmTokens copy(tokens);
    // The copy takes over the last separator but not the place of cutting: it reports the blank,
    // yet its first token is "a" again.
    EXPECT_EQ(copy.lastSeparator(), u' ');
    EXPECT_EQ(std::u16string(copy.nextToken(u" ")), u"a");
    SharedRef<CmTokens> cloned(static_cast<CmTokens*>(tokens.clone()));
    EXPECT_EQ(std::u16string(cloned->nextToken(u" ")), u"a");

    // Copying and cloning leave the source where it stood, so its third call goes on with "c".
    EXPECT_EQ(std::u16string(tokens.nextToken(u" ")), u"c");
    tokens.reset();
    EXPECT_EQ(std::u16string(tokens.nextToken(u" ")), u"a");

    CmTokens empty;
    // Without a text the separator starts at 0, not at the line feed.
    EXPECT_EQ(empty.lastSeparator(), 0);
    EXPECT_EQ(std::u16string(empty.nextToken(u" ")), u"");
}

TEST(CmTokens, EqualityOrderAndHashFollowTheText)
{
    CmTokens a(u"alpha beta");
    CmTokens sameText(u"alpha beta");
    sameText.nextToken(u" "); // where cutting stands does not count
    CmTokens b(u"beta");
    EXPECT_TRUE(a.isEqual(&sameText));
    EXPECT_EQ(a.compare(&sameText), 0);
    EXPECT_EQ(a.hash(97), sameText.hash(97));
    // Same hash as a string object with this text, although the two are not equal to each other.
    EXPECT_EQ(a.hash(97), CmString(u"alpha beta").hash(97));
    EXPECT_FALSE(a.isEqual(&b));
    EXPECT_LT(a.compare(&b), 0);
    EXPECT_GT(b.compare(&a), 0);

    // Against other objects the identity rules hold.
    CmString text(u"alpha beta");
    EXPECT_FALSE(a.isEqual(&text));
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_NE(a.compare(&text), 0);
}

TEST(CmTokens, RegisteredByName)
{
    SharedRef<FUnknown> created(ClassFactory::instance()->createByName("CmTokens"));
    CmObject* object = unknownToCmObject(created);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isA("CmTokens"));
    EXPECT_TRUE(object->isTypeOf("CmObject", true));
    auto* tokens = static_cast<CmTokens*>(object);
    EXPECT_EQ(tokens->lastSeparator(), 0);
    EXPECT_EQ(std::u16string(tokens->nextToken(u",")), u"");
}

TEST(ExpressionCharClass, ClassesOfCharacters)
{
    struct Case
    {
        // A string with the characters of one class, each of which is checked by itself.
        const char* characters;
        ExpressionCharClass expected;
    };
    const Case cases[] = {
        {" \t\n\v\f\r", kExpressionSpace},
        {"([{", kExpressionOpening},
        {")]}", kExpressionClosing},
        {"+-*/&|=<>!~", kExpressionOperator},
        {"aZ09_.,;:%^?\"'\\", kExpressionOther},
        {"\x80\xA0\xFF", kExpressionOther},
    };
    for (const auto& c : cases)
        for (const char* p = c.characters; *p; ++p)
            EXPECT_EQ(expressionCharClass(*p), c.expected)
                << "character " << int(static_cast<unsigned char>(*p));
    // The loop above stops at the terminator, so the zero character needs a check of its own.
    EXPECT_EQ(expressionCharClass('\0'), kExpressionOther);
}

} // namespace
