#pragma once

// The multimedia class scheduler: a thread joins a scheduling task ("Pro
// Audio") to be served with the low latency that audio and MIDI need.
//
// Programs reach these functions through LoadLibrary("avrt.dll") and
// GetProcAddress, because older systems do not have the library; on this
// host the layer provides it built in. Joining a task asks the host for
// real-time round-robin scheduling of the thread and, where that is not
// granted, for a raised nice value; where neither is granted the thread runs
// on as it was and the calls still succeed.

#include "platform/win32/wintypes.h"

enum AVRT_PRIORITY
{
    AVRT_PRIORITY_VERYLOW = -2,
    AVRT_PRIORITY_LOW = -1,
    AVRT_PRIORITY_NORMAL = 0,
    AVRT_PRIORITY_HIGH = 1,
    AVRT_PRIORITY_CRITICAL = 2
};

// Joins the calling thread to the task. *taskIndex is 0 on the first call and
// receives the task's index. Returns the registration's handle; null with
// ERROR_INVALID_TASK_NAME for an unknown task or ERROR_INVALID_TASK_INDEX for
// an index that is not the task's.
HANDLE AvSetMmThreadCharacteristicsA(LPCSTR taskName, DWORD* taskIndex);

// Sets the thread's priority within its task.
BOOL AvSetMmThreadPriority(HANDLE task, AVRT_PRIORITY priority);

// Leaves the task: the thread gets back the scheduling it had before joining.
// The handle is closed.
BOOL AvRevertMmThreadCharacteristics(HANDLE task);

// The entry points as looked up by name.
using AvSetMmThreadCharacteristicsAFunction = HANDLE (*)(LPCSTR, DWORD*);
using AvSetMmThreadPriorityFunction = BOOL (*)(HANDLE, AVRT_PRIORITY);
using AvRevertMmThreadCharacteristicsFunction = BOOL (*)(HANDLE);
