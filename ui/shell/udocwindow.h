#pragma once

// UDocWindow: a document window (type 0). In a document application it
// lives in the frame window and is never kept on the desktop's screen; it
// does not run modally.
//
// Threads: main thread only.

#include "ui/shell/uwindow.h"

class UDocWindow : public UWindow
{
public:
    DECLARE_CLASS_NAMES(UDocWindow, UWindow)

    // A frame without width or height becomes (50, 50, 500, 400). The
    // default scheme is the one the window is built with.
    UDocWindow(const Rect& frame, std::uint32_t styleFlags, const char16_t* title);
    UDocWindow(const UDocWindow& other) = default;

    CmObject* clone() const override { return new UDocWindow(*this); }
    std::int32_t getWindowType() override { return kDocument; }
};
