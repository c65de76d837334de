#pragma once

// FThread: a thread object whose subclasses supply the body (run). The owner
// creates it, optionally sets priority and processor, starts it once, waits
// for its end with waitForEnd and then deletes it. The object may also delete
// itself at the end of run: nothing touches it after run returns.
//
// Priorities are indexes 0..5 (default 2) that map to the system's thread
// priorities by the process's priority class:
//
// | index | normal class        | any other class     |
// |-------|---------------------|---------------------|
// | 0     | idle                | idle                |
// | 1     | below normal        | lowest              |
// | 2     | normal              | below normal        |
// | 3     | above normal        | normal              |
// | 4     | highest             | above normal        |
// | 5     | time critical       | time critical       |
//
// Stopping: a thread cannot be killed safely (it may hold locks or be in the
// middle of changing shared data). terminate asks the thread to stop
// (requestStop; run bodies poll isStopRequested or override onStopRequested
// to wake themselves) and waits for it a little longer; a thread that still
// does not end is left running, detached from the object, and reported.

#include "platform/win32.h"

#include <atomic>
#include <cstdint>
#include <string>

class FThread;

// Hears of every FThread being made and destroyed, on the thread that does so.
class IThreadObserver
{
public:
    virtual void threadCreated(FThread* thread) = 0;
    virtual void threadDestroyed(FThread* thread) = 0;

protected:
    ~IThreadObserver() = default;
};

// Installs the one process-wide observer (null removes it); no reference is taken.
void setThreadObserver(IThreadObserver* observer);

class FThread
{
public:
    static constexpr std::int32_t kDefaultPriority = 2;
    static constexpr std::int32_t kAllProcessors = -1;
    // How long terminate waits for a thread that was asked to stop.
    static constexpr std::int32_t kStopGraceMs = 2000;

    explicit FThread(const char* name);
    FThread(const FThread&) = delete;
    FThread& operator=(const FThread&) = delete;
    virtual ~FThread();

    // Creates the thread, applies the priority and lets it run. A thread
    // object starts once; false when it was started before or the system
    // gave no thread.
    bool start();

    // Stores the index and applies it to a running thread. Without a thread
    // true (start applies it); false for an index outside 0..5.
    virtual bool setPriority(std::int32_t priority);
    std::int32_t getPriority() const { return priority; }

    // Binds the running thread to one processor (0..63) or to all processors
    // of the process (kAllProcessors). False without a thread, for another
    // index, or for a processor the process may not use.
    bool setAffinity(std::int32_t processor);

    // Called by the thread on itself: joins (enabled) or leaves the scheduler
    // task "Pro Audio" (see mmcss.h), then re-applies the stored processor;
    // answers that result.
    bool setMmcssPriority(bool enabled, bool high);

    // True when the thread ended within the time (negative: no limit), or
    // when there is no thread to wait for.
    bool waitForEnd(std::int32_t milliseconds);

    // Asks the thread to stop and waits up to graceMs for its end. Either way
    // the object lets go of the thread. True when the thread ended; false
    // when it is still running, which is reported: the owner must then keep
    // everything the thread uses alive.
    bool terminate(std::int32_t graceMs = kStopGraceMs);

    // Sets the stop flag and calls onStopRequested.
    void requestStop();
    bool isStopRequested() const { return stopRequested.load(); }

    HANDLE getHandle() const { return handle; }
    DWORD getThreadId() const { return threadId; }

protected:
    // The thread body; its result becomes the thread's exit code.
    virtual std::int32_t run() { return 0; }
    // Called by requestStop, on the requesting thread, so that a body which
    // sleeps on an event can be woken.
    virtual void onStopRequested() {}

    std::int32_t priority = kDefaultPriority;
    std::int32_t processor = kAllProcessors;
    bool started = false;
    std::string name;
    HANDLE handle = nullptr;
    DWORD threadId = 0;
    HANDLE mmcssTask = nullptr;

private:
    static DWORD threadMain(LPVOID thread);

    std::atomic<bool> stopRequested{false};
};

// Process-wide priority: the high or the normal priority class. True.
bool setProcessPriorityHigh(bool high);
// Switches the system's dynamic priority boost of the process; false when the
// system does not offer the switch.
bool setProcessPriorityBoost(bool enabled);
void threadSleep(std::int32_t milliseconds);
