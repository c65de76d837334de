#pragma once

// USwitch: the bitmap switch. It draws the frame of its strip that the
// value and the interaction pick (USwitchBase::getFrameIndex), sizes itself
// to the strip (one frame high, the strip's width), and with kShaped the
// strip's transparent pixels are not part of it: a click there passes to
// what lies below. With kRespectWidth a strip of another width is redrawn
// to the view's width, its left and right ends kept and the middle
// repeated.
//
// Threads: main thread only.

#include "ui/controls/uswitchbase.h"
#include "ui/graphics/bitmapdrawmode.h"

class UDIBitmap;

class USwitch : public USwitchBase
{
public:
    DECLARE_CLASS_NAMES(USwitch, USwitchBase)

    USwitch(const Rect& frame, UBitmap* strip, std::uint32_t style);
    USwitch(const Rect& frame, UValue* value, UBitmap* strip, std::uint32_t style);
    USwitch(const USwitch& other) = default;
    ~USwitch() override;

    CmObject* clone() const override { return new USwitch(*this); }

    // "Wheel" is not taken (0): a switch is not turned by the wheel.
    // "GetOpticalClientRect" gets the message's "OpticalClient" (owned by
    // the message, see getOpticalClientRect) for its "Threshold" and 1.
    std::int32_t receiveMessage(FMessage* message) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool onMouseMove(Point& local) override;
    bool onMouseEnter(Point& local) override;

    // The bounds shrunk to where the frame shown has pixels more opaque
    // than threshold (0 to 1): what the eye sees of the switch, so that
    // neighbours can be lined up with it. The bounds for a strip without
    // pixels of its own.
    [[nodiscard]] Rect getOpticalClientRect(double threshold);
    // kShaped, and the strip has pixels with alpha to test against.
    [[nodiscard]] virtual bool isShaped();
    // False over a fully transparent pixel of the frame shown.
    [[nodiscard]] virtual bool isOpaqueAt(const Point& local);

protected:
    // The frame of the strip for the current state at the view's origin.
    void drawFrame(UDrawDevice& device, BitmapDrawMode mode);
    // The strip's own pixels when it has them, else null. Borrowed.
    [[nodiscard]] UDIBitmap* getPixelBitmap();

private:
    void fitToBitmap();
};
