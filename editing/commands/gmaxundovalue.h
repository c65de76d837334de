#pragma once

// GMaxUndoValue: the "Maximum Undo" number, whose largest value stands for
// an unlimited history and reads as the infinity sign. A text that does not
// begin with a digit sets the largest value.

#include "ui/values/uintvalue.h"

class GMaxUndoValue : public UIntValue
{
public:
    DECLARE_CMOBJECT_CLASS(GMaxUndoValue, UIntValue)

    GMaxUndoValue(std::int32_t minimum = 1, std::int32_t maximum = 100000) : UIntValue(minimum, maximum) {}
    GMaxUndoValue(const GMaxUndoValue& other) = default;
    CmObject* clone() const override { return new GMaxUndoValue(*this); }

    using UIntValue::toString;
    void toString(String& out) override;
    void setString(const char16_t* text) override;
};
