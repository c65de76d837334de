#include "driver/usbpipe.h"

#include "driver/usbdev.h"
#include "driver/usbstat.h"

extern BOOLEAN bWinXP;

namespace
{
// Pause before a failed transfer is tried again, as USB MIDI drivers do after a
// protocol error, so that a flaky device is not flooded with requests.
constexpr LONGLONG RETRY_DELAY_100NS = 100 * 10000;

// Answers of the USB stack that mean the device has left the bus.
bool isDeviceGone(NTSTATUS status)
{
    return status == STATUS_DEVICE_NOT_CONNECTED || status == STATUS_NO_SUCH_DEVICE ||
           status == STATUS_DEVICE_REMOVED || status == STATUS_DELETE_PENDING;
}

// URB results that leave the endpoint halted until the pipe is reset: the
// device's stall, and every transfer tried on the endpoint after it.
bool isEndpointHalted(USBD_STATUS status)
{
    return status == USBD_STATUS_STALL_PID || status == USBD_STATUS_ENDPOINT_HALTED;
}
} // namespace

CUsbPipe::CUsbPipe()
{
    KeInitializeSpinLock(&lock);
    KeInitializeTimer(&retryTimer);
    KeInitializeDpc(&retryTimerDpc, retryDpc, this);
}

CUsbPipe::~CUsbPipe()
{
    termPipe();
}

NTSTATUS CUsbPipe::initPipe(PDEVICE_OBJECT newTarget, PDEVICE_OBJECT stackSource, USBD_PIPE_HANDLE handle,
                            LONG length, bool input, LONG pipeNumber, CUsbDevice* owner)
{
    target = newTarget;
    pipeHandle = handle;
    bufferLength = length;
    isIn = input;
    number = pipeNumber;
    device = owner;
    // Newer systems retry no failed transfer at once: the pipe pauses first.
    errorLimit = bWinXP ? 0 : 5;

    if (!target || !stackSource || length <= 0)
        return STATUS_INSUFFICIENT_RESOURCES;
    request = IoAllocateIrp(stackSource->StackSize, FALSE);
    urb = static_cast<PURB>(ExAllocatePoolWithTag(NonPagedPool, sizeof(URB), POOLTAG_NEW));
    buffer = static_cast<BYTE*>(ExAllocatePoolWithTag(NonPagedPool, SIZE_T(length) + 8, POOLTAG_NEW));
    resetRequest = IoAllocateIrp(stackSource->StackSize, FALSE);
    resetUrb = static_cast<PURB>(ExAllocatePoolWithTag(NonPagedPool, sizeof(URB), POOLTAG_NEW));
    if (!request || !urb || !buffer || !resetRequest || !resetUrb)
        return STATUS_INSUFFICIENT_RESOURCES;
    RtlZeroMemory(urb, sizeof(URB));
    RtlZeroMemory(resetUrb, sizeof(URB));
    RtlZeroMemory(buffer, SIZE_T(length) + 8);
    return STATUS_SUCCESS;
}

void CUsbPipe::setStopped(bool value)
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    stopped = value;
    KeReleaseSpinLock(&lock, oldIrql);
}

LONG CUsbPipe::millisecondsSinceLastTrace()
{
    const LONGLONG now = LONGLONG(KeQueryInterruptTime());
    const LONGLONG elapsed = (now - lastTime) / 10000;
    lastTime = now;
    return LONG(elapsed);
}

NTSTATUS CUsbPipe::StartUrb()
{
    if (!request)
        return STATUS_INSUFFICIENT_RESOURCES;

    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    if (disabled)
    {
        KeReleaseSpinLock(&lock, oldIrql);
        return STATUS_SUCCESS;
    }
    if (pending || retryWaiting || gone)
    {
        KeReleaseSpinLock(&lock, oldIrql);
        return STATUS_DEVICE_BUSY;
    }
    pending = true;
    InterlockedIncrement(&inFlight);
    KeReleaseSpinLock(&lock, oldIrql);

    const LONG length = device->prepareUsbTransfer(isIn, buffer, bufferLength);

    if (!isIn && length > 0)
    {
        const LONG mode = device->getStatusMode();
        if (mode & DEVSTATUS_TRACE_OUT_TIMING)
            statusPrintf(device, "o%d [%d] ", millisecondsSinceLastTrace(), length);
        if (mode & DEVSTATUS_TRACE_OUT_BYTES)
            statusHexBytes(device, buffer, length);
    }

    if (length > 0)
    {
        IoReuseIrp(request, STATUS_SUCCESS);
        RtlZeroMemory(urb, sizeof(URB));
        UsbBuildInterruptOrBulkTransferRequest(
            urb, sizeof(URB_BULK_OR_INTERRUPT_TRANSFER), pipeHandle, buffer, nullptr, ULONG(length),
            isIn ? (USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK) : 0, nullptr);
        PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(request);
        next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
        next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
        next->Parameters.Others.Argument1 = urb;
        IoSetCompletionRoutine(request, UsbCompletionRoutine, this, TRUE, TRUE, TRUE);

        // A pipe disabled while the transfer was prepared sends nothing; one disabled
        // from here on has cancelled the request, which the stack then ends at once.
        KeAcquireSpinLock(&lock, &oldIrql);
        const bool send = !disabled;
        if (!send)
            pending = false;
        KeReleaseSpinLock(&lock, oldIrql);
        if (send)
            return IoCallDriver(target, request);
        InterlockedDecrement(&inFlight);
        return STATUS_SUCCESS;
    }

    KeAcquireSpinLock(&lock, &oldIrql);
    pending = false;
    KeReleaseSpinLock(&lock, oldIrql);
    InterlockedDecrement(&inFlight);
    return STATUS_SUCCESS;
}

NTSTATUS CUsbPipe::UsbCompletionRoutine(PDEVICE_OBJECT, PIRP irp, PVOID context)
{
    auto* pipe = static_cast<CUsbPipe*>(context);
    if (pipe)
    {
        pipe->completeUrb(irp);
        // The last touch of the pipe: once the count is 0 termPipe may free it.
        InterlockedDecrement(&pipe->inFlight);
    }
    return STATUS_MORE_PROCESSING_REQUIRED;
}

void CUsbPipe::completeUrb(PIRP irp)
{
    // The request, URB and buffer stay this completion's until pending is
    // cleared: a StartUrb on another thread reuses them as soon as it sees the
    // pipe idle. So everything is read first, and pending is cleared last.
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    const bool ended = stopped || disabled;
    if (ended)
        pending = false;
    KeReleaseSpinLock(&lock, oldIrql);
    if (ended)
        return;

    const NTSTATUS status = irp->IoStatus.Status;
    if (!NT_SUCCESS(status))
    {
        const USBD_STATUS usbdStatus = urb->UrbHeader.Status;
        errorCount++;
        if (device->getStatusMode() & DEVSTATUS_TRACE_ERRORS)
            statusPrintf(device, " Error: %x (%d) ", ULONG(status), number);

        if (isDeviceGone(status))
        {
            KeAcquireSpinLock(&lock, &oldIrql);
            gone = true;
            pending = false;
            KeReleaseSpinLock(&lock, oldIrql);
            return;
        }
        if (isEndpointHalted(usbdStatus))
        {
            resetPipe();
            return;
        }
        const bool atOnce = errorCount <= errorLimit;
        KeAcquireSpinLock(&lock, &oldIrql);
        pending = false;
        KeReleaseSpinLock(&lock, oldIrql);
        retryAfterError(atOnce);
        return;
    }

    errorCount = 0;
    const BYTE* data = buffer;
    LONG length = bufferLength;
    if (isIn)
    {
        data = static_cast<const BYTE*>(urb->UrbBulkOrInterruptTransfer.TransferBuffer);
        // The stack reports the bytes received; never trust more than the buffer holds.
        const ULONG received = urb->UrbBulkOrInterruptTransfer.TransferBufferLength;
        length = received < ULONG(bufferLength) ? LONG(received) : bufferLength;
        if (length > 0 && (device->getStatusMode() & DEVSTATUS_TRACE_IN_TIMING))
            statusPrintf(device, "i%d {%d} ", millisecondsSinceLastTrace(), length);
    }
    const NTSTATUS delivered = device->completeUsbTransfer(isIn, data, length);
    KeAcquireSpinLock(&lock, &oldIrql);
    pending = false;
    KeReleaseSpinLock(&lock, oldIrql);
    if (NT_SUCCESS(delivered))
        StartUrb();
}

void CUsbPipe::retryAfterError(bool atOnce)
{
    if (atOnce)
        StartUrb();
    else
        scheduleRetry();
}

void CUsbPipe::resetPipe()
{
    RtlZeroMemory(resetUrb, sizeof(URB));
    resetUrb->UrbHeader.Length = sizeof(URB_PIPE_REQUEST);
    resetUrb->UrbHeader.Function = URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL;
    resetUrb->UrbPipeRequest.PipeHandle = pipeHandle;

    IoReuseIrp(resetRequest, STATUS_SUCCESS);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(resetRequest);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->Parameters.Others.Argument1 = resetUrb;
    IoSetCompletionRoutine(resetRequest, resetCompletion, this, TRUE, TRUE, TRUE);
    InterlockedIncrement(&inFlight);
    IoCallDriver(target, resetRequest);
}

NTSTATUS CUsbPipe::resetCompletion(PDEVICE_OBJECT, PIRP irp, PVOID context)
{
    auto* pipe = static_cast<CUsbPipe*>(context);
    const NTSTATUS status = irp->IoStatus.Status;
    // Read while pending still keeps every other completion away.
    const bool atOnce = pipe->errorCount <= pipe->errorLimit;
    KIRQL oldIrql;
    KeAcquireSpinLock(&pipe->lock, &oldIrql);
    pipe->pending = false;
    if (isDeviceGone(status))
        pipe->gone = true;
    const bool resume = !pipe->stopped && !pipe->disabled && !pipe->gone;
    KeReleaseSpinLock(&pipe->lock, oldIrql);
    // A reset that failed leaves the endpoint halted: the next transfer fails
    // the same way and tries the reset again, after the usual pause.
    if (resume)
        pipe->retryAfterError(atOnce);
    // The last touch of the pipe: once the count is 0 termPipe may free it.
    InterlockedDecrement(&pipe->inFlight);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

void CUsbPipe::scheduleRetry()
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    if (!disabled)
    {
        retryWaiting = true;
        LARGE_INTEGER dueTime;
        dueTime.QuadPart = -RETRY_DELAY_100NS;
        KeSetTimer(&retryTimer, dueTime, &retryTimerDpc);
    }
    KeReleaseSpinLock(&lock, oldIrql);
}

void CUsbPipe::retryDpc(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* pipe = static_cast<CUsbPipe*>(context);
    KeAcquireSpinLockAtDpcLevel(&pipe->lock);
    pipe->retryWaiting = false;
    const bool resume = !pipe->stopped && !pipe->disabled && !pipe->gone;
    KeReleaseSpinLockFromDpcLevel(&pipe->lock);
    if (resume)
        pipe->StartUrb();
}

void CUsbPipe::StopUrb()
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    const bool cancel = !stopped && pending && isIn;
    stopped = true;
    KeReleaseSpinLock(&lock, oldIrql);
    if (cancel)
        IoCancelIrp(request);
}

void CUsbPipe::disable()
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    const bool cancel = pending;
    stopped = true;
    disabled = true;
    KeReleaseSpinLock(&lock, oldIrql);
    if (cancel)
        IoCancelIrp(request);
}

void CUsbPipe::termPipe()
{
    if (!request && !urb && !buffer && !resetRequest && !resetUrb)
        return;
    disable();

    // A retry that is armed or already queued must be gone before the pipe is.
    KeCancelTimer(&retryTimer);
    KeFlushQueuedDpcs();

    while (interlockedRead(&inFlight) != 0)
        waitMilliseconds(1);

    if (request)
        IoFreeIrp(request);
    if (urb)
        ExFreePoolWithTag(urb, POOLTAG_NEW);
    if (buffer)
        ExFreePoolWithTag(buffer, POOLTAG_NEW);
    if (resetRequest)
        IoFreeIrp(resetRequest);
    if (resetUrb)
        ExFreePoolWithTag(resetUrb, POOLTAG_NEW);
    request = nullptr;
    urb = nullptr;
    buffer = nullptr;
    resetRequest = nullptr;
    resetUrb = nullptr;
}
