#pragma once

// UCustomSwitch: a switch whose face its owner draws: after the strip (if
// any) the draw function gets the port, the switch's size rectangle,
// whether it looks pressed and the value. Made by code.
//
// Threads: main thread only.

#include "ui/controls/uswitch.h"

class UCustomSwitch : public USwitch
{
public:
    DECLARE_CLASS_NAMES(UCustomSwitch, USwitch)

    using DrawFunction = void (*)(UDrawDevice& port, const Rect& rect, bool pressed, UValue* value);

    // draw and strip may be null.
    UCustomSwitch(const Rect& frame, UValue* value, DrawFunction draw, std::uint32_t style, UBitmap* strip);
    UCustomSwitch(const UCustomSwitch& other) = default;
    ~UCustomSwitch() override;

    CmObject* clone() const override { return new UCustomSwitch(*this); }

    bool drawContent(Rect& update) override;

    void setDrawFunction(DrawFunction function) { draw = function; }

private:
    DrawFunction draw = nullptr;
};
