/*
 * Maps membership in a multimedia task to Linux scheduling of one thread. Joining checks the task
 * name and index, records the thread's present scheduling in a SchedulerTask and applies normal
 * priority; the handle returned leads the later calls back to that object. Reverting puts the
 * recorded scheduling back and closes the handle.
 */
#include "platform/win32/avrt.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/kernelobject.h"

#include <sched.h>
#include <strings.h>
#include <sys/resource.h>

using namespace win32;

namespace
{
// The tasks the scheduler knows, numbered from 1.
const char* const taskNames[] = {"Pro Audio"};

// One thread's membership in a task, with the scheduling to return to.
class SchedulerTask final : public KernelObject
{
public:
    // The thread number serves as a Linux thread id, so these calls affect that one thread and not
    // the whole process. The initializers use thread, which must therefore stay declared first.
    explicit SchedulerTask(DWORD threadId)
        : thread(static_cast<pid_t>(threadId)), oldPolicy(sched_getscheduler(thread)),
          oldNice(getpriority(PRIO_PROCESS, static_cast<id_t>(thread)))
    {
        sched_getparam(thread, &oldParameters);
    }

    void apply(AVRT_PRIORITY priority)
    {
        // Real-time priorities 1..99 above every normal thread; the scheduler
        // priorities spread over a low part of that range.
        static const int realTime[] = {1, 5, 10, 15, 20};
        static const int nice[] = {-1, -3, -5, -10, -15};
        // Makes the priority an array index: NORMAL (0) gives level 2, hence real-time priority 10
        // or else nice -5. The range is not tested here, so callers must pass -2 to 2.
        const int level = priority - AVRT_PRIORITY_VERYLOW;
        sched_param parameters{};
        parameters.sched_priority = realTime[level];
        if (sched_setscheduler(thread, SCHED_RR, &parameters) != 0)
            setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice[level]);
    }

    void restore()
    {
        // A negative policy means that it could not be read at joining, so there is none to put
        // back.
        if (oldPolicy >= 0)
            sched_setscheduler(thread, oldPolicy, &oldParameters);
        setpriority(PRIO_PROCESS, static_cast<id_t>(thread), oldNice);
    }

private:
    const pid_t thread;
    const int oldPolicy;
    sched_param oldParameters{};
    const int oldNice;
};
} // namespace

HANDLE AvSetMmThreadCharacteristicsA(LPCSTR taskName, DWORD* taskIndex)
{
    if (!taskName || !taskIndex)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // 0 stands for no match, which is why the numbering starts at 1. The comparison ignores case.
    DWORD index = 0;
    for (DWORD i = 0; i < std::size(taskNames); ++i)
        if (strcasecmp(taskName, taskNames[i]) == 0)
            index = i + 1;
    if (index == 0)
    {
        SetLastError(ERROR_INVALID_TASK_NAME);
        return nullptr;
    }
    // The caller's index is written only after this test, so a failed call leaves it as it was.
    if (*taskIndex != 0 && *taskIndex != index)
    {
        SetLastError(ERROR_INVALID_TASK_INDEX);
        return nullptr;
    }
    *taskIndex = index;
    KernelRef<SchedulerTask> task = makeKernelObject<SchedulerTask>(GetCurrentThreadId());
    task->apply(AVRT_PRIORITY_NORMAL);
    return openHandle(task.get());
}

BOOL AvSetMmThreadPriority(HANDLE handle, AVRT_PRIORITY priority)
{
    KernelRef<SchedulerTask> task = objectFromHandleAs<SchedulerTask>(handle);
    if (!task)
        return FALSE;
    if (priority < AVRT_PRIORITY_VERYLOW || priority > AVRT_PRIORITY_CRITICAL)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    task->apply(priority);
    return TRUE;
}

BOOL AvRevertMmThreadCharacteristics(HANDLE handle)
{
    KernelRef<SchedulerTask> task = objectFromHandleAs<SchedulerTask>(handle);
    if (!task)
        return FALSE;
    // Acts on the thread recorded at joining, whichever thread makes this call.
    task->restore();
    closeHandle(handle);
    return TRUE;
}
