#pragma once

// IPlugViewWrapper: the native child window in which a framework window
// hosts a plug-in's embedded view (made by createPlugViewWindow for a
// PlugViewHost). The host places it over its own frame and lets it attach
// the embedded view; a wrapper that cannot attach answers E_NOTIMPL, and the
// host then attaches the view to the wrapper's handle itself.
//
// Threads: main thread only.

#include "base/funknown.h"
#include "base/rect.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class IPlugViewWrapper : public FUnknown
{
public:
    static constexpr FUID iid{0xB6213A56, 0x78D9408F, 0xA6D6D1AB, 0xE7E72A54};

    virtual HWND getNativeHandle() = 0;
    // The child window's place in its parent's client area.
    virtual void setRect(const Rect& rect) = 0;
    // The kind of native window the handle is ("HWND").
    virtual const char* getPlatformType() = 0;
    // Attaches the host's embedded view to the child window; 0 when done.
    virtual std::int32_t attachView() { return E_NOTIMPL; }
};
