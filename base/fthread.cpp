/*
 * Runs a subclass's body on a Win32 thread and controls that thread through its handle. start
 * creates the thread, which enters threadMain and from there run. The priority and processor are
 * kept as members, so they can be set before a thread exists and applied later. A null handle
 * means that there is no thread to act on, both before start and after terminate. The observer
 * pointer is shared by the whole process.
 */
#include "base/fthread.h"

#include "base/mmcss.h"

namespace
{
std::atomic<IThreadObserver*> threadObserver{nullptr};

// System thread priorities by index, for the normal process class and for any other.
constexpr int kNormalClassPriorities[] = {THREAD_PRIORITY_IDLE,    THREAD_PRIORITY_BELOW_NORMAL,
                                          THREAD_PRIORITY_NORMAL,  THREAD_PRIORITY_ABOVE_NORMAL,
                                          THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL};
constexpr int kOtherClassPriorities[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,
                                         THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                                         THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_TIME_CRITICAL};

// Shows the name to debuggers and system tools. Thread names are ASCII.
void nameCurrentThread(const std::string& name)
{
    std::u16string wide(name.begin(), name.end());
    SetThreadDescription(GetCurrentThread(), wide.c_str());
}
} // namespace

void setThreadObserver(IThreadObserver* observer)
{
    threadObserver.store(observer);
}

FThread::FThread(const char* name) : name(name ? name : "")
{
    // At this point the object is only an FThread: the subclass part is not built yet, so virtual
    // calls made by the observer reach the versions of FThread.
    if (IThreadObserver* observer = threadObserver.load())
        observer->threadCreated(this);
    loadMmcss();
}

FThread::~FThread()
{
    if (IThreadObserver* observer = threadObserver.load())
        observer->threadDestroyed(this);
    unloadMmcss();
    if (handle)
        CloseHandle(handle);
}

bool FThread::start()
{
    if (started)
        return false;
    // Set before CreateThread, so a failed attempt also uses up the object's only start.
    started = true;
    // Created suspended, so that handle and threadId are stored and the priority is set before run
    // begins.
    handle = CreateThread(nullptr, 0, &FThread::threadMain, this, CREATE_SUSPENDED, &threadId);
    if (!handle)
        return false;
    setPriority(priority);
    // No member is read after this call: the body may already have ended and deleted the object.
    ResumeThread(handle);
    return true;
}

DWORD FThread::threadMain(LPVOID object)
{
    auto* thread = static_cast<FThread*>(object);
    if (!thread->name.empty())
        nameCurrentThread(thread->name);
    // The body may delete the object; nothing here touches it afterwards.
    return static_cast<DWORD>(thread->run());
}

bool FThread::setPriority(std::int32_t newPriority)
{
    priority = newPriority;
    if (!handle)
        return true;
    if (newPriority < 0 || newPriority > 5)
        return false;
    const bool normalClass = GetPriorityClass(GetCurrentProcess()) == NORMAL_PRIORITY_CLASS;
    const int systemPriority = (normalClass ? kNormalClassPriorities : kOtherClassPriorities)[newPriority];
    return SetThreadPriority(handle, systemPriority) != FALSE;
}

bool FThread::setAffinity(std::int32_t newProcessor)
{
    // Kept even when the call fails, because setMmcssPriority applies it again later.
    processor = newProcessor;
    if (!handle)
        return false;
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask))
        return false;
    DWORD_PTR mask = processMask;
    if (newProcessor != kAllProcessors)
    {
        // A mask has a bit for each of the first 64 processors; a processor
        // outside them cannot be chosen.
        if (newProcessor < 0 || newProcessor >= 64)
            return false;
        mask = DWORD_PTR{1} << newProcessor;
    }
    // With a process mask of 0x0F, processor 3 gives mask 0x08 and is accepted; processor 5 gives
    // 0x20, which shares no bit with it, and is refused.
    return (mask & processMask) != 0 && SetThreadAffinityMask(handle, mask) != 0;
}

bool FThread::setMmcssPriority(bool enabled, bool high)
{
    mmcssTask = applyMmcss(enabled, high, mmcssTask);
    return setAffinity(processor);
}

bool FThread::waitForEnd(std::int32_t milliseconds)
{
    if (!started || !handle)
        return true;
    const DWORD limit = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
    // A failed wait also answers false, unlike in FSyncEvent::waitTimeout.
    return WaitForSingleObject(handle, limit) == WAIT_OBJECT_0;
}

bool FThread::terminate(std::int32_t graceMs)
{
    if (!handle)
        return true;
    requestStop();
    const bool ended = waitForEnd(graceMs);
    if (!ended)
    {
        const std::string report =
            "FThread \"" + name + "\": the thread did not stop when asked and is left running\n";
        OutputDebugStringA(report.c_str());
    }
    // Closing the handle does not end the thread. With the handle null, later calls of waitForEnd
    // and terminate answer true even if the thread still runs, so only this result tells the
    // owner.
    CloseHandle(handle);
    handle = nullptr;
    return ended;
}

void FThread::requestStop()
{
    // The flag is set first, so that a body woken by onStopRequested already finds it set.
    stopRequested.store(true);
    onStopRequested();
}

bool setProcessPriorityHigh(bool high)
{
    SetPriorityClass(GetCurrentProcess(), high ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
    return true;
}

bool setProcessPriorityBoost(bool enabled)
{
    // Looked up by name: older systems do not have it.
    using SetBoostFunction = BOOL (*)(HANDLE, BOOL);
    auto setBoost = reinterpret_cast<SetBoostFunction>(
        GetProcAddress(GetModuleHandleA("Kernel32"), "SetProcessPriorityBoost"));
    if (!setBoost)
        return false;
    // The system's parameter disables the boost, hence the inverted value.
    return setBoost(GetCurrentProcess(), enabled ? FALSE : TRUE) != FALSE;
}

void threadSleep(std::int32_t milliseconds)
{
    Sleep(static_cast<DWORD>(milliseconds));
}
