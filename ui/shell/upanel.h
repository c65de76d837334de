#pragma once

// UPanel: a tool window (type 1) that floats beside the document windows.
//
// Threads: main thread only.

#include "ui/shell/uwindow.h"

class UPanel : public UWindow
{
public:
    DECLARE_CLASS_NAMES(UPanel, UWindow)

    UPanel(const Rect& frame, std::uint32_t styleFlags, const char16_t* title)
        : UWindow(frame, styleFlags, title)
    {
    }
    UPanel(const UPanel& other) = default;

    CmObject* clone() const override { return new UPanel(*this); }
    std::int32_t getWindowType() override { return kPanel; }
};
