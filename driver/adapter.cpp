/*
 * Takes a port class adapter from driver load to device removal. DriverEntry registers AddDevice
 * and puts its own PnP handler in front of port class, AddDevice fills the adapter's part of the
 * device extension, and StartDevice builds the USB device object, checks the product and installs
 * one subdevice. The extension's device pointer holds no reference, so AdapterDispatchPnp clears
 * it on stop and removal before port class takes the miniport down.
 */
#include "driver/adapter.h"

#include "driver/miniport.h"
#include "driver/usbdev.h"

BOOLEAN bWinXP = FALSE;

namespace
{
// Miniport class IDs are this GUID with the subdevice index added to its first field.
constexpr GUID MINIPORT_CLASS_BASE = {
    0x73A66F10, 0x95DC, 0x4CC3, {0xA8, 0x2A, 0x63, 0xC0, 0xE1, 0x4D, 0x1F, 0x5A}};
GUID miniportClassId;
} // namespace

AdapterExtension* getDeviceExtension(PDEVICE_OBJECT deviceObject)
{
    if (!deviceObject || !deviceObject->DeviceExtension)
        return nullptr;
    // Port class owns the first PORT_CLASS_DEVICE_EXTENSION_SIZE bytes; the adapter's data starts
    // right behind them, which is why AddDevice asks for the sum of both sizes.
    return reinterpret_cast<AdapterExtension*>(static_cast<BYTE*>(deviceObject->DeviceExtension) +
                                               PORT_CLASS_DEVICE_EXTENSION_SIZE);
}

extern "C" NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject, PUNICODE_STRING registryPath)
{
    // WDM 1.20 came with Windows XP, and the call is also true on later systems, so the flag means
    // XP or newer.
    bWinXP = IoIsWdmVersionAvailable(1, 0x20);
    NTSTATUS status = PcInitializeAdapterDriver(driverObject, registryPath, AddDevice);
    // Must follow PcInitializeAdapterDriver, which fills the dispatch table itself and would
    // overwrite an earlier entry.
    if (NT_SUCCESS(status))
        driverObject->MajorFunction[IRP_MJ_PNP] = AdapterDispatchPnp;
    return status;
}

NTSTATUS AddDevice(PDRIVER_OBJECT driverObject, PDEVICE_OBJECT physicalDeviceObject)
{
    NTSTATUS status = PcAddAdapterDevice(driverObject, physicalDeviceObject, StartDevice, 1,
                                         PORT_CLASS_DEVICE_EXTENSION_SIZE + sizeof(AdapterExtension));
    if (NT_SUCCESS(status))
    {
        // AddDevice is not handed the device object that port class has just created, so it is
        // fetched as the top of the stack. The call adds a reference, which is dropped below.
        PDEVICE_OBJECT deviceObject = IoGetAttachedDeviceReference(physicalDeviceObject);
        if (AdapterExtension* extension = getDeviceExtension(deviceObject))
        {
            extension->driverObject = driverObject;
            extension->physicalDevice = physicalDeviceObject;
        }
        ObfDereferenceObject(deviceObject);
    }
    return status;
}

NTSTATUS createAndInitUsbDevice(PDEVICE_OBJECT physicalDeviceObject, PDEVICE_OBJECT deviceObject,
                                PDEVICE* device)
{
    PUNKNOWN unknown = nullptr;
    NTSTATUS status = CreateUsbDevice(&unknown, IID_IDevice, nullptr, NonPagedPool);
    if (!NT_SUCCESS(status))
        return status;
    // From here the caller's pointer is written only on success, together with the one reference
    // it must release; a failed InitDevice gives that reference back here.
    auto* created = static_cast<nt::IDevice*>(unknown);
    status = created->InitDevice(physicalDeviceObject, deviceObject);
    if (!NT_SUCCESS(status))
    {
        created->Release();
        return status;
    }
    *device = created;
    return STATUS_SUCCESS;
}

NTSTATUS StartDevice(PDEVICE_OBJECT deviceObject, PIRP irp, PRESOURCELIST resourceList)
{
    AdapterExtension* extension = getDeviceExtension(deviceObject);
    if (!extension)
        return STATUS_INVALID_PARAMETER;

    PDEVICE device = nullptr;
    NTSTATUS status = createAndInitUsbDevice(extension->physicalDevice, deviceObject, &device);
    if (!NT_SUCCESS(status))
        return status;

    USHORT idVendor = 0;
    USHORT idProduct = 0;
    USHORT bcdDevice = 0;
    status = device->GetDeviceDescriptorInfo(&idVendor, &idProduct, &bcdDevice);
    // Only the product decides; the vendor and device release numbers are merely passed on to the
    // miniport.
    if (NT_SUCCESS(status) && idProduct != QB_USB_PRODUCT_ID)
        status = STATUS_NO_SUCH_DEVICE;

    if (NT_SUCCESS(status))
    {
        const LONG index = 0;
        miniportClassId = MINIPORT_CLASS_BASE;
        // Index 0 leaves the first field at 0x73A66F10; an index of 1 would make it 0x73A66F11.
        miniportClassId.Data1 += index;
        status = InstallSubdevice(index, idVendor, idProduct, bcdDevice, device, deviceObject, irp,
                                  QB_SUBDEVICE_NAME, CLSID_PortDMus, miniportClassId, nullptr, resourceList,
                                  IID_IPortDMus, nullptr, nullptr);
    }
    // Stored only on success: after a failure the Release below may destroy the device, and the
    // PnP handler must not find it.
    if (NT_SUCCESS(status))
        extension->device = device;

    // The miniport holds its own reference, which keeps the device while the subdevice exists.
    device->Release();
    return status;
}

NTSTATUS InstallSubdevice(LONG index, USHORT idVendor, USHORT idProduct, USHORT bcdDevice, PDEVICE device,
                          PDEVICE_OBJECT deviceObject, PIRP irp, PCWSTR name, REFGUID portClassId,
                          REFGUID miniportClassIdOfSubdevice, PUNKNOWN unknownAdapter,
                          PRESOURCELIST resourceList, REFGUID, PUNKNOWN* outMiniport, PUNKNOWN* outPort)
{
    PPORT port = nullptr;
    NTSTATUS status = PcNewPort(&port, portClassId);
    if (!NT_SUCCESS(status))
        return status;

    PUNKNOWN miniport = nullptr;
    status = CreateMiniportDMus(&miniport, miniportClassIdOfSubdevice, nullptr, NonPagedPool);
    if (NT_SUCCESS(status))
    {
        // Has to come before port->Init, which calls the miniport's own initialization, so the
        // device must already be set.
        setupMiniport(device, index, idVendor, idProduct, bcdDevice, miniport);
        status = port->Init(deviceObject, irp, miniport, unknownAdapter, resourceList);
        if (NT_SUCCESS(status))
            status = PcRegisterSubdevice(deviceObject, name, port);
        // Drops the local reference on success and failure alike; a port that was initialized
        // holds its own.
        miniport->Release();
    }

    if (NT_SUCCESS(status))
    {
        // The caller gets a separate reference, since the local one to the port is released below
        // either way.
        if (outPort)
            port->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(outPort));
    }
    else if (outMiniport && *outMiniport)
    {
        (*outMiniport)->Release();
        *outMiniport = nullptr;
    }
    port->Release();
    return status;
}

NTSTATUS AdapterDispatchPnp(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    switch (stack->MinorFunction)
    {
    // SurpriseRemovalOK tells Windows that the device may be unplugged without being stopped
    // first, so the user gets no warning.
    case IRP_MN_QUERY_CAPABILITIES:
    {
        // The capabilities belong to the sender and outlive the request's trip
        // down the stack; the flag is set again on whatever the lower drivers report.
        PDEVICE_CAPABILITIES capabilities = stack->Parameters.DeviceCapabilities.Capabilities;
        if (capabilities)
            capabilities->SurpriseRemovalOK = 1;
        NTSTATUS status = PcDispatchIrp(deviceObject, irp);
        if (capabilities)
            capabilities->SurpriseRemovalOK = 1;
        return status;
    }
    case IRP_MN_SURPRISE_REMOVAL:
    case IRP_MN_REMOVE_DEVICE:
    {
        AdapterExtension* extension = getDeviceExtension(deviceObject);
        if (extension && extension->device)
        {
            // Called before the request goes on, because port class may then destroy the miniport
            // and the device with it. A removal that follows a surprise removal finds null and
            // skips the call.
            extension->device->SupriseRemoval();
            extension->device = nullptr;
        }
        return PcDispatchIrp(deviceObject, irp);
    }
    case IRP_MN_STOP_DEVICE:
    {
        // Port class tears the subdevice down on a stop, and the device object
        // goes with its miniport: a later request must not find it here.
        if (AdapterExtension* extension = getDeviceExtension(deviceObject))
            extension->device = nullptr;
        return PcDispatchIrp(deviceObject, irp);
    }
    default:
        // Like the cases above, other requests end in PcDispatchIrp, since port class does the
        // actual PnP work and completes them.
        return PcDispatchIrp(deviceObject, irp);
    }
}
