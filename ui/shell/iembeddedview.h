#pragma once

// IEmbeddedView and IEmbeddedViewFrame: an editor view that crosses the
// boundary between a host and a plug-in. The view attaches itself to a
// native parent window, reports and accepts its size and receives keys,
// wheel turns and focus changes; the host gives it a frame through which it
// asks to be resized. A framework window hosts a foreign one (the component
// layer's UPlugView), and a framework view goes out as one (UHostPlugView).
//
// Results are COM-style codes: 0 success (also "yes"), 1 no, E_FAIL,
// E_INVALIDARG, E_NOTIMPL. Sizes are rectangles at the origin (0, 0).
// Keys cross as a 16-bit character, a key code and modifiers whose low
// bytes carry the framework's key (UKeyCode) and modifier bits.
//
// Threads: main thread only, like every view.

#include "base/funknown.h"
#include "base/rect.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class IEmbeddedViewFrame;

class IEmbeddedView : public FUnknown
{
public:
    static constexpr FUID iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};

    // 0 when the view can live in a native window of that type ("HWND").
    virtual std::int32_t supportsPlatformType(const char* type) = 0;
    virtual std::int32_t attachToParent(HWND parent, const char* type) = 0;
    virtual std::int32_t detachFromParent() = 0;
    virtual std::int32_t onMouseWheel(float distance) = 0;
    // 0 when the view took the key.
    virtual std::int32_t onKeyDown(char16_t character, std::int16_t keyCode, std::int16_t modifiers) = 0;
    virtual std::int32_t onKeyUp(char16_t character, std::int16_t keyCode, std::int16_t modifiers) = 0;
    virtual std::int32_t getViewSize(Rect* size) = 0;
    virtual std::int32_t setViewSize(Rect* newSize) = 0;
    virtual std::int32_t setFocused(bool focused) = 0;
    // Counted by the view; null lets go of the frame.
    virtual std::int32_t setHostFrame(IEmbeddedViewFrame* frame) = 0;
    // 0 when the view can be resized.
    virtual std::int32_t isResizable() = 0;
    // Adjusts a proposed size in place to one the view can take.
    virtual std::int32_t constrainViewSize(Rect* rect) = 0;
};

class IEmbeddedViewFrame : public FUnknown
{
public:
    static constexpr FUID iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};

    // The view asks for a new size; 0 when the host took it, 1 when it
    // refused (another view, no size, a resize already running).
    virtual std::int32_t requestViewResize(IEmbeddedView* view, Rect* newSize) = 0;
};
