/*
 * Cuts a stored text into tokens by moving an offset forward, and sorts single characters into
 * classes for expression scanning. A call of nextToken copies the run it found into the token
 * member and leaves the offset on the separator behind it, which the next call skips. Comparing
 * and hashing look at the text alone, so the cutting position plays no part.
 */
#include "base/cmtokens.h"

#include "base/textfunctions.h"

#include <cstring>

MetaClass CmTokens::metaClassRecord("CmTokens", createObject<CmTokens>, nullptr, &CmObject::metaClassRecord);

namespace
{
bool isSeparator(char16_t c, const char16_t* separators)
{
    if (separators)
        for (const char16_t* s = separators; *s; ++s)
            if (*s == c)
                return true;
    return false;
}

const CmTokens* asTokens(const CmObject* object)
{
    return object && object->isTypeOf("CmTokens", true) ? static_cast<const CmTokens*>(object) : nullptr;
}
} // namespace

CmTokens::CmTokens() = default;

CmTokens::CmTokens(const char16_t* text) : text(text), lastSeparatorFound(u'\n') {}

CmTokens::CmTokens(const CmTokens& other)
    : CmObject(other), text(other.text), token(other.token), lastSeparatorFound(other.lastSeparatorFound)
{
}

const char16_t* CmTokens::nextToken(const char16_t* separators)
{
    const char16_t* units = text.text16();
    const std::int32_t length = text.length();
    if (offset >= length)
    {
        token.assign16(u"");
        lastSeparatorFound = 0;
        return token.text16();
    }
    while (offset < length && isSeparator(units[offset], separators))
        ++offset;
    // For "a, b" cut at " ,", the first call gives "a" with ',' as last separator and leaves the
    // offset at 1. The second skips to 3 and gives "b", ended by the text, so the separator is 0.
    std::int32_t end = offset;
    while (end < length && !isSeparator(units[end], separators))
        ++end;
    // Only separators were left: the token is empty and the separator that
    // ended the last one stays.
    if (end > offset)
        lastSeparatorFound = end < length ? units[end] : 0;
    token.assign16(units + offset, end - offset, false);
    offset = end;
    return token.text16();
}

bool CmTokens::isEqual(const CmObject* other) const
{
    if (const CmTokens* tokens = asTokens(other))
        return text.isEqual(&tokens->text);
    return CmObject::isEqual(other);
}

std::int32_t CmTokens::compare(const CmObject* other) const
{
    if (const CmTokens* tokens = asTokens(other))
        return text.compare(static_cast<const CmObject*>(&tokens->text));
    return CmObject::compare(other);
}

std::int32_t CmTokens::hash(std::int32_t tableSize) const
{
    return text.hash(tableSize);
}

ExpressionCharClass expressionCharClass(char c)
{
    if (isSpace8(c))
        return kExpressionSpace;
    switch (c)
    {
    case '(':
    case '[':
    case '{':
        return kExpressionOpening;
    case ')':
    case ']':
    case '}':
        return kExpressionClosing;
    // Needs its own case, because strchr also finds the terminator of its string and would class 0
    // as an operator.
    case 0:
        return kExpressionOther;
    default:
        return std::strchr("+-*/&|=<>!~", c) ? kExpressionOperator : kExpressionOther;
    }
}
