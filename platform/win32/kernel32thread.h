#pragma once

// Threads and the scheduling of the process: creating and resuming threads,
// thread IDs, exit codes, priorities, processor affinity and names.
//
// Thread IDs are the host's thread IDs, unique in the system while the thread
// runs. A thread handle is signalled when its thread has ended.
//
// Priorities: the host schedules by a nice value per thread. The layer keeps
// the priority class of the process and the relative priority of each thread
// as given, reports them back unchanged, and requests the nice value they
// stand for from the host. Lowering is always granted; raising needs a
// privilege, and where the host refuses it the call still succeeds and the
// thread keeps the priority it had (the system grants such requests in the
// same quiet way to unprivileged callers of the real-time class).

#include "platform/win32/wintypes.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using LPDWORD = DWORD*;
using PDWORD_PTR = DWORD_PTR*;

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD STILL_ACTIVE = 259;

// Starts a thread running start(parameter); with CREATE_SUSPENDED it waits for
// ResumeThread. stackSize 0 takes the host's default. Null when the host has
// no thread to give (ERROR_NOT_ENOUGH_MEMORY).
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);

// Lowers the thread's suspend count; returns the count before, (DWORD)-1 on failure.
DWORD ResumeThread(HANDLE thread);

DWORD GetCurrentThreadId();
// A pseudo-handle meaning "the calling thread" wherever a thread handle is taken.
HANDLE GetCurrentThread();
DWORD GetCurrentProcessId();
// A pseudo-handle meaning "this process".
HANDLE GetCurrentProcess();

// The value the thread's start routine returned; STILL_ACTIVE while it runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// FALSE (ERROR_INVALID_PARAMETER) for a value other than the seven above.
BOOL SetThreadPriority(HANDLE thread, int priority);
// The relative priority last set; THREAD_PRIORITY_ERROR_RETURN for a bad handle.
int GetThreadPriority(HANDLE thread);

constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD IDLE_PRIORITY_CLASS = 0x40;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x80;
constexpr DWORD REALTIME_PRIORITY_CLASS = 0x100;
constexpr DWORD BELOW_NORMAL_PRIORITY_CLASS = 0x4000;
constexpr DWORD ABOVE_NORMAL_PRIORITY_CLASS = 0x8000;

// Only the current process (GetCurrentProcess()) can be named. Changing the
// class requests new nice values for the threads the layer knows.
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD GetPriorityClass(HANDLE process);
// The host has no dynamic priority boost to switch; the setting is accepted.
BOOL SetProcessPriorityBoost(HANDLE process, BOOL disablePriorityBoost);

// Processor masks: bit n stands for processor n (the first 64 processors).
// The process mask is the set of processors the process was started on.
BOOL GetProcessAffinityMask(HANDLE process, PDWORD_PTR processMask, PDWORD_PTR systemMask);
// Binds the thread to the processors of the mask, which must lie within the
// process mask; returns the mask before, 0 on failure.
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);

// Access rights of OpenThread. Within one process every right is granted.
constexpr DWORD THREAD_SET_INFORMATION = 0x0020;
constexpr DWORD THREAD_QUERY_INFORMATION = 0x0040;
constexpr DWORD SYNCHRONIZE = 0x00100000;

// A handle to a running thread of this process by ID; null
// (ERROR_INVALID_PARAMETER) when there is none. A thread that never called
// into the layer can have its priority set, but cannot be waited on.
HANDLE OpenThread(DWORD desiredAccess, BOOL inheritHandle, DWORD threadId);

// Names the thread for debuggers and system tools; the host keeps the first
// 15 bytes of the UTF-8 form. E_INVALIDARG for a bad handle or name.
HRESULT SetThreadDescription(HANDLE thread, LPCWSTR description);

struct SYSTEM_INFO
{
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;

// Page size, processor count and mask of the host.
void GetSystemInfo(LPSYSTEM_INFO info);
