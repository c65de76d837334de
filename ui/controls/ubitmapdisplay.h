#pragma once

// UBitmapDisplay: shows one frame of a vertical strip of pictures, the frame
// at the value's position from its minimum (a state picture, an indicator
// lamp). The strip holds maximum - minimum + 1 frames of equal height.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

class UBitmap;

class UBitmapDisplay : public UControl
{
public:
    DECLARE_CLASS_NAMES(UBitmapDisplay, UControl)

    // Style flags: a disabled value draws the disabled look, or nothing.
    static constexpr std::uint32_t kInactiveDimmed = 0x1;
    static constexpr std::uint32_t kInactiveNoDraw = 0x2;

    // Holds the strip (may be null: nothing is drawn).
    UBitmapDisplay(const Rect& frame, UValue* value, UBitmap* strip, std::uint32_t style);
    UBitmapDisplay(const UBitmapDisplay& other);
    ~UBitmapDisplay() override;
    CmObject* clone() const override { return new UBitmapDisplay(*this); }

    // The strip's rectangle the value shows.
    [[nodiscard]] Rect getSourceRect();

    bool drawContent(Rect& update) override;
    bool isEditable() override { return false; }
    // "Wheel" is taken and does nothing.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    UBitmap* strip = nullptr;
};
