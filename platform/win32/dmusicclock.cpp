/*
 * Provides the process-wide COM clock, whose time comes straight from DMusKernelClockTime; its
 * reference count is kept but frees nothing.
 */
#include "platform/win32/dmusicclock.h"

#include "platform/win32/kernel32.h"

IReferenceClock* DirectMusicClock::master()
{
    // Constructed once on the first call, even if threads race for it. The count starts at 1, so
    // balanced callers never bring it to zero.
    static DirectMusicClock clock;
    clock.AddRef();
    return &clock;
}

HRESULT DirectMusicClock::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IReferenceClock)
    {
        *object = static_cast<IReferenceClock*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DirectMusicClock::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&references));
}

ULONG DirectMusicClock::Release()
{
    return static_cast<ULONG>(InterlockedDecrement(&references));
}

HRESULT DirectMusicClock::GetTime(REFERENCE_TIME* time)
{
    if (!time)
        return E_POINTER;
    *time = DMusKernelClockTime();
    return S_OK;
}
