#pragma once

// UPasswordDisplay: a text edit that draws one "*" for each character of its
// text while its value keeps the real text. The stars exist only while the
// text is drawn: the display marks itself for the drawing with the edit's
// "immediate" bit and reads its text as stars only under that mark, so it
// must not be given "immediate" (it would read back stars). An open edit
// field shows and edits the text itself.
//
// Templates make one by the control class "password".
//
// Threads: main thread only.

#include "ui/controls/utextedit.h"

class UPasswordDisplay : public UTextEdit
{
public:
    DECLARE_CLASS_NAMES(UPasswordDisplay, UTextEdit)

    // Always part of the style.
    static constexpr std::uint32_t kPasswordStyle = 0x40000;

    // On a new text value holding text.
    UPasswordDisplay(const Rect& frame, std::uint32_t style, const char16_t* text, const char16_t* title,
                     std::int32_t displayWidth);
    UPasswordDisplay(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title,
                     std::int32_t displayWidth);
    UPasswordDisplay(const UPasswordDisplay& other) = default;
    CmObject* clone() const override { return new UPasswordDisplay(*this); }

    void getText(String& out) override;
    void drawText(UDrawDevice& device, const Rect& rect) override;
};
