/*
 * Keeps the process-wide list of published filters and supplies the shared 100-ns time. The list
 * changes and is copied under one mutex, and each copied entry gets its own reference, so a filter
 * withdrawn during an enumeration lives on until that copy is released.
 */
#include "platform/win32/dmusickernel.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace
{
struct FilterList
{
    std::mutex mutex;
    std::vector<IDMusKernelFilter*> filters;
};

FilterList& filterList()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static FilterList list;
    return list;
}
} // namespace

REFERENCE_TIME DMusKernelClockTime()
{
    using HundredNanoseconds = std::chrono::duration<REFERENCE_TIME, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<HundredNanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void DMusKernelPublishFilter(IDMusKernelFilter* filter)
{
    if (!filter)
        return;
    FilterList& list = filterList();
    std::lock_guard<std::mutex> guard(list.mutex);
    // Publishing a filter twice keeps one entry and one reference, so a single withdrawal removes
    // it.
    if (std::find(list.filters.begin(), list.filters.end(), filter) != list.filters.end())
        return;
    filter->AddRef();
    list.filters.push_back(filter);
}

void DMusKernelWithdrawFilter(IDMusKernelFilter* filter)
{
    FilterList& list = filterList();
    {
        std::lock_guard<std::mutex> guard(list.mutex);
        auto found = std::find(list.filters.begin(), list.filters.end(), filter);
        if (found == list.filters.end())
            return;
        list.filters.erase(found);
    }
    // Called after the lock is dropped, since a last release may run code that comes back to this
    // list.
    filter->Release();
}

DWORD DMusKernelGetFilters(IDMusKernelFilter** filters, DWORD maxCount)
{
    FilterList& list = filterList();
    std::lock_guard<std::mutex> guard(list.mutex);
    const DWORD count = static_cast<DWORD>(list.filters.size());
    for (DWORD i = 0; i < count && i < maxCount; ++i)
    {
        filters[i] = list.filters[i];
        // Taken under the lock, before a withdrawal can give up the list's own reference.
        filters[i]->AddRef();
    }
    return count;
}
