/*
 * Walks the thread IDs of the current process from a list taken once. CreateToolhelp32Snapshot
 * reads the list from the host's /proc and puts it behind a kernel handle. Thread32First and
 * Thread32Next share one cursor in that object, so threads started or ended later do not change
 * the walk.
 */
#include "platform/win32/kernel32toolhelp.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/kernelobject.h"

#include <cstdlib>
#include <dirent.h>
#include <vector>

using namespace win32;

namespace
{
class ThreadSnapshot final : public KernelObject
{
public:
    std::vector<DWORD> threadIds;
    std::size_t next = 0; // used by one thread at a time, as the system's snapshots are
};

bool listThreads(std::vector<DWORD>& ids)
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return false;
    while (const dirent* entry = readdir(tasks))
    {
        char* end = nullptr;
        const unsigned long id = std::strtoul(entry->d_name, &end, 10);
        // Takes names that are a number from start to end, which leaves out the entries "." and
        // "..".
        if (end != entry->d_name && *end == '\0')
            ids.push_back(static_cast<DWORD>(id));
    }
    closedir(tasks);
    return true;
}

BOOL nextThread(HANDLE handle, LPTHREADENTRY32 entry, bool fromStart)
{
    KernelRef<ThreadSnapshot> snapshot = objectFromHandleAs<ThreadSnapshot>(handle);
    if (!snapshot)
        return FALSE;
    if (!entry || entry->dwSize < sizeof(THREADENTRY32))
    {
        SetLastError(ERROR_BAD_LENGTH);
        return FALSE;
    }
    // Comes after the size check, so a rejected entry leaves the position alone.
    if (fromStart)
        snapshot->next = 0;
    if (snapshot->next >= snapshot->threadIds.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *entry = THREADENTRY32{};
    // The reset above cleared dwSize; without this the next call with the same entry would fail
    // with ERROR_BAD_LENGTH.
    entry->dwSize = sizeof(THREADENTRY32);
    entry->th32ThreadID = snapshot->threadIds[snapshot->next++];
    entry->th32OwnerProcessID = GetCurrentProcessId();
    entry->tpBasePri = 8; // the normal base priority
    return TRUE;
}
} // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD)
{
    if ((flags & TH32CS_SNAPTHREAD) == 0)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    KernelRef<ThreadSnapshot> snapshot = makeKernelObject<ThreadSnapshot>();
    if (!listThreads(snapshot->threadIds))
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    // The handle table takes its own reference, so the object outlives the local one.
    return openHandle(snapshot.get());
}

BOOL Thread32First(HANDLE snapshot, LPTHREADENTRY32 entry)
{
    return nextThread(snapshot, entry, true);
}

BOOL Thread32Next(HANDLE snapshot, LPTHREADENTRY32 entry)
{
    return nextThread(snapshot, entry, false);
}
