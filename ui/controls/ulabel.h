#pragma once

// ULabel: a plain text label: the title in a font of its own (at first the
// active scheme's label font and colour), aligned in the view, optionally
// sizing itself to its text in either direction. A change of the text or
// the font fits the size again when the label sizes itself; the side it
// keeps follows the alignment (left or top stays for left or top
// alignment, right or bottom for right or bottom, else the text stays
// centred on the old place).
//
// UBlinkingLabel is a label that blinks while switched on: on every idle
// tick it is hidden during the first half of each period of the tick count
// and shown during the second.
//
// Threads: main thread only.

#include "ui/graphics/ufont.h"
#include "ui/values/uview.h"

#include <cstdint>

class ULabel : public UView
{
public:
    DECLARE_CLASS_NAMES(ULabel, UView)

    // Alignment, as drawStringInRect takes it.
    static constexpr std::int32_t kAlignLeft = 0x1;
    static constexpr std::int32_t kAlignRight = 0x2;
    static constexpr std::int32_t kAlignTop = 0x10;
    static constexpr std::int32_t kAlignBottom = 0x20;
    // Auto-size flags.
    static constexpr std::int32_t kFitWidth = 0x1;
    static constexpr std::int32_t kFitHeight = 0x2;

    ULabel(const Rect& frame, const char16_t* text, std::int32_t alignment, std::int32_t autoSize);
    ULabel(const ULabel& other) = default;
    ~ULabel() override;

    CmObject* clone() const override { return new ULabel(*this); }

    bool drawContent(Rect& update) override;
    // Fits the size when auto-sizing; redraws when the text changed.
    void setTitle(const char16_t* text) override;
    bool sizeChanged(const Rect& oldBounds) override;
    // The text's size plus 2 pixels of width, in the directions the
    // auto-size flags name; nothing for an empty title.
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;

    virtual void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }
    std::int32_t getAlignment() const { return alignment; }
    std::int32_t getAutoSize() const { return autoSize; }

private:
    UFont font;
    std::int32_t alignment;
    std::int32_t autoSize;
};

// Answers the class name "ULabel".
class UBlinkingLabel : public ULabel
{
public:
    static constexpr std::int32_t kDefaultPeriod = 500;

    UBlinkingLabel(const Rect& frame, const char16_t* text, std::int32_t alignment, std::int32_t autoSize);
    UBlinkingLabel(const UBlinkingLabel& other);
    ~UBlinkingLabel() override;
    CmObject* clone() const override { return new UBlinkingLabel(*this); }

    // On: listens to the desktop's idle tick; off: stops and shows the
    // label.
    void setBlinking(bool on);
    bool isBlinking() const { return blinking; }
    void setPeriod(std::int32_t milliseconds) { period = milliseconds; }
    std::int32_t getPeriod() const { return period; }

    // Shown or hidden by the tick count.
    void notifyHook(std::uint32_t ticks) override;

private:
    bool blinking = false;
    std::int32_t period = kDefaultPeriod;
};
