/*
 * Keeps a per-thread count of COM entries and makes objects from a fixed table that pairs a class
 * ID with the function creating it. CoCreateInstance refuses to work while the calling thread's
 * count is zero; the task allocator ignores the count.
 */
#include "platform/win32/com.h"

#include "platform/win32/dmusic.h"
#include "platform/win32/shelllink.h"

#include <cstdlib>

namespace
{
thread_local int initialiseCount = 0;

// The system objects COM can make here.
struct ClassEntry
{
    const CLSID* clsid;
    HRESULT (*create)(REFIID iid, LPVOID* object);
};

constexpr ClassEntry classes[] = {
    {&CLSID_DirectMusic, DirectMusicCreateInstance},
    {&CLSID_ShellLink, ShellLinkCreateInstance},
};
} // namespace

HRESULT CoInitialize(LPVOID)
{
    return initialiseCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // An unmatched call leaves the count at 0 instead of driving it negative.
    if (initialiseCount > 0)
        --initialiseCount;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (initialiseCount == 0)
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // One bit is enough, so CLSCTX_ALL passes too.
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    for (const ClassEntry& entry : classes)
        if (*entry.clsid == clsid)
            return entry.create(iid, object);
    return REGDB_E_CLASSNOTREG;
}

LPVOID CoTaskMemAlloc(SIZE_T size)
{
    return std::malloc(size);
}

void CoTaskMemFree(LPVOID block)
{
    std::free(block);
}
