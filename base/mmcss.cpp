/*
 * Binds the multimedia class scheduler of Windows (avrt.dll) at run time and puts threads under
 * it. loadMmcss and unloadMmcss count the users of one shared library record, whose entry points
 * applyMmcss calls; without them it returns null. Each of these calls holds the same lock, so the
 * library cannot be unloaded while an entry point runs.
 */
#include "base/mmcss.h"

#include "base/flock.h"
#include "base/lockscope.h"

namespace
{
// FThread objects come and go on several threads (one-shot delivery threads
// end on their own), so the binding keeps its state under a lock.
struct SchedulerLibrary
{
    FLock lock;
    HMODULE module = nullptr;
    bool loadFailed = false;
    int users = 0;
    AvSetMmThreadCharacteristicsAFunction setCharacteristics = nullptr;
    AvSetMmThreadPriorityFunction setPriority = nullptr;
    AvRevertMmThreadCharacteristicsFunction revert = nullptr;
};

SchedulerLibrary& schedulerLibrary()
{
    static SchedulerLibrary* library = new SchedulerLibrary; // threads may end while the process exits
    return *library;
}

template <class Function> Function entryPoint(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(GetProcAddress(module, name));
}
} // namespace

void loadMmcss()
{
    SchedulerLibrary& library = schedulerLibrary();
    LockScope<FLock> guard(library.lock);
    if (library.module)
    {
        ++library.users;
        return;
    }
    // A failure is final: later calls do not try again, and since nothing was counted, unloadMmcss
    // stays without effect.
    if (library.loadFailed)
        return;
    library.module = LoadLibraryW(u"avrt.dll");
    if (!library.module)
    {
        library.loadFailed = true;
        return;
    }
    library.users = 1;
    library.setCharacteristics =
        entryPoint<AvSetMmThreadCharacteristicsAFunction>(library.module, "AvSetMmThreadCharacteristicsA");
    library.setPriority = entryPoint<AvSetMmThreadPriorityFunction>(library.module, "AvSetMmThreadPriority");
    library.revert = entryPoint<AvRevertMmThreadCharacteristicsFunction>(library.module,
                                                                         "AvRevertMmThreadCharacteristics");
}

void unloadMmcss()
{
    SchedulerLibrary& library = schedulerLibrary();
    LockScope<FLock> guard(library.lock);
    // Two loads leave users at 2: the first unload makes it 1 and returns, the second reaches 0
    // and frees the module.
    if (!library.module || --library.users > 0)
        return;
    // Cleared so that isMmcssAvailable and applyMmcss do not use addresses inside an unloaded
    // module.
    library.setCharacteristics = nullptr;
    library.setPriority = nullptr;
    library.revert = nullptr;
    FreeLibrary(library.module);
    library.module = nullptr;
}

bool isMmcssAvailable()
{
    SchedulerLibrary& library = schedulerLibrary();
    LockScope<FLock> guard(library.lock);
    return library.setCharacteristics && library.setPriority && library.revert;
}

// Acts on the calling thread. The returned handle is what a later call takes as previousTask, to
// end that registration before another begins; with enabled false the call only reverts.
HANDLE applyMmcss(bool enabled, bool high, HANDLE previousTask)
{
    SchedulerLibrary& library = schedulerLibrary();
    LockScope<FLock> guard(library.lock);
    if (previousTask && library.revert)
        library.revert(previousTask);
    if (!enabled || !library.setCharacteristics)
        return nullptr;
    DWORD taskIndex = 0;
    HANDLE task = library.setCharacteristics("Pro Audio", &taskIndex);
    if (task && library.setPriority)
        library.setPriority(task, high ? AVRT_PRIORITY_CRITICAL : AVRT_PRIORITY_HIGH);
    return task;
}
