#pragma once

// UValueBox: the numeric entry field. It shows its value's text in a
// display area (its bounds) with small up and down arrows at its right and
// its title right of them, and changes the value by steps: the arrows
// (repeating while held: at once, after 200 ms, then every 50 ms), the
// wheel (one step per notch), the arrow and page keys, Control with "+" or
// "-", and the mouse. A value of a wide range (more than 149 units, not
// whole steps only) moves by a hundredth of its range per step (a
// two-thousandth with fine steps). Unit 4 reverses every direction. A click
// with the keys of the reset-to-default click (editmodifierservice.h)
// resets the value instead.
//
// What a press on the display area does depends on the mouse mode, shared
// by all value boxes (2 until set):
//   0 ("Text Input on Left-Click"): text input, or the popup slider for
//     "popup-slider" and "popup-verti-slider"; with Alt the other one.
//   1 ("Increment/Decrement on Left/Right-Click"): left steps down, right
//     steps up, repeating while held (at once, after 300 ms, after 100 ms
//     more, then every 30 ms).
//   2 ("Increment/Decrement on Left-Click and Drag"): dragging up or down
//     steps (the first movement one step, then one per 3 pixels); the box's
//     window is active during the drag, which gives the activation back to
//     the window that had it. A right click starts text input.
// In modes 1 and 2 Alt opens the popup slider (not with "no-slider") and a
// double click takes the focus; the middle button steps while held
// towards where the mouse is above or below the press (two with Shift).
// Text is typed in an editor over the display area that the controls make
// (inplacetexteditor.h); the written text is the value's new text, as one
// edit. The popup slider comes through popupsliderservice.h.
//
// "horiz-valuebar" draws a thin bar under the text, its handle at the
// value's position ("bilinear": filled from the middle); a press on it
// opens the popup slider, in the "touch" slider mode (slidermode.h) a
// press on its handle only. Every change (key, wheel, arrow, mouse, text) is
// bracketed by the value's edit gestures when it has them, and with
// "close-after-change" the box's window is asked to close ("closeWindow",
// posted) after each one.
//
// Threads: main thread only; the mouse mode is a main-thread setting.

#include "ui/values/uvaluecontrol.h"

class UValueBox : public UValueControl
{
public:
    DECLARE_CLASS_NAMES(UValueBox, UValueControl)

    // Style bits ("valuebox" style words).
    static constexpr std::uint32_t kBorder = 0x1;                 // "border"
    static constexpr std::uint32_t kSizeDisplay = 0x10;           // "size-display"
    static constexpr std::uint32_t kLed = 0x20;                   // "led"
    static constexpr std::uint32_t kTransparent = 0x200;          // "transparent"
    static constexpr std::uint32_t kNoUpDown = 0x100000;          // "no-updown"
    static constexpr std::uint32_t kPopupSlider = 0x200000;       // "popup-slider"
    static constexpr std::uint32_t kPopupVertiSlider = 0x400000;  // "popup-verti-slider"
    static constexpr std::uint32_t kNoSlider = 0x800000;          // "no-slider"
    static constexpr std::uint32_t kHorizValueBar = 0x1000000;    // "horiz-valuebar"
    static constexpr std::uint32_t kBilinear = 0x2000000;         // "bilinear"
    static constexpr std::uint32_t kCloseAfterChange = 0x4000000; // "close-after-change"

    static constexpr std::int32_t kArrowWidth = 10;
    static constexpr std::int32_t kLedArrowWidth = 7;
    // The value bar's strip under the display area.
    static constexpr std::int32_t kValueBarHeight = 7;
    // The value's unit that reverses the directions.
    static constexpr std::int32_t kReversedUnit = 4;

    // Mouse modes.
    static constexpr std::int32_t kTextInputMode = 0;
    static constexpr std::int32_t kClickStepMode = 1;
    static constexpr std::int32_t kDragStepMode = 2;

    // Without a value the box makes its own integer value 0..100. With a
    // title and without "size-display" the frame fits the title
    // (sizeToFit).
    UValueBox(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title = nullptr);
    UValueBox(const UValueBox& other);
    ~UValueBox() override;
    CmObject* clone() const override { return new UValueBox(*this); }

    std::uint32_t getStyle() const { return style; }
    // Changes the value by n steps.
    void step(std::int32_t n);
    // Opens the popup slider on the value: horizontal below the box, or
    // vertical right of it. False when none can open.
    bool openPopupSlider(bool below);
    // Opens the text editor over the display area; false when the controls
    // make none.
    bool startTextInput();
    // The open text editor, borrowed; null when none.
    UView* getTextEditor() const { return textEditor; }

    static std::int32_t getMouseMode();
    static void setMouseMode(std::int32_t mode);

    bool drawBackground(Rect& update) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool trackMouse(Point& framePoint) override;
    bool onKeyDown(UKeyCode& key) override;
    bool wantsFocus() override;
    void drawFocus(bool) override {}
    void resetBounds() override;
    // Fits the frame to the title, the display area and the arrows (and the
    // value bar's height); nothing without a title. The margins are not
    // used.
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;
    // A written text from the editor sets the value.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // The editor is closed once the focus has left it.
    void notifyHook(std::uint32_t ticks) override;
    bool detached(UView* parent) override;
    std::int32_t receiveMessage(FMessage* message) override;

private:
    std::int32_t arrowWidth() const;
    bool reversed() const;
    // The value bar's strip and handle, in frame coordinates.
    Rect valueBarStrip();
    Rect valueBarHandle(const Rect& strip) const;
    std::int32_t titleWidth();
    // Brackets a change by the value's edit gestures when it has them; the
    // end asks the window to close with "close-after-change".
    void beginChange();
    void endChange();
    void repeatClickSteps(std::int32_t direction);
    void dragSteps();
    void middleButtonSteps(const Point& press);
    bool trackArrows(const Point& framePoint);
    void closeTextEditor();

    std::uint32_t style;
    // The display area's size beside a title, as the box was made: fitting
    // to the title keeps it.
    std::int32_t displayWidth;
    std::int32_t displayHeight;
    // Which arrow is held: 0 none, 1 up, 2 down.
    std::int32_t pressedArrow = 0;
    // The open editor (counted); a closed one is kept until the next
    // opening or the box's end, since it closes from inside its own key
    // handling.
    UView* textEditor = nullptr;
    UView* closedEditor = nullptr;
};
