#pragma once

// UUpDownBox: a small arrow button.
//
// In its two-part forms ("updown": upper half up, lower half down;
// "leftright": right half up, left half down) it steps its value while a
// half is held: once at the press, again 200 ms later and then every 50 ms.
// Moving off the box pauses the stepping; moving back resumes it.
//
// In its single-arrow forms ("up", "down", "left", "right") it is a push
// button on its value: the value is at its maximum while the button is held
// and back at its minimum on the release, both as edits; with "repeat" the
// value pulses (minimum, then maximum) 300 ms after the press and every
// 50 ms after that while it is held. The combo box's drop-down arrow is
// one.
//
// "transparent" draws nothing and is never redrawn; input still works. The
// LED look (kLed, set by code) fills with the LED colours.
//
// Threads: main thread only; the loops run inside the mouse-down handler
// through the desktop's tracking steps.

#include "ui/controls/ucontrol.h"

class UDrawDevice;
class UScheme;

class UUpDownBox : public UControl
{
public:
    DECLARE_CLASS_NAMES(UUpDownBox, UControl)

    // Style bits.
    static constexpr std::uint32_t kUpDown = 0x1;
    static constexpr std::uint32_t kLeftRight = 0x2;
    static constexpr std::uint32_t kUp = 0x4;
    static constexpr std::uint32_t kDown = 0x8;
    static constexpr std::uint32_t kLeft = 0x10;
    static constexpr std::uint32_t kRight = 0x20;
    static constexpr std::uint32_t kTransparent = 0x40;
    static constexpr std::uint32_t kRepeat = 0x80;
    static constexpr std::uint32_t kLed = 0x100;

    // Stepping: the first repeat, and every one after it.
    static constexpr std::uint32_t kStepDelayMs = 200;
    static constexpr std::uint32_t kStepIntervalMs = 50;
    // Pulsing of "repeat".
    static constexpr std::uint32_t kRepeatDelayMs = 300;
    static constexpr std::uint32_t kRepeatIntervalMs = 50;

    UUpDownBox(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title = nullptr);
    UUpDownBox(const UUpDownBox& other) = default;
    CmObject* clone() const override { return new UUpDownBox(*this); }

    bool isTwoPart() const { return hasStyle(kUpDown | kLeftRight); }
    // The half that steps up and the one that steps down (two-part forms).
    [[nodiscard]] Rect getUpHalf() const;
    [[nodiscard]] Rect getDownHalf() const;

    // Nothing when transparent.
    bool drawContent(Rect& update) override;
    bool redrawRect(Rect& local) override;
    // Follows the press until the buttons are released. Handled.
    bool onMouseDown(Point& local) override;

    // The value one step down and up.
    virtual void stepDown();
    virtual void stepUp();

protected:
    // Milliseconds of a steady clock; tests drive their own.
    virtual std::uint32_t now();

private:
    void trackSteps(Point local);
    void trackPush();
    void drawTwoPart(UDrawDevice& device, UScheme& scheme);
    void drawSingle(UDrawDevice& device, UScheme& scheme);

    // The half held in the stepping loop: 1 up, -1 down, 0 none.
    std::int32_t pressedHalf = 0;
};
