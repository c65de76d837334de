#pragma once

// The object behind a thread handle. It knows the thread by its system
// thread ID (the value GetCurrentThreadId returns) and is signalled when the
// thread has ended.
//
// Threads come to the layer three ways:
// - started by CreateThread: the layer runs them and sees them end;
// - adopted: a thread the layer did not start (the main thread, a thread of a
//   library) gets its object the first time it asks for itself, and the
//   object is signalled when that thread ends;
// - foreign: OpenThread on a thread of the process that never asked for
//   itself. Its priority can be set, but its end cannot be observed, so it
//   cannot be waited on.
// Started and adopted threads are listed by ID while they run.

#include "platform/win32/waitableobject.h"

#include <atomic>
#include <condition_variable>
#include <functional>

namespace win32
{

using ThreadStartRoutine = DWORD (*)(void* parameter);

class ThreadObject final : public WaitableObject
{
public:
    enum class Origin
    {
        started,
        adopted,
        foreign
    };

    // Starts a thread that runs start(parameter); with suspended it waits for
    // resume() before running. stackSize 0 takes the host's default. Returns
    // once the thread's ID is known; null when the host refused the thread.
    static KernelRef<ThreadObject> start(ThreadStartRoutine start, void* parameter, SIZE_T stackSize,
                                         bool suspended);

    // The calling thread, adopted on its first call.
    static KernelRef<ThreadObject> current();

    // A running thread of this process by ID; null when there is none.
    static KernelRef<ThreadObject> find(DWORD threadId);

    // Calls visit for every listed (started or adopted) thread that runs.
    static void forEachListed(const std::function<void(ThreadObject&)>& visit);

    DWORD id() const { return threadId; }

    // Lowers the suspend count by one; returns the count before.
    DWORD resume();

    // The thread's exit code, STILL_ACTIVE (259) while it runs.
    DWORD exitCode() const;

    // The relative priority last set through the layer (0 = normal).
    int priority() const { return relativePriority.load(); }
    void setPriority(int value) { relativePriority.store(value); }

    bool isSignalledFor(DWORD) const override { return ended; }
    bool isWaitable() const override { return origin != Origin::foreign; }

    explicit ThreadObject(Origin origin, DWORD threadId = 0);

private:
    friend struct CurrentThread;
    static void* threadMain(void* self);
    void list();
    void finish();

    const Origin origin;
    DWORD threadId;
    std::atomic<int> relativePriority{0};

    // Start-up hand-shake and suspension, guarded by startLock.
    std::mutex startLock;
    std::condition_variable startChanged;
    DWORD suspendCount = 0;
    ThreadStartRoutine startRoutine = nullptr;
    void* startParameter = nullptr;

    DWORD result = 0;   // written by the thread before it ends
    bool ended = false; // guarded by the dispatcher lock
};

} // namespace win32
