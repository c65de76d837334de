#pragma once

// UColorCell: a small control that shows the colour of a UColorValue, with
// an optional bevelled border, outline and selection margin. A press tells
// the value's target "ColorCell Selected" with the cell ("ColorCell") and
// the cell's bottom-left corner on the screen ("where"), so that the target
// can open a colour chooser there. The wheel does nothing to it.
//
// Templates make one by the control class "colorcell": its value is the
// controller's colour value of the element's name, or, with the style word
// "schemelookup", a new value holding the default scheme's named colour of
// that name; the style words below and the integer "radius".
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"
#include "ui/graphics/ucolor.h"

#include <cstdint>

class UColorValue;

class UColorCell : public UControl
{
public:
    DECLARE_CLASS_NAMES(UColorCell, UControl)

    // Style bits ("colorcell" style words).
    static constexpr std::uint32_t kOffscreen = 0x01;    // "offscreen" (not read by the cell)
    static constexpr std::uint32_t kBorder = 0x02;       // "border": two bevel rings
    static constexpr std::uint32_t kOutline = 0x04;      // "outline": a one-pixel outline
    static constexpr std::uint32_t kSelection = 0x08;    // "selection": a margin that frames when selected
    static constexpr std::uint32_t kClick = 0x10;        // "click" (not read by the cell)
    static constexpr std::uint32_t kDoubleClick = 0x20;  // "dblclick": the message tells of double clicks
    static constexpr std::uint32_t kClickThrough = 0x40; // "clickthrough": presses pass on

    // On an existing colour value (one reference taken); radius 0 draws a
    // square colour area.
    UColorCell(const Rect& frame, UColorValue* value, std::uint32_t style, std::int32_t radius);
    // On a new colour value holding color.
    UColorCell(const Rect& frame, const RgbColor& color, std::uint32_t style, std::int32_t radius);
    UColorCell(const UColorCell& other) = default;
    CmObject* clone() const override { return new UColorCell(*this); }

    void setColor(const RgbColor& color);
    UColor getColor() const;
    bool isSelected() const { return selected; }
    // Redraws when it changes.
    void setSelected(bool on) override;

    // "Wheel" is refused (-1); other messages go to the control.
    std::int32_t receiveMessage(FMessage* message) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;

private:
    bool selected = false;
    std::int32_t radius = 0;
};
