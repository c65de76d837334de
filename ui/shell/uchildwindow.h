#pragma once

// UChildWindow: a framework window (type 7) that lives as a native child
// inside a window of someone else's, given by its handle (a host's editor
// frame, for instance). It is on the desktop's list from construction, so
// that it takes part in focus and key handling like any window, and its
// native window is made inside the parent handle when it is first shown.
//
// Threads: main thread only.

#include "ui/shell/uwindow.h"

class UChildWindow : public UWindow
{
public:
    DECLARE_CLASS_NAMES(UChildWindow, UWindow)

    // No parent handle; 800 by 600.
    UChildWindow();
    UChildWindow(HWND parentHandle, const Rect& frame, std::uint32_t styleFlags, const char16_t* title);
    UChildWindow(const UChildWindow& other);
    ~UChildWindow() override;

    CmObject* clone() const override { return new UChildWindow(*this); }
    std::int32_t getWindowType() override { return kChild; }
    bool show() override;

    HWND getParentHandle() const { return parentHandle; }
    // A new size keeps the window's origin; true.
    bool setSize(std::int32_t width, std::int32_t height);
    const Point& getRequestedSize() const { return size; }

private:
    Point size;
    HWND parentHandle = nullptr;
};
