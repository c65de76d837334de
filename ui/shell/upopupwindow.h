#pragma once

// UPopupWindow: a small window (type 3) that shows something briefly above
// the others: a short text, a pop-up slider, the choices of a selector.
// One popup runs at a time (runPopup); a running popup closes itself when
// it loses the activation. An auto-closing popup also closes itself once
// its time has passed (checked on the desktop's idle tick) and when the
// mouse is pressed outside it.
//
// showTextPopup shows a text in such a popup without running it.
//
// Threads: main thread only.

#include "ui/shell/uwindow.h"

#include <cstdint>

class UPopupWindow : public UWindow
{
public:
    DECLARE_CLASS_NAMES(UPopupWindow, UWindow)

    // Window flags of popups.
    // The popup closes itself when it loses the activation.
    static constexpr std::uint32_t kRunningAsPopup = 0x800;
    // It closes after its time and when the mouse is pressed outside it.
    static constexpr std::uint32_t kAutoClose = 0x1000;

    // An empty frame (no width or no height) becomes (50, 50, 100, 100).
    // The background is the window scheme's panel background.
    UPopupWindow(const Rect& frame, std::uint32_t styleFlags, const char16_t* title);
    // Copies the window and the auto-close time.
    UPopupWindow(const UPopupWindow& other);
    ~UPopupWindow() override;

    CmObject* clone() const override { return new UPopupWindow(*this); }

    std::int32_t getWindowType() override { return kPopup; }
    // A running popup that loses the activation closes; true.
    bool onActivate(bool active) override;
    // With auto-close, a press outside deactivates (and so closes) a
    // running popup; true.
    bool onMouseDown(Point& local) override;
    // The auto-close time.
    void notifyHook(std::uint32_t ticks) override;
    bool canClose() override { return true; }

    // Above 0: closes after that many milliseconds from now, listening to
    // the idle tick; 0 or less: never by time.
    void setAutoClose(std::int32_t milliseconds);
    // The time starts again from now.
    void restartAutoClose();
    std::uint32_t getOpenTick() const { return openTick; }
    bool isRunningAsPopup() const { return (windowFlags & kRunningAsPopup) != 0; }
    void setRunningAsPopup(bool on) { setWindowFlag(kRunningAsPopup, on); }

    // Runs the popup until it closes; false when another popup runs
    // already, in which case both close.
    static bool runPopup(UPopupWindow* window);
    // Closes the running popup; false when none runs.
    static bool closeRunningPopup();
    // Not counted; null when none runs.
    static UPopupWindow* getRunningPopup();
    // Closes every open popup, then shows the text in a new one placed in
    // the primary monitor, which closes itself after milliseconds when
    // above 0. The popup is shown, not run; it is returned borrowed (the
    // open window holds itself).
    static UPopupWindow* showTextPopup(const char16_t* text, std::int32_t milliseconds);

private:
    std::int32_t autoCloseTime = 0;
    std::uint32_t openTick = 0;
};
