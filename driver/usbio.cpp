/*
 * Sends URBs to the USB stack as internal device control requests, in two ways. callUSBD allocates
 * a request for each call and waits for it, while an abort at dispatch level reuses one
 * preallocated request and returns without waiting. Both completion routines keep the request from
 * being completed further, so it stays the driver's to free or reuse. init must succeed before
 * either way works.
 */
#include "driver/usbio.h"

CUsbDeviceIO::~CUsbDeviceIO()
{
    // The preallocated abort request may still be with the USB stack; it must come
    // back before its memory goes.
    while (interlockedRead(&abortInFlight) != 0)
        waitMilliseconds(1);
    if (abortRequest)
        IoFreeIrp(abortRequest);
    if (abortUrb)
        ExFreePoolWithTag(abortUrb, POOLTAG_NEW);
}

NTSTATUS CUsbDeviceIO::init(PDEVICE_OBJECT newTarget, PDEVICE_OBJECT newStackSource)
{
    if (newTarget)
        target = newTarget;
    if (newStackSource)
        stackSource = newStackSource;
    if (!target || !stackSource)
        return STATUS_INSUFFICIENT_RESOURCES;

    // Only what is still absent is allocated, so a repeated init leaks nothing and one after a
    // partial failure fills the gap.
    if (!abortRequest)
        abortRequest = IoAllocateIrp(stackSource->StackSize, FALSE);
    if (!abortUrb)
        abortUrb = static_cast<PURB>(ExAllocatePoolWithTag(NonPagedPool, sizeof(URB), POOLTAG_NEW));
    if (!abortRequest || !abortUrb)
        return STATUS_INSUFFICIENT_RESOURCES;
    ready = true;
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDeviceIO::callUSBD(PURB urb, LONG timeoutMs)
{
    if (!ready)
        return STATUS_INSUFFICIENT_RESOURCES;

    // The request stays the driver's after completion (its completion routine
    // keeps it), so a request that timed out can still be cancelled safely.
    PIRP irp = IoAllocateIrp(stackSource->StackSize, FALSE);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // The event lives on this stack and the completion routine sets it, so every path below must
    // wait for completion before returning, even after a cancel.
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->Parameters.Others.Argument1 = urb;
    IoSetCompletionRoutine(irp, callCompletion, &done, TRUE, TRUE, TRUE);

    IoCallDriver(target, irp);
    bool timedOut = false;
    if (timeoutMs == NO_TIMEOUT)
    {
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    }
    else
    {
        LARGE_INTEGER timeout;
        // A negative value is a relative time in 100-ns units: 1000 ms becomes -10000000, one
        // second from now.
        timeout.QuadPart = -LONGLONG(timeoutMs) * 10000;
        if (KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, &timeout) == STATUS_TIMEOUT)
        {
            timedOut = true;
            IoCancelIrp(irp);
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        }
    }
    const NTSTATUS status = irp->IoStatus.Status;
    IoFreeIrp(irp);
    // A request can finish by itself just before the cancel reaches it. It then keeps its own
    // status, and only one that really ended as cancelled is reported as a timeout.
    return timedOut && status == STATUS_CANCELLED ? STATUS_IO_TIMEOUT : status;
}

NTSTATUS CUsbDeviceIO::callCompletion(PDEVICE_OBJECT, PIRP, PVOID context)
{
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS CUsbDeviceIO::AbortPipe(USBD_PIPE_HANDLE pipeHandle)
{
    if (!ready)
        return STATUS_INSUFFICIENT_RESOURCES;

    if (KeGetCurrentIrql() < DISPATCH_LEVEL)
    {
        if (!pipeHandle)
            return STATUS_SUCCESS;
        // The URB may live on the stack because callUSBD returns only after the USB stack has
        // finished with it.
        URB urb = {};
        urb.UrbHeader.Length = sizeof(URB_PIPE_REQUEST);
        urb.UrbHeader.Function = URB_FUNCTION_ABORT_PIPE;
        urb.UrbPipeRequest.PipeHandle = pipeHandle;
        return callUSBD(&urb);
    }

    // At dispatch level nothing may wait: the preallocated request goes down and
    // its completion routine keeps it for the next abort.
    if (!pipeHandle)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Claims the single request by changing 0 to 1. A second abort before the first completes
    // reads 1 and gets STATUS_DEVICE_BUSY, so a URB in use is never overwritten.
    if (InterlockedCompareExchange(&abortInFlight, 1, 0) != 0)
        return STATUS_DEVICE_BUSY;

    RtlZeroMemory(abortUrb, sizeof(URB));
    abortUrb->UrbHeader.Length = sizeof(URB_PIPE_REQUEST);
    abortUrb->UrbHeader.Function = URB_FUNCTION_ABORT_PIPE;
    abortUrb->UrbPipeRequest.PipeHandle = pipeHandle;

    IoReuseIrp(abortRequest, STATUS_SUCCESS);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(abortRequest);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->Parameters.Others.Argument1 = abortUrb;
    IoSetCompletionRoutine(abortRequest, abortCompletion, this, TRUE, TRUE, TRUE);
    abortRequest->Cancel = FALSE;
    // The result tells how the request was taken, often STATUS_PENDING, not that the abort has
    // finished.
    return IoCallDriver(target, abortRequest);
}

NTSTATUS CUsbDeviceIO::abortCompletion(PDEVICE_OBJECT, PIRP, PVOID context)
{
    auto* self = static_cast<CUsbDeviceIO*>(context);
    // This must stay the last access to the object: once the flag is 0, the next abort may claim
    // the request or the destructor may free it.
    InterlockedExchange(&self->abortInFlight, 0);
    return STATUS_MORE_PROCESSING_REQUIRED;
}
