#pragma once

// UHelpButton: the push button that opens the online help at a topic, the
// schemes' standard help button (type 1 of UScheme::createStandardControl,
// which the shell installs through setHelpButtonMaker). Its title is the
// translated "Help" unless given. A press shows its own topic, or, when it
// has none, the topic of its window (the window's name, as F1 does).
// Without an online help a press does nothing.
//
// The button is the target of its own value (tag 0) and not its dependent,
// so it hears each press once, as the edit happens.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/controls/utextbutton.h"

class UHelpButton : public UTextButton
{
public:
    DECLARE_CLASS_NAMES(UHelpButton, UTextButton)

    // title null: the translated "Help". topic may be null or empty.
    UHelpButton(const Rect& frame, const char16_t* title, const char* topic);
    UHelpButton(const UHelpButton& other);
    UHelpButton& operator=(const UHelpButton&) = delete;
    ~UHelpButton() override;
    CmObject* clone() const override { return new UHelpButton(*this); }

    const FString& getTopic() const { return topic; }

    // Attached to a window, a topic of its own becomes the window's help
    // topic (its name), the one F1 shows there.
    bool attached(UView* parent) override;

    // A press (the value's edit to non-zero) shows the help.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    void becomeTarget();
    void showTopic();

    FString topic;
};
