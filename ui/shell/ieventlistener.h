#pragma once

// IEventListener: a listener of the application-wide event hook
// (UEventHandler) that may take mouse and key input before the windows and
// the controller handle it. A true answer means the input was consumed.
// The operations answer false and do nothing unless a listener overrides
// them.

class UWindow;
struct Point;
struct UKeyCode;

#include <cstdint>

class IEventListener
{
public:
    virtual ~IEventListener() = default;

    // A press in the window; true skips the window's own handling.
    virtual bool mouseDown(UWindow*, const Point&) { return false; }
    // A release; the button of the last press (1 left, 2 middle, 4 right).
    virtual bool mouseUp(UWindow*, std::int32_t) { return false; }
    // A move (the answer is not used).
    virtual bool mouseMoved(UWindow*) { return false; }
    virtual bool keyDown(const UKeyCode&) { return false; }
    virtual bool keyUp(const UKeyCode&) { return false; }
    virtual void mouseOverChecked(UWindow*) {}
    virtual void windowSized(UWindow*) {}
};
