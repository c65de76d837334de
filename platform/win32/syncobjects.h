#pragma once

// The synchronisation objects behind the event, semaphore and mutex handles.
// Other parts of the layer use them directly (a message queue wakes its
// thread with an Event).

#include "platform/win32/waitableobject.h"

namespace win32
{

class Event final : public WaitableObject
{
public:
    Event(bool manualReset, bool initiallySignalled) : manualReset(manualReset), signalled(initiallySignalled)
    {
    }

    void set();
    void reset();
    // Releases the threads waiting now (one of them for an auto-reset event)
    // and leaves the event reset.
    void pulse();

    bool isSignalledFor(DWORD) const override { return signalled; }
    void acquireFor(DWORD) override;

private:
    const bool manualReset;
    bool signalled; // guarded by the dispatcher lock
};

class Semaphore final : public WaitableObject
{
public:
    Semaphore(LONG initialCount, LONG maximumCount) : count(initialCount), maximum(maximumCount) {}

    // Adds units; false (and no change) when the count would pass the maximum.
    bool addUnits(LONG units, LONG* previousCount);

    bool isSignalledFor(DWORD) const override { return count > 0; }
    void acquireFor(DWORD) override { --count; }

private:
    LONG count; // guarded by the dispatcher lock
    const LONG maximum;
};

// Owned by one thread at a time, which may take it again and must release it
// as often.
class Mutex final : public WaitableObject
{
public:
    explicit Mutex(DWORD initialOwner);

    // False when the calling thread does not own the mutex.
    bool releaseBy(DWORD threadId);

    bool isSignalledFor(DWORD threadId) const override { return owner == 0 || owner == threadId; }
    void acquireFor(DWORD threadId) override;

private:
    DWORD owner; // thread ID, 0 when free; guarded by the dispatcher lock
    DWORD depth;
};

} // namespace win32
