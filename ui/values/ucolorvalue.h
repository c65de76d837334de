#pragma once

// UColorValue: a colour packed into an integer as 0xRRGGBB, shown and typed
// as "#RRGGBB" (a decimal number is taken too).

#include "ui/graphics/rgbcolor.h"
#include "ui/values/uintvalue.h"

class UColorValue : public UIntValue
{
public:
    DECLARE_CMOBJECT_CLASS(UColorValue, UIntValue)

    // Range 0..0x7FFFFFFF.
    UColorValue();
    UColorValue(const UColorValue& other) = default;
    CmObject* clone() const override { return new UColorValue(*this); }

    using UValue::toString;
    void toString(String& out) override;
    // An empty or unreadable text, or -1, changes nothing.
    void setString(const char16_t* text) override;

    // The high bytes of the channels become the value (as setValue).
    void setColor(const RgbColor& color);
    // The value as a colour; always true.
    bool getColor(RgbColor& out);
};
