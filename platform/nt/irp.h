#pragma once

// I/O request packets. A request carries one stack location for every
// driver of the device stack it travels through; IoCallDriver moves it one
// location down and calls the target driver's dispatch routine for the
// location's major function. IoCompleteRequest walks the locations back up
// and runs the completion routine each caller set for the location below it:
// a routine that returns STATUS_MORE_PROCESSING_REQUIRED keeps the request
// (its owner frees or reuses it). A request built with
// IoBuildDeviceIoControlRequest belongs to the I/O manager: on completion its
// status goes to the caller's status block, its event is signalled and the
// packet is freed. Any other request must be kept by a completion routine;
// completing it to the top, completing it twice or completing it with a
// cancel routine still set is a fault.

#include "platform/nt/interlocked.h"
#include "platform/nt/kevent.h"
#include "platform/nt/ntstatus.h"
#include "platform/nt/spinlock.h"

struct DEVICE_OBJECT;
struct DRIVER_OBJECT;
struct FILE_OBJECT;
struct IRP;
struct MDL;
struct DEVICE_CAPABILITIES;
// Hardware resources of a started device; USB devices have none, so the
// PnP manager passes null.
struct CM_RESOURCE_LIST;

using PDEVICE_OBJECT = DEVICE_OBJECT*;
using PDRIVER_OBJECT = DRIVER_OBJECT*;
using PFILE_OBJECT = FILE_OBJECT*;
using PIRP = IRP*;
using PMDL = MDL*;
using PDEVICE_CAPABILITIES = DEVICE_CAPABILITIES*;
using PCM_RESOURCE_LIST = CM_RESOURCE_LIST*;

// Major functions.
constexpr UCHAR IRP_MJ_CREATE = 0x00;
constexpr UCHAR IRP_MJ_CLOSE = 0x02;
constexpr UCHAR IRP_MJ_READ = 0x03;
constexpr UCHAR IRP_MJ_WRITE = 0x04;
constexpr UCHAR IRP_MJ_DEVICE_CONTROL = 0x0E;
constexpr UCHAR IRP_MJ_INTERNAL_DEVICE_CONTROL = 0x0F;
constexpr UCHAR IRP_MJ_CLEANUP = 0x12;
constexpr UCHAR IRP_MJ_POWER = 0x16;
constexpr UCHAR IRP_MJ_SYSTEM_CONTROL = 0x17;
constexpr UCHAR IRP_MJ_PNP = 0x1B;
constexpr UCHAR IRP_MJ_MAXIMUM_FUNCTION = 0x1B;

// I/O control codes: device type, access, function and buffering method.
constexpr ULONG METHOD_BUFFERED = 0;
constexpr ULONG METHOD_IN_DIRECT = 1;
constexpr ULONG METHOD_OUT_DIRECT = 2;
constexpr ULONG METHOD_NEITHER = 3;
constexpr ULONG FILE_ANY_ACCESS = 0;
constexpr ULONG FILE_READ_ACCESS = 1;
constexpr ULONG FILE_WRITE_ACCESS = 2;

constexpr ULONG CTL_CODE(ULONG deviceType, ULONG function, ULONG method, ULONG access)
{
    return deviceType << 16 | access << 14 | function << 2 | method;
}

constexpr ULONG METHOD_FROM_CTL_CODE(ULONG code)
{
    return code & 3;
}

struct IO_STATUS_BLOCK
{
    union
    {
        NTSTATUS Status;
        PVOID Pointer;
    };
    ULONG_PTR Information;
};
using PIO_STATUS_BLOCK = IO_STATUS_BLOCK*;

using PIO_COMPLETION_ROUTINE = NTSTATUS (*)(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID context);
using PDRIVER_CANCEL = void (*)(PDEVICE_OBJECT deviceObject, PIRP irp);

// Control bits of a stack location.
constexpr UCHAR SL_PENDING_RETURNED = 0x01;
constexpr UCHAR SL_INVOKE_ON_CANCEL = 0x20;
constexpr UCHAR SL_INVOKE_ON_SUCCESS = 0x40;
constexpr UCHAR SL_INVOKE_ON_ERROR = 0x80;

struct IO_STACK_LOCATION
{
    UCHAR MajorFunction;
    UCHAR MinorFunction;
    UCHAR Flags;
    UCHAR Control;
    union
    {
        struct
        {
            PVOID SecurityContext;
            ULONG Options;
            USHORT FileAttributes;
            USHORT ShareAccess;
            ULONG EaLength;
        } Create;
        struct
        {
            ULONG Length;
            ULONG Key;
            LARGE_INTEGER ByteOffset;
        } Read;
        struct
        {
            ULONG Length;
            ULONG Key;
            LARGE_INTEGER ByteOffset;
        } Write;
        struct
        {
            ULONG OutputBufferLength;
            ULONG InputBufferLength;
            ULONG IoControlCode;
            PVOID Type3InputBuffer;
        } DeviceIoControl;
        struct
        {
            PDEVICE_CAPABILITIES Capabilities;
        } DeviceCapabilities;
        struct
        {
            PCM_RESOURCE_LIST AllocatedResources;
            PCM_RESOURCE_LIST AllocatedResourcesTranslated;
        } StartDevice;
        struct
        {
            PVOID Argument1;
            PVOID Argument2;
            PVOID Argument3;
            PVOID Argument4;
        } Others;
    } Parameters;
    PDEVICE_OBJECT DeviceObject;
    PFILE_OBJECT FileObject;
    PIO_COMPLETION_ROUTINE CompletionRoutine;
    PVOID Context;
};
using PIO_STACK_LOCATION = IO_STACK_LOCATION*;

// IRP flags (Flags).
constexpr ULONG IRP_BUFFERED_IO = 0x00000010;
constexpr ULONG IRP_DEALLOCATE_BUFFER = 0x00000020;
constexpr ULONG IRP_INPUT_OPERATION = 0x00000040;

struct IRP
{
    CSHORT Type;
    USHORT Size;
    PMDL MdlAddress;
    ULONG Flags;
    union
    {
        IRP* MasterIrp;
        PVOID SystemBuffer;
    } AssociatedIrp;
    IO_STATUS_BLOCK IoStatus;
    KPROCESSOR_MODE RequestorMode;
    BOOLEAN PendingReturned;
    CCHAR StackCount;
    CCHAR CurrentLocation;
    BOOLEAN Cancel;
    KIRQL CancelIrql;
    UCHAR AllocationFlags;
    PIO_STATUS_BLOCK UserIosb;
    PKEVENT UserEvent;
    PDRIVER_CANCEL CancelRoutine;
    PVOID UserBuffer;
    struct
    {
        struct
        {
            PVOID DriverContext[4];
            // Set for requests the I/O manager owns (built by
            // IoBuildDeviceIoControlRequest): freed at completion.
            PVOID Thread;
            // Room of the caller's output buffer of a METHOD_BUFFERED
            // request, for the copy back at completion.
            ULONG BufferedOutputLength;
            LIST_ENTRY ListEntry;
            PIO_STACK_LOCATION CurrentStackLocation;
            PFILE_OBJECT OriginalFileObject;
        } Overlay;
    } Tail;
    // The stack locations follow the packet in the same block.
};

// Bytes a packet with stackSize locations takes.
USHORT IoSizeOfIrp(CCHAR stackSize);
// A packet from non-paged pool (tag "Irp "), or null.
PIRP IoAllocateIrp(CCHAR stackSize, BOOLEAN chargeQuota);
void IoFreeIrp(PIRP irp);
// Prepares packetSize bytes at irp as an empty packet with stackSize locations.
void IoInitializeIrp(PIRP irp, USHORT packetSize, CCHAR stackSize);
// Makes a completed packet ready to be sent again, with IoStatus.Status set
// to status.
void IoReuseIrp(PIRP irp, NTSTATUS status);

inline PIO_STACK_LOCATION IoGetCurrentIrpStackLocation(PIRP irp)
{
    return irp->Tail.Overlay.CurrentStackLocation;
}

inline PIO_STACK_LOCATION IoGetNextIrpStackLocation(PIRP irp)
{
    return irp->Tail.Overlay.CurrentStackLocation - 1;
}

inline void IoSetNextIrpStackLocation(PIRP irp)
{
    irp->CurrentLocation--;
    irp->Tail.Overlay.CurrentStackLocation--;
}

inline void IoSkipCurrentIrpStackLocation(PIRP irp)
{
    irp->CurrentLocation++;
    irp->Tail.Overlay.CurrentStackLocation++;
}

// Copies the current location to the next, except its completion routine.
inline void IoCopyCurrentIrpStackLocationToNext(PIRP irp)
{
    PIO_STACK_LOCATION current = IoGetCurrentIrpStackLocation(irp);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
    RtlCopyMemory(next, current, offsetof(IO_STACK_LOCATION, CompletionRoutine));
    next->Control = 0;
}

inline void IoMarkIrpPending(PIRP irp)
{
    IoGetCurrentIrpStackLocation(irp)->Control |= SL_PENDING_RETURNED;
}

// Sets the routine that runs when the driver below completes the request,
// for the outcomes chosen (success, error, cancel).
inline void IoSetCompletionRoutine(PIRP irp, PIO_COMPLETION_ROUTINE routine, PVOID context,
                                   BOOLEAN invokeOnSuccess, BOOLEAN invokeOnError, BOOLEAN invokeOnCancel)
{
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
    next->CompletionRoutine = routine;
    next->Context = context;
    next->Control = 0;
    if (invokeOnSuccess)
        next->Control |= SL_INVOKE_ON_SUCCESS;
    if (invokeOnError)
        next->Control |= SL_INVOKE_ON_ERROR;
    if (invokeOnCancel)
        next->Control |= SL_INVOKE_ON_CANCEL;
}

// Installs a cancel routine (null removes it); returns the previous one.
inline PDRIVER_CANCEL IoSetCancelRoutine(PIRP irp, PDRIVER_CANCEL routine)
{
    return reinterpret_cast<PDRIVER_CANCEL>(InterlockedExchangePointer(
        reinterpret_cast<PVOID volatile*>(&irp->CancelRoutine), reinterpret_cast<PVOID>(routine)));
}

namespace nt
{
// Whether IoCancelIrp marked the request, as another thread sees it.
inline bool irpCancelled(PIRP irp)
{
    return std::atomic_ref<BOOLEAN>(irp->Cancel).load() != 0;
}
} // namespace nt

// Sends the request to the driver of deviceObject (at most dispatch level).
NTSTATUS IoCallDriver(PDEVICE_OBJECT deviceObject, PIRP irp);
// Ends the request with the status in irp->IoStatus (at most dispatch level).
void IoCompleteRequest(PIRP irp, CCHAR priorityBoost);
// Marks the request cancelled and calls its cancel routine, if one is set,
// with the cancel spin lock held (the routine releases it with
// IoReleaseCancelSpinLock (irp->CancelIrql)). TRUE when a routine was called.
BOOLEAN IoCancelIrp(PIRP irp);

// A device-control request to deviceObject owned by the I/O manager. With
// METHOD_BUFFERED the input is copied into a system buffer and, at
// completion, IoStatus.Information bytes are copied back to the output;
// with METHOD_NEITHER the driver gets the caller's pointers
// (Type3InputBuffer and UserBuffer). The direct methods are not supported
// (null). Null when the packet cannot be allocated.
PIRP IoBuildDeviceIoControlRequest(ULONG ioControlCode, PDEVICE_OBJECT deviceObject, PVOID inputBuffer,
                                   ULONG inputBufferLength, PVOID outputBuffer, ULONG outputBufferLength,
                                   BOOLEAN internalDeviceIoControl, PKEVENT event,
                                   PIO_STATUS_BLOCK ioStatusBlock);

// A request owned by the I/O manager without buffers: for IRP_MJ_PNP (fill
// in the minor function and parameters of the next stack location) and
// IRP_MJ_POWER; other major functions give null. IoStatus.Status starts as
// STATUS_NOT_SUPPORTED, as plug-and-play requests must.
PIRP IoBuildSynchronousFsdRequest(ULONG majorFunction, PDEVICE_OBJECT deviceObject, PVOID buffer,
                                  ULONG length, PLARGE_INTEGER startingOffset, PKEVENT event,
                                  PIO_STATUS_BLOCK ioStatusBlock);
