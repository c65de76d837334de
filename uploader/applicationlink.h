#pragma once

// What the device layer needs of the application object, which is built
// above this library: the text of the start-up progress (the application
// shows it while its about box is open) and the application's messages
// ("CreateAutomation" when a device node's writing of automation is
// switched on). The application installs itself at start and removes
// itself (null) before it goes; until then there is no application and
// both calls do nothing.
//
// Threads: main thread.

#include "base/conststring.h"

#include <cstdint>

class FMessage;

class ApplicationLink
{
public:
    virtual void showStartupProgress(const ConstString& text) = 0;
    // 1 handled, 0 not handled, -1 refused.
    virtual std::int32_t receiveMessage(FMessage* message) = 0;

    static ApplicationLink* get();
    static void set(ApplicationLink* application);

protected:
    ~ApplicationLink() = default;
};
