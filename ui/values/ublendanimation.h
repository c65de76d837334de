#pragma once

// UBlendAnimation: fades the picture of an animated bitmap out and in, 8 of
// 255 per tick (20 ms), optionally holding a while when fully out
// (phase 1) or fully in (phase 3). It starts from the delegate's own
// opacity: fading out from 255, fading in from anything less. Asked to stop
// (finish), a fade in ends when it comes within 8 of that opacity.
//
// Threads: main thread only.

#include "ui/values/uanimation.h"

class UAnimatedBitmap;

class UBlendAnimation : public UAnimation
{
public:
    DECLARE_CLASS_NAMES(UBlendAnimation, UAnimation)

    static constexpr std::int32_t kInterval = 20;
    static constexpr std::int32_t kAlphaStep = 8;
    enum Phase : std::int32_t
    {
        kFadingOut = 0,
        kHoldingOut = 1,
        kFadingIn = 2,
        kHoldingIn = 3
    };

    // The bitmap is not counted: whoever runs the animation keeps it.
    UBlendAnimation(UView* view, UAnimatedBitmap* bitmap);
    UBlendAnimation(const UBlendAnimation& other) = default;

    CmObject* clone() const override { return new UBlendAnimation(*this); }

    // Milliseconds to hold at either end; 0 holds not at all.
    void setHoldTime(std::int32_t ms) { holdTime = ms; }
    [[nodiscard]] std::int32_t getAlpha() const { return alpha; }
    [[nodiscard]] std::int32_t getTargetAlpha() const { return targetAlpha; }
    [[nodiscard]] std::int32_t getPhase() const { return phase; }

    // The delegate at the current opacity; false without a delegate.
    bool draw(UDrawDevice& device, const Rect& update, const Rect& bounds) override;
    bool rewind() override;
    bool step() override;

private:
    [[nodiscard]] bool loops() const { return (flags & kLoopBits) != 0 && !(flags & kStopped); }
    void beginHold(Phase holding, Phase next);

    UAnimatedBitmap* bitmap;
    std::int32_t alpha = 255;
    std::int32_t targetAlpha = 255;
    std::int32_t holdTime = 0;
    std::int32_t holdEnd = 0;
    std::int32_t phase = kFadingOut;
};
