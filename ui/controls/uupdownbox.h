#pragma once

// UUpDownBox: a small arrow button. In its single-arrow forms ("up",
// "down", "left", "right") it is a push button on its value: the value is
// at its maximum while the button is held and back at its minimum on the
// release, both as edits. The combo box's drop-down arrow is one. The
// two-part stepping forms ("updown", "leftright") belong to the value box,
// which draws and steps its own arrows.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

class UUpDownBox : public UControl
{
public:
    DECLARE_CLASS_NAMES(UUpDownBox, UControl)

    // Style bits: the arrow's direction, and one that draws nothing.
    static constexpr std::uint32_t kUp = 0x4;
    static constexpr std::uint32_t kDown = 0x8;
    static constexpr std::uint32_t kLeft = 0x10;
    static constexpr std::uint32_t kRight = 0x20;
    static constexpr std::uint32_t kTransparent = 0x40;

    UUpDownBox(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title = nullptr);
    UUpDownBox(const UUpDownBox& other) = default;
    CmObject* clone() const override { return new UUpDownBox(*this); }

    // The button face, framed raised or (while the value is not 0) pressed,
    // and a triangle in the style's direction; nothing when transparent.
    bool drawContent(Rect& update) override;
    bool redrawRect(Rect& local) override;
    // Follows the press until the buttons are released. Handled.
    bool onMouseDown(Point& local) override;

    // The value one step down and up.
    void stepDown();
    void stepUp();
};
