#pragma once

// UTextSwitch: a titled switch. Its title is drawn over the strip, over the
// scheme's button (pressed while the switch is active) or, with kRollover
// and no strip, as a flat button that shows a frame only while the pointer
// is over it or it is active. The title lives in a string value (shared
// when the switch is made on one, so a controller can rename the button).
// Without a strip it widens itself to its title (sizeToFit).
//
// With "edit" (the bit of "clickthrough") a double click opens a text edit
// over the switch on its string value; when the edit ends the switch posts
// itself "Remove EditControl", so that the edit is not removed inside its
// own notification, and takes the edited text as its title.
//
// Threads: main thread only.

#include "ui/controls/uswitch.h"
#include "ui/graphics/ufont.h"

class UStringValue;

class UTextSwitch : public USwitch
{
public:
    DECLARE_CLASS_NAMES(UTextSwitch, USwitch)

    // The title goes into a string value of the switch's own.
    UTextSwitch(const Rect& frame, UBitmap* strip, const char16_t* title, std::uint32_t style, UValue* value);
    // Shows the string value's text (takes a reference on it).
    UTextSwitch(const Rect& frame, UBitmap* strip, std::uint32_t style, UValue* value, UStringValue* text);
    UTextSwitch(const UTextSwitch& other);
    ~UTextSwitch() override;

    CmObject* clone() const override { return new UTextSwitch(*this); }

    // The same bit as kClickThrough: on a text switch it edits in place.
    static constexpr std::uint32_t kEdit = kClickThrough;

    // The text value's changes rename the switch; the editor's end.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Remove EditControl" closes the editor.
    std::int32_t receiveMessage(FMessage* message) override;
    // With kEdit a double click opens the editor.
    bool onMouseDown(Point& local) override;
    [[nodiscard]] UView* getEditor() const { return editor; }
    bool drawContent(Rect& update) override;
    void setTitle(const char16_t* text) override;
    // Without a strip, a frame narrower than the title (and its room) is
    // widened, keeping the edge the view is attached to, else its centre.
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;

    void setFont(const UFont& newFont);
    [[nodiscard]] const UFont& getFont() const { return font; }
    // Moves the text; a non-zero x aligns it left, a non-zero y to the top.
    void setTextOffset(const Point& offset) { textOffset = offset; }
    // UDrawDevice's alignment bits; 0 centres.
    void setTextAlign(std::uint32_t align) { textAlign = align; }
    [[nodiscard]] std::uint32_t getTextAlign() const { return textAlign; }
    [[nodiscard]] UStringValue* getTextValue() const { return textValue; }
    // The look of an active switch: on (for on/off and on, inverted while
    // pressed), at its maximum or pressed (other kinds).
    [[nodiscard]] bool isActiveLook();

private:
    void bindText(UStringValue* text);
    void removeEditor();

    UFont font;
    Point textOffset;
    UStringValue* textValue = nullptr;
    std::uint32_t textAlign = 0;
    // The in-place editor while editing; counted.
    UView* editor = nullptr;
};
