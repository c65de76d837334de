#pragma once

// IConsoleOutput: a console's face for components: writeText hands 8-bit
// text (the system code page) to the console, which writes it on the main
// thread (FConsole::deferWrite); the answer is 0.

#include "base/funknown.h"

#include <cstdint>

class IConsoleOutput : public FUnknown
{
public:
    static constexpr FUID iid{0xD2AA03D2, 0x38EA4B55, 0x92271884, 0x71F765D7};

    virtual std::int32_t writeText(const char* text) = 0;
};
