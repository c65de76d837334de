#pragma once

// What the test program and the test modules share: the interface of the
// modules' objects, the class IDs they offer and the exports the tests look
// at while a module is loaded.

#include "base/funknown.h"

#include <cstdint>

class ITestComponent : public FUnknown
{
public:
    // Which class the object is of (the last word of its class ID).
    virtual std::int32_t getTag() = 0;

    static constexpr FUID iid{0x5B1C63E0, 0x2A7F4C11, 0x9E3D0A55, 0x7C4B2E91};
};

// The class IDs: one base with the class's tag in the last word.
constexpr FUID testClassID(std::uint32_t tag)
{
    return FUID(0x1A2B3C4D, 0x5E6F4A1B, 0x8C9D0E1F, tag);
}

extern "C"
{
    // The objects of the module alive now.
    using TestLiveObjectsProc = std::int32_t (*)();
    // The host context the module's factory was given, or null.
    using TestHostContextProc = FUnknown* (*)();
}
