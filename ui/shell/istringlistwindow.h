#pragma once

// IStringListWindow: a window with a list of text lines that a component
// opens and writes into, made by its class ID (the same as the interface
// ID). The object is counted; releasing the last reference closes a window
// that is not visible, while a visible one stays open for the user.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class IStringListWindow : public FUnknown
{
public:
    // Makes the window (hidden) with its list, titled with title. 0; 1 when
    // a window is already open.
    virtual std::int32_t open(const char16_t* title) = 0;
    // Shows or hides the window. 0; E_UNEXPECTED before open and once the
    // window was closed.
    virtual std::int32_t show(bool visible) = 0;
    // Appends a line. 0; E_UNEXPECTED before open.
    virtual std::int32_t addLine(const char16_t* text) = 0;
    // Removes every line. 0; E_UNEXPECTED before open.
    virtual std::int32_t clear() = 0;
    // The number of lines; 0 before open.
    virtual std::int32_t getLineCount() = 0;

    static constexpr FUID iid{0xF4AD4D6B, 0x9AB04736, 0x86BE9F4A, 0x58A7AA79};
};
