/*
 * Draws a bitmap's picture at an angle that grows with each step. The first draw makes two
 * canvases of the update rectangle's size, which later draws reuse: one for the unturned picture,
 * one for the result. Each draw turns the unturned picture afresh, so rounding does not build up
 * over the ticks.
 */
#include "ui/values/urotateanimation.h"

#include "ui/graphics/dibimageoperations.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawdevice.h"

namespace
{
constexpr float kStep = 0.1f;
constexpr double kFullTurn = 6.283185307179586;

// A 32-bit bitmap of the size, or null when it cannot be had.
UDIBitmap* makeCanvas(const Rect& size)
{
    auto* canvas = new UDIBitmap(Point(size.width(), size.height()), 32, nullptr);
    if (!canvas->hasPixels())
    {
        canvas->release();
        return nullptr;
    }
    return canvas;
}
} // namespace

URotateAnimation::URotateAnimation(UView* view, UAnimatedBitmap* bitmap)
    : UAnimation(view, kInterval), bitmap(bitmap)
{
}

URotateAnimation::URotateAnimation(const URotateAnimation& other)
    : UAnimation(other), bitmap(other.bitmap), source(other.source), output(other.output), angle(other.angle),
      prepared(other.prepared)
{
    // Both objects share the canvases, so prepared is copied along with them: it describes the
    // shared source.
    if (source)
        source->addRef();
    if (output)
        output->addRef();
}

URotateAnimation::~URotateAnimation()
{
    stop();
    if (source)
        source->release();
    if (output)
        output->release();
}

bool URotateAnimation::rewind()
{
    angle = 0.0f;
    // The next draw copies the delegate's picture again; canvases that exist are kept.
    prepared = false;
    return true;
}

bool URotateAnimation::step()
{
    const float old = angle;
    angle += kStep;
    // The angle before the step is tested, so the position just past the full turn is still shown:
    // tick 63 reaches about 6.3 and tick 64 ends the animation.
    if (old >= kFullTurn)
        return false;
    invalidateView(true);
    return true;
}

bool URotateAnimation::draw(UDrawDevice& device, const Rect& update, const Rect& bounds)
{
    UBitmap* delegate = bitmap ? bitmap->getDelegate() : nullptr;
    if (!delegate)
        return false;
    if (!source)
    {
        source = makeCanvas(update);
        output = source ? makeCanvas(update) : nullptr;
        // Both canvases exist or neither does, so a later draw can test source alone.
        if (!output)
        {
            if (source)
                source->release();
            source = nullptr;
            return false;
        }
    }
    if (!prepared)
    {
        Rect whole;
        source->getRect(whole);
        source->drawFrom(*delegate, update, whole, kBitmapNormal);
        prepared = true;
    }
    // What the turn leaves out stays transparent.
    output->setAlpha(0);
    rotateByAngle(*output, *source, angle);
    Rect whole;
    output->getRect(whole);
    device.drawBitmap(output, whole, bounds, kBitmapNormal);
    return true;
}
