#pragma once

// URotateAnimation: turns the picture of an animated bitmap once round, a
// tenth of a radian per tick (10 ms), and ends after the full turn. The
// first draw copies the part of the bitmap's delegate asked for into a
// 32-bit source copy; every draw turns that copy about its centre into a
// transparent output of the same size and draws the output into the
// bounds.
//
// Threads: main thread only.

#include "ui/values/uanimation.h"

class UAnimatedBitmap;
class UDIBitmap;

class URotateAnimation : public UAnimation
{
public:
    DECLARE_CLASS_NAMES(URotateAnimation, UAnimation)

    static constexpr std::int32_t kInterval = 10;

    // The bitmap is not counted: whoever runs the animation keeps it.
    URotateAnimation(UView* view, UAnimatedBitmap* bitmap);
    // The same bitmaps (own references) and state; no timer.
    URotateAnimation(const URotateAnimation& other);
    ~URotateAnimation() override;

    CmObject* clone() const override { return new URotateAnimation(*this); }

    [[nodiscard]] float getAngle() const { return angle; }

    // False (nothing drawn) without a delegate to turn or when the update
    // rectangle gives no bitmap.
    bool draw(UDrawDevice& device, const Rect& update, const Rect& bounds) override;
    bool rewind() override;
    bool step() override;

private:
    UAnimatedBitmap* bitmap;
    UDIBitmap* source = nullptr;
    UDIBitmap* output = nullptr;
    float angle = 0.0f;
    bool prepared = false;
};
