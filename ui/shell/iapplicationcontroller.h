#pragma once

// IApplicationController: the controller's services for other parts of the
// program and for components: idle tasks, the wait cursor, sleeping and the
// clock, the application's state, the modifier keys and the mouse press
// being handled. Components get it from the class registry by either class
// ID (the interface IDs are the same 16 bytes).
//
// Threads: isMainThread, isQuitting, sleep and getTickCount from any thread;
// addIdleTask and removeIdleTask from any thread (the task is called on the
// main thread); everything else on the main thread.

#include "base/funknown.h"

#include <cstdint>

class IController;

// Work done at every idle turn, on the main thread.
class IIdleTask : public FUnknown
{
public:
    virtual void onIdle() = 0;

    static constexpr FUID iid{0x3A1C7E20, 0x5B8D4F61, 0x9E02C4A7, 0x61D5B3F8};
};

class IApplicationController : public FUnknown
{
public:
    // One throttled idle turn, then the modifiers are read again and waiting
    // paint, timer and mouse messages are dispatched. True.
    virtual bool timerTick() = 0;
    // Not counted: the caller removes the task before it goes. 0.
    virtual std::int32_t addIdleTask(IIdleTask* task) = 0;
    // 0, or E_INVALIDARG when the task was not added.
    virtual std::int32_t removeIdleTask(IIdleTask* task) = 0;
    virtual void setWaitCursor(bool on) = 0;
    virtual bool isWaitCursorShown() = 0;
    virtual void showCursor(bool show) = 0;
    // Progress: one window at a time. beginProgress opens the standard
    // progress dialog (a null title: the default one), whose abort ends the
    // progress at the next idle turn; beginProgressWindow shows the window
    // of the controller instead and makes it modal while the caller's work
    // goes on. E_FAIL while a progress window is open, E_INVALIDARG for a
    // controller of no window; 0.
    virtual std::int32_t beginProgress(const char16_t* title) = 0;
    virtual std::int32_t beginProgressWindow(IController* controller) = 0;
    // Closes the progress window; E_FAIL when none is open; 0.
    virtual std::int32_t endProgress() = 0;
    virtual bool hasModalWindow() = 0;
    virtual void sleep(std::int32_t milliseconds) = 0;
    virtual std::uint32_t getTickCount() = 0;
    virtual bool isQuitting() = 0;
    virtual bool isActive() = 0;
    virtual bool isMainThread() = 0;
    virtual bool isEscapePressed() = 0;
    virtual std::int32_t getModifiers() = 0;
    virtual bool isDoubleClick() = 0;
    virtual bool isDragStart() = 0;

    static constexpr FUID iid{0x9E871847, 0xF1AB4776, 0xA06C6F94, 0x5D7FDD4D};
    static constexpr FUID iid2{0x1BC82887, 0x0EE84A33, 0x8981D81E, 0x7B58EC93};
};
