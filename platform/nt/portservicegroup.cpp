/*
 * Passes one service request on to a list of member sinks, each kept alive by a counted reference.
 * A spin lock guards the list; AddMember and RemoveMember do their pool work, AddRef and Release
 * outside it. The creator owns the first reference to the group, and when the last one goes the
 * destructor releases whatever members remain.
 */
#include "platform/nt/portservicegroup.h"

#include "platform/nt/pool.h"

namespace
{
constexpr ULONG serviceGroupTag = nt::poolTag("PcSg");
}

NTSTATUS PcNewServiceGroup(PSERVICEGROUP* group, PUNKNOWN outer)
{
    if (!group)
        return STATUS_INVALID_PARAMETER;
    auto* created = new (NonPagedPool, serviceGroupTag) CServiceGroup(outer);
    if (!created)
    {
        *group = nullptr;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // The count starts at 0, so this makes it 1 for the caller. The non-delegating call puts that
    // reference on this object even when an outer one is given.
    created->NonDelegatingAddRef();
    *group = created;
    return STATUS_SUCCESS;
}

CServiceGroup::CServiceGroup(PUNKNOWN outer) : CUnknown(outer)
{
    KeInitializeSpinLock(&lock);
    InitializeListHead(&members);
}

CServiceGroup::~CServiceGroup()
{
    while (!IsListEmpty(&members))
    {
        auto* member = CONTAINING_RECORD(RemoveHeadList(&members), Member, link);
        member->sink->Release();
        ExFreePoolWithTag(member, serviceGroupTag);
    }
}

NTSTATUS CServiceGroup::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (object && (iid == IID_IServiceGroup || iid == IID_IServiceSink))
    {
        *object = static_cast<PSERVICEGROUP>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

void CServiceGroup::RequestService()
{
    // Members are called at dispatch level, as from a DPC; the lock keeps the
    // list steady while they run.
    KIRQL irql;
    // A member whose RequestService calls AddMember or RemoveMember here would take the lock twice
    // on one thread, which is reported as a fault.
    KeAcquireSpinLock(&lock, &irql);
    for (PLIST_ENTRY entry = members.Flink; entry != &members; entry = entry->Flink)
        CONTAINING_RECORD(entry, Member, link)->sink->RequestService();
    KeReleaseSpinLock(&lock, irql);
}

NTSTATUS CServiceGroup::AddMember(PSERVICESINK sink)
{
    if (!sink)
        return STATUS_INVALID_PARAMETER;
    auto* member = static_cast<Member*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(Member), serviceGroupTag));
    if (!member)
        return STATUS_INSUFFICIENT_RESOURCES;
    member->sink = sink;
    sink->AddRef();
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    InsertTailList(&members, &member->link);
    KeReleaseSpinLock(&lock, irql);
    return STATUS_SUCCESS;
}

void CServiceGroup::RemoveMember(PSERVICESINK sink)
{
    Member* found = nullptr;
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    for (PLIST_ENTRY entry = members.Flink; entry != &members; entry = entry->Flink)
    {
        auto* member = CONTAINING_RECORD(entry, Member, link);
        // Only the first match goes: a sink added twice stays in the list once and needs a second
        // call.
        if (member->sink == sink)
        {
            RemoveEntryList(entry);
            found = member;
            break;
        }
    }
    KeReleaseSpinLock(&lock, irql);
    if (found)
    {
        // Released after the lock is dropped, since the last Release may run the sink's
        // destructor.
        found->sink->Release();
        ExFreePoolWithTag(found, serviceGroupTag);
    }
}
