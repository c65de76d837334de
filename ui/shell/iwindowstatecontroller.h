#pragma once

// IWindowStateController: a window's controller that keeps state of its own
// with the window's state. The window's storeAttributes and
// restoreAttributes ask the controller for it (queryInterface) after their
// own values.
//
// Threads: main thread only.

#include "base/funknown.h"

class FAttributes;
class UWindow;

class IWindowStateController : public FUnknown
{
public:
    virtual void storeWindowState(UWindow* window, FAttributes* attributes) = 0;
    virtual void restoreWindowState(UWindow* window, FAttributes* attributes) = 0;

    static constexpr FUID iid{0x9F0511CA, 0x2B5D4BB7, 0xB5F09B01, 0x7A2BF1C1};
};
