#pragma once

// IFocusNavigation: a container view that leads the keyboard focus among
// its own views in an order of its own (a grid, a gadget row). When the
// focus moves (UDesktop::moveFocus), each ancestor of the focus view,
// nearest first, is asked for it (queryInterface); the first one that
// answers a view decides where the focus goes.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class UView;

class IFocusNavigation : public FUnknown
{
public:
    // The view the focus goes to from the focus view (forward or back;
    // direction 0 the tab order, 1 horizontal, 2 vertical; controlsOnly:
    // controls only, as the arrow keys ask), borrowed; null leaves the move
    // to the desktop's own order.
    virtual UView* nextFocusView(UView* focus, bool forward, bool controlsOnly, std::int32_t direction) = 0;

    static constexpr FUID iid{0xA9D4A813, 0x05094B36, 0x99B1F571, 0xE4E8769A};
};
