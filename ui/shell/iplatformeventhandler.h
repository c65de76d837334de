#pragma once

// IPlatformEventHandler: the one place where the application meets the
// platform's message queue. The controller starts it, runs its loop and asks
// it for the state of the mouse and the keyboard; every message loop of the
// program takes messages through processMessage.
//
// Threads: main thread only. Other threads post messages instead.

#include "base/point.h"

#include <cstdint>

class UApplication;
struct UKeyCode;

class IPlatformEventHandler
{
public:
    // Creates the hidden frame window and its 10 ms idle timer; false when
    // it could not be created.
    virtual bool startup(std::int32_t mode) = 0;
    virtual void shutdown(bool startFailed) = 0;
    // Shows the frame (document applications), then calls the application's
    // runMain.
    virtual void startApplication(UApplication* application) = 0;
    // Processes messages until stopLoop.
    virtual void runLoop() = 0;
    virtual void stopLoop() = 0;
    // Dispatches what is waiting of paint, timer (at most 10) and mouse
    // messages, so that a running gesture keeps the screen current.
    virtual void flushEvents() = 0;
    // Waits for one message and processes it; false when the queue was told
    // to quit.
    virtual bool processMessage() = 0;
    virtual bool hasPendingEvents() = 0;
    // Waits while the key is held, swallowing its auto-repeated presses and
    // keeping the idle turns going; stops early at a press of another key.
    // False when the key cannot be found on the keyboard.
    virtual bool waitKeyRelease(const UKeyCode& key) = 0;
    virtual bool detectDoubleClick() = 0;
    virtual bool detectDragStart() = 0;
    virtual void getMousePosition(Point& where) = 0;
    // Moves the mouse cursor to a point of the screen.
    virtual void setMousePosition(const Point& where) = 0;
    // 1 left, 2 middle, 4 right.
    virtual std::int32_t getMouseButtons() = 0;
    // 1 Shift, 2 Alt, 4 Control.
    virtual std::int32_t getModifiers() = 0;
    virtual bool isEscapePressed() = 0;
    // Switches the system's screen saver on or off; the setting found
    // before the first change comes back at shutdown.
    virtual void enableScreenSaver(bool on) = 0;
    // Ends whatever mouse mode the platform is in (a capture, a menu).
    virtual void cancelMode() = 0;
    // Around a popup's loop (runPopupLoop): on, then off.
    virtual void setModalState(bool on) = 0;

protected:
    ~IPlatformEventHandler() = default;
};
