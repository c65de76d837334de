/*
 * Carries the Windows thread, priority and processor calls over to Linux threads, using the
 * kernel's thread ids as the Windows ids. A handle becomes a ThreadObject reference, whose id then
 * names the thread to setpriority, the affinity calls and /proc. The process's priority class and
 * each thread's relative priority are stored apart and combined into a nice value when either is
 * set. Calls that take a process accept only the pseudo handle of the current one.
 */
#include "platform/win32/kernel32thread.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/threadobject.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace win32;

namespace
{
// 0 means not asked yet. Each thread asks the kernel once and then answers from its own copy.
thread_local DWORD cachedThreadId = 0;

const HANDLE currentProcessPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

// Atomic because one thread may set the class while others read it to work out a nice value.
std::atomic<DWORD> processPriorityClass{NORMAL_PRIORITY_CLASS};

// Sets the error itself, so callers only have to return their failure value.
bool isCurrentProcess(HANDLE process)
{
    if (process == currentProcessPseudoHandle)
        return true;
    setInvalidHandleError();
    return false;
}

bool isPriorityClass(DWORD value)
{
    switch (value)
    {
    case IDLE_PRIORITY_CLASS:
    case BELOW_NORMAL_PRIORITY_CLASS:
    case NORMAL_PRIORITY_CLASS:
    case ABOVE_NORMAL_PRIORITY_CLASS:
    case HIGH_PRIORITY_CLASS:
    case REALTIME_PRIORITY_CLASS:
        return true;
    default:
        return false;
    }
}

// The idle and time-critical values lie well outside the range from LOWEST to HIGHEST, so they are
// tested one by one and a value in between, such as 5, is refused.
bool isThreadPriority(int value)
{
    return value == THREAD_PRIORITY_IDLE || value == THREAD_PRIORITY_TIME_CRITICAL ||
           (value >= THREAD_PRIORITY_LOWEST && value <= THREAD_PRIORITY_HIGHEST);
}

// The nice value (19 lowest .. -20 highest) that a priority class and a
// relative thread priority stand for. Idle and time-critical threads take the
// ends of the range whatever the class, as they do on the system.
int niceValueFor(DWORD priorityClass, int relativePriority)
{
    if (relativePriority == THREAD_PRIORITY_IDLE)
        return 19;
    if (relativePriority == THREAD_PRIORITY_TIME_CRITICAL)
        return -20;
    int base = 0;
    switch (priorityClass)
    {
    case IDLE_PRIORITY_CLASS:
        base = 15;
        break;
    case BELOW_NORMAL_PRIORITY_CLASS:
        base = 5;
        break;
    case ABOVE_NORMAL_PRIORITY_CLASS:
        base = -5;
        break;
    case HIGH_PRIORITY_CLASS:
        base = -10;
        break;
    case REALTIME_PRIORITY_CLASS:
        base = -15;
        break;
    default:
        break;
    }
    // A higher Windows priority means a lower nice value, hence the minus. The high class with
    // priority 2 gives -10 - 6 = -16; the realtime class with 2 gives -21, which is held at -20.
    return std::clamp(base - 3 * relativePriority, -20, 19);
}

// On Linux, PRIO_PROCESS with a thread's id changes that thread alone, so each thread needs its
// own call.
void requestNiceValue(const ThreadObject& thread)
{
    // Refusal (no privilege to raise) is accepted quietly; see the header.
    setpriority(PRIO_PROCESS, static_cast<id_t>(thread.id()),
                niceValueFor(processPriorityClass.load(), thread.priority()));
}

// Bit n stands for processor n: processors 0 and 2 give 5. Processors from 64 up have no bit and
// are left out.
DWORD_PTR maskOf(const cpu_set_t& set)
{
    DWORD_PTR mask = 0;
    for (int cpu = 0; cpu < 64 && cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            mask |= DWORD_PTR{1} << cpu;
    return mask;
}

DWORD_PTR readProcessAffinity()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The process id is also the main thread's id, so this reads the main thread's mask. On
    // failure processor 0 is reported, so that the mask is not empty.
    if (sched_getaffinity(getpid(), sizeof set, &set) != 0)
        return 1;
    return maskOf(set);
}

// Read once: later changes of the main thread's own mask do not change the
// process's set of processors.
DWORD_PTR processAffinity()
{
    static const DWORD_PTR mask = readProcessAffinity();
    return mask;
}
// Forces that one read during static initialisation, so that a later SetThreadAffinityMask on the
// main thread cannot be what gets recorded.
[[maybe_unused]] const DWORD_PTR processAffinityAtStart = processAffinity();

DWORD_PTR systemAffinity()
{
    // 4 processors give (1 << 4) - 1 = 15. 64 or more are handled apart, as shifting a 64-bit
    // value by 64 is undefined; a failed query counts as one processor.
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    if (configured >= 64)
        return ~DWORD_PTR{0};
    return configured > 0 ? (DWORD_PTR{1} << configured) - 1 : 1;
}
} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (!start)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // CREATE_SUSPENDED is the only flag looked at; any other bit is ignored.
    KernelRef<ThreadObject> thread =
        ThreadObject::start(start, parameter, stackSize, (creationFlags & CREATE_SUSPENDED) != 0);
    if (!thread)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Unless it was created suspended, the new thread may already be running before its id is
    // stored here.
    if (threadId)
        *threadId = thread->id();
    return openHandle(thread.get());
}

DWORD ResumeThread(HANDLE handle)
{
    KernelRef<ThreadObject> thread = objectFromHandleAs<ThreadObject>(handle);
    return thread ? thread->resume() : static_cast<DWORD>(-1);
}

DWORD GetCurrentThreadId()
{
    if (cachedThreadId == 0)
        cachedThreadId = static_cast<DWORD>(gettid());
    return cachedThreadId;
}

HANDLE GetCurrentThread()
{
    return currentThreadPseudoHandle;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

HANDLE GetCurrentProcess()
{
    return currentProcessPseudoHandle;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    KernelRef<ThreadObject> thread = objectFromHandleAs<ThreadObject>(handle);
    if (!thread)
        return FALSE;
    if (!exitCode)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = thread->exitCode();
    return TRUE;
}

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    KernelRef<ThreadObject> thread = objectFromHandleAs<ThreadObject>(handle);
    if (!thread)
        return FALSE;
    if (!isThreadPriority(priority))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Stored first, because requestNiceValue reads it back from the thread. GetThreadPriority goes
    // by this stored value, even when the host refuses the nice value.
    thread->setPriority(priority);
    requestNiceValue(*thread);
    return TRUE;
}

int GetThreadPriority(HANDLE handle)
{
    KernelRef<ThreadObject> thread = objectFromHandleAs<ThreadObject>(handle);
    return thread ? thread->priority() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass)
{
    if (!isCurrentProcess(process))
        return FALSE;
    if (!isPriorityClass(priorityClass))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The new class must be stored before the loop, since each thread's nice value is worked out
    // from it.
    processPriorityClass.store(priorityClass);
    ThreadObject::forEachListed([](ThreadObject& thread) { requestNiceValue(thread); });
    return TRUE;
}

DWORD GetPriorityClass(HANDLE process)
{
    // 0 is no priority class, so it marks the failure.
    return isCurrentProcess(process) ? processPriorityClass.load() : 0;
}

BOOL SetProcessPriorityBoost(HANDLE process, BOOL)
{
    // Accepted without effect: the boost setting is neither kept nor passed to the host.
    return isCurrentProcess(process) ? TRUE : FALSE;
}

BOOL GetProcessAffinityMask(HANDLE process, PDWORD_PTR processMask, PDWORD_PTR systemMask)
{
    if (!isCurrentProcess(process))
        return FALSE;
    if (!processMask || !systemMask)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *processMask = processAffinity();
    *systemMask = systemAffinity();
    return TRUE;
}

DWORD_PTR SetThreadAffinityMask(HANDLE handle, DWORD_PTR mask)
{
    KernelRef<ThreadObject> thread = objectFromHandleAs<ThreadObject>(handle);
    if (!thread)
        return 0;
    const auto hostId = static_cast<pid_t>(thread->id());
    cpu_set_t previous;
    CPU_ZERO(&previous);
    // With a process mask of 0x0F, a mask of 0x05 is allowed and 0x10 refused. The old mask is
    // read before the change because it is the result on success.
    if (mask == 0 || (mask & ~processAffinity()) != 0 ||
        sched_getaffinity(hostId, sizeof previous, &previous) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    for (int cpu = 0; cpu < 64; ++cpu)
        if (mask & (DWORD_PTR{1} << cpu))
            CPU_SET(cpu, &wanted);
    if (sched_setaffinity(hostId, sizeof wanted, &wanted) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return maskOf(previous);
}

// The access rights and the inherit flag are ignored; an id that find does not know gives
// ERROR_INVALID_PARAMETER.
HANDLE OpenThread(DWORD, BOOL, DWORD threadId)
{
    KernelRef<ThreadObject> thread = ThreadObject::find(threadId);
    if (!thread)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return openHandle(thread.get());
}

HRESULT SetThreadDescription(HANDLE handle, LPCWSTR description)
{
    KernelRef<ThreadObject> thread = objectFromHandleAs<ThreadObject>(handle);
    std::string name;
    if (!thread || !description || !utf16ToUtf8(description, name))
        return E_INVALIDARG;
    // The host keeps names of at most 15 bytes; cut at a character boundary.
    if (name.size() > 15)
    {
        // name[end] is the first byte to be dropped; if it continues a character, the cut moves
        // back to where that character starts. With 14 letters followed by a two-byte character,
        // byte 15 is a continuation, so end becomes 14 and the whole character goes.
        std::size_t end = 15;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            --end;
        name.resize(end);
    }
    // The comm file lets any thread of the process be named from its id alone.
    const std::string path = "/proc/self/task/" + std::to_string(thread->id()) + "/comm";
    FILE* comm = std::fopen(path.c_str(), "w");
    if (!comm)
        return E_FAIL; // the thread has ended
    const bool written = std::fputs(name.c_str(), comm) >= 0;
    // fputs only fills the buffer and the write may fail as late as fclose, so both results count.
    // fclose stands first in the test so that the file is closed even after a failed fputs.
    return std::fclose(comm) == 0 && written ? S_OK : E_FAIL;
}

void GetSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    *info = SYSTEM_INFO{};
#if defined(__x86_64__)
    info->wProcessorArchitecture = 9; // x64
#elif defined(__aarch64__)
    info->wProcessorArchitecture = 12; // ARM64
#else
    info->wProcessorArchitecture = 0xFFFF; // unknown
#endif
    info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
    info->dwActiveProcessorMask = systemAffinity();
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // Falls back to 1, so a caller that divides by the count or starts one thread for each
    // processor never gets 0.
    info->dwNumberOfProcessors = online > 0 ? static_cast<DWORD>(online) : 1;
    // 64 KiB, the granularity Windows uses, whatever the host's page size.
    info->dwAllocationGranularity = 0x10000;
}
