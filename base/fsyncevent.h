#pragma once

// FSyncEvent: an auto-reset event. One signal releases one waiting thread (or
// the next thread to wait, when none waits yet), then the event is reset.

#include "platform/win32.h"

#include <cstdint>

class FSyncEvent
{
public:
    explicit FSyncEvent(const char* name = nullptr);
    FSyncEvent(const FSyncEvent&) = delete;
    FSyncEvent& operator=(const FSyncEvent&) = delete;
    ~FSyncEvent();

    void signal();
    // Releases a thread that waits at this moment, if any, and leaves the event reset.
    void pulse();
    void reset();
    void wait();
    // False only when the time ran out (a failed wait counts as woken).
    bool waitTimeout(std::int32_t milliseconds);

private:
    HANDLE event;
};
