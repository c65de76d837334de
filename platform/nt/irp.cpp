/*
 * Carries I/O requests down and back up a stack of drivers and manages the memory they live in. A
 * packet and its stack locations share one block; the location counter and the location pointer
 * move in step, down in IoCallDriver and up in IoCompleteRequest. The builders mark a packet as
 * owned, so a completion that reaches the top copies its results back, frees it and wakes the
 * caller. Cancelling competes with completion for the cancel routine pointer, which is exchanged
 * atomically.
 */
#include "platform/nt/irp.h"

#include "platform/nt/bugcheck.h"
#include "platform/nt/iodevice.h"
#include "platform/nt/pool.h"

namespace
{
constexpr ULONG kIrpTag = nt::poolTag("Irp ");
constexpr ULONG kSystemBufferTag = nt::poolTag("IoBf");
// Lets IoFreeIrp tell a packet made by IoAllocateIrp from memory a caller prepared itself with
// IoInitializeIrp.
constexpr UCHAR kAllocatedFromPool = 0x01;

// Marks the requests the I/O manager owns (Tail.Overlay.Thread).
thread_local char ioManagerThreadToken;

PIO_STACK_LOCATION firstStackLocation(PIRP irp)
{
    return reinterpret_cast<PIO_STACK_LOCATION>(irp + 1);
}

// Read as IoSetCancelRoutine writes it: atomically.
PDRIVER_CANCEL cancelRoutineOf(PIRP irp)
{
    return std::atomic_ref<PDRIVER_CANCEL>(irp->CancelRoutine).load();
}

// The token is only compared with null, so it does not matter which thread completes the request.
bool isOwnedByIoManager(PIRP irp)
{
    return irp->Tail.Overlay.Thread != nullptr;
}

// The I/O manager's part of completing its own request: copy results back,
// tell the caller, free the packet.
void finishOwnedRequest(PIRP irp)
{
    if ((irp->Flags & IRP_BUFFERED_IO) != 0)
    {
        // NT_ERROR matches error statuses alone, so partial data returned with a warning still
        // reaches the caller.
        if ((irp->Flags & IRP_INPUT_OPERATION) != 0 && !NT_ERROR(irp->IoStatus.Status) &&
            irp->UserBuffer != nullptr)
        {
            // The driver may report more bytes than the caller has room for: with Information 64
            // and BufferedOutputLength 16, 16 bytes are copied.
            ULONG_PTR length = irp->IoStatus.Information;
            if (length > irp->Tail.Overlay.BufferedOutputLength)
                length = irp->Tail.Overlay.BufferedOutputLength;
            RtlCopyMemory(irp->UserBuffer, irp->AssociatedIrp.SystemBuffer, length);
        }
        if ((irp->Flags & IRP_DEALLOCATE_BUFFER) != 0 && irp->AssociatedIrp.SystemBuffer != nullptr)
            ExFreePoolWithTag(irp->AssociatedIrp.SystemBuffer, kSystemBufferTag);
        irp->AssociatedIrp.SystemBuffer = nullptr;
    }
    if (irp->UserIosb != nullptr)
        *irp->UserIosb = irp->IoStatus;
    // The event pointer is saved because the packet is freed first. Signalling comes last: a woken
    // waiter may at once discard its status block and output buffer, so they must already be
    // written.
    PKEVENT event = irp->UserEvent;
    irp->Tail.Overlay.Thread = nullptr;
    IoFreeIrp(irp);
    if (event != nullptr)
        KeSetEvent(event, IO_NO_INCREMENT, FALSE);
}

// The packet gets a location for each driver of the target's stack and none for the builder. The
// event and status block must outlive the request, since completion uses both pointers.
PIRP allocateOwnedRequest(PDEVICE_OBJECT deviceObject, PKEVENT event, PIO_STATUS_BLOCK ioStatusBlock)
{
    PIRP irp = IoAllocateIrp(deviceObject->StackSize, FALSE);
    if (irp == nullptr)
        return nullptr;
    irp->RequestorMode = KernelMode;
    irp->UserEvent = event;
    irp->UserIosb = ioStatusBlock;
    irp->Tail.Overlay.Thread = &ioManagerThreadToken;
    return irp;
}
} // namespace

USHORT IoSizeOfIrp(CCHAR stackSize)
{
    // A count of at most 127 keeps the sum within 16 bits. A negative one would wrap in size_t, so
    // IoAllocateIrp rejects counts below 1 beforehand.
    return static_cast<USHORT>(sizeof(IRP) + static_cast<size_t>(stackSize) * sizeof(IO_STACK_LOCATION));
}

PIRP IoAllocateIrp(CCHAR stackSize, BOOLEAN)
{
    nt::requireIrqlAtMost(DISPATCH_LEVEL, "IoAllocateIrp");
    if (stackSize < 1)
        return nullptr;
    const USHORT size = IoSizeOfIrp(stackSize);
    auto irp = static_cast<PIRP>(ExAllocatePoolWithTag(NonPagedPool, size, kIrpTag));
    if (irp == nullptr)
        return nullptr;
    IoInitializeIrp(irp, size, stackSize);
    irp->AllocationFlags = kAllocatedFromPool;
    return irp;
}

void IoInitializeIrp(PIRP irp, USHORT packetSize, CCHAR stackSize)
{
    RtlZeroMemory(irp, packetSize);
    irp->Type = IO_TYPE_IRP;
    irp->Size = packetSize;
    irp->StackCount = stackSize;
    // One above the top location means that no driver has the request yet. With three locations
    // the counter starts at 4 and the pointer just past the array; the first IoCallDriver moves
    // them to 3 and the last element.
    irp->CurrentLocation = static_cast<CCHAR>(stackSize + 1);
    irp->Tail.Overlay.CurrentStackLocation = firstStackLocation(irp) + stackSize;
    InitializeListHead(&irp->Tail.Overlay.ListEntry);
}

void IoReuseIrp(PIRP irp, NTSTATUS status)
{
    // Initializing wipes the whole packet, so the allocation mark is carried across; without it
    // IoFreeIrp would refuse the packet.
    const UCHAR allocationFlags = irp->AllocationFlags;
    IoInitializeIrp(irp, irp->Size, irp->StackCount);
    irp->AllocationFlags = allocationFlags;
    irp->IoStatus.Status = status;
}

// Frees the packet alone. A system buffer has to be released beforehand, as finishOwnedRequest
// does.
void IoFreeIrp(PIRP irp)
{
    if (irp->Type != IO_TYPE_IRP)
    {
        nt::bugCheck("IoFreeIrp of something that is not a request");
        return;
    }
    if (cancelRoutineOf(irp) != nullptr)
        nt::bugCheck("IoFreeIrp of a request with a cancel routine still set");
    if ((irp->AllocationFlags & kAllocatedFromPool) == 0)
    {
        nt::bugCheck("IoFreeIrp of a request that IoAllocateIrp did not make");
        return;
    }
    irp->Type = 0;
    ExFreePoolWithTag(irp, kIrpTag);
}

NTSTATUS IoCallDriver(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    nt::requireIrqlAtMost(DISPATCH_LEVEL, "IoCallDriver");
    // Location 1 is the last usable one: with a StackCount of 2 the counter goes 3, 2, 1, and a
    // third call stops here.
    if (irp->CurrentLocation <= 1)
    {
        nt::bugCheck("IoCallDriver: the request has no stack location left");
        return STATUS_INVALID_PARAMETER;
    }
    IoSetNextIrpStackLocation(irp);
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    // Completion and cancellation read this later to pass the right device to a driver's routine.
    stack->DeviceObject = deviceObject;
    if (stack->MajorFunction > IRP_MJ_MAXIMUM_FUNCTION)
    {
        nt::bugCheck("IoCallDriver: major function out of range");
        return STATUS_INVALID_PARAMETER;
    }
    PDRIVER_DISPATCH dispatch = deviceObject->DriverObject->MajorFunction[stack->MajorFunction];
    // The driver may complete and free the request before it returns, so irp must not be touched
    // after this call.
    return dispatch(deviceObject, irp);
}

void IoCompleteRequest(PIRP irp, CCHAR)
{
    nt::requireIrqlAtMost(DISPATCH_LEVEL, "IoCompleteRequest");
    if (irp->CurrentLocation > irp->StackCount + 1 || irp->Type != IO_TYPE_IRP)
    {
        nt::bugCheck("IoCompleteRequest of a request that was already completed");
        return;
    }
    if (cancelRoutineOf(irp) != nullptr)
        nt::bugCheck("IoCompleteRequest of a request with a cancel routine still set");
    if (irp->IoStatus.Status == STATUS_PENDING)
        nt::bugCheck("IoCompleteRequest with the status STATUS_PENDING");

    // Walk up from the location of the driver that completes the request;
    // each location's completion routine was set by the driver above it.
    for (PIO_STACK_LOCATION completed = IoGetCurrentIrpStackLocation(irp);
         irp->CurrentLocation <= irp->StackCount; completed++)
    {
        // Moving up first makes the location of the routine's own driver current, while completed
        // still points at the one below, which holds the routine. Completing at location 1 of 2
        // handles location 1 with 2 current, then location 2 with none current.
        IoSkipCurrentIrpStackLocation(irp);
        irp->PendingReturned = (completed->Control & SL_PENDING_RETURNED) != 0;
        const bool success = NT_SUCCESS(irp->IoStatus.Status);
        // The cancel bit is tested apart from the status, so a cancelled request can run the
        // routine even if it succeeded.
        const bool invoke = (success && (completed->Control & SL_INVOKE_ON_SUCCESS) != 0) ||
                            (!success && (completed->Control & SL_INVOKE_ON_ERROR) != 0) ||
                            (nt::irpCancelled(irp) && (completed->Control & SL_INVOKE_ON_CANCEL) != 0);
        const PIO_COMPLETION_ROUTINE routine = completed->CompletionRoutine;
        PVOID context = completed->Context;
        // The location is cleared before the call because the routine may free the request or send
        // it down again, when leftover settings could run a second time.
        completed->Control = 0;
        completed->CompletionRoutine = nullptr;
        completed->Context = nullptr;
        if (invoke && routine != nullptr)
        {
            // The routine gets the device of the driver that set it; a
            // driver that made the request itself has no location of its own.
            PDEVICE_OBJECT caller = irp->CurrentLocation <= irp->StackCount
                                        ? IoGetCurrentIrpStackLocation(irp)->DeviceObject
                                        : nullptr;
            if (routine(caller, irp, context) == STATUS_MORE_PROCESSING_REQUIRED)
                return; // the request belongs to the routine now
        }
        else if (irp->PendingReturned && irp->CurrentLocation <= irp->StackCount)
        {
            // With no routine to call, the pending mark is passed up here; a routine that does run
            // has to mark the request itself. The range check above keeps this from writing past
            // the top location.
            IoMarkIrpPending(irp);
        }
    }

    if (!isOwnedByIoManager(irp))
    {
        nt::bugCheck("IoCompleteRequest: a request made by a driver reached the top without a completion "
                     "routine keeping it");
        return;
    }
    finishOwnedRequest(irp);
}

BOOLEAN IoCancelIrp(PIRP irp)
{
    nt::requireIrqlAtMost(DISPATCH_LEVEL, "IoCancelIrp");
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    // The mark is stored before the routine is taken, so a driver that installs its routine and
    // then checks irpCancelled cannot miss the cancellation.
    std::atomic_ref<BOOLEAN>(irp->Cancel).store(TRUE);
    // The exchange gives the routine to one side only. If a completing driver removed it first,
    // this yields null and the request is left to that driver, with Cancel still set.
    const PDRIVER_CANCEL routine = IoSetCancelRoutine(irp, nullptr);
    if (routine == nullptr)
    {
        IoReleaseCancelSpinLock(irql);
        return FALSE;
    }
    // Must be stored before the call, as the routine needs this level to release the lock. It may
    // also complete the request, so irp is not used afterwards.
    irp->CancelIrql = irql;
    PDEVICE_OBJECT device =
        irp->CurrentLocation <= irp->StackCount ? IoGetCurrentIrpStackLocation(irp)->DeviceObject : nullptr;
    routine(device, irp); // releases the cancel spin lock
    return TRUE;
}

PIRP IoBuildDeviceIoControlRequest(ULONG ioControlCode, PDEVICE_OBJECT deviceObject, PVOID inputBuffer,
                                   ULONG inputBufferLength, PVOID outputBuffer, ULONG outputBufferLength,
                                   BOOLEAN internalDeviceIoControl, PKEVENT event,
                                   PIO_STATUS_BLOCK ioStatusBlock)
{
    const ULONG method = METHOD_FROM_CTL_CODE(ioControlCode);
    // The method is the low two bits of the code: 0x222003 gives 3, METHOD_NEITHER.
    if (method != METHOD_BUFFERED && method != METHOD_NEITHER)
        return nullptr;
    PIRP irp = allocateOwnedRequest(deviceObject, event, ioStatusBlock);
    if (irp == nullptr)
        return nullptr;
    // The parameters go into the next location because IoCallDriver makes that one current for the
    // target driver.
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = internalDeviceIoControl ? IRP_MJ_INTERNAL_DEVICE_CONTROL : IRP_MJ_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.OutputBufferLength = outputBufferLength;
    next->Parameters.DeviceIoControl.InputBufferLength = inputBufferLength;
    next->Parameters.DeviceIoControl.IoControlCode = ioControlCode;
    irp->UserBuffer = outputBuffer;
    if (method == METHOD_NEITHER)
    {
        // Flags stays zero on this path, so completion neither copies nor frees a buffer.
        next->Parameters.DeviceIoControl.Type3InputBuffer = inputBuffer;
        return irp;
    }
    // One buffer serves both directions and so takes the larger size: 8 bytes in and 32 out need
    // 32.
    const ULONG bufferLength =
        inputBufferLength > outputBufferLength ? inputBufferLength : outputBufferLength;
    if (bufferLength > 0)
    {
        PVOID systemBuffer = ExAllocatePoolWithTag(NonPagedPool, bufferLength, kSystemBufferTag);
        if (systemBuffer == nullptr)
        {
            irp->Tail.Overlay.Thread = nullptr;
            IoFreeIrp(irp);
            return nullptr;
        }
        // Zeroing keeps old pool contents from reaching the caller in bytes the driver counts but
        // does not write.
        RtlZeroMemory(systemBuffer, bufferLength);
        if (inputBuffer != nullptr && inputBufferLength > 0)
            RtlCopyMemory(systemBuffer, inputBuffer, inputBufferLength);
        irp->AssociatedIrp.SystemBuffer = systemBuffer;
        irp->Flags = IRP_BUFFERED_IO | IRP_DEALLOCATE_BUFFER;
        if (outputBuffer != nullptr && outputBufferLength > 0)
            irp->Flags |= IRP_INPUT_OPERATION;
        irp->Tail.Overlay.BufferedOutputLength = outputBufferLength;
    }
    return irp;
}

PIRP IoBuildSynchronousFsdRequest(ULONG majorFunction, PDEVICE_OBJECT deviceObject, PVOID, ULONG,
                                  PLARGE_INTEGER, PKEVENT event, PIO_STATUS_BLOCK ioStatusBlock)
{
    // Tested at full width, before the value is narrowed to UCHAR below.
    if (majorFunction != IRP_MJ_PNP && majorFunction != IRP_MJ_POWER)
        return nullptr;
    PIRP irp = allocateOwnedRequest(deviceObject, event, ioStatusBlock);
    if (irp == nullptr)
        return nullptr;
    IoGetNextIrpStackLocation(irp)->MajorFunction = static_cast<UCHAR>(majorFunction);
    // If no driver handles the request and sets a status, this one is what the caller sees.
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    return irp;
}
