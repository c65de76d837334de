#pragma once

// The older generation of the embedded-view interfaces, still offered by
// plug-ins of that generation: IEmbeddedViewOld (attach, idle, wheel, key
// presses and size), its extension IEmbeddedViewOld2 (focus, its size, a
// host frame and key releases) and the host frame IEmbeddedViewFrameOld.
// These views have no platform type and no size constraints; they get an
// idle call each idle turn; characters cross as 8-bit (the low byte of the
// framework's character), key codes and modifiers as in IEmbeddedView.
// Ask a view for the extension with QueryPtr<IEmbeddedViewOld2>.
//
// Results as in IEmbeddedView (iembeddedview.h). Threads: main thread only.

#include "base/funknown.h"
#include "base/rect.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class IEmbeddedViewFrameOld;

class IEmbeddedViewOld : public FUnknown
{
public:
    static constexpr FUID iid{0xAA3E50FF, 0xB78840EE, 0xADCD48E8, 0x094CEDB7};

    virtual std::int32_t attachToParent(HWND parent) = 0;
    virtual std::int32_t detachFromParent() = 0;
    virtual std::int32_t onIdle() = 0;
    virtual std::int32_t onMouseWheel(float distance) = 0;
    // 0 when the view took the key.
    virtual std::int32_t onKeyDown(char character, std::int16_t keyCode, std::int16_t modifiers) = 0;
    virtual std::int32_t setViewSize(Rect* newSize) = 0;
};

class IEmbeddedViewOld2 : public IEmbeddedViewOld
{
public:
    static constexpr FUID iid{0x69BB5DEC, 0xACA84AE3, 0xAC557263, 0x9397C636};

    virtual std::int32_t setFocused(bool focused) = 0;
    virtual std::int32_t getViewSize(Rect* size) = 0;
    // Counted by the view; null lets go of the frame.
    virtual std::int32_t setHostFrame(IEmbeddedViewFrameOld* frame) = 0;
    virtual std::int32_t onKeyUp(char character, std::int16_t keyCode, std::int16_t modifiers) = 0;
};

class IEmbeddedViewFrameOld : public FUnknown
{
public:
    static constexpr FUID iid{0x5D47C04F, 0xFEBF47D8, 0xB98DA156, 0x9CA40721};

    // 0 when the host took the new size, 1 when it refused.
    virtual std::int32_t requestViewResize(IEmbeddedViewOld* view, Rect* newSize) = 0;
};
