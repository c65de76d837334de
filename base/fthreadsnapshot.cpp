/*
 * Finds new threads by comparing two system listings: take stores the first, and collectNew makes
 * the second and keeps the IDs that the first lacks. openNew then turns a kept ID into a handle.
 */
#include "base/fthreadsnapshot.h"

#include <algorithm>

void FThreadSnapshot::clear()
{
    knownCount = 0;
    newCount = 0;
}

std::int32_t FThreadSnapshot::listThreads(DWORD* ids, std::int32_t capacity)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    // The system requires dwSize to be filled in before the first call.
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    std::int32_t count = 0;
    const DWORD self = GetCurrentProcessId();
    BOOL more = Thread32First(snapshot, &entry);
    if (!more)
        count = -1;
    for (; more && count < capacity; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self)
            ids[count++] = entry.th32ThreadID;
    CloseHandle(snapshot);
    return count;
}

bool FThreadSnapshot::take()
{
    knownCount = listThreads(knownIds, kMaximumKnown);
    return knownCount >= 0;
}

std::int32_t FThreadSnapshot::collectNew()
{
    DWORD listed[kMaximumKnown];
    const std::int32_t total = std::max(listThreads(listed, kMaximumKnown), 0);
    if (knownCount >= total)
        return total;
    const DWORD* knownBegin = knownIds;
    const DWORD* knownEnd = knownBegin + std::max(knownCount, 0);
    // Entries are appended and only clear resets newCount, so a repeated call adds the same
    // threads again. After a failed take the known range is empty and each listed thread counts as
    // new.
    for (std::int32_t i = 0; i < total && newCount < kMaximumNew; ++i)
        if (std::find(knownBegin, knownEnd, listed[i]) == knownEnd)
            newIds[newCount++] = listed[i];
    return total;
}

HANDLE FThreadSnapshot::openNew(std::int32_t index) const
{
    if (index < 0 || index >= newCount)
        return nullptr;
    // Looked up by name: older systems do not have it.
    using OpenThreadFunction = HANDLE (*)(DWORD, BOOL, DWORD);
    auto openThread =
        reinterpret_cast<OpenThreadFunction>(GetProcAddress(GetModuleHandleA("Kernel32"), "OpenThread"));
    return openThread ? openThread(THREAD_SET_INFORMATION, FALSE, newIds[index]) : nullptr;
}
