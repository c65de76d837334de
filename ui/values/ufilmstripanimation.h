#pragma once

// UFilmStripAnimation: plays the frames of a film strip, forwards,
// backwards or back and forth, once or looping (UAnimation's flags). The
// current frame is drawn centred in the view's bounds; a stopped strip
// draws nothing.
//
// Threads: main thread only.

#include "ui/values/uanimation.h"

class UFilmStrip;

class UFilmStripAnimation : public UAnimation
{
public:
    DECLARE_CLASS_NAMES(UFilmStripAnimation, UAnimation)

    // The strip gets a reference; its interval is the animation's and its
    // current frame the first one shown.
    UFilmStripAnimation(UView* view, UFilmStrip* strip);
    UFilmStripAnimation(const UFilmStripAnimation& other);
    ~UFilmStripAnimation() override;

    CmObject* clone() const override { return new UFilmStripAnimation(*this); }

    std::int32_t getFrame() const { return frame; }

    bool draw(UDrawDevice& device, const Rect& update, const Rect& bounds) override;
    bool rewind() override;
    bool step() override;

private:
    bool loops() const { return (flags & kLoopBits) != 0 && !(flags & kStopped); }

    UFilmStrip* strip;
    std::int32_t frame;
    bool forwards = true;
};
