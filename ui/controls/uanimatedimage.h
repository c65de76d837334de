#pragma once

// UAnimatedImage: an image that plays an animation (a film strip given as
// its bitmap plays by itself). The animation runs only while the image is
// attached and visible: entering a window or being shown starts it when it
// starts by itself, hiding or leaving stops it. A switch value turns it on
// (non-zero) and off (zero). Its "AnimationDone" goes to the image's
// listener. Without an animation it is a plain image.
//
// Threads: main thread only.

#include "ui/controls/uimage.h"

class UAnimation;

class UAnimatedImage : public UImage
{
public:
    DECLARE_CLASS_NAMES(UAnimatedImage, UImage)

    // The bit of autoStartFlags that starts the animation by itself.
    static constexpr std::int32_t kAutoStart = 0x1;

    // A film strip as bitmap gets a film-strip animation of this image,
    // with loopBits as the low four bits of its flags. The switch value
    // (may be null) gets a reference.
    UAnimatedImage(const Rect& frame, UBitmap* bitmap, std::int32_t autoStartFlags, UValue* switchValue,
                   std::int32_t loopBits);
    // Shares the animation and the switch value.
    UAnimatedImage(const UAnimatedImage& other);
    ~UAnimatedImage() override;

    CmObject* clone() const override { return new UAnimatedImage(*this); }

    UAnimation* getAnimation() const { return animation; }
    // Counted; the animation draws in this image.
    void setAnimation(UAnimation* newAnimation);
    // Counted; the image depends on it while attached.
    void setSwitchValue(UValue* value);
    void setAutoStart(bool on);
    bool isAutoStart() const { return (flags & kAutoStart) != 0; }
    void startAnimation();
    // Repaints, then stops.
    void stopAnimation();

    // With an animation, the animation draws.
    bool drawBackground(Rect& update) override;
    // The switch value: non-zero starts, zero stops; the bound value as an
    // image's.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "AnimationDone" goes to the listener.
    std::int32_t receiveMessage(FMessage* message) override;
    bool show() override;
    bool hide() override;
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;

private:
    UAnimation* animation = nullptr;
    std::int32_t flags;
    UValue* switchValue = nullptr;
};
