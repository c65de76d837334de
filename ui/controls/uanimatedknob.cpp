/*
 * Draws a knob as the film strip frame its value picks, at the view's origin wherever the
 * pointer's end point lies; the original and each copy hold their own reference on the strip.
 */
#include "ui/controls/uanimatedknob.h"

#include "ui/graphics/ufilmstrip.h"

UAnimatedKnob::UAnimatedKnob(const Rect& frame, std::uint32_t style, UValue* value, UFilmStrip* filmStrip)
    : UKnob(frame, style, value), filmStrip(filmStrip)
{
    if (filmStrip)
        filmStrip->addRef();
}

UAnimatedKnob::UAnimatedKnob(const UAnimatedKnob& other) : UKnob(other), filmStrip(other.filmStrip)
{
    if (filmStrip)
        filmStrip->addRef();
}

UAnimatedKnob::~UAnimatedKnob()
{
    if (filmStrip)
        filmStrip->release();
}

void UAnimatedKnob::drawHandle(UDrawDevice& device, const Point& end)
{
    if (filmStrip)
        filmStrip->drawFrame(device, Point(0, 0), getKnobValue(), kBitmapNormal);
    lastPoint = end;
}
