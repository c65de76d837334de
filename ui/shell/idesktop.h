#pragma once

// IDesktop: how other parts and plug-ins reach the desktop (asked of it with
// queryInterface, made by class ID, or through getDesktopInterface): the
// value under the mouse, the front document window and panel, and the mouse
// position.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class IStringResult;
class IValue2;
class IWindow;

class IDesktop : public FUnknown
{
public:
    // The value of the view under the mouse, through a new proxy of it, with
    // a reference for the caller; null when no view there has one.
    virtual IValue2* getValueAtMouse() = 0;
    // The front-most document window and panel, with a reference for the
    // caller; null when there is none.
    virtual IWindow* getFrontDocumentWindow() = 0;
    virtual IWindow* getFrontPanel() = 0;
    // As getValueAtMouse, and the value's name goes to the receiver (when
    // given); 0 when a value was found, 1 when not.
    virtual std::int32_t getValueAtMouse2(IValue2*& value, IStringResult* name) = 0;
    // The mouse position on the screen; 0 when it is known, 1 when not.
    virtual std::int32_t getMousePosition(std::int32_t& x, std::int32_t& y) = 0;
    // Moves the mouse cursor to a point of the screen; 0.
    virtual std::int32_t setMousePosition(std::int32_t x, std::int32_t y) = 0;

    // The desktop answers all three, and each is also a class ID that
    // makes no object but answers the desktop's interface.
    static constexpr FUID iid{0x207C074C, 0x532441C3, 0x8979A6F7, 0x6DA5024D};
    static constexpr FUID iid2{0x50D9A9D9, 0xA5904D19, 0xA15F7CC8, 0x69D6FCF0};
    static constexpr FUID iid3{0x5EE0477C, 0xE17D4CEB, 0xBB19AEF5, 0xE66954B8};

protected:
    ~IDesktop() = default;
};

// The desktop's IDesktop with a reference for the caller, or null when there
// is no desktop.
IDesktop* getDesktopInterface();
