#pragma once

// UCheckBoxBase: check boxes and radio buttons that the framework draws
// itself: a small box (or a frame of a bitmap) followed by the title. The
// box is on while the value is above its minimum, and looks pressed while
// the view is highlighted. A click toggles the value (a radio button that
// is on stays on; a push box pulses maximum then minimum); inside a modal
// dialog the space bar does the same. Every change is reported as an edit.
// The base holds the whole behaviour; subclasses say how big the box is
// and draw it (ucustomcheckbox.h, ubitmapcheckbox.h).
//
// A press is followed until the buttons are released (ViewDesktop's
// mouse loop): the box looks pressed while the mouse is over the view, and
// a release outside changes nothing.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"
#include "ui/graphics/ufont.h"

#include <cstdint>

class UDrawDevice;

class UCheckBoxBase : public UControl
{
public:
    DECLARE_CLASS_NAMES(UCheckBoxBase, UControl)

    // Flags.
    // A click never switches the box off.
    static constexpr std::uint16_t kRadio = 0x1;
    // The title is drawn in the box's own font.
    static constexpr std::uint16_t kOwnFont = 0x2;
    // A click sets the value to its maximum and back to its minimum.
    static constexpr std::uint16_t kPush = 0x4;

    // Space between the box and the title.
    static constexpr std::int32_t kTitleGap = 5;

    // value may be null (the control's default value). Wants the focus and
    // sizes itself to the title.
    UCheckBoxBase(const Rect& frame, UValue* value, const char16_t* title);
    UCheckBoxBase(const UCheckBoxBase& other) = default;
    ~UCheckBoxBase() override;

    CmObject* clone() const override { return new UCheckBoxBase(*this); }

    // The box, then the title beside it.
    bool drawContent(Rect& update) override;
    // Always true; a disabled value takes the click and changes nothing.
    bool onMouseDown(Point& local) override;
    // Space, only inside a modal dialog.
    bool onKeyDown(UKeyCode& key) override;
    void onFocusTaken() override;
    void onFocusLost() override;
    // A dotted frame around the title.
    void drawFocus(bool focused) override;
    // Sets the title and fits the width to it.
    void setTitle(const char16_t* text) override;
    // The width becomes the box, the gap and the title's width with some
    // room (measured in the default scheme's label font); left, top and
    // bottom stay.
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;

    // The title is drawn in a copy of the font from now on.
    virtual void setFont(const UFont& newFont);
    // Draws the box at the left of the content; nothing in the base.
    virtual void drawBox(UDrawDevice& device);
    // The width and height of the box; 0 in the base.
    virtual std::int32_t getBoxSize() { return 0; }

    [[nodiscard]] bool isOn() const;
    [[nodiscard]] bool isPressed() const { return hasFlag(kHighlighted); }
    std::uint16_t getCheckFlags() const { return checkFlags; }
    void setCheckFlags(std::uint16_t flags) { checkFlags = flags; }
    void addCheckFlags(std::uint16_t flags) { checkFlags = static_cast<std::uint16_t>(checkFlags | flags); }

protected:
    // The font the title is drawn in.
    UFont titleFont();
    // What a click or the space bar does to the value; pulse for the push
    // flag.
    void toggle(bool pulse);

    UFont font;
    std::uint16_t checkFlags = 0;
};
