#pragma once

// UValueBox: the numeric entry field. It shows its value's text in a
// display area with small up and down arrows at its right and changes the
// value by steps: the arrows (one step per click), the wheel (one step per
// notch), the arrow and page keys, Control with "+" or "-". A value of a
// wide range (more than 149 units, not whole steps only) moves by a
// hundredth of its range per step (a two-thousandth with fine steps). Unit 4
// reverses every direction. A click with the keys of the reset-to-default
// click (editmodifierservice.h) resets the value instead.
//
// Text input and the popup slider belong to the text edit and slider
// controls of the control library.
//
// Threads: main thread only; the mouse mode is a main-thread setting.

#include "ui/values/uvaluecontrol.h"

class UValueBox : public UValueControl
{
public:
    DECLARE_CLASS_NAMES(UValueBox, UValueControl)

    // Style bits.
    static constexpr std::uint32_t kBorder = 0x1;
    static constexpr std::uint32_t kLed = 0x20;
    static constexpr std::uint32_t kNoUpDown = 0x100000;

    static constexpr std::int32_t kArrowWidth = 10;
    static constexpr std::int32_t kLedArrowWidth = 7;
    // The value's unit that reverses the directions.
    static constexpr std::int32_t kReversedUnit = 4;

    // Without a value the box makes its own integer value 0..100.
    UValueBox(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title = nullptr);
    UValueBox(const UValueBox& other) = default;
    CmObject* clone() const override { return new UValueBox(*this); }

    std::uint32_t getStyle() const { return style; }
    // Changes the value by n steps.
    void step(std::int32_t n);

    // How a left click behaves, shared by all value boxes: 0 text input,
    // 1 steps, 2 steps by dragging (the default).
    static std::int32_t getMouseMode();
    static void setMouseMode(std::int32_t mode);

    bool drawBackground(Rect& update) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool trackMouse(Point& framePoint) override;
    bool onKeyDown(UKeyCode& key) override;
    void drawFocus(bool) override {}
    void resetBounds() override;
    std::int32_t receiveMessage(FMessage* message) override;

private:
    std::int32_t arrowWidth() const;
    bool reversed() const;
    // Brackets a change by the value's edit gestures when it has them.
    void beginChange();
    void endChange();

    std::uint32_t style;
};
