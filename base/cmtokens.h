#pragma once

// CmTokens: cuts a 16-bit text into tokens, one per call. Tokens are
// separated by runs of any of the separator characters the caller names, so
// separators at the ends and repeated separators never give empty tokens.
// The tokenizer remembers where it stopped and which separator ended the
// last token.
//
//     CmTokens tokens (u"width = 10, height = 20");
//     while (*tokens.nextToken (u" =,")) ...

#include "base/cmobject.h"
#include "base/cmstring.h"

#include <cstdint>

class CmTokens : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmTokens, CmObject)

    // An empty text; the last separator is 0.
    CmTokens();
    // A copy of the text (null is empty); the last separator is a line
    // feed, as though a line had just begun.
    explicit CmTokens(const char16_t* text);
    // The same text, last token and last separator, cut from the start.
    CmTokens(const CmTokens& other);
    CmTokens& operator=(const CmTokens&) = delete;

    // Cutting starts again from the start of the text.
    void reset() { offset = 0; }

    // The next token: the separators in front of it are skipped, and it runs
    // up to the next separator or the end of the text. The empty text when
    // no token is left. A null set separates nothing. The result is valid
    // until the next call.
    const char16_t* nextToken(const char16_t* separators);
    // The separator that ended the last token; 0 when the text ended it, or
    // when a call found the text already used up.
    char16_t lastSeparator() const { return lastSeparatorFound; }

    // Tokenizers are equal and ordered by their texts (as CmString).
    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;
    std::int32_t hash(std::int32_t tableSize) const override;

    CmObject* clone() const override { return new CmTokens(*this); }

private:
    // Always 16-bit.
    CmString text;
    // Where the next search starts: the character after the last token.
    std::int32_t offset = 0;
    CmString token;
    char16_t lastSeparatorFound = 0;
};

// The character classes of the scanner of expression texts, for one 8-bit
// character.
enum ExpressionCharClass : std::int32_t
{
    kExpressionOther = 0,
    kExpressionOperator = 1, // one of + - * / & | = < > ! ~
    kExpressionOpening = 2,  // ( [ {
    kExpressionClosing = 3,  // ) ] }
    kExpressionSpace = 4,    // white space of the C library ("C" locale)
};
ExpressionCharClass expressionCharClass(char c);
