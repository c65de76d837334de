#pragma once

// UKnob: the rotary control. A pointer from the centre shows the value's
// normalized position as an angle: over three quarters of a turn with a
// dead zone at the bottom (0 at the lower left, 1 at the lower right,
// growing clockwise), or over a whole endless turn (kAlphaDial, or a
// wrapping value; 0 at the bottom). The mouse turns it circularly (the
// pointer follows the mouse's angle), relatively circularly (the click
// does not move it; turning does) or linearly (right and up increase, 200
// pixels for the whole range, 350 with Shift). The mode is one setting for
// the process (setKnobMode; the descriptions' "knobmode" and the
// preference "Knob Mode" set it); kLinear makes one knob linear, Alt
// toggles linear for a click, Shift swaps the two circular modes.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

class UDrawDevice;

class UKnob : public UControl
{
public:
    DECLARE_CLASS_NAMES(UKnob, UControl)

    static constexpr std::uint32_t kPopupSlider = 0x2;
    static constexpr std::uint32_t kAlphaDial = 0x4;
    static constexpr std::uint32_t kInvert = 0x8;
    static constexpr std::uint32_t kLinear = 0x10;

    enum Mode : std::int16_t
    {
        kCircularMode = 0,
        kRelativeCircularMode = 1,
        kLinearMode = 2,
    };

    UKnob(const Rect& frame, std::uint32_t style, UValue* value);
    UKnob(const UKnob& other) = default;
    ~UKnob() override;

    CmObject* clone() const override { return new UKnob(*this); }

    // The horizontal wheel turns the knob like the vertical one.
    std::int32_t receiveMessage(FMessage* message) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    // Inside the circle of the bounds' width.
    bool isInside(const Point& local) override;

    virtual void eraseHandle(UDrawDevice& device, bool force);
    virtual void drawBody(UDrawDevice& device, bool force);
    virtual void drawHandle(UDrawDevice& device, const Point& end);

    // The normalized value shown (1 minus it with kInvert).
    [[nodiscard]] float getKnobValue();
    void setKnobValue(float position, bool edited);
    // Value change per pixel in linear mode.
    [[nodiscard]] static float getStepSize(bool fine) { return fine ? 1.0f / 350.0f : 1.0f / 200.0f; }
    // The end of the pointer for the value shown.
    [[nodiscard]] Point valueToPoint();
    // The normalized value the angle of a point gives.
    [[nodiscard]] float pointToAngle(const Point& p);
    [[nodiscard]] bool isEndless();

    static void setKnobMode(std::int16_t mode);
    [[nodiscard]] static std::int16_t getKnobMode();

protected:
    std::int32_t radius = 0;
    Point lastPoint{-1, -1};
};
