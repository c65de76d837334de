#pragma once

// UStateTextSwitch: a bitmap switch with two texts in two fonts, one for
// its active look (pressed, for on/off and on kinds also on) and one for
// its idle look, drawn over the strip in a text rectangle. Made by code.
//
// Threads: main thread only.

#include "ui/controls/uswitch.h"
#include "ui/graphics/ufont.h"

class UStateTextSwitch : public USwitch
{
public:
    DECLARE_CLASS_NAMES(UStateTextSwitch, USwitch)

    // Both fonts are the scheme's font 6 in black on a transparent
    // background; the text rectangle is the whole frame.
    UStateTextSwitch(const Rect& frame, UBitmap* strip, const char16_t* idleText, const char16_t* activeText,
                     UValue* value, std::uint32_t style);
    UStateTextSwitch(const UStateTextSwitch& other) = default;
    ~UStateTextSwitch() override;

    CmObject* clone() const override { return new UStateTextSwitch(*this); }

    bool drawContent(Rect& update) override;

    void setTextRect(const Rect& rect) { textRect = rect; }
    void setSchemeFonts();
    void setFonts(const UFont& idle, const UFont& active);
    // The text shown now; null when the kind shows none or the value is
    // disabled.
    [[nodiscard]] const String* getShownText();

private:
    UFont activeFont;
    UFont idleFont;
    String activeText;
    String idleText;
    Rect textRect;
};
