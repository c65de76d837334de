/*
 * Evaluates operator trees over variants. An operation computes its left and right subtrees, then
 * hands the two finished values to the static apply, which holds the rule of each operator and
 * needs no tree. Operations own their operand nodes, so destroying, replacing or cloning one acts
 * on whole subtrees. Parsing and writing of operator texts share one table, whose order must
 * follow the Operator enum.
 */
#include "base/cmvariantexpression.h"

#include "base/cmregularexpression.h"
#include "base/fstring.h"

#include <cstring>

namespace
{

// By operator code: "+" is 1, ..., "||" is 10, "=~" 11 and "." 12.
constexpr const char* kOperatorTexts[] = {"+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||", "=~", "."};
// The code is the index plus one: "=~" stands at index 10 and has code 11.
constexpr std::int32_t kOperatorCount = sizeof kOperatorTexts / sizeof kOperatorTexts[0];
// toString writes the texts of the codes up to this one.
constexpr std::int32_t kLastWrittenOperator = CmVariantOperation::kOr;

CmVariant integerOf(bool truth)
{
    return CmVariant(truth ? 1 : 0);
}

} // namespace

void CmVariantConstant::toString(String& text) const
{
    // A variant without a text form leaves the string unchanged, so the caller's earlier text must
    // be emptied here.
    if (!value.toString(text))
        text.assign16(u"");
}

CmVariantOperation::CmVariantOperation(const CmVariant& left, const CmVariant& right, std::int32_t code)
    : code(code), leftOperand(new CmVariantConstant(left)), rightOperand(new CmVariantConstant(right))
{
}

CmVariantOperation::~CmVariantOperation()
{
    delete leftOperand;
    delete rightOperand;
}

void CmVariantOperation::setOperands(CmVariantExpression* left, CmVariantExpression* right)
{
    // A node passed again for the side it already holds is kept, not deleted.
    if (left != leftOperand)
        delete leftOperand;
    if (right != rightOperand)
        delete rightOperand;
    leftOperand = left;
    rightOperand = right;
}

CmVariantExpression* CmVariantOperation::clone() const
{
    auto* copy = new CmVariantOperation(code);
    // A missing operand stays missing in the copy.
    copy->setOperands(leftOperand ? leftOperand->clone() : nullptr,
                      rightOperand ? rightOperand->clone() : nullptr);
    return copy;
}

CmVariant CmVariantOperation::evaluate(void* context)
{
    if (code == kNone || !leftOperand || !rightOperand)
        return CmVariant();
    // Both sides run, left first, even for "&&" and "||": there is no short circuit.
    const CmVariant left = leftOperand->evaluate(context);
    const CmVariant right = rightOperand->evaluate(context);
    return apply(code, left, right);
}

CmVariant CmVariantOperation::apply(std::int32_t code, const CmVariant& left, const CmVariant& right)
{
    switch (code)
    {
    case kAdd:
        // Integers are added as doubles too, so 2 + 3 gives 5.0, which as text reads "5.00".
        return CmVariant(left.getFloat() + right.getFloat());
    case kSubtract:
        return CmVariant(left.getFloat() - right.getFloat());
    case kMultiply:
        return CmVariant(left.getFloat() * right.getFloat());
    case kDivide:
    {
        const double divisor = right.getFloat();
        return CmVariant(divisor == 0 ? 0.0 : left.getFloat() / divisor);
    }
    case kGreater:
        return integerOf(left.compare(&right) == 1);
    case kLess:
        return integerOf(left.compare(&right) == -1);
    case kEqual:
        return integerOf(left.isEqual(&right));
    case kNotEqual:
        return integerOf(!left.isEqual(&right));
    case kAnd:
        // Doubles are truncated first, so 0.5 counts as false.
        return integerOf(left.getInt64() != 0 && right.getInt64() != 0);
    case kOr:
        return integerOf(left.getInt64() != 0 || right.getInt64() != 0);
    case kMatch:
    {
        const char16_t* text = left.getString16();
        const char16_t* pattern = right.getString16();
        // Nothing is converted here: an operand that is not 16-bit text, such as an integer, takes
        // part as the empty text.
        return integerOf(CmRegularExpression(pattern ? pattern : u"", 0).matches(text ? text : u""));
    }
    case kConcatenate:
    {
        String joined;
        String second;
        // An operand without a text form adds nothing, because its string stays empty.
        left.toString(joined);
        right.toString(second);
        joined.append(second);
        CmVariant result;
        // Copied, since joined is destroyed on return.
        result.setString16(joined.text16(), true);
        return result;
    }
    default:
        return CmVariant();
    }
}

void CmVariantOperation::toString(String& text) const
{
    if (code >= kAdd && code <= kLastWrittenOperator)
        text.assign8(kOperatorTexts[code - 1]);
    else
        text.assign16(u"");
}

std::int32_t CmVariantOperation::operatorCode(const char* text)
{
    if (!text)
        return kNone;
    for (std::int32_t i = 0; i < kOperatorCount; ++i)
        if (std::strcmp(text, kOperatorTexts[i]) == 0)
            return i + 1;
    return kNone;
}
