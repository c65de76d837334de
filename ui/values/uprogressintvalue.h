#pragma once

// UProgressIntValue: the integer value that progress displays show. Work
// that sets it in a long loop on the main thread keeps the program painting
// and hearing the mouse: every setValue, after storing as UIntValue does,
// lets the desktop keep the application responsive
// (ViewDesktop::keepResponsive), which does something at most every 50 ms.
//
// Threads: main thread only (it is the operation's loop on the main thread
// that it keeps responsive).

#include "ui/values/uintvalue.h"

class UProgressIntValue : public UIntValue
{
public:
    DECLARE_CMOBJECT_CLASS(UProgressIntValue, UIntValue)

    UProgressIntValue(std::int32_t minimum = 0, std::int32_t maximum = 1) : UIntValue(minimum, maximum) {}
    UProgressIntValue(const UProgressIntValue& other) = default;
    CmObject* clone() const override { return new UProgressIntValue(*this); }

    void setValue(std::int32_t value) override;
};
