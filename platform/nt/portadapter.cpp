/*
 * Sets up the device object of an adapter driver and answers its PnP, power and system-control
 * requests. PcInitializeAdapterDriver fills the driver's dispatch table, and PcAddAdapterDevice
 * creates the device object and attaches it to the stack. When the device starts, the adapter's
 * own start routine runs, and PcRegisterSubdevice enters named ports in a table of fixed size.
 * Stop, surprise removal and removal tear those ports down before the request goes further down.
 * All state sits in an AdapterDevice at the start of the device extension, where property requests
 * also find their port by name.
 */
#include "platform/nt/portcls.h"

#include "platform/nt/pnp.h"
#include "platform/nt/portresourcelist.h"
#include "platform/nt/portsubdevice.h"

namespace
{
constexpr ULONG adapterTag = nt::poolTag("PcAd");
constexpr ULONG maxSubdeviceName = 63;

struct Subdevice
{
    // One place more than the longest name, for the terminating zero.
    WCHAR name[maxSubdeviceName + 1];
    IPortClassSubdevice* port;
};

// Port class's part at the start of every adapter device extension.
struct AdapterDevice
{
    PCPFNSTARTDEVICE startDevice;
    PDEVICE_OBJECT lowerDevice;
    ULONG maxSubdevices;
    ULONG subdeviceCount;
    Subdevice* subdevices;
};
// The adapter's own data follows at that offset, so a larger structure here would overlap it.
static_assert(sizeof(AdapterDevice) <= PORT_CLASS_DEVICE_EXTENSION_SIZE);

AdapterDevice* adapterDevice(PDEVICE_OBJECT deviceObject)
{
    return deviceObject ? static_cast<AdapterDevice*>(deviceObject->DeviceExtension) : nullptr;
}

Subdevice* findSubdevice(AdapterDevice* adapter, PCWSTR name)
{
    for (ULONG i = 0; i < adapter->subdeviceCount; ++i)
    {
        PCWSTR a = adapter->subdevices[i].name;
        PCWSTR b = name;
        while (*a && *a == *b)
            ++a, ++b;
        // The loop stops at the first difference or at the end of the stored name, so the names
        // match only if both ended. "Wave" against "Wave2" stops at the terminator and '2', which
        // differ. Case counts.
        if (*a == *b)
            return &adapter->subdevices[i];
    }
    return nullptr;
}

// Tears down and forgets every subdevice (stop, surprise removal, removal).
void removeSubdevices(AdapterDevice* adapter)
{
    while (adapter->subdeviceCount > 0)
    {
        // The count drops before the teardown, so ports go in reverse order of registration and
        // findSubdevice no longer finds the one being torn down. A second call, as when removal
        // follows surprise removal, finds a count of zero and does nothing.
        IPortClassSubdevice* port = adapter->subdevices[--adapter->subdeviceCount].port;
        port->tearDown();
        // Gives back the reference that PcRegisterSubdevice got from QueryInterface.
        port->Release();
    }
}

NTSTATUS signalCompletion(PDEVICE_OBJECT, PIRP, PVOID context)
{
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, FALSE);
    // Stops the I/O manager from completing the request any further, so forwardAndWait can still
    // read it and its caller can complete it.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Passes the request down and waits until the lower drivers have completed
// it; the request is still ours to complete afterwards.
NTSTATUS forwardAndWait(AdapterDevice* adapter, PIRP irp)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    // The completion routine is stored in the next stack location, so that location needs a copy
    // of the parameters. passDown sets no routine and can hand on its own location instead.
    IoCopyCurrentIrpStackLocationToNext(irp);
    // The routine is asked for on success, error and cancellation alike; an outcome left out would
    // leave the wait below without a signal.
    IoSetCompletionRoutine(irp, signalCompletion, &done, TRUE, TRUE, TRUE);
    if (IoCallDriver(adapter->lowerDevice, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    // Read from the request, because IoCallDriver may have returned only STATUS_PENDING.
    return irp->IoStatus.Status;
}

NTSTATUS passDown(AdapterDevice* adapter, PIRP irp)
{
    // After this call the request belongs to the lower drivers, so callers must set its status
    // beforehand and not touch it afterwards.
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(adapter->lowerDevice, irp);
}

NTSTATUS complete(PIRP irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    // The request may be gone once it is completed, so the status is stored first and returned
    // from the parameter.
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

NTSTATUS startDevice(PDEVICE_OBJECT deviceObject, AdapterDevice* adapter, PIRP irp)
{
    NTSTATUS status = forwardAndWait(adapter, irp);
    // The lower drivers have to start the device before the adapter can talk to it; if they fail,
    // its start routine is not called and their status is passed on.
    if (NT_SUCCESS(status))
    {
        auto* resources = new (NonPagedPool, adapterTag) CResourceList(nullptr);
        if (resources)
        {
            // Our reference covers the call of the start routine; whoever keeps the list longer
            // needs one of its own.
            resources->NonDelegatingAddRef();
            status = adapter->startDevice(deviceObject, irp, resources);
            resources->Release();
        }
        else
        {
            status = STATUS_INSUFFICIENT_RESOURCES;
        }
    }
    return complete(irp, status);
}

NTSTATUS dispatchPnp(PDEVICE_OBJECT deviceObject, AdapterDevice* adapter, PIRP irp)
{
    switch (IoGetCurrentIrpStackLocation(irp)->MinorFunction)
    {
    case IRP_MN_START_DEVICE:
        return startDevice(deviceObject, adapter, irp);
    case IRP_MN_QUERY_CAPABILITIES:
        return complete(irp, forwardAndWait(adapter, irp));
    case IRP_MN_STOP_DEVICE:
    case IRP_MN_SURPRISE_REMOVAL:
        // Only the ports go. The table and the attachment stay, so a device that is started again
        // can register its subdevices anew.
        removeSubdevices(adapter);
        irp->IoStatus.Status = STATUS_SUCCESS;
        return passDown(adapter, irp);
    case IRP_MN_REMOVE_DEVICE:
    {
        // The order matters. The ports go while the lower device is still there, then the request
        // is passed down, and only then does the device leave the stack. The table is freed before
        // IoDeleteDevice, because the extension that points to it goes with the device object.
        removeSubdevices(adapter);
        irp->IoStatus.Status = STATUS_SUCCESS;
        PDEVICE_OBJECT lower = adapter->lowerDevice;
        const NTSTATUS status = passDown(adapter, irp);
        IoDetachDevice(lower);
        ExFreePoolWithTag(adapter->subdevices, adapterTag);
        adapter->subdevices = nullptr;
        IoDeleteDevice(deviceObject);
        return status;
    }
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
        irp->IoStatus.Status = STATUS_SUCCESS;
        return passDown(adapter, irp);
    default:
        // The status stays as it came, which is how PnP learns that this driver did not handle the
        // request.
        return passDown(adapter, irp);
    }
}

void unloadAdapterDriver(PDRIVER_OBJECT)
{
    // Everything port class keeps lives with the device objects, which are
    // gone before a driver is unloaded.
}
} // namespace

NTSTATUS PcInitializeAdapterDriver(PDRIVER_OBJECT driverObject, PUNICODE_STRING, PDRIVER_ADD_DEVICE addDevice)
{
    if (!driverObject || !driverObject->DriverExtension || !addDevice)
        return STATUS_INVALID_PARAMETER;
    driverObject->DriverExtension->AddDevice = addDevice;
    driverObject->DriverUnload = unloadAdapterDriver;
    driverObject->MajorFunction[IRP_MJ_PNP] = PcDispatchIrp;
    driverObject->MajorFunction[IRP_MJ_POWER] = PcDispatchIrp;
    driverObject->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = PcDispatchIrp;
    return STATUS_SUCCESS;
}

NTSTATUS PcAddAdapterDevice(PDRIVER_OBJECT driverObject, PDEVICE_OBJECT physicalDeviceObject,
                            PCPFNSTARTDEVICE startDevice, ULONG maxObjects, ULONG extensionSize)
{
    if (!driverObject || !physicalDeviceObject || !startDevice || maxObjects == 0)
        return STATUS_INVALID_PARAMETER;
    // The size counts port class's part too: 0 becomes 256, while 320 stays and leaves the adapter
    // 64 bytes.
    if (extensionSize < PORT_CLASS_DEVICE_EXTENSION_SIZE)
        extensionSize = PORT_CLASS_DEVICE_EXTENSION_SIZE;
    auto* subdevices = static_cast<Subdevice*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(Subdevice) * maxObjects, adapterTag));
    if (!subdevices)
        return STATUS_INSUFFICIENT_RESOURCES;

    PDEVICE_OBJECT deviceObject = nullptr;
    NTSTATUS status =
        IoCreateDevice(driverObject, extensionSize, nullptr, FILE_DEVICE_KS,
                       FILE_AUTOGENERATED_DEVICE_NAME | FILE_DEVICE_SECURE_OPEN, FALSE, &deviceObject);
    if (!NT_SUCCESS(status))
    {
        ExFreePoolWithTag(subdevices, adapterTag);
        return status;
    }
    AdapterDevice* adapter = adapterDevice(deviceObject);
    adapter->startDevice = startDevice;
    adapter->maxSubdevices = maxObjects;
    adapter->subdeviceCount = 0;
    adapter->subdevices = subdevices;
    // Attached last, when the other fields are filled in, since requests can arrive from here on.
    adapter->lowerDevice = IoAttachDeviceToDeviceStack(deviceObject, physicalDeviceObject);
    if (!adapter->lowerDevice)
    {
        ExFreePoolWithTag(subdevices, adapterTag);
        IoDeleteDevice(deviceObject);
        return STATUS_NO_SUCH_DEVICE;
    }
    // The I/O manager leaves this flag set on devices created in AddDevice, and nothing can open
    // or attach to the device until it is cleared.
    deviceObject->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

NTSTATUS PcDispatchIrp(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    AdapterDevice* adapter = adapterDevice(deviceObject);
    switch (IoGetCurrentIrpStackLocation(irp)->MajorFunction)
    {
    case IRP_MJ_PNP:
        return dispatchPnp(deviceObject, adapter, irp);
    case IRP_MJ_POWER:
    case IRP_MJ_SYSTEM_CONTROL:
        return passDown(adapter, irp);
    default:
        // PcInitializeAdapterDriver points just the three majors above at this routine, so this
        // answers a driver that routes others here itself.
        return complete(irp, STATUS_INVALID_DEVICE_REQUEST);
    }
}

NTSTATUS PcRegisterSubdevice(PDEVICE_OBJECT deviceObject, PCWSTR name, PUNKNOWN unknown)
{
    AdapterDevice* adapter = adapterDevice(deviceObject);
    if (!adapter || !adapter->subdevices || !name || !unknown)
        return STATUS_INVALID_PARAMETER;
    SIZE_T length = 0;
    // Counting ends at 64 at the latest: a name of 63 characters passes, a longer one is refused
    // below.
    while (name[length] && length <= maxSubdeviceName)
        ++length;
    if (length == 0 || length > maxSubdeviceName)
        return STATUS_INVALID_PARAMETER;

    IPortClassSubdevice* port = nullptr;
    NTSTATUS status = unknown->QueryInterface(IID_IPortClassSubdevice, reinterpret_cast<void**>(&port));
    if (!NT_SUCCESS(status))
        return STATUS_INVALID_PARAMETER;
    // Publishing comes last, so a full table or a duplicate name leaves no published port to undo.
    if (adapter->subdeviceCount >= adapter->maxSubdevices)
        status = STATUS_INSUFFICIENT_RESOURCES;
    else if (findSubdevice(adapter, name))
        status = STATUS_OBJECT_NAME_COLLISION;
    else
        status = port->publish();
    if (NT_SUCCESS(status))
    {
        // Entered only after publish succeeded; the table takes over the reference from
        // QueryInterface.
        Subdevice& subdevice = adapter->subdevices[adapter->subdeviceCount++];
        RtlCopyMemory(subdevice.name, name, length * sizeof(WCHAR));
        subdevice.name[length] = 0;
        subdevice.port = port;
        return STATUS_SUCCESS;
    }
    // A port that cannot be registered is never torn down by a removal, so
    // it lets go of its miniport now.
    port->tearDown();
    port->Release();
    return status;
}

namespace portcls
{
NTSTATUS subdevicePropertyRequest(PDEVICE_OBJECT deviceObject, PCWSTR name, ULONG pin, ULONG node,
                                  const GUID& set, ULONG id, ULONG verb, const void* instance,
                                  ULONG instanceSize, void* value, ULONG* valueSize,
                                  KPROCESSOR_MODE requestorMode)
{
    AdapterDevice* adapter = adapterDevice(deviceObject);
    if (!adapter || !adapter->subdevices || !name)
        return STATUS_INVALID_PARAMETER;
    Subdevice* subdevice = findSubdevice(adapter, name);
    if (!subdevice)
        return STATUS_OBJECT_NAME_NOT_FOUND;
    return subdevice->port->propertyRequest(pin, node, set, id, verb, instance, instanceSize, value,
                                            valueSize, requestorMode);
}
} // namespace portcls
