/*
 * Answers a diagnostic client's requests about the USB device: it lists the pipes, runs one raw
 * transfer on a chosen pipe, hands over queued status text and stores the trace mode. The list and
 * the transfer are tied together by the pipe handle cut to 32 bits, which GetPipeInfo gives out
 * and CallPipe searches for in the configuration. Status text enters statusRing through
 * SetDevStatusData and leaves it through GetDevStatus; without a ring both still succeed.
 */
#include "driver/usbstat.h"

#include "driver/usbdev.h"

NTSTATUS CUsbDevice::GetNumPipes(PLONG count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = configuration.getPipeCount();
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::GetPipeInfo(LONG count, PVOID records)
{
    if (!records || count < 0 || count > configuration.getPipeCount())
        return STATUS_INVALID_PARAMETER;

    auto* out = static_cast<BYTE*>(records);
    LONG written = 0;
    // i counts within one direction and a null info ends it, while written runs on across both.
    // With two input pipes, one output pipe and count 3, the output pipe's record starts at byte
    // 40.
    for (int direction = 0; direction < 2; direction++)
    {
        const bool isIn = direction == 0;
        for (LONG i = 0; written < count; i++)
        {
            const USBD_PIPE_INFORMATION* info = configuration.getPipeInfo(isIn, i);
            if (!info)
                break;
            // Pipe handles of the USB stack fit in 32 bits, the size of the record's field.
            DevStatusPipeRecord record = {ULONG(ULONG_PTR(info->PipeHandle)), info->EndpointAddress,
                                          ULONG(info->PipeType), info->MaximumPacketSize, info->Interval};
            RtlCopyMemory(out + SIZE_T(written) * sizeof(record), &record, sizeof(record));
            written++;
        }
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::CallPipe(PVOID record, ULONG recordSize, PVOID callerBuffer, BOOLEAN useCallerBuffer)
{
    if (!record || recordSize < sizeof(DevStatusPipeCall))
        return STATUS_BUFFER_TOO_SMALL;

    // The caller's record is brought into the value buffer first; the transfer then
    // reads and writes only there, and the value buffer goes back to the caller.
    if (useCallerBuffer && callerBuffer && callerBuffer != record)
        RtlMoveMemory(record, callerBuffer, recordSize);

    DevStatusPipeCall call;
    RtlCopyMemory(&call, record, sizeof(call));
    // The direction also picks the list searched below, so a handle whose pipe runs the other way
    // ends in STATUS_PIPE_NOT_AVAILABLE.
    const bool isIn = (call.endpointAddress & 0x80) != 0;

    const USBD_PIPE_INFORMATION* pipe = nullptr;
    for (LONG i = 0;; i++)
    {
        const USBD_PIPE_INFORMATION* info = configuration.getPipeInfo(isIn, i);
        if (!info)
            break;
        if (ULONG(ULONG_PTR(info->PipeHandle)) == call.pipeHandle)
            pipe = info;
    }
    if (!pipe)
        return STATUS_PIPE_NOT_AVAILABLE;

    ULONG length = isIn ? call.bytesRequested : call.transferLength;
    if (length > pipe->MaximumPacketSize)
        length = pipe->MaximumPacketSize;
    // The subtraction cannot wrap, because a record shorter than the header was refused above.
    // With a recordSize of 100, 200 bytes requested and a packet size of 512, length ends as 100 -
    // 36 = 64.
    if (length > recordSize - sizeof(DevStatusPipeCall))
        length = recordSize - ULONG(sizeof(DevStatusPipeCall));

    BYTE* data = static_cast<BYTE*>(record) + sizeof(DevStatusPipeCall);
    // The device may answer an input transfer with a whole packet, so it is
    // always offered one, in a buffer of the driver's own; only the bytes the
    // caller asked for go back to the record.
    BYTE* packet = nullptr;
    ULONG transferLength = length;
    if (isIn)
    {
        transferLength = pipe->MaximumPacketSize;
        packet = static_cast<BYTE*>(ExAllocatePoolWithTag(NonPagedPool, transferLength + 1, POOLTAG_NEW));
        if (!packet)
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    URB urb = {};
    UsbBuildInterruptOrBulkTransferRequest(
        &urb, sizeof(URB_BULK_OR_INTERRUPT_TRANSFER), pipe->PipeHandle, isIn ? packet : data, nullptr,
        transferLength, isIn ? (USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK) : 0, nullptr);
    // A device with nothing to say never answers an input transfer: the wait is bounded.
    NTSTATUS status = configuration.callUSBD(&urb, PIPE_CALL_TIMEOUT_MS);
    // The call can succeed while the URB itself reports an error; either counts as a failure, and
    // the record then gets neither data nor a new length.
    if (NT_SUCCESS(status) && !USBD_SUCCESS(urb.UrbHeader.Status))
        status = STATUS_UNSUCCESSFUL;
    if (NT_SUCCESS(status) && isIn)
    {
        ULONG received = urb.UrbBulkOrInterruptTransfer.TransferBufferLength;
        // The device may send more than was asked for: with 8 bytes requested and 64 received, 8
        // are copied and 8 reported.
        if (received > length)
            received = length;
        RtlCopyMemory(data, packet, received);
        RtlCopyMemory(static_cast<BYTE*>(record) + offsetof(DevStatusPipeCall, transferLength), &received,
                      sizeof(received));
    }
    if (packet)
        ExFreePoolWithTag(packet, POOLTAG_NEW);
    return status;
}

NTSTATUS CUsbDevice::GetDevStatus(PVOID record)
{
    if (!record)
        return STATUS_INVALID_PARAMETER;
    auto* out = static_cast<BYTE*>(record);
    // Stays 0 without a ring, so the client reads an empty text.
    ULONG length = 0;
    if (statusRing)
        length = ULONG(statusRing->popData(out + offsetof(DevStatusRecord, text), DEVSTATUS_TEXT_MAX));
    RtlCopyMemory(out + offsetof(DevStatusRecord, textLength), &length, sizeof(length));
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::GetDevStatusMode(PLONG mode)
{
    if (mode)
        *mode = getStatusMode();
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::SetDevStatusMode(LONG mode)
{
    // The exchange is atomic, so a reader on another thread sees either the old mode or the new
    // one.
    InterlockedExchange(&statusMode, mode);
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::SetDevStatusData(const char* text, LONG length)
{
    if (!text || length < 0)
        return STATUS_INVALID_PARAMETER;
    // Text goes in whole or is dropped, with success returned either way. The strict comparison
    // keeps one place free: with 10 free, 9 bytes are stored and 10 are not.
    if (statusRing && length < statusRing->getFree())
        statusRing->pushData(reinterpret_cast<const BYTE*>(text), length);
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::AbortUsbPipes()
{
    for (CUsbPipe* pipe : pipes)
    {
        if (pipe)
        {
            // StopUrb cancels only a pending input transfer, so the abort by handle follows for
            // pipes of either direction.
            pipe->StopUrb();
            configuration.AbortPipe(pipe->getPipeHandle());
        }
    }
    return STATUS_SUCCESS;
}
