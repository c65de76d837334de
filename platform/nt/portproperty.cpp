/*
 * Takes a property request from lookup to answer. routeProperty checks the sizes and verb, gets
 * the addressed automation table, finds the item in it and calls the item's handler with a request
 * and an IRP built just for that call. For callers other than kernel mode, CapturedBuffers holds
 * the instance and value the handler works on, and the answer is copied back afterwards. The IRP
 * and the copies last only as long as the call.
 */
#include "platform/nt/portproperty.h"

#include "platform/nt/pool.h"

namespace portcls
{
namespace
{
constexpr ULONG propertyTag = nt::poolTag("PcPr");

// A node takes precedence over a pin, and a pin over the filter. A null result with a success
// status means the target has no table, so the caller must look at the status to tell that from a
// bad number.
const PCAUTOMATION_TABLE* automationTableOf(const PropertyTarget& target, NTSTATUS* status)
{
    const PCFILTER_DESCRIPTOR* filter = target.filter;
    *status = STATUS_SUCCESS;
    if (target.node != PCFILTER_NODE)
    {
        if (target.node >= filter->NodeCount)
        {
            *status = STATUS_INVALID_PARAMETER;
            return nullptr;
        }
        // Steps by the size the filter states, not by sizeof, so descriptors may be longer than
        // the struct: with NodeSize 48, node 2 starts at byte 96.
        const auto* node = reinterpret_cast<const PCNODE_DESCRIPTOR*>(
            reinterpret_cast<const BYTE*>(filter->Nodes) + SIZE_T(filter->NodeSize) * target.node);
        return node->AutomationTable;
    }
    if (target.pin != filterPin)
    {
        if (target.pin >= filter->PinCount)
        {
            *status = STATUS_INVALID_PARAMETER;
            return nullptr;
        }
        const auto* pin = reinterpret_cast<const PCPIN_DESCRIPTOR*>(
            reinterpret_cast<const BYTE*>(filter->Pins) + SIZE_T(filter->PinSize) * target.pin);
        return pin->AutomationTable;
    }
    return filter->AutomationTable;
}

// The first match wins. A null table counts as one without items, and items without a set are
// passed over.
const PCPROPERTY_ITEM* findItem(const PCAUTOMATION_TABLE* table, const GUID& set, ULONG id)
{
    if (!table)
        return nullptr;
    for (ULONG i = 0; i < table->PropertyCount; ++i)
    {
        const auto* item = reinterpret_cast<const PCPROPERTY_ITEM*>(
            reinterpret_cast<const BYTE*>(table->Properties) + SIZE_T(table->PropertyItemSize) * i);
        if (item->Set && *item->Set == set && item->Id == id)
            return item;
    }
    return nullptr;
}

// Kernel copies of a user-mode caller's instance and value.
class CapturedBuffers
{
public:
    ~CapturedBuffers()
    {
        if (block)
            ExFreePoolWithTag(block, propertyTag);
    }

    bool capture(const void* instance, ULONG instanceSize, const void* value, ULONG valueSize)
    {
        // One block holds both parts, instance first: 24 bytes of instance and 8 of value take 32,
        // with the value at offset 24. With nothing to copy there is no block, and that still
        // counts as success.
        const SIZE_T total = SIZE_T(instanceSize) + valueSize;
        if (total == 0)
            return true;
        block = static_cast<BYTE*>(ExAllocatePoolWithTag(NonPagedPool, total, propertyTag));
        if (!block)
            return false;
        if (instance)
            RtlCopyMemory(block, instance, instanceSize);
        if (value)
            RtlCopyMemory(block + instanceSize, value, valueSize);
        else
            RtlZeroMemory(block + instanceSize, valueSize);
        return true;
    }

    void* instance() const { return block; }
    void* value(ULONG instanceSize) const { return block ? block + instanceSize : nullptr; }

private:
    BYTE* block = nullptr;
};
} // namespace

NTSTATUS routeProperty(const PropertyTarget& target, const GUID& set, ULONG id, ULONG verb,
                       const void* instance, ULONG instanceSize, void* value, ULONG* valueSize,
                       KPROCESSOR_MODE requestorMode)
{
    if (!target.filter || !valueSize)
        return STATUS_INVALID_PARAMETER;
    // Exactly one verb is accepted; a combination of bits matches none of the three.
    if (verb != KSPROPERTY_TYPE_GET && verb != KSPROPERTY_TYPE_SET && verb != KSPROPERTY_TYPE_BASICSUPPORT)
        return STATUS_INVALID_PARAMETER;
    // Without a value buffer the incoming size is ignored, so the handler sees ValueSize 0 and can
    // answer with the size it needs.
    const ULONG givenSize = value ? *valueSize : 0;
    if ((instanceSize && !instance) || instanceSize > maxPropertyDataSize || givenSize > maxPropertyDataSize)
        return STATUS_INVALID_PARAMETER;

    NTSTATUS status;
    const PCPROPERTY_ITEM* item = findItem(automationTableOf(target, &status), set, id);
    // Tested before item, since a bad pin or node number also leaves item null and would otherwise
    // be reported as not found.
    if (!NT_SUCCESS(status))
        return status;
    if (!item)
        return STATUS_NOT_FOUND;
    if (!(item->Flags & verb))
        return STATUS_INVALID_DEVICE_REQUEST;
    if (!item->Handler)
        return STATUS_NOT_IMPLEMENTED;

    // This packet is not sent to a driver; it only gives the handler the request's context. One
    // stack location is enough for that.
    PIRP irp = IoAllocateIrp(1, FALSE);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    CapturedBuffers captured;
    PVOID handlerInstance = const_cast<void*>(instance);
    PVOID handlerValue = value;
    if (requestorMode != KernelMode)
    {
        if (!captured.capture(instance, instanceSize, value, givenSize))
        {
            IoFreeIrp(irp);
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        handlerInstance = instanceSize ? captured.instance() : nullptr;
        handlerValue = value ? captured.value(instanceSize) : nullptr;
    }

    irp->RequestorMode = requestorMode;
    irp->UserBuffer = value;
    PIO_STACK_LOCATION stack = IoGetNextIrpStackLocation(irp);
    stack->MajorFunction = IRP_MJ_DEVICE_CONTROL;
    stack->Parameters.DeviceIoControl.IoControlCode = IOCTL_KS_PROPERTY;
    stack->Parameters.DeviceIoControl.OutputBufferLength = givenSize;
    stack->Parameters.DeviceIoControl.InputBufferLength = instanceSize;
    stack->Parameters.DeviceIoControl.Type3InputBuffer = const_cast<void*>(instance);
    // Makes the location just filled the current one, where a handler looks for its parameters.
    IoSetNextIrpStackLocation(irp);

    PCPROPERTY_REQUEST request{};
    request.MajorTarget = target.miniport;
    request.MinorTarget = target.stream;
    request.Node = target.node;
    request.PropertyItem = item;
    request.Verb = verb;
    request.InstanceSize = instanceSize;
    request.Instance = handlerInstance;
    request.ValueSize = givenSize;
    request.Value = handlerValue;
    request.Irp = irp;
    // The handler must be done with the request and the IRP when it returns, because both go away
    // below.
    status = item->Handler(&request);

    // With 16 bytes given, an answer of 4 copies 4 and an answer of 40 copies 16, while valueSize
    // reports 4 or 40. Kernel callers need no copy, as the handler wrote to their buffer directly.
    if (value && handlerValue != value)
        RtlCopyMemory(value, handlerValue, request.ValueSize < givenSize ? request.ValueSize : givenSize);
    *valueSize = request.ValueSize;
    IoFreeIrp(irp);
    return status;
}
} // namespace portcls
