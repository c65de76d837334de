#pragma once

// UAnimatedBitmap: a delegated bitmap that animations accept as the bitmap
// they play. While an animation runs on it (setRunningAnimation, set by
// whoever starts the animation and cleared when it ends), the animation
// draws in its place; when it draws nothing, the delegate is drawn. Its
// class tests name UBitmap, not UDelegatedBitmap.
//
// Threads: main thread only.

#include "ui/graphics/udelegatedbitmap.h"

class UDrawDevice;

// What the bitmap asks of a running animation: to draw its current state
// into bounds on the device, limited to the update rectangle (the part of
// the bitmap asked for); false when it drew nothing. The animations of the
// views (UAnimation, ui/values/uanimation.h) are such animations.
class BitmapAnimation
{
public:
    virtual ~BitmapAnimation() = default;
    virtual bool draw(UDrawDevice& device, const Rect& update, const Rect& bounds) = 0;
};

class UAnimatedBitmap : public UDelegatedBitmap
{
public:
    DECLARE_CLASS_NAMES(UAnimatedBitmap, UBitmap)

    explicit UAnimatedBitmap(UBitmap* delegate) : UDelegatedBitmap(delegate) {}
    // The same delegate and running animation.
    UAnimatedBitmap(const UAnimatedBitmap& other) = default;

    CmObject* clone() const override { return new UAnimatedBitmap(*this); }

    bool draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
              BitmapDrawMode mode) override;

    // Not counted: the animation clears itself before it goes.
    void setRunningAnimation(BitmapAnimation* animation) { running = animation; }
    BitmapAnimation* getRunningAnimation() const { return running; }

private:
    BitmapAnimation* running = nullptr;
};
