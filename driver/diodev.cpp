/*
 * Answers get, set and basic-support requests on the private device-status properties. The handler
 * finds the miniport and its device through the request, checks the caller for the items that act
 * on the hardware, and holds the device lock while a get or set helper runs. In both helpers a
 * null value pointer turns the request into a size query, answered by the matching size function;
 * otherwise the buffer size is checked before the value is used. Basic support is answered first
 * and needs neither device nor lock.
 */
#include "driver/diodev.h"

#include "driver/miniport.h"

namespace
{
constexpr ULONG ACCESS_GET = KSPROPERTY_TYPE_BASICSUPPORT | KSPROPERTY_TYPE_GET;
constexpr ULONG ACCESS_SET = KSPROPERTY_TYPE_BASICSUPPORT | KSPROPERTY_TYPE_SET;
constexpr ULONG ACCESS_GET_SET = ACCESS_GET | KSPROPERTY_TYPE_SET;

NTSTATUS storeLong(PVOID value, LONG number)
{
    // Copied as bytes, so the caller's buffer need not be aligned for a LONG.
    RtlCopyMemory(value, &number, sizeof(number));
    return STATUS_SUCCESS;
}

// The request packet's user buffer: the caller's own value buffer.
PVOID getDeviceInterface(PPCPROPERTY_REQUEST request)
{
    return request && request->Irp ? request->Irp->UserBuffer : nullptr;
}

// The caller's buffer may stand in for the value buffer only as far as it is
// the caller's value buffer: it must hold valueSize bytes by the request's own
// account, and a user-mode buffer must pass the probe.
PVOID getCallerRecord(PPCPROPERTY_REQUEST request, ULONG valueSize)
{
    PVOID buffer = getDeviceInterface(request);
    if (!buffer)
        return nullptr;
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(request->Irp);
    if (!stack || stack->Parameters.DeviceIoControl.OutputBufferLength < valueSize)
        return nullptr;
    if (request->Irp->RequestorMode != KernelMode && !NT_SUCCESS(ProbeForRead(buffer, valueSize, 1)))
        return nullptr;
    return buffer;
}

// Raw transfers, aborts and resets act on the hardware directly: only kernel-mode
// callers and user-mode callers holding the load-driver privilege may ask for them.
bool isTrustedCaller(PPCPROPERTY_REQUEST request)
{
    if (!request->Irp)
        return true; // made inside the kernel, not on a caller's behalf
    // For a kernel-mode requestor this check always succeeds, so only user-mode callers have to
    // hold the privilege.
    return SeSinglePrivilegeCheck(RtlConvertLongToLuid(SE_LOAD_DRIVER_PRIVILEGE),
                                  request->Irp->RequestorMode);
}

bool needsTrustedCaller(ULONG id)
{
    return id == KSPROPERTY_DEVSTATUS_PIPECALL || id == KSPROPERTY_DEVSTATUS_ABORTPIPES ||
           id == KSPROPERTY_DEVSTATUS_RESET;
}

LONG pipeCountOf(CMiniportDMus* miniport)
{
    // Without a miniport or a device the count stays 0, and the size of the pipe list is then 0
    // too.
    LONG count = 0;
    if (miniport && miniport->getDevice())
        miniport->getDevice()->GetNumPipes(&count);
    return count;
}

NTSTATUS deviceStatusGetSize(ULONG id, PULONG valueSize, CMiniportDMus* miniport)
{
    switch (id)
    {
    // The only size that depends on the device: with 3 pipes it is three records.
    case KSPROPERTY_DEVSTATUS_PIPELIST:
        *valueSize = ULONG(pipeCountOf(miniport)) * sizeof(DevStatusPipeRecord);
        return STATUS_SUCCESS;
    case KSPROPERTY_DEVSTATUS_PIPECOUNT:
    case KSPROPERTY_DEVSTATUS_STATUSMODE:
        *valueSize = sizeof(LONG);
        return STATUS_SUCCESS;
    case KSPROPERTY_DEVSTATUS_PIPECALL:
        *valueSize = DEVSTATUS_PIPECALL_MIN_SIZE;
        return STATUS_SUCCESS;
    case KSPROPERTY_DEVSTATUS_DEVICESTATUS:
        *valueSize = sizeof(DevStatusRecord);
        return STATUS_SUCCESS;
    default:
        *valueSize = 0;
        return STATUS_INVALID_DEVICE_REQUEST;
    }
}

NTSTATUS deviceStatusSetSize(ULONG id, PULONG valueSize, CMiniportDMus*)
{
    switch (id)
    {
    case KSPROPERTY_DEVSTATUS_PIPECALL:
        *valueSize = DEVSTATUS_PIPECALL_MIN_SIZE;
        return STATUS_SUCCESS;
    case KSPROPERTY_DEVSTATUS_ABORTPIPES:
        *valueSize = 0;
        return STATUS_SUCCESS;
    case KSPROPERTY_DEVSTATUS_RESET:
    case KSPROPERTY_DEVSTATUS_STATUSMODE:
        *valueSize = sizeof(LONG);
        return STATUS_SUCCESS;
    default:
        *valueSize = 0;
        return STATUS_INVALID_DEVICE_REQUEST;
    }
}

NTSTATUS deviceStatusGetProperty(ULONG id, PVOID value, PULONG valueSize, CMiniportDMus* miniport,
                                 PPCPROPERTY_REQUEST request)
{
    if (!valueSize)
        return STATUS_INVALID_PARAMETER;
    if (!value)
        return deviceStatusGetSize(id, valueSize, miniport);
    if (!miniport)
        return STATUS_INVALID_PARAMETER;
    PDEVICE device = miniport->getDevice();
    if (!device)
        return STATUS_INVALID_DEVICE_REQUEST;

    switch (id)
    {
    case KSPROPERTY_DEVSTATUS_PIPELIST:
    {
        // The count is read again instead of being taken from an earlier size query, so the buffer
        // is measured against the pipes the device has now.
        const LONG count = pipeCountOf(miniport);
        if (*valueSize < ULONG(count) * sizeof(DevStatusPipeRecord))
            return STATUS_BUFFER_TOO_SMALL;
        return device->GetPipeInfo(count, value);
    }
    case KSPROPERTY_DEVSTATUS_PIPECOUNT:
        if (*valueSize < sizeof(LONG))
            return STATUS_INVALID_DEVICE_REQUEST;
        return storeLong(value, pipeCountOf(miniport));
    case KSPROPERTY_DEVSTATUS_PIPECALL:
        if (*valueSize < DEVSTATUS_PIPECALL_MIN_SIZE)
            return STATUS_BUFFER_TOO_SMALL;
        // The caller's own buffer goes along only if it passes the checks of getCallerRecord;
        // otherwise null takes its place. A set passes null there and FALSE as the last argument.
        return device->CallPipe(value, *valueSize, getCallerRecord(request, *valueSize), TRUE);
    case KSPROPERTY_DEVSTATUS_DEVICESTATUS:
        if (*valueSize < sizeof(DevStatusRecord))
            return STATUS_INVALID_DEVICE_REQUEST;
        return device->GetDevStatus(value);
    case KSPROPERTY_DEVSTATUS_STATUSMODE:
    {
        if (*valueSize < sizeof(LONG))
            return STATUS_BUFFER_TOO_SMALL;
        LONG mode = 0;
        device->GetDevStatusMode(&mode);
        return storeLong(value, mode);
    }
    default:
        return STATUS_INVALID_DEVICE_REQUEST;
    }
}

NTSTATUS deviceStatusSetProperty(ULONG id, PVOID value, PULONG valueSize, CMiniportDMus* miniport,
                                 PPCPROPERTY_REQUEST)
{
    if (!valueSize)
        return STATUS_INVALID_PARAMETER;
    if (!value)
        return deviceStatusSetSize(id, valueSize, miniport);
    if (!miniport)
        return STATUS_INVALID_PARAMETER;
    // This also holds for an abort or a reset: they need a non-null value and a size of at least
    // 1, although the helper does not read the content.
    if (*valueSize == 0)
        return STATUS_BUFFER_TOO_SMALL;
    PDEVICE device = miniport->getDevice();
    if (!device)
        return STATUS_INVALID_DEVICE_REQUEST;

    switch (id)
    {
    case KSPROPERTY_DEVSTATUS_PIPECALL:
        if (*valueSize < DEVSTATUS_PIPECALL_MIN_SIZE)
            return STATUS_BUFFER_TOO_SMALL;
        return device->CallPipe(value, *valueSize, nullptr, FALSE);
    case KSPROPERTY_DEVSTATUS_ABORTPIPES:
        return device->AbortUsbPipes();
    case KSPROPERTY_DEVSTATUS_RESET:
        return device->Reset();
    case KSPROPERTY_DEVSTATUS_STATUSMODE:
    {
        if (*valueSize < sizeof(LONG))
            return STATUS_INVALID_DEVICE_REQUEST;
        LONG mode;
        RtlCopyMemory(&mode, value, sizeof(mode));
        // The mode goes to two places: streams test the miniport's copy to decide whether to trace
        // their events, while a get of the mode asks the device.
        miniport->setStatusMode(mode);
        return device->SetDevStatusMode(mode);
    }
    default:
        return STATUS_INVALID_DEVICE_REQUEST;
    }
}
} // namespace

NTSTATUS PropertyHandler_DevStatus(PPCPROPERTY_REQUEST request)
{
    if (!request || !request->PropertyItem)
        return STATUS_INVALID_PARAMETER;
    const ULONG id = request->PropertyItem->Id;

    if (request->Verb & KSPROPERTY_TYPE_BASICSUPPORT)
    {
        if (request->ValueSize < sizeof(ULONG) || !request->Value)
            return STATUS_BUFFER_TOO_SMALL;
        ULONG access = KSPROPERTY_TYPE_BASICSUPPORT;
        NTSTATUS status = STATUS_SUCCESS;
        switch (id)
        {
        case KSPROPERTY_DEVSTATUS_PIPELIST:
        case KSPROPERTY_DEVSTATUS_PIPECOUNT:
        case KSPROPERTY_DEVSTATUS_DEVICESTATUS:
            access = ACCESS_GET;
            break;
        case KSPROPERTY_DEVSTATUS_PIPECALL:
        case KSPROPERTY_DEVSTATUS_STATUSMODE:
            access = ACCESS_GET_SET;
            break;
        case KSPROPERTY_DEVSTATUS_ABORTPIPES:
        case KSPROPERTY_DEVSTATUS_RESET:
            access = ACCESS_SET;
            break;
        default:
            // For an unknown id the caller still receives the basic-support bit alone, together
            // with this error.
            status = STATUS_INVALID_DEVICE_REQUEST;
        }
        RtlCopyMemory(request->Value, &access, sizeof(access));
        return status;
    }

    const bool get = (request->Verb & KSPROPERTY_TYPE_GET) != 0;
    const bool set = (request->Verb & KSPROPERTY_TYPE_SET) != 0;
    CMiniportDMus* miniport = CMiniportDMus::fromUnknown(request->MajorTarget);
    PDEVICE device = miniport ? miniport->getDevice() : nullptr;
    if (!device || (!get && !set))
        return STATUS_INVALID_DEVICE_REQUEST;
    // Checked before the lock is taken, so a refused caller does not wait for the device.
    if (needsTrustedCaller(id) && !isTrustedCaller(request))
        return STATUS_ACCESS_DENIED;

    // The helpers run entirely between Lock and Unlock and return only to this function, so their
    // many early returns cannot leave the lock held.
    NTSTATUS status = device->Lock();
    if (!NT_SUCCESS(status))
        return status;
    // A verb that carries both bits is handled as a get.
    if (get)
        status = deviceStatusGetProperty(id, request->Value, &request->ValueSize, miniport, request);
    else
        status = deviceStatusSetProperty(id, request->Value, &request->ValueSize, miniport, request);
    device->Unlock();
    return status;
}
