/*
 * Serves time through IMasterClock: GetTime reads DMusKernelClockTime afresh on each call and the
 * class adds no state of its own. A null time pointer is refused.
 */
#include "platform/nt/portmasterclock.h"

#include "platform/win32/dmusickernel.h"

NTSTATUS CMasterClock::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (object && iid == IID_IMasterClock)
    {
        *object = static_cast<PMASTERCLOCK>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS CMasterClock::GetTime(REFERENCE_TIME* time)
{
    if (!time)
        return STATUS_INVALID_PARAMETER;
    *time = DMusKernelClockTime();
    return STATUS_SUCCESS;
}
