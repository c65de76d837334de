#pragma once

// UAnimatedKnob: a knob that shows the frame of a film strip its value
// picks, with the knob's whole mouse behaviour.
//
// Threads: main thread only.

#include "ui/controls/uknob.h"

class UFilmStrip;

class UAnimatedKnob : public UKnob
{
public:
    DECLARE_CLASS_NAMES(UAnimatedKnob, UKnob)

    // Takes a reference on the film strip (may be null).
    UAnimatedKnob(const Rect& frame, std::uint32_t style, UValue* value, UFilmStrip* filmStrip);
    UAnimatedKnob(const UAnimatedKnob& other);
    ~UAnimatedKnob() override;

    CmObject* clone() const override { return new UAnimatedKnob(*this); }

    void eraseHandle(UDrawDevice&, bool) override {}
    void drawBody(UDrawDevice&, bool) override {}
    void drawHandle(UDrawDevice& device, const Point& end) override;

private:
    UFilmStrip* filmStrip = nullptr;
};
