#pragma once

// UHelpSwitch: a titled switch that opens the online help at its topic.
// Attached to a window it makes its topic the window's help topic (the one
// F1 shows there), also an empty one; switched on it shows its topic.
// Without an online help it does nothing. Its title is the translated
// "Help" unless given.
//
// The switch is the target of its own value (tag 0) and not its dependent,
// so it hears each change once, as the edit happens.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/controls/utextswitch.h"

class UHelpSwitch : public UTextSwitch
{
public:
    DECLARE_CLASS_NAMES(UHelpSwitch, UTextSwitch)

    // The switch's style.
    static constexpr std::uint32_t kHelpSwitchStyle = 4;

    // title null: the translated "Help"; topic may be null or empty; value
    // null: a switch value of its own.
    UHelpSwitch(const Rect& frame, const char16_t* title, const char* topic, UValue* value);
    UHelpSwitch(const UHelpSwitch& other);
    UHelpSwitch& operator=(const UHelpSwitch&) = delete;
    ~UHelpSwitch() override;
    CmObject* clone() const override { return new UHelpSwitch(*this); }

    const FString& getTopic() const { return topic; }

    bool attached(UView* parent) override;
    // Switching on (the value's edit to non-zero) shows the help.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    FString topic;
};
