#pragma once

// ITimeValue: the interface through which values show a point in time.
// Results are 0 for success; a missing out pointer, or a date object that is
// no CmDate, gives E_INVALIDARG.

#include "base/funknown.h"

#include <cstdint>

class ITimeValue : public FUnknown
{
public:
    // The fields of the local time.
    virtual std::int32_t getHours(std::int32_t* hours) = 0;
    virtual std::int32_t getMinutes(std::int32_t* minutes) = 0;
    virtual std::int32_t getSeconds(std::int32_t* seconds) = 0;
    virtual std::int32_t setNow() = 0;
    // Sets the day number of a CmDate, given as an interface, to the date of
    // this time.
    virtual std::int32_t getDate(FUnknown* date) = 0;

    static constexpr FUID iid{0xAB108A08, 0x4C06492A, 0xB99ED679, 0x43466024};
};
