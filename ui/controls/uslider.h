#pragma once

// USlider: the linear slider. A handle moves along a horizontal or
// vertical track and edits the value's normalized position (0..1). The
// slider owns the whole gesture: how a mouse position maps to a value, the
// click modes (jump: a click beside the handle moves its centre there;
// touch: only the handle, or any click with Alt; ramp: a click beside the
// handle moves it toward the pointer step by step; relative: a click beside
// the handle drags without a jump), fine adjustment with Shift (a tenth of
// the movement), snapping to the value's default, the keys and the wheel.
// Every gesture is one edit (beginEdit ... endEdit); it lasts while a
// button is held and the slider stays in its window (a popup slider that
// the user cancels closes under it). How it looks is three
// operations (drawTrack, drawHandle, getHandleRect) that skinned sliders
// replace.
//
// The click mode of sliders without a mode of their own is one setting for
// the process (setSliderMode; "Slider Mode" of the preferences sets it).
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

class UDrawDevice;

class USlider : public UControl
{
public:
    DECLARE_CLASS_NAMES(USlider, UControl)

    // Orientation.
    static constexpr std::uint32_t kVertical = 0x1;
    static constexpr std::uint32_t kVerticalSmall = 0x2;
    static constexpr std::uint32_t kVerticalSmallReversed = 0x4;
    static constexpr std::uint32_t kHorizontal = 0x8;
    static constexpr std::uint32_t kHorizontalSmall = 0x10;
    static constexpr std::uint32_t kHorizontalSmallReversed = 0x20;
    // Options.
    static constexpr std::uint32_t kNoReverse = 0x40;
    static constexpr std::uint32_t kJump = 0x80;
    static constexpr std::uint32_t kTouch = 0x100;
    static constexpr std::uint32_t kRamp = 0x200;
    static constexpr std::uint32_t kBorder = 0x400;
    static constexpr std::uint32_t kPopup = 0x800;
    static constexpr std::uint32_t kVolume = 0x1000;
    static constexpr std::uint32_t kMouseTransparent = 0x2000;
    static constexpr std::uint32_t kRelative = 0x4000;

    // Click modes (the process-wide setting and the style's override).
    enum Mode : std::int16_t
    {
        kJumpMode = 0,
        kTouchMode = 1,
        kRampMode = 2,
        kRelativeMode = 3,
    };

    // Room at each end of an arrowed track (ramp with a small handle).
    static constexpr std::int32_t kArrowZone = 12;

    USlider(const Rect& frame, std::uint32_t style, UValue* value);
    USlider(const USlider& other) = default;
    ~USlider() override;

    CmObject* clone() const override { return new USlider(*this); }

    // "Wheel": the horizontal wheel turns a horizontal slider; a reversed
    // small slider turns the other way.
    std::int32_t receiveMessage(FMessage* message) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    // Space resets, End the minimum, Home the maximum, the arrows step, the
    // page keys step ten times; only while the slider wants the focus and
    // without modifiers. A disabled value swallows every key.
    bool onKeyDown(UKeyCode& key) override;
    void drawFocus(bool) override {}
    // With kBorder the track lies 2 pixels inside the frame.
    void resetBounds() override;

    [[nodiscard]] virtual std::int32_t getHandleSize() { return handleSize; }
    virtual void setHandleSize(std::int32_t size) { handleSize = size; }
    // Everything but the handle.
    virtual void drawTrack(UDrawDevice& device, const Rect& update);
    virtual void drawHandle(UDrawDevice& device, const Rect& handle);
    // The handle's rectangle at a normalized value, and the free travel.
    virtual void getHandleRect(Rect& out, float position, std::int32_t* travel);

    [[nodiscard]] bool isVertical() const { return (style & 0x7) != 0; }
    // Value 1 lies at the bottom (vertical) or left (horizontal).
    [[nodiscard]] bool isReversed() const;
    [[nodiscard]] bool hasArrows() const;

    static void setSliderMode(std::int16_t mode);
    [[nodiscard]] static std::int16_t getSliderMode();

protected:
    // The normalized value for a point along the track.
    [[nodiscard]] float positionToValue(const Point& p, std::int32_t travel, bool fine, float previous,
                                        std::int32_t offset) const;

    std::int32_t handleSize = 16;

private:
    [[nodiscard]] std::int16_t clickMode(const Point& local) const;
    void drag(Point start, std::int32_t grabOffset, bool relative, const Point& shift, bool grabbed,
              std::int32_t travel);
    void ramp(const Point& start, Rect handle, std::int32_t grabOffset);
    void drawStandardLook(UDrawDevice& device, const Rect& update, const Rect* handle);
};

// The volume slider: horizontal, small, jump, with the wedge look.
class UVolumeSlider : public USlider
{
public:
    DECLARE_CLASS_NAMES(UVolumeSlider, USlider)
    UVolumeSlider(const Rect& frame, UValue* value);
    CmObject* clone() const override { return new UVolumeSlider(*this); }
};
