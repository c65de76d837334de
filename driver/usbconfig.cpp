/*
 * Takes the device from its first descriptor read to a sorted list of pipes. Control runs down one
 * chain: loadDevice stores the IDs, configureDevice fetches the whole configuration descriptor,
 * selectConfiguration sends the select request, and keepInterface copies what the request
 * returned. The chain has to start at loadDevice, because selectConfiguration checks the vendor ID
 * stored there. Working buffers are freed within the step that allocated them, while the copies
 * held in members last until freePipeInformation or freeConfiguration.
 */
#include "driver/usbconfig.h"

namespace
{
// First read of the configuration descriptor; a longer one is read again whole.
constexpr ULONG CONFIG_READ_SIZE = 64;
} // namespace

CUsbConfiguration::~CUsbConfiguration()
{
    freeConfiguration();
}

// Pointers end up null and counts zero, so a second call, such as the destructor's after an
// explicit one, frees nothing twice. The IDs and the configuration handle keep their values.
void CUsbConfiguration::freeConfiguration()
{
    if (deviceDescriptor)
        ExFreePoolWithTag(deviceDescriptor, POOLTAG_NEW);
    deviceDescriptor = nullptr;
    freePipeInformation();
}

void CUsbConfiguration::freePipeInformation()
{
    if (interfaceInfo)
        ExFreePoolWithTag(interfaceInfo, POOLTAG_NEW);
    if (inPipes)
        ExFreePoolWithTag(inPipes, POOLTAG_NEW);
    if (outPipes)
        ExFreePoolWithTag(outPipes, POOLTAG_NEW);
    interfaceInfo = nullptr;
    inPipes = outPipes = nullptr;
    inPipeCount = outPipeCount = 0;
}

// The index counts within one direction: with endpoints 0x81, 0x02, 0x83, IN index 1 is 0x83. The
// result points into the member arrays and goes stale when freePipeInformation runs.
const USBD_PIPE_INFORMATION* CUsbConfiguration::getPipeInfo(bool isIn, LONG index) const
{
    if (index < 0)
        return nullptr;
    if (isIn)
        return index < inPipeCount ? &inPipes[index] : nullptr;
    return index < outPipeCount ? &outPipes[index] : nullptr;
}

// Asks for descriptor index 0 and language 0 in a single control transfer. The received count is
// written on failure too, so callers test the status first.
NTSTATUS CUsbConfiguration::readDescriptor(UCHAR type, PVOID buffer, ULONG length, ULONG* received)
{
    URB urb = {};
    UsbBuildGetDescriptorRequest(&urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST), type, 0, 0, buffer, nullptr,
                                 length, nullptr);
    NTSTATUS status = callUSBD(&urb);
    // The call can succeed while the URB itself carries an error, so both have to be good.
    if (NT_SUCCESS(status) && !USBD_SUCCESS(urb.UrbHeader.Status))
        status = STATUS_UNSUCCESSFUL;
    // Capped at the buffer size, so callers can use the count as a bound on valid bytes: 9 bytes
    // returned for a 64-byte request gives 9.
    const ULONG bytes = urb.UrbControlDescriptorRequest.TransferBufferLength;
    *received = bytes < length ? bytes : length;
    return status;
}

// The new descriptor is read into its own buffer and replaces the old one after a complete read; a
// failed read leaves the previous descriptor and IDs in place.
NTSTATUS CUsbConfiguration::loadDevice()
{
    auto* descriptor = static_cast<PUSB_DEVICE_DESCRIPTOR>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(USB_DEVICE_DESCRIPTOR), POOLTAG_NEW));
    if (!descriptor)
        return STATUS_INSUFFICIENT_RESOURCES;
    RtlZeroMemory(descriptor, sizeof(USB_DEVICE_DESCRIPTOR));

    ULONG received = 0;
    NTSTATUS status =
        readDescriptor(USB_DEVICE_DESCRIPTOR_TYPE, descriptor, sizeof(USB_DEVICE_DESCRIPTOR), &received);
    if (NT_SUCCESS(status) && received < sizeof(USB_DEVICE_DESCRIPTOR))
        status = STATUS_DEVICE_CONFIGURATION_ERROR;
    if (!NT_SUCCESS(status))
    {
        ExFreePoolWithTag(descriptor, POOLTAG_NEW);
        return status;
    }

    if (deviceDescriptor)
        ExFreePoolWithTag(deviceDescriptor, POOLTAG_NEW);
    deviceDescriptor = descriptor;
    // These must be set before configureDevice, whose selectConfiguration step compares idVendor.
    bcdDevice = descriptor->bcdDevice;
    idVendor = descriptor->idVendor;
    idProduct = descriptor->idProduct;
    return configureDevice();
}

NTSTATUS CUsbConfiguration::configureDevice()
{
    ULONG size = CONFIG_READ_SIZE;
    auto* configuration =
        static_cast<PUSB_CONFIGURATION_DESCRIPTOR>(ExAllocatePoolWithTag(NonPagedPool, size, POOLTAG_NEW));
    if (!configuration)
        return STATUS_INSUFFICIENT_RESOURCES;

    ULONG received = 0;
    NTSTATUS status = readDescriptor(USB_CONFIGURATION_DESCRIPTOR_TYPE, configuration, size, &received);
    // wTotalLength can be trusted to have arrived only if the full header did. With 101 there, the
    // 64-byte buffer is replaced by one of 101 bytes and the descriptor is read again from its
    // start; with 64 or less the first read is enough.
    if (NT_SUCCESS(status) && received >= sizeof(USB_CONFIGURATION_DESCRIPTOR) &&
        configuration->wTotalLength > size)
    {
        size = configuration->wTotalLength;
        ExFreePoolWithTag(configuration, POOLTAG_NEW);
        configuration = static_cast<PUSB_CONFIGURATION_DESCRIPTOR>(
            ExAllocatePoolWithTag(NonPagedPool, size, POOLTAG_NEW));
        if (!configuration)
            return STATUS_INSUFFICIENT_RESOURCES;
        status = readDescriptor(USB_CONFIGURATION_DESCRIPTOR_TYPE, configuration, size, &received);
    }

    // The parser walks wTotalLength bytes: they must all be in the buffer.
    if (NT_SUCCESS(status) &&
        (received < sizeof(USB_CONFIGURATION_DESCRIPTOR) || configuration->wTotalLength > received))
        status = STATUS_DEVICE_CONFIGURATION_ERROR;
    if (NT_SUCCESS(status))
        status = selectConfiguration(configuration);
    ExFreePoolWithTag(configuration, POOLTAG_NEW);
    return status;
}

// Builds one select request covering the interfaces of the configuration, then keeps the pipes of
// just one of them. It allocates paged pool, so it must run below DISPATCH_LEVEL.
NTSTATUS CUsbConfiguration::selectConfiguration(PUSB_CONFIGURATION_DESCRIPTOR configuration)
{
    const LONG interfaceCount = configuration->bNumInterfaces;
    if (interfaceCount == 0 || idVendor != QB_USB_VENDOR_ID)
        return STATUS_INSUFFICIENT_RESOURCES;

    // One extra entry stays zeroed: its null descriptor ends the list for
    // USBD_CreateConfigurationRequestEx. Two interfaces therefore take three entries.
    const SIZE_T listSize = sizeof(USBD_INTERFACE_LIST_ENTRY) * SIZE_T(interfaceCount + 1);
    auto* list =
        static_cast<PUSBD_INTERFACE_LIST_ENTRY>(ExAllocatePoolWithTag(PagedPool, listSize, POOLTAG_NEW));
    if (!list)
        return STATUS_INSUFFICIENT_RESOURCES;
    RtlZeroMemory(list, listSize);

    // With several interfaces (audio control, MIDI streaming) the MIDI streaming
    // interface is the second; a device with one interface uses that one.
    LONG inUse = 0;
    if (interfaceCount > 1)
    {
        for (LONG i = 0; i < interfaceCount; i++)
        {
            // The search is by interface number i, with -1 matching anything in the other fields.
            // The numbers must run from 0 without a gap, or the lookup returns null and the
            // selection fails.
            list[i].InterfaceDescriptor =
                USBD_ParseConfigurationDescriptorEx(configuration, configuration, i, -1, -1, -1, -1);
            if (!list[i].InterfaceDescriptor)
            {
                ExFreePoolWithTag(list, POOLTAG_NEW);
                return STATUS_INSUFFICIENT_RESOURCES;
            }
        }
        inUse = 1;
    }
    else
    {
        list[0].InterfaceDescriptor =
            USBD_ParseConfigurationDescriptorEx(configuration, configuration, -1, -1, -1, -1, -1);
        if (!list[0].InterfaceDescriptor)
        {
            ExFreePoolWithTag(list, POOLTAG_NEW);
            return STATUS_INSUFFICIENT_RESOURCES;
        }
    }

    PURB urb = USBD_CreateConfigurationRequestEx(configuration, list);
    if (!urb)
    {
        ExFreePoolWithTag(list, POOLTAG_NEW);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // The Interface pointer leads into the URB, not into the list, so the list can go now, but the
    // URB must live until keepInterface has copied the data.
    PUSBD_INTERFACE_INFORMATION selected = list[inUse].Interface;
    ExFreePoolWithTag(list, POOLTAG_NEW);

    NTSTATUS status = callUSBD(urb);
    if (NT_SUCCESS(status) && !USBD_SUCCESS(urb->UrbHeader.Status))
        status = STATUS_UNSUCCESSFUL;
    if (NT_SUCCESS(status))
        status = keepInterface(urb->UrbSelectConfiguration.ConfigurationHandle, selected);
    ExFreePool(urb);
    return status;
}

// Replaces the information of an earlier configuration. After a failed allocation the pipe arrays
// are null and both counts zero, so getPipeInfo returns null for every index.
NTSTATUS CUsbConfiguration::keepInterface(USBD_CONFIGURATION_HANDLE handle,
                                          PUSBD_INTERFACE_INFORMATION selected)
{
    // Also resets the counts, which the loop below increments; without this a second configuration
    // would add to the first.
    freePipeInformation();
    configurationHandle = handle;

    interfaceInfo = static_cast<PUSBD_INTERFACE_INFORMATION>(
        ExAllocatePoolWithTag(NonPagedPool, selected->Length, POOLTAG_NEW));
    if (!interfaceInfo)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Length covers the structure together with its trailing pipe entries, so one copy takes them
    // all.
    RtlCopyMemory(interfaceInfo, selected, selected->Length);

    const ULONG pipes = interfaceInfo->NumberOfPipes;
    for (ULONG i = 0; i < pipes; i++)
    {
        if (USB_ENDPOINT_DIRECTION_IN(interfaceInfo->Pipes[i].EndpointAddress))
            inPipeCount++;
        else
            outPipeCount++;
    }
    if (inPipeCount)
        inPipes = static_cast<USBD_PIPE_INFORMATION*>(
            ExAllocatePoolWithTag(NonPagedPool, sizeof(USBD_PIPE_INFORMATION) * inPipeCount, POOLTAG_NEW));
    if (outPipeCount)
        outPipes = static_cast<USBD_PIPE_INFORMATION*>(
            ExAllocatePoolWithTag(NonPagedPool, sizeof(USBD_PIPE_INFORMATION) * outPipeCount, POOLTAG_NEW));
    // A direction without endpoints legitimately has a null array, so null counts as failure only
    // where the count is not zero.
    if ((inPipeCount && !inPipes) || (outPipeCount && !outPipes))
    {
        freePipeInformation();
        return STATUS_INSUFFICIENT_RESOURCES;
    }

    LONG in = 0;
    LONG out = 0;
    // This pass repeats the direction test of the counting loop, so in and out end exactly at the
    // array sizes. Endpoints 0x81, 0x02, 0x83 become IN {0x81, 0x83} and OUT {0x02}.
    for (ULONG i = 0; i < pipes; i++)
    {
        const USBD_PIPE_INFORMATION& pipe = interfaceInfo->Pipes[i];
        if (USB_ENDPOINT_DIRECTION_IN(pipe.EndpointAddress))
            inPipes[in++] = pipe;
        else
            outPipes[out++] = pipe;
    }
    return STATUS_SUCCESS;
}
