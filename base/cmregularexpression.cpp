#include "base/cmregularexpression.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/textfunctions.h"

#include <string>
#include <vector>

MetaClass CmRegularExpression::metaClassRecord("CmRegularExpression", createObject<CmRegularExpression>,
                                               nullptr, &CmObject::metaClassRecord);

namespace
{
// The pattern read from left to right into the steps it is matched by.
struct Step
{
    enum Kind
    {
        kCharacter, // the character in unit
        kOneOrNone, // "?"
        kAnyRun,    // "*"
        kEndOfText, // a "\" that ends the pattern
    };
    Kind kind;
    char16_t unit;
};

std::vector<Step> readSteps(const char16_t* pattern, std::int32_t length, bool foldCase)
{
    std::vector<Step> steps;
    steps.reserve(static_cast<std::size_t>(length));
    for (std::int32_t k = 0; k < length; ++k)
    {
        const char16_t c = pattern[k];
        if (c == u'?')
            steps.push_back({Step::kOneOrNone, 0});
        else if (c == u'*')
            steps.push_back({Step::kAnyRun, 0});
        else if (c == u'\\' && k + 1 == length)
            steps.push_back({Step::kEndOfText, 0});
        else
        {
            const char16_t literal = c == u'\\' ? pattern[++k] : c;
            steps.push_back({Step::kCharacter, foldCase ? toLower16(literal) : literal});
        }
    }
    return steps;
}

// Two adjacent "*" of which the first does not follow a "\".
bool hasDoubleStar(const char16_t* pattern, std::int32_t length)
{
    for (std::int32_t k = 1; k < length; ++k)
        if (pattern[k] == u'*' && pattern[k - 1] == u'*' && (k < 2 || pattern[k - 2] != u'\\'))
            return true;
    return false;
}

// Whether the steps match the whole text. Rather than trying the choices of
// "?" and "*" one after the other, which takes exponential time on patterns
// such as "??????????b", it works from the last step to the first and notes,
// for every position in the text, whether the steps from the current one on
// match the text from that position on.
bool matchSteps(const std::vector<Step>& steps, const std::u16string& text)
{
    const std::size_t length = text.size();
    std::vector<char> following(length + 1, 0);
    std::vector<char> current(length + 1, 0);
    following[length] = 1; // no steps left: only the end of the text
    for (std::size_t k = steps.size(); k-- > 0;)
    {
        const Step& step = steps[k];
        switch (step.kind)
        {
        case Step::kCharacter:
            for (std::size_t i = 0; i < length; ++i)
                current[i] = text[i] == step.unit && following[i + 1];
            current[length] = 0;
            break;
        case Step::kOneOrNone:
            for (std::size_t i = 0; i < length; ++i)
                current[i] = following[i] || following[i + 1];
            current[length] = following[length];
            break;
        case Step::kAnyRun:
        {
            // Any run from i on: a match from any later position, the end
            // of the text included.
            char any = following[length];
            for (std::size_t i = length; i-- > 0;)
            {
                any = any || following[i];
                current[i] = any;
            }
            current[length] = k + 1 == steps.size();
            break;
        }
        case Step::kEndOfText:
            for (std::size_t i = 0; i < length; ++i)
                current[i] = 0;
            current[length] = 1;
            break;
        }
        current.swap(following);
    }
    return following[0] != 0;
}
} // namespace

CmRegularExpression::CmRegularExpression(const char16_t* pattern, std::int32_t caseSensitive)
    : pattern(pattern), caseSensitive(caseSensitive)
{
}

bool CmRegularExpression::matches(const char16_t* text) const
{
    const ConstString subject(text);
    const char16_t* units = pattern.text16();
    const std::int32_t length = pattern.length();
    if (hasDoubleStar(units, length))
        return isCaseSensitive() ? pattern.equals(subject) : pattern.compare(0, subject, -1, true) == 0;

    std::u16string folded(subject.text16(), static_cast<std::size_t>(subject.length()));
    if (!isCaseSensitive())
        for (char16_t& c : folded)
            c = toLower16(c);
    return matchSteps(readSteps(units, length, !isCaseSensitive()), folded);
}

bool CmRegularExpression::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    return stream && pattern.write(*stream) && stream->writeBool(isCaseSensitive());
}

bool CmRegularExpression::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    FString stored;
    bool flag = false;
    if (!stream || !stored.read(*stream) || !stream->readBool(flag))
        return false;
    // Kept in 16 bits whatever width it was stored in.
    stored.text16();
    pattern = stored;
    caseSensitive = flag ? 1 : 0;
    return true;
}
