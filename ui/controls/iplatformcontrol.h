#pragma once

// IPlatformControl: a native child window of the platform that draws and
// operates a framework control (a check box, radio button, push button,
// scroll bar), as a platform control (UPlatformControl) holds it. The
// control pushes its state to it; the native window reports the user's
// actions to the control's value itself.
//
// Threads: main thread only.

#include "base/funknown.h"
#include "base/rect.h"

class UValue;

class IPlatformControl : public FUnknown
{
public:
    virtual void setTitle(const char16_t* text) = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Binds the value, or shows its current state again.
    virtual void setValue(UValue* value) = 0;
    // Moves and sizes the native window (window coordinates).
    virtual void setBounds(const Rect& windowRect) = 0;
    // Repaints part of it (the control's local coordinates).
    virtual void invalidate(const Rect& local) = 0;
    virtual void setFocus() = 0;
    virtual void killFocus() = 0;
    // The control's style (a default button's look) changed.
    virtual void updateStyle() = 0;

    static constexpr FUID iid{0x6D16B24A, 0x1E8A4393, 0x97FD4B74, 0x77C61B98};
};
