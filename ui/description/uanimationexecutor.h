#pragma once

// UAnimationExecutor: the handler of an event text that names an animation
// of the description. Starting it starts the animation and makes it the
// running animation of the animated bitmap, so every view that draws that
// bitmap draws the animation in its place; when the animation reports its
// end (it changes 1), the bitmap shows itself again, the animated view is
// repainted and the entry no longer counts the handler running.
//
// Threads: main thread only.

#include "ui/description/uieventhandler.h"

class UAnimatedBitmap;
class UAnimation;

class UAnimationExecutor : public UIEventHandler
{
public:
    DECLARE_CMOBJECT_CLASS(UAnimationExecutor, UIEventHandler)

    // Takes over the caller's reference to the animation and keeps one of
    // its own on the bitmap, which must outlive the animation's drawing.
    UAnimationExecutor(UAnimation* animation, UAnimatedBitmap* bitmap);
    ~UAnimationExecutor() override;
    UAnimationExecutor(const UAnimationExecutor&) = delete;
    UAnimationExecutor& operator=(const UAnimationExecutor&) = delete;
    CmObject* clone() const override { return nullptr; }

    [[nodiscard]] UAnimation* getAnimation() const { return animation; }
    [[nodiscard]] UAnimatedBitmap* getBitmap() const { return bitmap; }

    void start() override;
    // At once: stopped, timer gone; else it ends at its next step.
    void stop(bool immediately) override;
    // The animation's end.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    // The bitmap draws itself again unless another animation took its place.
    void releaseBitmap();

    UAnimation* animation;
    UAnimatedBitmap* bitmap;
};
