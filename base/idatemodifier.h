#pragma once

// IDateModifier: the interface through which values show and edit a date.
// Results are 0 for success and 1 for failure; a missing out pointer gives
// E_INVALIDARG.

#include "base/funknown.h"

#include <cstdint>

class IDateModifier : public FUnknown
{
public:
    virtual std::int32_t getDay(std::int32_t* day) = 0;
    virtual std::int32_t getMonth(std::int32_t* month) = 0;
    virtual std::int32_t getYear(std::int32_t* year) = 0;
    virtual std::int32_t setToday() = 0;
    // The date as text of the style (0 short, 1 and 2 long), at most
    // kTextLength units and a terminator.
    virtual std::int32_t getText(std::int32_t style, char16_t* buffer) = 0;
    virtual std::int32_t setDay(std::int32_t day) = 0;
    virtual std::int32_t setMonth(std::int32_t month) = 0;
    virtual std::int32_t setYear(std::int32_t year) = 0;

    static constexpr std::int32_t kTextLength = 127;

    static constexpr FUID iid{0x4EB6B471, 0x20754DB3, 0xB0734209, 0xEC3F24C1};
    // A second ID under which dates answer the interface.
    static constexpr FUID iid2{0x7B671324, 0x77274BAC, 0xB4784F83, 0xADA71F13};
};
