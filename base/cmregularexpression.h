#pragma once

// CmRegularExpression: a wildcard pattern that texts are tested against, for
// instance file names against "*.txt".
//
// In a pattern "*" stands for any run of characters, "?" for one character
// or none, and "\" takes the next pattern character literally. Every other
// character matches itself, exactly, or without caseSensitive after both
// sides were lower-cased with the platform's case tables.
//
// Two details of the matching rules, which stored patterns rely on:
// - a "*" matches the empty run only where text is left; at the end of the
//   text it matches only as the last pattern character ("a*b" does not
//   match "a", "a*" does);
// - a pattern with two adjacent "*" (the first not behind a "\") is not a
//   pattern at all: it matches only a text equal to it, letters folded A-Z
//   only without caseSensitive.
// A "\" that ends the pattern matches the end of the text.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class CmRegularExpression : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmRegularExpression, CmObject)

    // The empty pattern, case-sensitive: it matches the empty text only.
    CmRegularExpression() = default;
    // Only the low byte of caseSensitive counts: not 0 compares letters
    // exactly.
    CmRegularExpression(const char16_t* pattern, std::int32_t caseSensitive);
    CmRegularExpression(const CmRegularExpression& other) = default;
    CmRegularExpression& operator=(const CmRegularExpression&) = delete;

    // Whether the whole text (null is empty) matches the pattern. The work
    // grows with the pattern's length times the text's length, whatever the
    // pattern.
    bool matches(const char16_t* text) const;

    // The pattern in the string binary form, then the case flag as a 16-bit
    // boolean.
    bool writeBinary(FObjectArchive& archive) override;
    bool readBinary(FObjectArchive& archive) override;

    CmObject* clone() const override { return new CmRegularExpression(*this); }

private:
    bool isCaseSensitive() const { return (caseSensitive & 0xFF) != 0; }

    // 16-bit.
    FString pattern;
    std::int32_t caseSensitive = 1;
};
