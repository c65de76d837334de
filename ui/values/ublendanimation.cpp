/*
 * Drives one opacity through a cycle of fading out, holding, fading in and holding, and draws the
 * bitmap's delegate with it. rewind sets the opacity and phase to start from, step moves them on
 * by one tick and invalidates the view, and draw uses the opacity that step left. Without a rewind
 * the run starts opaque and fading out.
 */
#include "ui/values/ublendanimation.h"

#include "platform/win32.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawdevice.h"

UBlendAnimation::UBlendAnimation(UView* view, UAnimatedBitmap* bitmap)
    : UAnimation(view, kInterval), bitmap(bitmap)
{
}

bool UBlendAnimation::rewind()
{
    targetAlpha = 255;
    UBitmap* delegate = bitmap ? bitmap->getDelegate() : nullptr;
    if (delegate && delegate->isTypeOf("UDIBitmap", true))
    {
        const std::int16_t own = static_cast<UDIBitmap*>(delegate)->getConstantAlpha();
        // -1 (none) and 0xFFFF (not given) mean opaque.
        if (own >= 0 && own <= 255)
            targetAlpha = own;
    }
    alpha = targetAlpha;
    phase = targetAlpha < 255 ? kFadingIn : kFadingOut;
    return true;
}

void UBlendAnimation::beginHold(Phase holding, Phase next)
{
    if (holdTime > 0)
    {
        phase = holding;
        holdEnd = static_cast<std::int32_t>(GetTickCount() + static_cast<std::uint32_t>(holdTime));
    }
    else
        phase = next;
}

bool UBlendAnimation::step()
{
    // With kEndOnStop a stop ends the run at once, at whatever opacity it has reached. Otherwise
    // loops() turns false and the fade runs on to its end.
    if ((flags & kEndOnStop) && (flags & kStopped))
        return false;
    bool ended = false;
    switch (phase)
    {
    case kFadingOut:
        alpha -= kAlphaStep;
        // From 255 the 31st tick leaves 7 and the 32nd would give -1, so the clamp makes a full
        // fade 32 ticks long.
        if (alpha <= 0)
        {
            alpha = 0;
            beginHold(kHoldingOut, kFadingIn);
            if (getDirection() != kBackAndForth && !loops())
                ended = true;
        }
        break;
    case kFadingIn:
        alpha += kAlphaStep;
        if (alpha > 254)
        {
            alpha = 255;
            beginHold(kHoldingIn, kFadingOut);
        }
        // With a target of 100 the band is 92 to 108: a fade in from 0 reaches 96, snaps to 100
        // and ends.
        if ((flags & kStopped) && alpha >= targetAlpha - kAlphaStep && alpha <= targetAlpha + kAlphaStep)
        {
            alpha = targetAlpha;
            ended = true;
        }
        break;
    default:
        // The tick count wraps: the difference tells whether the end passed.
        if (static_cast<std::int32_t>(GetTickCount() - static_cast<std::uint32_t>(holdEnd)) >= 0)
            phase = phase == kHoldingOut ? kFadingIn : kFadingOut;
        if (!loops())
            ended = true;
        break;
    }
    invalidateView(false);
    return !ended;
}

bool UBlendAnimation::draw(UDrawDevice& device, const Rect& update, const Rect& bounds)
{
    UBitmap* delegate = bitmap ? bitmap->getDelegate() : nullptr;
    if (!delegate)
        return false;
    device.drawBitmapAlpha(delegate, update, bounds, static_cast<std::uint8_t>(alpha & 0xFF), kBitmapBlend);
    return true;
}
