/*
 * Shows an image that can play an animation, either the one the constructor makes for a film strip
 * or one given to setAnimation. Auto start plays it when the view is shown or attached while
 * visible, and a change of the switch value starts or stops it. Hiding and detaching stop it. The
 * view holds a reference to both the animation and the switch value, but registers as a dependent
 * of the value only while it is attached.
 */
#include "ui/controls/uanimatedimage.h"

#include "base/fmessage.h"
#include "ui/values/ufilmstripanimation.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/values/uvalue.h"

UAnimatedImage::UAnimatedImage(const Rect& frame, UBitmap* bitmap, std::int32_t autoStartFlags,
                               UValue* switchValue, std::int32_t loopBits)
    : UImage(frame, bitmap), flags(autoStartFlags), switchValue(switchValue)
{
    if (switchValue)
        switchValue->addRef();
    // With another kind of bitmap, or none, animation stays null and the view draws as a plain
    // UImage.
    if (bitmap && bitmap->isTypeOf("UFilmStrip", true))
    {
        animation = new UFilmStripAnimation(this, static_cast<UFilmStrip*>(bitmap));
        // Only the loop bits are replaced: the animation's other flags survive, and bits of
        // loopBits outside the mask are ignored.
        animation->setFlags(static_cast<std::uint16_t>((animation->getFlags() & ~UAnimation::kLoopBits) |
                                                       (loopBits & UAnimation::kLoopBits)));
    }
}

// The copy shares the animation and the switch value with the original, so it takes a reference of
// its own to each, which its destructor gives back.
UAnimatedImage::UAnimatedImage(const UAnimatedImage& other)
    : UImage(other), animation(other.animation), flags(other.flags), switchValue(other.switchValue)
{
    if (animation)
        animation->addRef();
    if (switchValue)
        switchValue->addRef();
}

UAnimatedImage::~UAnimatedImage()
{
    if (animation)
    {
        // A shared animation must not go on drawing in a view that is gone.
        animation->stop();
        animation->setView(nullptr);
        animation->release();
    }
    if (switchValue)
    {
        switchValue->removeDependent(this);
        switchValue->release();
    }
}

void UAnimatedImage::setAnimation(UAnimation* newAnimation)
{
    if (newAnimation == animation)
        return;
    // The new animation is referenced before the old one is released, so it survives even if the
    // old one held the last reference to it.
    if (newAnimation)
        newAnimation->addRef();
    if (animation)
    {
        animation->stop();
        animation->release();
    }
    animation = newAnimation;
    if (animation)
        animation->setView(this);
    invalidate();
}

void UAnimatedImage::setSwitchValue(UValue* value)
{
    if (value == switchValue)
        return;
    if (value)
        value->addRef();
    if (switchValue)
    {
        switchValue->removeDependent(this);
        switchValue->release();
    }
    switchValue = value;
    // Before the view is attached the value is only stored; attached does the registering later.
    if (switchValue && isAttached())
        switchValue->addDependent(this);
}

void UAnimatedImage::setAutoStart(bool on)
{
    flags = on ? (flags | kAutoStart) : (flags & ~kAutoStart);
}

void UAnimatedImage::startAnimation()
{
    if (animation)
        animation->start();
}

void UAnimatedImage::stopAnimation()
{
    // The redraw is requested even when there is no animation to stop.
    invalidate();
    if (animation)
        animation->stop();
}

bool UAnimatedImage::drawBackground(Rect& update)
{
    if (!animation)
        return UImage::drawBackground(update);
    // The animation may end and be released by what drawing runs.
    UAnimation* drawing = animation;
    drawing->addRef();
    {
        // The inner block ends the port's life before the release, so the animation outlasts the
        // port it drew through.
        UDrawPort port(this);
        port.beginLocalCoordinates();
        drawing->draw(port, update, bounds);
    }
    drawing->release();
    return true;
}

void UAnimatedImage::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed && changed == switchValue)
    {
        // Other messages from the switch value end here and do not reach UImage. For message 1 any
        // value other than 0, negative ones included, starts the animation.
        if (message != 1)
            return;
        if (switchValue->getValue() != 0)
            startAnimation();
        else
            stopAnimation();
        return;
    }
    UImage::updateFrom(changed, message);
}

std::int32_t UAnimatedImage::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("AnimationDone"))
    {
        // The listener is optional. The message is answered with 1 either way and is not passed to
        // the base class.
        if (CmObject* listener = getListener())
            listener->receiveMessage(message);
        return 1;
    }
    return UImage::receiveMessage(message);
}

bool UAnimatedImage::show()
{
    const bool answer = UImage::show();
    if (isAutoStart())
        startAnimation();
    return answer;
}

bool UAnimatedImage::hide()
{
    // This happens whether or not auto start is on, whereas show starts the animation again only
    // with auto start.
    if (animation)
        animation->stop();
    return UImage::hide();
}

bool UAnimatedImage::attached(UView* parentView)
{
    const bool answer = UImage::attached(parentView);
    // A view attached while hidden does not start here; show starts it later.
    if (isAutoStart() && isVisible())
        startAnimation();
    if (switchValue)
        switchValue->addDependent(this);
    return answer;
}

bool UAnimatedImage::detached(UView* parentView)
{
    // The animation stops and the value lets go of the view before the base class detaches it, so
    // a later change of the value no longer reaches a view outside a window.
    if (animation)
        animation->stop();
    if (switchValue)
        switchValue->removeDependent(this);
    return UImage::detached(parentView);
}
