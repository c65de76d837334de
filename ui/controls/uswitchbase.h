#pragma once

// USwitchBase: what every switch shares. A switch shows the state of its
// value as one frame of a vertical film strip (or, in the titled kinds,
// through the scheme's button drawing) and changes the value by clicks and
// by the two Enter keys. The low byte of the style word is the switch kind
// (what a click does), the higher bits are flags.
//
// The strip holds the frames of every state one below the other: each state
// has two frames (normal, pressed), three with kRollover (the third shows
// while the pointer is over the switch). The frame shown follows from the
// value, the pressed look (the view's highlight flag) and the pointer
// (the selected flag): getFrameIndex.
//
// A press is followed in the switch's own mouse loop (ViewDesktop's
// trackMouseStep): without kImmediate the click acts only when the button
// is released over the switch.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

#include <cstdint>

class UBitmap;
class UDrawDevice;

class USwitchBase : public UControl
{
public:
    DECLARE_CLASS_NAMES(USwitchBase, UControl)

    // Kinds (style & kKindMask).
    static constexpr std::uint32_t kKindMask = 0xFF;
    // Momentary: maximum while pressed, minimum on release (a value with a
    // range above 1 is stepped instead).
    static constexpr std::uint32_t kPush = 0;
    static constexpr std::uint32_t kOnOff = 1;
    static constexpr std::uint32_t kOn = 2;
    static constexpr std::uint32_t kOff = 3;
    // As push; the return to the minimum is not reported as an edit.
    static constexpr std::uint32_t kButton = 4;
    // A click pops up the value's own menu (a value answering
    // IMenuPopupSelector) below the switch, else a menu of the value's
    // entries (UOptionMenu::popupMenu); the value takes the choice. A command
    // menu's value goes back to 0 afterwards.
    static constexpr std::uint32_t kMenu = 5;
    static constexpr std::uint32_t kCommandMenu = 6;
    // As push, and the maximum is set again while the button is held.
    static constexpr std::uint32_t kRepeat = 7;
    // Steps the value by one, from the maximum back to the minimum.
    static constexpr std::uint32_t kMultiple = 8;
    // Sends or posts "Switch Mouse Down" to the value's target.
    static constexpr std::uint32_t kNotify = 9;
    static constexpr std::uint32_t kPostMessage = 10;

    // Flags.
    static constexpr std::uint32_t kImmediate = 0x100;
    static constexpr std::uint32_t kHideInactive = 0x200;
    static constexpr std::uint32_t kRollover = 0x400;
    static constexpr std::uint32_t kNoDraw = 0x800;
    static constexpr std::uint32_t kModifiedClick = 0x1000;
    static constexpr std::uint32_t kClickThrough = 0x2000;
    static constexpr std::uint32_t kShaped = 0x4000;
    static constexpr std::uint32_t kScheme = 0x8000;
    static constexpr std::uint32_t kFireCommand = 0x10000;
    static constexpr std::uint32_t kToggle = 0x20000;
    static constexpr std::uint32_t kRespectWidth = 0x40000;
    static constexpr std::uint32_t kInvert = 0x80000;

    // Without a value the switch makes its own on/off value (0..1). Takes a
    // reference on the strip when given.
    USwitchBase(const Rect& frame, UBitmap* strip, std::uint32_t style);
    USwitchBase(const Rect& frame, UValue* value, UBitmap* strip, std::uint32_t style);
    USwitchBase(const USwitchBase& other);
    ~USwitchBase() override;

    CmObject* clone() const override { return new USwitchBase(*this); }

    // With kFireCommand a value that goes on fires the command named by the
    // view's attributes "commandCategory" and "commandName" (when it has
    // both) and is set back to 0 at once.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Acts by kind (see the kind constants); true unless kClickThrough
    // passes the click on, or kModifiedClick refuses it without modifiers.
    bool onMouseDown(Point& local) override;
    bool onMouseMove(Point& local) override;
    bool onMouseEnter(Point& local) override;
    bool onMouseLeave(Point& local) override;
    // Return and Enter act as a click: on/off toggles (held kKeyPressMs
    // within edit brackets), the momentary kinds pulse, holding the maximum
    // and the pressed look kKeyPressMs, and the notifying kinds keep the
    // pressed look at least that long.
    bool onKeyDown(UKeyCode& key) override;

    static constexpr std::uint32_t kKeyPressMs = 130;
    // A dotted frame inside the switch; off repaints without it.
    void drawFocus(bool focused) override;

    // Releases the old strip, holds the new one (may be null).
    virtual void setBitmap(UBitmap* strip);
    // Replaces a device-independent strip by a copy drawn at that overall
    // alpha; other strips stay.
    virtual void setOpacity(std::uint8_t alpha);

    [[nodiscard]] UBitmap* getBitmap() const { return bitmap; }
    [[nodiscard]] std::uint32_t getKind() const { return style & kKindMask; }
    // States in the strip: 2 for on/off, on and the menus, max + 1 for
    // multiple, else 1.
    [[nodiscard]] std::int32_t getStateCount();
    // The state shown: 0 while the value is disabled.
    [[nodiscard]] std::int32_t getStateIndex();
    // 1 pressed, 2 pointer over (kRollover), else 0.
    [[nodiscard]] std::int32_t getFrameOffset();
    [[nodiscard]] std::int32_t getFrameIndex();
    // The strip's height over all frames; the view's height without one.
    [[nodiscard]] std::int32_t getFrameHeight();
    [[nodiscard]] bool isPressed() const { return hasFlag(kHighlighted); }

    // "Switch Mouse Down" to the enabled value's target: sent for kNotify
    // (answers whether the target handled it), posted for kPostMessage.
    bool sendMouseDownMessage();

protected:
    void redrawWhole();
    // Waits with the window as it is; tests pass the time themselves.
    virtual void pause(std::uint32_t milliseconds);
    void setPressed(bool on);
    // Steps a value whose range is above 1 as a click does (true), else
    // false.
    bool stepValue();
    void fireEvent(std::int32_t event);

    UBitmap* bitmap = nullptr;
};
