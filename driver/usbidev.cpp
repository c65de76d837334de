/*
 * Brings the USB device up and connects the MIDI streams and their clocks to its input and output
 * pipe. InitDevice comes first: it loads the configuration, creates the pipes, raises running and
 * starts the timer. The stream tables and the clock list change only under the device's spin lock.
 * The first stream of a direction to register starts that direction's pipe, and the last to leave
 * stops it. In between the pipe keeps itself going, since a completed transfer that was delivered
 * starts the next one.
 */
#include "driver/usbdev.h"

NTSTATUS CUsbDevice::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IDevice)
    {
        *object = static_cast<nt::IDevice*>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    *object = nullptr;
    return STATUS_INVALID_PARAMETER;
}

NTSTATUS CUsbDevice::InitDevice(PDEVICE_OBJECT physicalDeviceObject, PDEVICE_OBJECT deviceObject)
{
    if (!physicalDeviceObject || !deviceObject)
        return STATUS_INVALID_PARAMETER;
    if (!NT_SUCCESS(configuration.init(physicalDeviceObject, deviceObject)))
        return STATUS_INSUFFICIENT_RESOURCES;

    NTSTATUS status = configuration.loadDevice();
    if (!NT_SUCCESS(status))
    {
        TerminateDevice();
        return status;
    }

    // The status text is a diagnostic aid: the device runs without it.
    statusRing = new (NonPagedPool, POOLTAG_NEW) CDevStatusBuffer();
    if (statusRing && statusRing->createBuffer(STATUS_RING_SIZE, 1) != 0)
    {
        delete statusRing;
        statusRing = nullptr;
    }

    // The numbering runs on from the input pipes to the output pipes. With one endpoint of each
    // direction the input gets 0 and the output 1, matching INPUT_PIPE and OUTPUT_PIPE; swapping
    // the loops would exchange them.
    LONG number = 0;
    for (LONG i = 0; NT_SUCCESS(status) && i < configuration.getInPipeCount(); i++)
        status = createUsbPipe(i, number++, true);
    for (LONG i = 0; NT_SUCCESS(status) && i < configuration.getOutPipeCount(); i++)
        status = createUsbPipe(i, number++, false);
    if (!NT_SUCCESS(status))
    {
        TerminateDevice();
        return status;
    }
    configuration.setPipeCount(number);

    timeIncrement = KeQueryTimeIncrement();
    InterlockedExchange(&running, 1);
    startTimer(100);
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::GetDeviceDescriptorInfo(PUSHORT idVendor, PUSHORT idProduct, PUSHORT bcdDevice)
{
    if (!idVendor || !idProduct || !bcdDevice)
        return STATUS_INVALID_PARAMETER;
    *idVendor = configuration.getVendorId();
    *idProduct = configuration.getProductId();
    *bcdDevice = configuration.getBcdDevice();
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::SupriseRemoval()
{
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::TriggerDevice(LONG pipe)
{
    // Another pipe number or a pipe that does not exist is ignored with success. The result of
    // StartUrb is dropped too, such as busy when a transfer is already pending.
    if ((pipe == INPUT_PIPE || pipe == OUTPUT_PIPE) && pipes[pipe])
        pipes[pipe]->StartUrb();
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::InsertMasterClock(CMiniportDMusStream* stream, PMASTERCLOCK clock)
{
    auto* entry = static_cast<mclock*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(mclock), POOLTAG_NEW));
    if (!entry)
        return STATUS_SUCCESS;
    *entry = {nullptr, stream, clock};

    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    // Walking the links instead of the entries spares a special case for the empty list. Appending
    // keeps the oldest clock first, the one getRefTime uses.
    mclock** tail = &masterClocks;
    while (*tail)
        tail = &(*tail)->next;
    *tail = entry;
    KeReleaseSpinLock(&lock, oldIrql);
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::RemoveMasterClock(CMiniportDMusStream* stream, PMASTERCLOCK clock)
{
    mclock* found = nullptr;
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    for (mclock** link = &masterClocks; *link; link = &(*link)->next)
    {
        if ((*link)->stream == stream && (*link)->clock == clock)
        {
            found = *link;
            *link = found->next;
            break;
        }
    }
    KeReleaseSpinLock(&lock, oldIrql);
    if (found)
        ExFreePoolWithTag(found, POOLTAG_NEW);
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::StartOutput(LONG streamId, CVpOutBuffer* ring, CMiniportDMusStream* stream)
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    // True only when this call takes the count from 0 to 1. A second stream makes it 2 and a full
    // table makes add fail, so neither touches the pipe.
    const bool first = outStreams.add(streamId, ring, stream) && outStreams.count == 1;
    // The stopped mark must be cleared before the transfer starts: a completion that finds it set
    // delivers nothing and starts no further transfer.
    if (first && pipes[OUTPUT_PIPE])
        pipes[OUTPUT_PIPE]->setStopped(false);
    KeReleaseSpinLock(&lock, oldIrql);
    if (first)
        TriggerDevice(OUTPUT_PIPE);
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::StopOutput(LONG, CVpOutBuffer* ring)
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    // A ring that is not in the table gives false, so stopping the same stream twice does not stop
    // a pipe other streams use.
    const bool last = outStreams.count > 0 && outStreams.remove(ring) && outStreams.count == 0;
    KeReleaseSpinLock(&lock, oldIrql);
    // The stream may go away once this returns: no callback may still be running on it.
    waitForStreamCallbacks();
    if (last && pipes[OUTPUT_PIPE])
        pipes[OUTPUT_PIPE]->StopUrb();
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::StartInput(LONG streamId, CVpInBuffer* ring, CMiniportDMusStream* stream)
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    const bool first = inStreams.add(streamId, ring, stream) && inStreams.count == 1;
    if (first && pipes[INPUT_PIPE])
        pipes[INPUT_PIPE]->setStopped(false);
    KeReleaseSpinLock(&lock, oldIrql);
    if (first)
        TriggerDevice(INPUT_PIPE);
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::StopInput(LONG, CVpInBuffer* ring)
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    const bool last = inStreams.count > 0 && inStreams.remove(ring) && inStreams.count == 0;
    KeReleaseSpinLock(&lock, oldIrql);
    waitForStreamCallbacks();
    // StopUrb cancels a pending input transfer, which could otherwise wait for device data without
    // end; a pending output transfer is left to finish.
    if (last && pipes[INPUT_PIPE])
        pipes[INPUT_PIPE]->StopUrb();
    return STATUS_SUCCESS;
}

NTSTATUS CUsbDevice::Reset()
{
    if (statusRing)
        statusRing->resetBuffer();
    AbortUsbPipes();

    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    // A stream forgotten here may still be stopped later: that call finds no entry, waits for
    // callbacks and leaves the pipe alone.
    outStreams.clear();
    inStreams.clear();
    KeReleaseSpinLock(&lock, oldIrql);
    waitForStreamCallbacks();
    return STATUS_SUCCESS;
}

// Holds nothing: it only samples running, so the state can change right after the call and Unlock
// has nothing to release.
NTSTATUS CUsbDevice::Lock()
{
    return interlockedRead(&running) ? STATUS_SUCCESS : STATUS_INVALID_DEVICE_STATE;
}

NTSTATUS CUsbDevice::Unlock()
{
    return STATUS_SUCCESS;
}
