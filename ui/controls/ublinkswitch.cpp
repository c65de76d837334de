/*
 * Blinks the switch by flipping its highlight flag from the desktop tick. The constructors and
 * updateFrom lead to applyBlinkRule, which compares both values with their minimums and starts or
 * ends the tick; notifyHook then picks the frame. The blinking flag records whether the tick is
 * on, so the two have to change together.
 */
#include "ui/controls/ublinkswitch.h"

#include "ui/values/uvalue.h"

namespace
{
constexpr std::uint32_t kBlinkPeriod = 500;
} // namespace

UBlinkSwitch::UBlinkSwitch(const Rect& frame, UBitmap* strip, UValue* value, UValue* blinkValue)
    : USwitch(frame, value, strip, kOnOff | kImmediate), blinkValue(blinkValue)
{
    if (blinkValue)
        blinkValue->addDependent(this);
    applyBlinkRule();
}

UBlinkSwitch::UBlinkSwitch(const UBlinkSwitch& other) : USwitch(other), blinkValue(other.blinkValue)
{
    if (blinkValue)
        blinkValue->addDependent(this);
    // blinking is not copied but starts false, so the rule signs this copy up for a tick of its
    // own.
    applyBlinkRule();
}

UBlinkSwitch::~UBlinkSwitch()
{
    if (blinking)
        listenToDesktop(false);
    if (blinkValue)
        blinkValue->removeDependent(this);
}

void UBlinkSwitch::stopBlinking()
{
    blinking = false;
    listenToDesktop(false);
    setFlag(kHighlighted, false);
    redrawWhole();
}

void UBlinkSwitch::applyBlinkRule()
{
    if (!blinkValue)
        return;
    const bool ownOn = value->getValue() != value->getMin();
    const bool blinkOff = blinkValue->getValue() == blinkValue->getMin();
    if (!blinking && ownOn && blinkOff)
    {
        blinking = true;
        listenToDesktop(true);
    }
    else if (blinking && (!ownOn || !blinkOff))
        stopBlinking();
}

void UBlinkSwitch::updateFrom(CmObject* changed, std::int32_t message)
{
    if (blinkValue && changed == blinkValue)
    {
        if (message == UValue::kDestroyed)
        {
            if (blinking)
                stopBlinking();
            // Clearing the pointer as well keeps applyBlinkRule and the destructor off a value
            // that is gone.
            blinkValue->removeDependent(this);
            blinkValue = nullptr;
        }
        else if (message == UValue::kChanged)
            applyBlinkRule();
        return;
    }
    if (message == UValue::kChanged)
        applyBlinkRule();
    USwitch::updateFrom(changed, message);
}

void UBlinkSwitch::notifyHook(std::uint32_t ticks)
{
    // Remainders 251 to 499 mean pressed: 1300 % 500 = 300 is pressed, 1200 leaves 200 and is not.
    const bool pressed = ticks % kBlinkPeriod > kBlinkPeriod / 2;
    if (pressed == isPressed())
        return;
    setFlag(kHighlighted, pressed);
    redrawWhole();
}
