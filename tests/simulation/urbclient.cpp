/*
 * Sends URBs to a physical device object in two ways. The free functions build a request for each
 * URB and block until it is complete, which is enough to read descriptors and select a
 * configuration. Transfer keeps one request, URB and buffer, and uses them again for each send;
 * its completion routine notes how the request ended and then signals the event that waitDone
 * waits for. A Transfer can carry one request at a time, so the previous one must be complete
 * before the next send or the destructor.
 */
#include "urbclient.h"

namespace simtest
{
std::atomic<int> Transfer::completionCounter{0};

NTSTATUS submitAndWait(PDEVICE_OBJECT pdo, URB& urb)
{
    // The event and the status block live on this stack, so the function may not return while the
    // request is pending; the wait therefore has no timeout.
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK ioStatus{};
    PIRP irp = IoBuildDeviceIoControlRequest(IOCTL_INTERNAL_USB_SUBMIT_URB, pdo, nullptr, 0, nullptr, 0, TRUE,
                                             &done, &ioStatus);
    if (irp == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    // An internal USB request carries its URB in Argument1 of the next stack location, not in the
    // input or output buffer.
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = &urb;
    NTSTATUS status = IoCallDriver(pdo, irp);
    if (status == STATUS_PENDING)
    {
        // Only a pending request has its final status in ioStatus; otherwise IoCallDriver's own
        // result is returned.
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        status = ioStatus.Status;
    }
    return status;
}

Configuration selectConfiguration(PDEVICE_OBJECT pdo)
{
    Configuration result;
    // The first read fetches just the fixed header, because the size of the whole configuration is
    // known only from it.
    std::vector<UCHAR> head(sizeof(USB_CONFIGURATION_DESCRIPTOR));
    URB urb{};
    UsbBuildGetDescriptorRequest(&urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST),
                                 USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, head.data(), nullptr,
                                 static_cast<ULONG>(head.size()), nullptr);
    result.status = submitAndWait(pdo, urb);
    if (!NT_SUCCESS(result.status))
        return result;
    // The total length is little endian in bytes 2 and 3: 32 and 0 give 32.
    const USHORT total = static_cast<USHORT>(head[2] | head[3] << 8);
    result.descriptor.resize(total);
    UsbBuildGetDescriptorRequest(&urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST),
                                 USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, result.descriptor.data(), nullptr,
                                 total, nullptr);
    result.status = submitAndWait(pdo, urb);
    if (!NT_SUCCESS(result.status))
        return result;

    auto configuration = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(result.descriptor.data());
    // The extra entry stays zeroed, and its null InterfaceDescriptor ends the list for
    // USBD_CreateConfigurationRequestEx.
    std::vector<USBD_INTERFACE_LIST_ENTRY> list(configuration->bNumInterfaces + 1);
    for (UCHAR i = 0; i < configuration->bNumInterfaces; i++)
        list[i].InterfaceDescriptor =
            USBD_ParseConfigurationDescriptorEx(configuration, configuration, i, -1, -1, -1, -1);
    PURB select = USBD_CreateConfigurationRequestEx(configuration, list.data());
    result.status = submitAndWait(pdo, *select);
    if (NT_SUCCESS(result.status))
    {
        // The Interface pointers in the list point into the select URB, so handle and pipes are
        // copied out before the URB is freed.
        result.handle = select->UrbSelectConfiguration.ConfigurationHandle;
        for (UCHAR i = 0; i < configuration->bNumInterfaces; i++)
            for (ULONG p = 0; p < list[i].Interface->NumberOfPipes; p++)
                result.pipes.push_back(list[i].Interface->Pipes[p]);
    }
    ExFreePool(select);
    return result;
}

// The address includes the direction bit, so 0x02 and 0x82 are different pipes; an address that is
// not in the configuration gives nullptr.
USBD_PIPE_HANDLE pipeFor(const Configuration& configuration, UCHAR endpointAddress)
{
    for (const USBD_PIPE_INFORMATION& pipe : configuration.pipes)
        if (pipe.EndpointAddress == endpointAddress)
            return pipe.PipeHandle;
    return nullptr;
}

namespace
{
NTSTATUS transferCompleted(PDEVICE_OBJECT, PIRP irp, PVOID context)
{
    auto* transfer = static_cast<Transfer*>(context);
    // Inside the call means on the caller's thread before IoCallDriver returned.
    transfer->completedInsideCall =
        transfer->calling.load() && std::this_thread::get_id() == transfer->caller;
    transfer->thread = std::this_thread::get_id();
    transfer->irql = KeGetCurrentIrql();
    transfer->status = irp->IoStatus.Status;
    transfer->order = ++Transfer::completionCounter;
    transfer->done = true;
    // Signalled last, so that a waiter that wakes finds all the fields above already written.
    KeSetEvent(&transfer->finished, IO_NO_INCREMENT, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED; // the request is the transfer's own
}
} // namespace

Transfer::Transfer(PDEVICE_OBJECT pdo) : pdo(pdo), irp(IoAllocateIrp(pdo->StackSize, FALSE))
{
    // A notification event stays set until send() clears it, so waitDone can be called again after
    // the completion.
    KeInitializeEvent(&finished, NotificationEvent, FALSE);
}

Transfer::~Transfer()
{
    IoFreeIrp(irp);
}

NTSTATUS Transfer::send()
{
    // Reset before IoCallDriver, since the completion routine may run before that call returns.
    // The other recorded fields keep the previous transfer's values until then.
    done = false;
    KeClearEvent(&finished);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->Parameters.Others.Argument1 = &urb;
    // The three TRUE values run the routine after success, error and cancellation alike, so
    // waitDone sees each of these endings.
    IoSetCompletionRoutine(irp, transferCompleted, this, TRUE, TRUE, TRUE);
    caller = std::this_thread::get_id();
    calling = true;
    const NTSTATUS status = IoCallDriver(pdo, irp);
    calling = false;
    return status;
}

NTSTATUS Transfer::bulk(USBD_PIPE_HANDLE pipe, bool in, ULONG length, bool shortOk)
{
    // Makes the completed request ready for another send; the buffer below may move when it grows,
    // so nothing may still be using it.
    IoReuseIrp(irp, STATUS_SUCCESS);
    buffer.assign(length, 0);
    ULONG flags = 0;
    if (in)
        flags = USBD_TRANSFER_DIRECTION_IN | (shortOk ? USBD_SHORT_TRANSFER_OK : 0);
    UsbBuildInterruptOrBulkTransferRequest(&urb, sizeof(URB_BULK_OR_INTERRUPT_TRANSFER), pipe, buffer.data(),
                                           nullptr, length, flags, nullptr);
    return send();
}

NTSTATUS Transfer::bulkOut(USBD_PIPE_HANDLE pipe, const std::vector<UCHAR>& data)
{
    IoReuseIrp(irp, STATUS_SUCCESS);
    buffer = data;
    UsbBuildInterruptOrBulkTransferRequest(&urb, sizeof(URB_BULK_OR_INTERRUPT_TRANSFER), pipe, buffer.data(),
                                           nullptr, static_cast<ULONG>(buffer.size()), 0, nullptr);
    return send();
}

NTSTATUS Transfer::abort(USBD_PIPE_HANDLE pipe)
{
    IoReuseIrp(irp, STATUS_SUCCESS);
    // Clears what an earlier bulk transfer left in the shared URB.
    urb = URB{};
    urb.UrbPipeRequest.Hdr.Length = sizeof(URB_PIPE_REQUEST);
    urb.UrbPipeRequest.Hdr.Function = URB_FUNCTION_ABORT_PIPE;
    urb.UrbPipeRequest.PipeHandle = pipe;
    return send();
}

bool Transfer::waitDone(int milliseconds)
{
    LARGE_INTEGER timeout;
    // A negative timeout is relative and counts units of 100 ns: 20 ms becomes -200000.
    timeout.QuadPart = -LONGLONG(milliseconds) * 10000;
    return KeWaitForSingleObject(&finished, Executive, KernelMode, FALSE, &timeout) == STATUS_SUCCESS;
}
} // namespace simtest
