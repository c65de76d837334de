#pragma once

// UTextDisplay: a control that shows its value as one line of text in a
// data field, optionally with a title beside the field, a unit suffix after
// the text and a border, in the ordinary data-field look or the LED look.
//
// The frame is split in two: the value area, which the display keeps as
// its bounds (so drawing and hit tests of the view work on it), and the
// title area beside it, drawn outside the bounds but inside the frame.
// Without "title-right" the value area lies at the left and the title to
// its right; with it the other way round.
//
// The look (brush and fonts) is taken from the scheme current at
// construction; later scheme changes reach a display only through setFont
// and setBrush.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/ufont.h"

#include <cstdint>

class UDrawDevice;

class UTextDisplay : public UControl
{
public:
    DECLARE_CLASS_NAMES(UTextDisplay, UControl)

    // Style bits.
    static constexpr std::uint32_t kBorder = 0x1;
    static constexpr std::uint32_t kNoTitle = 0x2;
    static constexpr std::uint32_t kTitleRight = 0x4;
    static constexpr std::uint32_t kHideInactive = 0x8;
    static constexpr std::uint32_t kSizeDisplay = 0x10;
    static constexpr std::uint32_t kLed = 0x20;
    static constexpr std::uint32_t kLedMixMap = 0x40;
    static constexpr std::uint32_t kFitString = 0x80;
    static constexpr std::uint32_t kTransparent = 0x200;
    static constexpr std::uint32_t kShowDefault = 0x400;
    static constexpr std::uint32_t kDoubleClick = 0x800;
    static constexpr std::uint32_t kAutoTooltip = 0x1000;
    static constexpr std::uint32_t kNoDraw = 0x2000;
    // The display takes text dropped on it.
    static constexpr std::uint32_t kAcceptsDrop = 0x4000;

    // Alignment flags of the value text (as the draw device's); none of a
    // direction centres in it.
    static constexpr std::uint8_t kAlignLeft = 0x1;
    static constexpr std::uint8_t kAlignRight = 0x2;
    static constexpr std::uint8_t kAlignTop = 0x10;
    static constexpr std::uint8_t kAlignBottom = 0x20;
    static constexpr std::uint8_t kWordWrap = 0x40;

    // An automatic display width (negative) with a title gives a value
    // area of 100 pixels, or with "size-display" the frame less the title.
    // Without a value the display makes and holds a text value.
    UTextDisplay(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title,
                 std::int32_t displayWidth = -1);
    UTextDisplay(const UTextDisplay& other) = default;

    CmObject* clone() const override { return new UTextDisplay(*this); }

    // The display does not react to the wheel.
    std::int32_t receiveMessage(FMessage* message) override;
    bool drawContent(Rect& update) override;
    bool drawBackground(Rect& update) override;
    // A click the view does not take goes to the value's target as
    // "TD Mouse Down" ("Tag", "Control"); its non-zero answer handles it.
    bool onMouseDown(Point& local) override;
    bool onMouseEnter(Point& local) override;
    // The focus is marked by a dotted frame around the title (none in the
    // LED look or without a title); losing it erases the mark in the
    // parent's background.
    void drawFocus(bool focused) override;
    // With kAcceptsDrop a drag that offers text is taken (the "copy"
    // cursor), and dropping it sets the text: 2 (copied), or 0 when the
    // drag has no text.
    bool onDragEnter(Point& local, CmObject* data) override;
    bool onDragLeave(Point& local, CmObject* data) override;
    bool onDragOver(Point& local, CmObject* data) override;
    std::int32_t onDrop(Point& local, CmObject* data) override;
    void setTitle(const char16_t* text) override;
    bool setFrame(const Rect& rect, bool redraw) override;
    bool sizeChanged(const Rect& oldBounds) override;
    // Fits the frame's width to the title and the value area.
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;
    void resetBounds() override;
    // The display's own brush: the background of children.
    UBrush* getStyle() override { return &brush; }
    bool isEditable() override { return false; }

    virtual void setFont(const UFont& newFont);
    virtual void setTextAlign(std::uint8_t flags) { alignment = flags; }
    virtual void setBrush(const UBrush& newBrush);
    // At most the frame's width.
    virtual void setDisplayWidth(std::int32_t width);
    // The value's text; empty for a disabled value with "hide-inactive".
    virtual void getText(String& out);
    // Passed to the value's text setter when the value is enabled.
    virtual void setText(const char16_t* text);
    virtual void setSuffix(const char16_t* text) { suffix.assign16(text); }
    // The font of the value text: a scratch font shared by every display,
    // valid until the next call.
    virtual UFont& getFont();
    // The value text in rect (content coordinates).
    virtual void drawText(UDrawDevice& device, const Rect& rect);

    std::uint8_t getTextAlign() const { return alignment; }
    std::int32_t getDisplayWidth() const { return displayWidth; }
    // The horizontal inset of the value text: 0 when transparent without a
    // border, 5 for left-aligned text, else 1.
    std::int32_t textInset() const;

    // The colour "datafieldledgadget" that LED-look data-field controls
    // draw their gadgets in: the UI description's colour of that name,
    // else standard colour 1, taken on first use and kept.
    static const UColor& getLedColor();

protected:
    // The title beside field (the value area, with whatever the subclass
    // keeps around it): right of it, or left with "title-right"; in the
    // LED look in the LED label colour. Nothing without a title.
    void drawLedLabel(UDrawDevice& device, const Rect& field);
    // The brush the value area is filled with.
    UBrush backgroundBrush();
    // The font of the title.
    UFont titleFont();
    std::int32_t titleWidth();
    // The width a border takes from the frame beside the value area.
    std::int32_t borderAllowance();

    UFont font;
    UBrush brush;
    std::uint8_t alignment = 0;
    // kOwnBrush and kOwnFont.
    std::uint8_t owned = 0;
    std::int32_t displayWidth = -1;
    FString suffix;

    static constexpr std::uint8_t kOwnBrush = 1;
    static constexpr std::uint8_t kOwnFont = 2;

private:
    void setUpLook();
};
