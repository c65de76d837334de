#pragma once

// The number of decimals a float value shows.

#include "base/funknown.h"

#include <cstdint>

class IValuePrecision : public FUnknown
{
public:
    // Setting the precision notifies nobody.
    virtual void setPrecision(std::int32_t precision) = 0;
    virtual std::int32_t getPrecision() = 0;

    static constexpr FUID iid{0x5FAA79E6, 0x1AD74E60, 0x83C7F1E3, 0x8AEB62CA};
};
