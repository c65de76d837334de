#pragma once

// What the back-ends' output threads share. POutputThread is a thread that
// sleeps on an auto-reset wake event between its passes over a device's
// output sockets; senders that queued something wake it, and so does a stop
// request. POutputThreadSlot holds a back-end's one output thread under its
// own lock: started once, woken and re-prioritised from any thread, stopped
// and deleted by the back-end. A thread that does not end when stopped keeps
// its object (and its event) for as long as it runs.

#include "base/flock.h"
#include "base/fthread.h"
#include "platform/win32.h"

#include <cstdint>
#include <memory>

class POutputThread : public FThread
{
public:
    explicit POutputThread(const char* name);
    POutputThread(const POutputThread&) = delete;
    POutputThread& operator=(const POutputThread&) = delete;
    ~POutputThread() override;

    // Any thread.
    void wake();

protected:
    // Sleeps until woken or until timeoutMs have passed (INFINITE: until woken).
    void waitForWork(DWORD timeoutMs);
    void onStopRequested() override;

private:
    friend class POutputThreadSlot;
    bool hasEvent() const { return wakeEvent != nullptr; }

    const HANDLE wakeEvent;
};

class POutputThreadSlot
{
public:
    explicit POutputThreadSlot(const char* lockName) : lock(lockName) {}
    POutputThreadSlot(const POutputThreadSlot&) = delete;
    POutputThreadSlot& operator=(const POutputThreadSlot&) = delete;

    // Starts the thread and keeps it; false, the thread dropped, when one
    // runs already or it cannot start.
    [[nodiscard]] bool start(std::unique_ptr<POutputThread> thread);
    // Stops the thread and deletes it; false when it did not end.
    bool stop();
    bool isRunning() const;
    void wake();
    void setPriority(std::int32_t priority);

private:
    mutable FLock lock;
    POutputThread* thread = nullptr; // guarded by lock
};
