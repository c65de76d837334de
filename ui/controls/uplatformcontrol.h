#pragma once

// UPlatformControl: the base of controls that a native child window of the
// platform draws and operates (IPlatformControl) instead of drawing
// themselves. The control keeps the native window in step: it gets one
// when the view enters an open window (from PlatformControlService, with
// the current title, value and enabled state), moves and sizes it with the
// view, passes on the title, the enabled state, the focus, invalidations
// and value changes, and drops it when the view leaves the window.
//
// The control and its ancestors are told of every size change (view flag
// kAlwaysResized), so the native window follows moves of any ancestor.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

class IPlatformControl;

class UPlatformControl : public UControl
{
public:
    DECLARE_CLASS_NAMES(UPlatformControl, UControl)

    UPlatformControl(const Rect& frame, const char16_t* title, UValue* value, std::uint32_t style);
    // The copy has no native control until it is attached.
    UPlatformControl(const UPlatformControl& other);
    UPlatformControl& operator=(const UPlatformControl&) = delete;
    ~UPlatformControl() override;

    CmObject* clone() const override { return new UPlatformControl(*this); }

    // False without a window or when the platform makes no native control.
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // The native window draws.
    bool drawBackground(Rect&) override { return true; }
    bool invalidRect(Rect& local) override;
    bool redrawRect(Rect&) override { return true; }
    void setEnabled(bool on) override;
    void onFocusTaken() override;
    void onFocusLost() override;
    void setTitle(const char16_t* text) override;
    // Both move the native window to the view; sub-views are not laid out.
    void checkMouseOver() override;
    bool sizeChanged(const Rect& oldBounds) override;

    // Borrowed; null while the view is not in an open window.
    IPlatformControl* getNativeControl() const { return native; }

protected:
    // The measured size of the native control for the title; false when
    // there is no title or the platform cannot measure.
    bool measure(Rect& out);
    // The frame with a new width, changed at the side the view is attached
    // to (centred on the old place when attached to both sides or neither).
    Rect widenedByAttachment(std::int32_t width) const;
    // Gives the view the frame through its parent (itself without one),
    // when it differs.
    void applyFrame(const Rect& r);
    // The view's content in window coordinates.
    Rect windowRect();
    void placeNativeControl();
    void releaseNativeControl();

    IPlatformControl* native = nullptr;
};
