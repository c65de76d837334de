#pragma once

// UBlinkSwitch: an on/off bitmap switch that blinks its pressed frame at
// 2 Hz while it is on and a second value (the blink value) is off: it
// listens to the desktop's idle tick only while it blinks. Without a blink
// value, or after it went away, it is a plain on/off switch.
//
// Threads: main thread only.

#include "ui/controls/uswitch.h"

class UBlinkSwitch : public USwitch
{
public:
    DECLARE_CLASS_NAMES(UBlinkSwitch, USwitch)

    // Always on/off and immediate. The blink value is not held; the switch
    // is its dependent until it goes.
    UBlinkSwitch(const Rect& frame, UBitmap* strip, UValue* value, UValue* blinkValue);
    UBlinkSwitch(const UBlinkSwitch& other);
    ~UBlinkSwitch() override;

    CmObject* clone() const override { return new UBlinkSwitch(*this); }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    // The idle tick: pressed in the second half of every 500 ms.
    void notifyHook(std::uint32_t ticks) override;

    [[nodiscard]] bool isBlinking() const { return blinking; }

private:
    // Starts or stops blinking as the two values ask.
    void applyBlinkRule();
    void stopBlinking();

    UValue* blinkValue = nullptr;
    bool blinking = false;
};
