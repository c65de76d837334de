#pragma once

// UIntValue: an integer within a range, constrained on every change (wraps
// around when wrapping is on, else clamps). Its text is the decimal number;
// parsing also takes arithmetic on the current value ("2*" doubles it, "5-"
// lowers it by 5). UIntDefValue adds a default.

#include "ui/values/uvalue.h"

class UIntValue : public UValue
{
public:
    DECLARE_CMOBJECT_CLASS(UIntValue, UValue)

    // The value starts at the minimum. Flags 0x202.
    UIntValue(std::int32_t minimum = 0, std::int32_t maximum = 1);
    UIntValue(const UIntValue& other) = default;
    CmObject* clone() const override { return new UIntValue(*this); }

    void setValue(std::int32_t value) override;
    std::int32_t getValue() override { return value; }
    std::int32_t getMin() override { return minimum; }
    // Raises the maximum, and the value, when they lie below.
    void setMin(std::int32_t value) override;
    std::int32_t getMax() override { return maximum; }
    // Lowers the value when it lies above; the minimum stays.
    void setMax(std::int32_t value) override;
    // Steps by one and reports an edit even at a limit.
    void decrement() override;
    void increment() override;
    // Rounds half up.
    void setNormalized(float position) override;
    void setWrapping(bool on) override;
    using UValue::toString;
    void toString(String& out) override;

    void setString(const char16_t* text) override;
    float getNormalized() override;
    std::int32_t getValueType() override { return 1; }

protected:
    std::int32_t value;
    std::int32_t minimum;
    std::int32_t maximum;
};

class UIntDefValue : public UIntValue
{
public:
    DECLARE_CMOBJECT_CLASS(UIntDefValue, UIntValue)

    UIntDefValue(std::int32_t minimum = 0, std::int32_t maximum = 1, std::int32_t defaultValue = 0);
    UIntDefValue(const UIntDefValue& other) = default;
    CmObject* clone() const override { return new UIntDefValue(*this); }

    bool getDefault(std::int32_t* value) override;
    // Stores the default without notifying.
    bool setDefault(std::int32_t value) override;

protected:
    std::int32_t defaultValue;
};

// Reads the text that a user types into a number value: the number it
// starts with (its last decimal comma read as a point; 0 when there is
// none) and its last character, which asks for arithmetic on the current
// value: '*' multiplies, '+' adds, '-' subtracts, '/' divides by the
// number; any other sets the number.
char16_t readValueArithmetic(const char16_t* text, double& number);
