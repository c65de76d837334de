#pragma once

// Guards an object that one side can shut down while other threads are still
// calling it: callers enter and leave around each use, and shutting down
// refuses new callers and waits until the ones inside have left.

#include "platform/nt/kevent.h"
#include "platform/nt/spinlock.h"

class CPortRundown
{
public:
    void initialize();

    // False once shut down; true means the caller is inside and must leave.
    bool enter();
    void leave();

    // Refuses new callers and waits (below dispatch level) until the last one
    // has left. Returns false when it was shut down already.
    bool shutDown();

private:
    KSPIN_LOCK lock;
    LONG inside;
    bool closed;
    KEVENT empty;
};
