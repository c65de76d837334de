#pragma once

// UDateValue: a calendar date held as its Julian day number, shown and
// typed in the system date format that its format index chooses. It starts
// on today and steps by whole days.

#include "base/cmdate.h"
#include "ui/values/uintvalue.h"

class UDateValue : public UIntValue
{
public:
    DECLARE_CMOBJECT_CLASS(UDateValue, UIntValue)

    // Range 1 January 1601 to 31 December 32767; today; flags 0x8202.
    explicit UDateValue(std::int32_t formatIndex = 0);
    UDateValue(const UDateValue& other) = default;
    CmObject* clone() const override { return new UDateValue(*this); }

    using UValue::toString;
    void toString(String& out) override;
    // A text that reads as no date changes nothing.
    void setString(const char16_t* text) override;

    // Notifies when the index changed.
    void setFormat(std::int32_t formatIndex);
    std::int32_t getFormat() const { return format; }
    void setDate(const CmDate& date);

private:
    std::int32_t format;
};
