#pragma once

// The core of every wait. A waitable object is signalled or not; a thread
// waits for one of several objects or for all of them together. The state of
// all waitable objects is guarded by one process-wide dispatcher lock, so a
// wait for several objects sees and takes them in one step, and an object
// that becomes signalled hands itself to its waiters directly, in the order
// they started waiting: an auto-reset event or a semaphore unit goes to
// exactly one waiter, which is what the callers' hand-shakes rely on.
//
// New kinds of waitable objects (MIDI devices, files, ...) derive from
// WaitableObject, keep their state under dispatcherLock() and call
// releaseWaiters() whenever they become signalled.

#include "platform/win32/kernelobject.h"

#include <mutex>
#include <vector>

namespace win32
{

struct Waiter;

class WaitableObject : public KernelObject
{
public:
    // Whether a wait of the given thread would be satisfied now. Called with
    // the dispatcher lock held.
    virtual bool isSignalledFor(DWORD threadId) const = 0;

    // Takes what the satisfied waiter is owed: an auto-reset event resets, a
    // semaphore gives one unit, a mutex becomes owned. Lock held.
    virtual void acquireFor(DWORD threadId) { (void)threadId; }

    // False for objects whose signal the layer cannot observe; waits on them fail.
    virtual bool isWaitable() const { return true; }

protected:
    // To be called with the lock held after the object became signalled.
    void releaseWaiters();

private:
    friend struct Waiter;
    friend DWORD waitForObjects(WaitableObject* const* objects, DWORD count, bool waitAll,
                                DWORD milliseconds);
    std::vector<Waiter*> waiters; // in the order they started waiting
};

// Guards the state of every waitable object.
std::mutex& dispatcherLock();

// Waits until one object (waitAll false) or all of them (true) are signalled
// for the calling thread and takes them, or until the time is up (INFINITE
// for no limit). Returns WAIT_OBJECT_0 + the index of the object taken
// (WAIT_OBJECT_0 for a wait for all) or WAIT_TIMEOUT. The objects must stay
// referenced by the caller for the time of the wait.
DWORD waitForObjects(WaitableObject* const* objects, DWORD count, bool waitAll, DWORD milliseconds);

} // namespace win32
