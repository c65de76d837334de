#pragma once

// USecondsValue: a number of seconds shown and typed as a local time of
// day with seconds.

#include "ui/values/uintvalue.h"

class USecondsValue : public UIntValue
{
public:
    DECLARE_CMOBJECT_CLASS(USecondsValue, UIntValue)

    // Range 0..0x7FFFFFFF. The option is kept and copied for the caller.
    explicit USecondsValue(std::int32_t option = 0);
    USecondsValue(const USecondsValue& other) = default;
    CmObject* clone() const override { return new USecondsValue(*this); }

    using UValue::toString;
    void toString(String& out) override;
    // A text that reads as no time changes nothing.
    void setString(const char16_t* text) override;

    std::int32_t getOption() const { return option; }

private:
    std::int32_t option;
};
