#pragma once

// The global action target: the one receiver that actions are sent to for
// interpretation (the command manager installs itself). It offers them to
// the open windows, the command handlers and the application in turn.
//
// Threads: main thread only.

#include <cstdint>

class FMessage;

class IActionTarget
{
public:
    virtual ~IActionTarget() = default;
    // 1 handled, 0 not handled, -1 refused.
    virtual std::int32_t dispatchMessage(FMessage* message) = 0;
};

// Null removes the target.
void setGlobalActionTarget(IActionTarget* target);
IActionTarget* getGlobalActionTarget();
