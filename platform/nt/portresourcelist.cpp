/*
 * Answers queries for IResourceList and reports zero entries, leaving other interfaces to
 * CUnknown.
 */
#include "platform/nt/portresourcelist.h"

NTSTATUS CResourceList::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (object && iid == IID_IResourceList)
    {
        *object = static_cast<PRESOURCELIST>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

ULONG CResourceList::NumberOfEntries()
{
    return 0;
}
