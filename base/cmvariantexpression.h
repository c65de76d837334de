#pragma once

// Variant expressions: a small tree of nodes that computes a CmVariant from
// variants with arithmetic, comparison, logical, match and concatenation
// operators. Leaves are constants; inner nodes are operations that own
// their two operands.
//
// Not thread-safe: a tree is evaluated by one thread at a time.

#include "base/cmvariant.h"

#include <cstdint>

class CmVariantConstant;
class CmVariantOperation;
class String;

// What walks an expression tree: one operation per kind of node.
class CmVariantExpressionVisitor
{
public:
    virtual void visitConstant(CmVariantConstant& constant) = 0;
    virtual void visitOperation(CmVariantOperation& operation) = 0;

protected:
    ~CmVariantExpressionVisitor() = default;
};

class CmVariantExpression
{
public:
    CmVariantExpression() = default;
    CmVariantExpression(const CmVariantExpression&) = delete;
    CmVariantExpression& operator=(const CmVariantExpression&) = delete;
    virtual ~CmVariantExpression() = default;

    // The value of the node; context is handed down to the operands.
    virtual CmVariant evaluate(void* context) = 0;
    // A text of the node (operations: their operator's text).
    virtual void toString(String& text) const = 0;
    virtual CmVariantExpression* clone() const = 0;
    virtual void accept(CmVariantExpressionVisitor& visitor) = 0;
    virtual CmVariantExpression* left() const { return nullptr; }
    virtual CmVariantExpression* right() const { return nullptr; }
};

class CmVariantConstant : public CmVariantExpression
{
public:
    explicit CmVariantConstant(const CmVariant& value) : value(value) {}

    CmVariant evaluate(void*) override { return value; }
    // The value's text (empty when it has none).
    void toString(String& text) const override;
    CmVariantExpression* clone() const override { return new CmVariantConstant(value); }
    void accept(CmVariantExpressionVisitor& visitor) override { visitor.visitConstant(*this); }

    const CmVariant& getValue() const { return value; }

private:
    CmVariant value;
};

class CmVariantOperation : public CmVariantExpression
{
public:
    enum Operator : std::int32_t
    {
        kNone = 0,
        kAdd = 1,          // "+": double
        kSubtract = 2,     // "-": double
        kMultiply = 3,     // "*": double
        kDivide = 4,       // "/": double, 0 when dividing by 0
        kGreater = 5,      // ">": 1 when left.compare(right) is 1
        kLess = 6,         // "<": 1 when left.compare(right) is -1
        kEqual = 7,        // "==": 1 when left.isEqual(right)
        kNotEqual = 8,     // "!=": 1 when not
        kAnd = 9,          // "&&": 1 when both integers are not 0 (both evaluated)
        kOr = 10,          // "||": 1 when either is not 0
        kMatch = 11,       // "=~": 1 when the left 16-bit text matches the right as a
                           // case-insensitive wildcard pattern
        kConcatenate = 12, // ".": the two texts joined, owned 16-bit text
    };

    // Operands set later (setOperands).
    explicit CmVariantOperation(std::int32_t code) : code(code) {}
    // Two constants as operands.
    CmVariantOperation(const CmVariant& left, const CmVariant& right, std::int32_t code);
    ~CmVariantOperation() override;

    // Takes ownership of both; earlier operands are destroyed.
    void setOperands(CmVariantExpression* left, CmVariantExpression* right);

    // Empty without an operator or without both operands.
    CmVariant evaluate(void* context) override;
    // The operator's text for the codes 1 to 10, else empty.
    void toString(String& text) const override;
    CmVariantExpression* clone() const override;
    void accept(CmVariantExpressionVisitor& visitor) override { visitor.visitOperation(*this); }
    CmVariantExpression* left() const override { return leftOperand; }
    CmVariantExpression* right() const override { return rightOperand; }

    std::int32_t getOperator() const { return code; }

    // The code of an operator text, 0 when it is none.
    static std::int32_t operatorCode(const char* text);
    // The result of the operator on two values.
    static CmVariant apply(std::int32_t code, const CmVariant& left, const CmVariant& right);

private:
    std::int32_t code;
    CmVariantExpression* leftOperand = nullptr;
    CmVariantExpression* rightOperand = nullptr;
};
