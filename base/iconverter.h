#pragma once

// IConverter: turns an object into an object of a named class, for the
// converter registry (Converter) that clipboard, drag and drop and the file
// layers consult.

#include "base/funknown.h"

#include <cstdint>

class IConverter : public FUnknown
{
public:
    static constexpr FUID iid{0x674F2C33, 0x3D884CB1, 0x846E5342, 0x1B17F64D};

    // The answer kRefused ends the registry's test for this object.
    static constexpr std::int32_t kCanConvert = 0;
    static constexpr std::int32_t kCannotConvert = 1;
    static constexpr std::int32_t kRefused = static_cast<std::int32_t>(0x80004005);

    // Whether an object of the class named by className (8-bit) can be made
    // from the object.
    virtual std::int32_t canConvert(FUnknown* object, const char* className) = 0;
    // The new object with one reference for the caller, or null.
    virtual FUnknown* convert(FUnknown* object, const char* className) = 0;
};
