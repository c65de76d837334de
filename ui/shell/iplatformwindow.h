#pragma once

// IPlatformWindow: the native side of a framework window (UWindow). The
// window makes one the first time it is shown (createPlatformWindow,
// platformwindowfactory.h), drives it through these operations and releases
// it when it closes. The native window calls back into its UWindow (mouse
// events, activation, native moves and resizes, state changes).
//
// Modal states: kModalLoop runs a blocking loop inside setModalState until
// the state changes; kModalNoLoop is modal while the caller keeps its own
// loop; kNotModal is the state of a new platform window and ends either.
// Entering a modal state disables the other windows of the thread (or only
// the modal window below when one is open already) and counts one more
// modal window in the desktop; leaving undoes both.
//
// Threads: main thread only.

#include "base/funknown.h"
#include "base/point.h"
#include "base/rect.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class UColor;
class UView;

class IPlatformWindow : public FUnknown
{
public:
    static constexpr std::int32_t kModalLoop = 0;
    static constexpr std::int32_t kModalNoLoop = 1;
    static constexpr std::int32_t kNotModal = 2;

    // States of setState: 1 minimized, 2 maximized, anything else normal.
    static constexpr std::int32_t kMinimized = 1;
    static constexpr std::int32_t kMaximized = 2;

    virtual void show(bool visible) = 0;
    virtual void setTitle(const char16_t* text) = 0;
    // The outer top-left, in screen coordinates.
    virtual void setPosition(const Point& position) = 0;
    // The client size; the window reports the result back
    // (UWindow::setFrameAndBounds).
    virtual void setSize(const Point& size) = 0;
    virtual void update() = 0;
    virtual void centerOnScreen() = 0;
    // Restores a minimized window, activates it and brings it to the top.
    // A window that a modal window it owns keeps disabled (a dialog, an
    // alert) comes to the top behind that window, which takes the
    // activation in its place: the user can only answer it. True when the
    // window itself took the activation.
    virtual bool activate() = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Client coordinates; marks the rectangle for painting without erasing.
    virtual void invalidRect(const Rect& rect) = 0;
    // Repaints the corner under a size grip that the update rectangle meets.
    virtual void drawSizeGripCorner(const Rect& updateRect) = 0;
    virtual void setState(std::int32_t state) = 0;
    virtual HWND getHandle() = 0;
    // Adds the screen position of the client origin.
    virtual Point localToScreen(const Point& point) = 0;
    // Only the maximize box (style bit 0x4) can change after creation.
    virtual void setStyleFlag(std::uint32_t flag, bool on) = 0;
    virtual void setBackgroundColor(const UColor& color) = 0;
    // Below 1.0 the window becomes translucent; 1.0 or more makes it opaque.
    virtual void setOpacity(float opacity) = 0;
    // Moves the pixels inside the rectangle (client coordinates) by the
    // delta, clipped to the rectangle, and marks for painting the part of it
    // that nothing moved into; a pending update inside it moves along.
    virtual void scrollRect(const Rect& rect, const Point& delta) = 0;
    // The outer top-left of a window inside a frame window's client area;
    // leaves the point alone for a window that has no such frame.
    virtual void getFramePosition(bool keepScreen, Point& point) = 0;
    // Nothing when the state is unchanged. Entering kModalLoop returns only
    // when the state was changed again (by closing the window).
    virtual void setModalState(std::int32_t state) = 0;
    virtual std::int32_t getModalState() = 0;
    virtual bool setMouseCapture(bool on) = 0;
    // The tip shown over the view's visible rectangle; false without tips.
    virtual bool addToolTip(UView* view, const char16_t* text) = 0;
    virtual bool removeToolTip(UView* view) = 0;
    // White switches the colour key off; any other colour is drawn
    // transparent.
    virtual void setTransparentColor(const UColor& color) = 0;
    // The normal (restored) rectangle of a maximized or minimized window;
    // false when the platform cannot tell.
    [[nodiscard]] virtual bool getRestoreRect(Rect& rect) = 0;
    // How far the native window's frame (border, caption, menu bar) reaches
    // beyond the client area on each side, as left, top, right and bottom;
    // all 0 for a window without one.
    [[nodiscard]] virtual Rect getFrameMargins() = 0;

    static constexpr FUID iid{0xF932FF7E, 0x47C647B5, 0x81A8BDB5, 0x3AC3C780};

protected:
    ~IPlatformWindow() = default;
};
