#pragma once

// IControlClickListener: offered by a value's target that wants to hear of
// every click on a switch that shows the value, before the switch changes
// the value (a host that arms automation at the first touch, for instance).
// The control asks the target for it at each click and lets go at once.
//
// Threads: main thread, like the controls.

#include "base/funknown.h"

#include <cstdint>

class IValue;

class IControlClickListener : public FUnknown
{
public:
    // value is the clicked control's value; modifiers the keys held (1 Shift,
    // 2 Alt, 4 Control).
    virtual void controlClicked(IValue* value, std::int32_t modifiers) = 0;

    static constexpr FUID iid{0x4D675C54, 0x8A934D4C, 0xA071DF05, 0x84A61872};
};
