#pragma once

// UWindowController: the window of a controller object (its owner) as
// values that templates bind to by name: "window.minimize" and
// "window.maximize" (on while the window is so; switching them changes the
// window when its style offers the box, else they fall back to off),
// "window.close" (switched on, the window closes at the next idle turn),
// "window.title" (the window's title) and "window.opacity" (0..100, the
// window's opacity when its style lets it be translucent). The window is
// the desktop's first window whose controller is the owner; the window's
// messages ("MsgWindowMinimized", "MsgWindowMaximized", "MsgWindowTitle")
// keep the values up to date when they reach this controller.
//
// Threads: main thread only.

#include "ui/values/fcontroller.h"

#include <cstdint>

class UStringValue;
class UValue;
class UWindow;

class UWindowController : public FController
{
public:
    DECLARE_CLASS_NAMES(UWindowController, FController)

    // Tags of the values.
    static constexpr std::int32_t kMinimizeTag = 0;
    static constexpr std::int32_t kMaximizeTag = 1;
    static constexpr std::int32_t kCloseTag = 2;
    static constexpr std::int32_t kOpacityTag = 3;

    UWindowController();
    ~UWindowController() override;
    UWindowController(const UWindowController&) = delete;
    UWindowController& operator=(const UWindowController&) = delete;
    CmObject* clone() const override { return nullptr; }

    // Not counted: the owner holds this controller.
    void setOwner(IController* newOwner) { owner = newOwner; }
    IController* getOwner() const { return owner; }
    // The owner's window, or null.
    UWindow* getWindow();

    UValue* findValue(const char* name) override;
    std::int32_t receiveMessage(FMessage* message) override;
    // An edit of one of the values drives the window.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    UValue* minimize;
    UValue* maximize;
    UValue* close;
    UStringValue* title;
    UValue* opacity;
    IController* owner = nullptr;
};
