/*
 * Plays the USB bus driver for URB requests: submit checks a request, and transfers and pipe
 * aborts wait in the pending list until the one bus thread serves them, while the other functions
 * are answered on the caller's thread. A finished transfer moves from pending to completions, and
 * run completes it from there with the lock released. The table's lock guards both lists, the
 * ports and the request slots; methods ending in Locked expect it held. Neither the device nor a
 * completion routine is called under it, since both may call back into the bus.
 */
#include "simulation/urbdispatcher.h"

#include "platform/nt/kernel.h"

#include <algorithm>
#include <optional>
#include <pthread.h>

namespace sim
{
namespace
{
using TimePoint = std::chrono::steady_clock::time_point;

// Bookkeeping the bus keeps in a queued request (Tail.Overlay.DriverContext,
// which belongs to the driver that holds the request).
enum RequestSlot
{
    kFlagsSlot = 0,
    kPortSlot = 1, // the port's instance number
    kEndpointSlot = 2,
    kTransferredSlot = 3,
    // Once the result is set the slots above are free: the frame at whose
    // start the request completes (0: at once).
    kDueFrameSlot = 1,
};
enum RequestFlags : ULONG_PTR
{
    kQueued = 0x1,     // in the pending list
    kInProgress = 0x2, // the bus thread is working on it (no cancel routine)
    kCancelling = 0x4, // its cancel routine is about to take it
    kAbort = 0x8,      // an abort-pipe request, not a transfer
};

// The slots hold plain integers stored as pointers; they are never dereferenced.
ULONG_PTR slot(PIRP irp, RequestSlot index)
{
    return reinterpret_cast<ULONG_PTR>(irp->Tail.Overlay.DriverContext[index]);
}

void setSlot(PIRP irp, RequestSlot index, ULONG_PTR value)
{
    irp->Tail.Overlay.DriverContext[index] = reinterpret_cast<PVOID>(value);
}

PURB urbOf(PIRP irp)
{
    return static_cast<PURB>(IoGetCurrentIrpStackLocation(irp)->Parameters.Others.Argument1);
}

// Maps the URB's status to the one the request itself carries. A stall, a halted endpoint, a short
// transfer and an overrun all end as STATUS_UNSUCCESSFUL, so a driver has to read the URB status
// to tell them apart.
NTSTATUS requestStatusFor(USBD_STATUS status)
{
    if (USBD_SUCCESS(status))
        return STATUS_SUCCESS;
    switch (status)
    {
    case USBD_STATUS_CANCELED:
        return STATUS_CANCELLED;
    case USBD_STATUS_DEVICE_GONE:
        return STATUS_NO_SUCH_DEVICE;
    case USBD_STATUS_INVALID_URB_FUNCTION:
    case USBD_STATUS_INVALID_PARAMETER:
    case USBD_STATUS_INVALID_PIPE_HANDLE:
        return STATUS_INVALID_PARAMETER;
    default:
        return STATUS_UNSUCCESSFUL;
    }
}

// Information stays 0 even for a successful transfer; the byte count is reported in the URB, by
// finishLocked.
void setResult(PIRP irp, USBD_STATUS status)
{
    urbOf(irp)->UrbHeader.Status = status;
    irp->IoStatus.Status = requestStatusFor(status);
    irp->IoStatus.Information = 0;
}

// Handles are tokens that name the port, the configuration generation and
// the endpoint, so a stale or forged handle is recognised, and fit in 32 bits.
constexpr ULONG_PTR kPipeHandleKind = 0x4;
constexpr ULONG_PTR kInterfaceHandleKind = 0x3;
constexpr ULONG_PTR kConfigurationHandleKind = 0x2;

// The largest packet an endpoint descriptor can give (11 bits of wMaxPacketSize).
constexpr size_t kMaxScratchPacket = 2048;

// The kind takes the bits from 28 up, the port starts at bit 16, the generation at bit 8 and the
// value fills the low byte. Endpoint 0x81 of port 2 in generation 3 gives the pipe handle
// 0x40020381.
PVOID makeHandle(ULONG_PTR kind, int port, UCHAR generation, UCHAR value)
{
    return reinterpret_cast<PVOID>(kind << 28 | static_cast<ULONG_PTR>(port) << 16 |
                                   static_cast<ULONG_PTR>(generation) << 8 | value);
}

// Walks the descriptors of a configuration.
struct DescriptorWalk
{
    const std::vector<std::uint8_t>& bytes;
    size_t position = 0;

    // Returns the next descriptor, or null at the end of the bytes and at the first one whose
    // length byte does not fit. Lengths below 2 end the walk too, as a length of 0 would never
    // move it forward. The pointers lead into the vector, which must not change while they are in
    // use.
    const std::uint8_t* next()
    {
        if (position + 2 > bytes.size())
            return nullptr;
        const std::uint8_t length = bytes[position];
        if (length < 2 || position + length > bytes.size())
            return nullptr;
        const std::uint8_t* descriptor = bytes.data() + position;
        position += length;
        return descriptor;
    }
};
} // namespace

UrbDispatcher::UrbDispatcher(UsbPortTable& table, PDRIVER_CANCEL cancelRoutine)
    : table(table), cancelRoutine(cancelRoutine)
{
    // Both lists must be valid heads before the thread starts, because run looks at them at once.
    InitializeListHead(&pending);
    InitializeListHead(&completions);
    thread = std::thread([this] { run(); });
    pthread_setname_np(thread.native_handle(), "usb-bus");
}

UrbDispatcher::~UrbDispatcher()
{
    {
        // The flag is set under the lock so that the thread cannot miss it between its check and
        // its wait. The lock is given back before the join, since the thread needs it to drain
        // both lists and leave.
        std::lock_guard<std::mutex> guard(table.lock);
        stopping = true;
        table.changed.notify_all();
    }
    thread.join();
}

// Ends a request whose cancel routine was taken by IoCancelIrp. The request is still linked in the
// pending list then, because takeCancelRoutineLocked and queue leave it alone once they find the
// routine gone.
void UrbDispatcher::cancel(PIRP irp)
{
    std::lock_guard<std::mutex> guard(table.lock);
    // Completed on the bus thread like every transfer.
    finishLocked(irp, USBD_STATUS_CANCELED);
}

// Completes on the caller's thread, so the table's lock must not be held: a completion routine may
// submit again. The status is read out first because the request may be freed once it is
// completed.
NTSTATUS UrbDispatcher::completeNow(PIRP irp, USBD_STATUS status)
{
    setResult(irp, status);
    const NTSTATUS result = irp->IoStatus.Status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return result;
}

// Skips the pending list and goes straight to the completions, without a cancel routine. It takes
// the lock itself, so callers release theirs first. The request is marked pending before it is
// queued, as the bus thread may complete it as soon as the lock is free.
NTSTATUS UrbDispatcher::completeLater(PIRP irp, USBD_STATUS status)
{
    IoMarkIrpPending(irp);
    std::lock_guard<std::mutex> guard(table.lock);
    setResult(irp, status);
    setSlot(irp, kFlagsSlot, 0);
    queueCompletionLocked(irp);
    return STATUS_PENDING;
}

// Returns STATUS_PENDING for whatever goes through the bus thread, otherwise the final status of a
// request that is already completed. In both cases the request may be gone on return.
NTSTATUS UrbDispatcher::submit(ULONG_PTR instance, PIRP irp)
{
    PURB urb = urbOf(irp);
    // Without a whole header there is no status field to write to, so only the request gets the
    // error.
    if (urb == nullptr || urb->UrbHeader.Length < sizeof(URB_HEADER))
    {
        irp->IoStatus.Status = STATUS_INVALID_PARAMETER;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return STATUS_INVALID_PARAMETER;
    }
    const USHORT function = urb->UrbHeader.Function;
    const ULONG length = urb->UrbHeader.Length;

    if (function == URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER)
    {
        // Transfers never complete inside IoCallDriver, also when they fail:
        // a driver resubmits from its completion routine.
        if (length < sizeof(URB_BULK_OR_INTERRUPT_TRANSFER))
            return completeLater(irp, USBD_STATUS_INVALID_PARAMETER);
        URB_BULK_OR_INTERRUPT_TRANSFER& transfer = urb->UrbBulkOrInterruptTransfer;
        std::unique_lock<std::mutex> guard(table.lock);
        std::shared_ptr<UsbPort> port = table.findLocked(instance);
        if (port == nullptr || port->gone)
        {
            guard.unlock();
            return completeLater(irp, USBD_STATUS_DEVICE_GONE);
        }
        // A handle from an earlier configuration gives null here and is reported as an invalid
        // pipe. The last test below compares the direction flag with the endpoint's own direction:
        // a transfer to 0x81 without the IN flag is refused.
        UsbEndpoint* endpoint = pipeLocked(*port, transfer.PipeHandle);
        USBD_STATUS invalid = USBD_STATUS_SUCCESS;
        if (endpoint == nullptr)
            invalid = USBD_STATUS_INVALID_PIPE_HANDLE;
        else if (transfer.TransferBufferMDL != nullptr ||
                 (transfer.TransferBuffer == nullptr && transfer.TransferBufferLength > 0) ||
                 ((transfer.TransferFlags & USBD_TRANSFER_DIRECTION_IN) != 0) !=
                     USB_ENDPOINT_DIRECTION_IN(endpoint->address))
            invalid = USBD_STATUS_INVALID_PARAMETER;
        if (invalid != USBD_STATUS_SUCCESS)
        {
            guard.unlock();
            return completeLater(irp, invalid);
        }
        // The address is copied because the endpoint pointer is valid only under the lock, which
        // queue takes again. If the configuration changes in between, the handle's old generation
        // gives the transfer away and serviceLocked cancels it.
        const UCHAR address = endpoint->address;
        guard.unlock();
        return queue(irp, instance, address, 0);
    }

    if (function == URB_FUNCTION_ABORT_PIPE)
    {
        if (length < sizeof(URB_PIPE_REQUEST))
            return completeNow(irp, USBD_STATUS_INVALID_PARAMETER);
        std::unique_lock<std::mutex> guard(table.lock);
        std::shared_ptr<UsbPort> port = table.findLocked(instance);
        if (port == nullptr || port->gone)
        {
            guard.unlock();
            return completeNow(irp, USBD_STATUS_DEVICE_GONE);
        }
        UsbEndpoint* endpoint = pipeLocked(*port, urb->UrbPipeRequest.PipeHandle);
        if (endpoint == nullptr)
        {
            guard.unlock();
            return completeNow(irp, USBD_STATUS_INVALID_PIPE_HANDLE);
        }
        const UCHAR address = endpoint->address;
        guard.unlock();
        // The abort takes its turn on the bus thread, where no transfer can be halfway through a
        // call to the device.
        return queue(irp, instance, address, kAbort);
    }

    // These carry the outcome out of the locked block. The shared pointer keeps the device alive
    // for the calls below even if its port leaves the table meanwhile.
    std::shared_ptr<UsbFunction> device;
    USBD_STATUS status = USBD_STATUS_SUCCESS;
    std::optional<UCHAR> configured;
    std::optional<UCHAR> clearedHalt;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        std::shared_ptr<UsbPort> port = table.findLocked(instance);
        if (port == nullptr || port->gone)
        {
            status = USBD_STATUS_DEVICE_GONE;
        }
        else if (function == URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE)
        {
            status = length < sizeof(URB_CONTROL_DESCRIPTOR_REQUEST)
                         ? USBD_STATUS_INVALID_PARAMETER
                         : getDescriptor(*port, urb->UrbControlDescriptorRequest);
        }
        else if (function == URB_FUNCTION_SELECT_CONFIGURATION)
        {
            status = selectConfiguration(*port, urb->UrbSelectConfiguration, length);
            // Also reached when the driver deselects the configuration, so the value is taken from
            // the port after the change and not from the URB.
            if (USBD_SUCCESS(status))
                configured = port->configurationValue;
        }
        else if (function == URB_FUNCTION_RESET_PIPE)
        {
            UsbEndpoint* endpoint = length < sizeof(URB_PIPE_REQUEST)
                                        ? nullptr
                                        : pipeLocked(*port, urb->UrbPipeRequest.PipeHandle);
            if (endpoint == nullptr)
            {
                status = USBD_STATUS_INVALID_PIPE_HANDLE;
            }
            else
            {
                // Clearing the halt alone would not restart the pipe: needsService makes
                // findWorkLocked offer the oldest waiting transfer again, and the notification
                // wakes the thread to look.
                endpoint->halted = false;
                endpoint->needsService = true;
                clearedHalt = endpoint->address;
                table.changed.notify_all();
            }
        }
        else
        {
            status = USBD_STATUS_INVALID_URB_FUNCTION;
        }
        if (port != nullptr)
            device = port->device;
    }
    // The device hears of it outside the lock, as it may call the bus back.
    if (device != nullptr && configured)
        device->setConfiguration(*configured);
    if (device != nullptr && clearedHalt)
        device->clearHalt(*clearedHalt);
    return completeNow(irp, status);
}

// TransferBufferLength is the caller's room on entry and the bytes copied on return. A descriptor
// longer than the room is cut without an error, so a driver can fetch the first 9 bytes of a
// configuration, read its total length and ask again.
USBD_STATUS UrbDispatcher::getDescriptor(UsbPort& port, URB_CONTROL_DESCRIPTOR_REQUEST& request)
{
    if (request.TransferBufferMDL != nullptr ||
        (request.TransferBuffer == nullptr && request.TransferBufferLength > 0))
        return USBD_STATUS_INVALID_PARAMETER;
    const std::vector<std::uint8_t>* source = nullptr;
    if (request.DescriptorType == USB_DEVICE_DESCRIPTOR_TYPE && request.Index == 0)
        source = &port.deviceDescriptor;
    else if (request.DescriptorType == USB_CONFIGURATION_DESCRIPTOR_TYPE && request.Index == 0)
        source = &port.configuration;
    if (source == nullptr)
    {
        request.TransferBufferLength = 0;
        return USBD_STATUS_STALL_PID; // the device refuses what it does not have
    }
    const ULONG length = std::min<ULONG>(request.TransferBufferLength, static_cast<ULONG>(source->size()));
    // An empty descriptor has no bytes at all (its data pointer may be null).
    if (length > 0)
        RtlCopyMemory(request.TransferBuffer, source->data(), length);
    request.TransferBufferLength = length;
    return USBD_STATUS_SUCCESS;
}

// Works in three passes: locate the interface records in the URB, match each with the port's
// descriptors, then fill them in. The port changes only after the first two have succeeded, so a
// refused request leaves the current configuration running.
USBD_STATUS UrbDispatcher::selectConfiguration(UsbPort& port, URB_SELECT_CONFIGURATION& request,
                                               ULONG urbLength)
{
    const size_t firstInterface = offsetof(URB_SELECT_CONFIGURATION, Interface);
    if (urbLength < firstInterface)
        return USBD_STATUS_INVALID_PARAMETER;
    if (request.ConfigurationDescriptor == nullptr)
    {
        table.unconfigureLocked(port);
        return USBD_STATUS_SUCCESS;
    }
    if (port.configuration.size() < sizeof(USB_CONFIGURATION_DESCRIPTOR))
        return USBD_STATUS_STALL_PID;
    // Byte 5 is bConfigurationValue; the size check above makes sure it exists.
    const UCHAR value = port.configuration[5];
    if (request.ConfigurationDescriptor->bConfigurationValue != value)
        return USBD_STATUS_INVALID_PARAMETER;

    // One interface record follows for every interface of the configuration.
    // Check them all before changing anything: a record must lie inside the
    // URB, name an interface of the configuration and have room for its pipes.
    const UCHAR generation = static_cast<UCHAR>(port.generation + 1);
    std::map<UCHAR, UsbEndpoint> endpoints;
    auto* base = reinterpret_cast<UCHAR*>(&request);
    size_t offset = firstInterface;
    std::vector<PUSBD_INTERFACE_INFORMATION> records;
    const UCHAR interfaces = request.ConfigurationDescriptor->bNumInterfaces;
    for (UCHAR i = 0; i < interfaces; i++)
    {
        // The fixed part must lie inside the URB before the record's Length may be read. That
        // Length must then cover at least the fixed part, which also makes the offset advance on
        // every pass.
        if (offset + offsetof(USBD_INTERFACE_INFORMATION, Pipes) > urbLength)
            return USBD_STATUS_INVALID_PARAMETER;
        auto record = reinterpret_cast<PUSBD_INTERFACE_INFORMATION>(base + offset);
        if (record->Length < offsetof(USBD_INTERFACE_INFORMATION, Pipes) ||
            offset + record->Length > urbLength)
            return USBD_STATUS_INVALID_PARAMETER;
        records.push_back(record);
        offset += record->Length;
    }
    if (records.empty())
        return USBD_STATUS_INVALID_PARAMETER;

    // Pairs a caller's record with the descriptors found for it. The pointers lead into
    // port.configuration, which stays put while submit holds the lock.
    struct Filled
    {
        PUSBD_INTERFACE_INFORMATION record;
        const std::uint8_t* interface;
        std::vector<const std::uint8_t*> pipes;
    };
    std::vector<Filled> filled;
    for (PUSBD_INTERFACE_INFORMATION record : records)
    {
        DescriptorWalk walk{port.configuration};
        walk.next(); // the configuration descriptor itself
        const std::uint8_t* interface = nullptr;
        std::vector<const std::uint8_t*> pipes;
        while (const std::uint8_t* descriptor = walk.next())
        {
            // Endpoint descriptors belong to the interface descriptor before them, so collecting
            // starts at the matching interface and setting and ends at the next interface
            // descriptor. Other descriptor types in between are passed over.
            if (descriptor[1] == USB_INTERFACE_DESCRIPTOR_TYPE &&
                descriptor[0] >= sizeof(USB_INTERFACE_DESCRIPTOR))
            {
                if (interface != nullptr)
                    break;
                if (descriptor[2] == record->InterfaceNumber && descriptor[3] == record->AlternateSetting)
                    interface = descriptor;
            }
            else if (interface != nullptr && descriptor[1] == USB_ENDPOINT_DESCRIPTOR_TYPE &&
                     descriptor[0] >= sizeof(USB_ENDPOINT_DESCRIPTOR))
            {
                pipes.push_back(descriptor);
            }
        }
        // The caller sized the record, so it must have room for every pipe found before the loop
        // below writes that many entries.
        if (interface == nullptr ||
            record->Length < GET_USBD_INTERFACE_SIZE(static_cast<ULONG>(pipes.size())))
            return USBD_STATUS_INVALID_PARAMETER;
        filled.push_back(Filled{record, interface, pipes});
    }

    for (const Filled& entry : filled)
    {
        PUSBD_INTERFACE_INFORMATION record = entry.record;
        record->Class = entry.interface[5];
        record->SubClass = entry.interface[6];
        record->Protocol = entry.interface[7];
        record->InterfaceHandle =
            makeHandle(kInterfaceHandleKind, port.number, generation, entry.interface[2]);
        record->NumberOfPipes = static_cast<ULONG>(entry.pipes.size());
        for (size_t i = 0; i < entry.pipes.size(); i++)
        {
            const std::uint8_t* descriptor = entry.pipes[i];
            USBD_PIPE_INFORMATION& pipe = record->Pipes[i];
            pipe.EndpointAddress = descriptor[2];
            pipe.PipeType = static_cast<USBD_PIPE_TYPE>(descriptor[3] & USB_ENDPOINT_TYPE_MASK);
            // The packet size is stored low byte first: 00 02 (hex) reads as 512.
            pipe.MaximumPacketSize = static_cast<USHORT>(descriptor[4] | descriptor[5] << 8);
            pipe.Interval = descriptor[6];
            pipe.PipeHandle = makeHandle(kPipeHandleKind, port.number, generation, descriptor[2]);
            // Other pipe types get a handle in the record but no endpoint in the port, so
            // pipeLocked refuses transfers on them.
            if (pipe.PipeType == UsbdPipeTypeBulk || pipe.PipeType == UsbdPipeTypeInterrupt)
            {
                UsbEndpoint endpoint;
                endpoint.address = pipe.EndpointAddress;
                endpoint.type = static_cast<UCHAR>(pipe.PipeType);
                endpoint.maxPacketSize = pipe.MaximumPacketSize;
                endpoint.interval = pipe.Interval;
                endpoints[endpoint.address] = endpoint;
            }
        }
    }
    // Transfers queued under the old configuration still carry its generation in their handles;
    // findWorkLocked picks them out and serviceLocked ends them as cancelled.
    table.unconfigureLocked(port);
    port.generation = generation;
    port.configurationValue = value;
    port.endpoints = std::move(endpoints);
    request.ConfigurationHandle = makeHandle(kConfigurationHandleKind, port.number, generation, value);
    return USBD_STATUS_SUCCESS;
}

// Gives the endpoint only if the handle's kind, port and generation all match and the port is
// configured. The pointer leads into port.endpoints, so it must not be used after the lock is
// released.
UsbEndpoint* UrbDispatcher::pipeLocked(UsbPort& port, USBD_PIPE_HANDLE handle)
{
    const auto value = reinterpret_cast<ULONG_PTR>(handle);
    if (value >> 28 != kPipeHandleKind || static_cast<int>((value >> 16) & 0xFF) != port.number ||
        static_cast<UCHAR>(value >> 8) != port.generation || port.configurationValue == 0)
        return nullptr;
    auto found = port.endpoints.find(static_cast<UCHAR>(value));
    return found == port.endpoints.end() ? nullptr : &found->second;
}

// Puts a request at the end of the pending list and wakes the bus thread. The caller must not hold
// the lock, nor touch the request afterwards. An abort gets no cancel routine, so it cannot be
// cancelled while it waits.
NTSTATUS UrbDispatcher::queue(PIRP irp, ULONG_PTR port, UCHAR endpoint, ULONG_PTR flags)
{
    IoMarkIrpPending(irp);
    std::lock_guard<std::mutex> guard(table.lock);
    setSlot(irp, kFlagsSlot, kQueued | flags);
    setSlot(irp, kPortSlot, port);
    setSlot(irp, kEndpointSlot, endpoint);
    setSlot(irp, kTransferredSlot, 0);
    urbOf(irp)->UrbHeader.Status = USBD_STATUS_PENDING;
    InsertTailList(&pending, &irp->Tail.Overlay.ListEntry);
    if ((flags & kAbort) == 0)
    {
        IoSetCancelRoutine(irp, cancelRoutine);
        // A cancel that came before the routine was set finds no routine.
        if (nt::irpCancelled(irp) && IoSetCancelRoutine(irp, nullptr) != nullptr)
            finishLocked(irp, USBD_STATUS_CANCELED);
        if (std::shared_ptr<UsbPort> owner = table.findLocked(port))
        {
            // A transfer in progress on this port compares the count when its device answers Nak,
            // so the needsService set here is not cleared by an answer given before this request
            // came.
            owner->wakeCount++;
            auto found = owner->endpoints.find(endpoint);
            if (found != owner->endpoints.end())
                found->second.needsService = true;
        }
    }
    table.changed.notify_all();
    return STATUS_PENDING;
}

// The common end of every request from the pending list. The caller must own it, with its cancel
// routine taken back or never set, or be the cancel itself.
void UrbDispatcher::finishLocked(PIRP irp, USBD_STATUS status)
{
    // The same list entry links the request into the completions next, so it has to leave the
    // pending list first.
    if ((slot(irp, kFlagsSlot) & kQueued) != 0)
        RemoveEntryList(&irp->Tail.Overlay.ListEntry);
    setSlot(irp, kFlagsSlot, 0);
    PURB urb = urbOf(irp);
    // The bytes moved are reported for failures as well: a 256-byte read that got one 64-byte
    // packet and was then cancelled reports 64. An abort's URB has no such field.
    if (urb->UrbHeader.Function == URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER)
        urb->UrbBulkOrInterruptTransfer.TransferBufferLength =
            USBD_SUCCESS(status) || slot(irp, kTransferredSlot) > 0
                ? static_cast<ULONG>(slot(irp, kTransferredSlot))
                : 0;
    setResult(irp, status);
    queueCompletionLocked(irp);
}

void UrbDispatcher::queueCompletionLocked(PIRP irp)
{
    // A full-speed host controller reports what finished in a frame at the
    // start of the next one.
    setSlot(irp, kDueFrameSlot, frameTiming ? frameAt(std::chrono::steady_clock::now()) + 1 : 0);
    InsertTailList(&completions, &irp->Tail.Overlay.ListEntry);
    table.changed.notify_all();
}

// A frame lasts one millisecond; the part of a frame already passed is cut off.
ULONG_PTR UrbDispatcher::frameAt(TimePoint time) const
{
    return static_cast<ULONG_PTR>(
        std::chrono::duration_cast<std::chrono::milliseconds>(time - epoch).count());
}

void UrbDispatcher::setFrameTiming(bool on)
{
    std::lock_guard<std::mutex> guard(table.lock);
    frameTiming = on;
    // The thread may be asleep until a frame that no longer matters, so it is woken to look again.
    table.changed.notify_all();
}

// Decides who finishes the request. On true the caller owns it and must finish or requeue it; on
// false it must leave it linked in the pending list for cancel.
bool UrbDispatcher::takeCancelRoutineLocked(PIRP irp)
{
    if (IoSetCancelRoutine(irp, nullptr) != nullptr)
        return true;
    // IoCancelIrp took the routine first; the routine will finish the request.
    setSlot(irp, kFlagsSlot, slot(irp, kFlagsSlot) | kCancelling);
    return false;
}

// The request never left the pending list, so it keeps its place ahead of later transfers. A
// cancel that came while the device was being asked found no routine and only marked the request,
// which is why the mark is checked here, in the same order as in queue.
void UrbDispatcher::requeueLocked(PIRP irp)
{
    setSlot(irp, kFlagsSlot, slot(irp, kFlagsSlot) & ~ULONG_PTR(kInProgress));
    IoSetCancelRoutine(irp, cancelRoutine);
    if (nt::irpCancelled(irp) && IoSetCancelRoutine(irp, nullptr) != nullptr)
        finishLocked(irp, USBD_STATUS_CANCELED);
}

PIRP UrbDispatcher::findWorkLocked()
{
    // Each endpoint works on its oldest transfer only; an abort or a gone
    // device's request can be handled at once.
    std::pair<ULONG_PTR, UCHAR> seen[64];
    size_t seenCount = 0;
    for (PLIST_ENTRY entry = pending.Flink; entry != &pending; entry = entry->Flink)
    {
        PIRP irp = CONTAINING_RECORD(entry, IRP, Tail.Overlay.ListEntry);
        const ULONG_PTR flags = slot(irp, kFlagsSlot);
        // A request on its way to being cancelled does not hold up the ones behind it on the same
        // endpoint.
        if ((flags & (kCancelling | kInProgress)) != 0)
            continue;
        if ((flags & kAbort) != 0)
            return irp;
        const ULONG_PTR number = slot(irp, kPortSlot);
        const UCHAR address = static_cast<UCHAR>(slot(irp, kEndpointSlot));
        std::shared_ptr<UsbPort> port = table.findLocked(number);
        if (port == nullptr || port->gone)
            return irp;
        const auto handle = reinterpret_cast<ULONG_PTR>(urbOf(irp)->UrbBulkOrInterruptTransfer.PipeHandle);
        if (static_cast<UCHAR>(handle >> 8) != port->generation)
            return irp;
        const std::pair<ULONG_PTR, UCHAR> key{number, address};
        if (std::find(seen, seen + seenCount, key) != seen + seenCount)
            continue;
        // A full array costs only repeated lookups. The test below depends on the endpoint and not
        // on the transfer, so a later transfer of the same endpoint gets the same answer in this
        // pass.
        if (seenCount < std::size(seen))
            seen[seenCount++] = key;
        auto endpoint = port->endpoints.find(address);
        // Missing and halted endpoints are returned as work too, so that serviceLocked can fail
        // the transfer instead of leaving it waiting.
        if (endpoint == port->endpoints.end() || endpoint->second.halted || endpoint->second.needsService)
            return irp;
    }
    return nullptr;
}

// Handles one request found by findWorkLocked. An abort is dealt with first because it has no
// cancel routine, and takeCancelRoutineLocked would take that for a cancel under way.
void UrbDispatcher::serviceLocked(std::unique_lock<std::mutex>& guard, PIRP irp)
{
    if ((slot(irp, kFlagsSlot) & kAbort) != 0)
    {
        abortLocked(irp);
        return;
    }
    std::shared_ptr<UsbPort> port = table.findLocked(slot(irp, kPortSlot));
    if (!takeCancelRoutineLocked(irp))
        return;
    if (port == nullptr || port->gone)
    {
        finishLocked(irp, USBD_STATUS_DEVICE_GONE);
        return;
    }
    const auto handle = reinterpret_cast<ULONG_PTR>(urbOf(irp)->UrbBulkOrInterruptTransfer.PipeHandle);
    auto endpoint = port->endpoints.find(static_cast<UCHAR>(slot(irp, kEndpointSlot)));
    if (static_cast<UCHAR>(handle >> 8) != port->generation || endpoint == port->endpoints.end())
    {
        finishLocked(irp, USBD_STATUS_CANCELED);
        return;
    }
    // Everything queued behind a stall fails this way until the driver resets the pipe.
    if (endpoint->second.halted)
    {
        finishLocked(irp, USBD_STATUS_ENDPOINT_HALTED);
        return;
    }
    transferLocked(guard, irp, *port, endpoint->second);
}

// Asks the device with the lock released, then takes it again to record the outcome. Meanwhile the
// port may leave or be reconfigured, so what the calls need is copied first, the shared pointers
// keep port and device alive, and the endpoint is looked up afresh afterwards.
void UrbDispatcher::transferLocked(std::unique_lock<std::mutex>& guard, PIRP irp, UsbPort& port,
                                   UsbEndpoint& endpoint)
{
    URB_BULK_OR_INTERRUPT_TRANSFER& transfer = urbOf(irp)->UrbBulkOrInterruptTransfer;
    auto* buffer = static_cast<std::uint8_t*>(transfer.TransferBuffer);
    const size_t total = transfer.TransferBufferLength;
    const UCHAR address = endpoint.address;
    const size_t maxPacket = endpoint.maxPacketSize > 0 ? endpoint.maxPacketSize : 8;
    const bool shortOk = (transfer.TransferFlags & USBD_SHORT_TRANSFER_OK) != 0;
    std::shared_ptr<UsbFunction> device = port.device;
    const std::shared_ptr<UsbPort> keep = table.findLocked(port.instance);
    // An IN transfer interrupted by a Nak goes on from here and keeps the packets it already has.
    size_t transferred = slot(irp, kTransferredSlot);
    const unsigned wakesBefore = port.wakeCount;

    setSlot(irp, kFlagsSlot, slot(irp, kFlagsSlot) | kInProgress);
    guard.unlock();
    UsbHandshake handshake = UsbHandshake::Ack;
    bool done = false;
    bool shortPacket = false;
    bool overrun = false;
    if (USB_ENDPOINT_DIRECTION_OUT(address))
    {
        // An OUT transfer is handed over whole in one call, so after a Nak the entire buffer is
        // offered again.
        handshake = device->receiveOut(address, buffer, total);
        if (handshake == UsbHandshake::Ack)
        {
            transferred = total;
            done = true;
        }
    }
    else if (total == 0)
    {
        done = true;
    }
    else
    {
        // The device may always send a whole packet; where the transfer has
        // room for less, it goes to a scratch packet first, and a packet
        // longer than the room is babble that fails the transfer, as on a
        // host controller.
        std::uint8_t scratch[kMaxScratchPacket];
        const size_t capacity = std::min(maxPacket, sizeof(scratch));
        while (!done)
        {
            // With 100 bytes asked and packets of 64, the first goes straight into the buffer and
            // the second, with room for 36, through scratch. If it brings 36 the transfer
            // succeeds; 10 end it short at 74, an error unless short transfers are allowed; 50 are
            // cut to 36 and fail as an overrun.
            const size_t room = std::min(maxPacket, total - transferred);
            std::uint8_t* target = room < capacity ? scratch : buffer + transferred;
            size_t length = 0;
            handshake = device->sendIn(address, target, std::max(room, capacity), length);
            if (handshake != UsbHandshake::Ack)
                break;
            if (length > room)
            {
                overrun = true; // the device babbled past the room
                length = room;
            }
            if (target == scratch)
                std::copy(scratch, scratch + length, buffer + transferred);
            transferred += length;
            shortPacket = length < maxPacket;
            done = shortPacket || transferred == total || overrun;
        }
    }
    guard.lock();

    // Stored before any outcome is decided, because finishLocked reports this count and a requeued
    // transfer resumes from it.
    setSlot(irp, kTransferredSlot, transferred);
    if (keep->gone)
    {
        finishLocked(irp, USBD_STATUS_DEVICE_GONE);
        return;
    }
    if (done)
    {
        if (overrun)
            finishLocked(irp, USBD_STATUS_BUFFER_OVERRUN);
        else if (shortPacket && !shortOk && transferred < total)
            finishLocked(irp, USBD_STATUS_ERROR_SHORT_TRANSFER);
        else
            finishLocked(irp, USBD_STATUS_SUCCESS);
        return;
    }
    switch (handshake)
    {
    case UsbHandshake::Nak:
    {
        // Offered again once the device wakes the bus (unless it already
        // did while it was being asked).
        auto found = keep->endpoints.find(address);
        if (found != keep->endpoints.end() && keep->wakeCount == wakesBefore)
            found->second.needsService = false;
        requeueLocked(irp);
        return;
    }
    case UsbHandshake::Stall:
    {
        // The halt outlasts this transfer: it stays on the endpoint until a reset pipe request or
        // a new configuration.
        auto found = keep->endpoints.find(address);
        if (found != keep->endpoints.end())
            found->second.halted = true;
        finishLocked(irp, USBD_STATUS_STALL_PID);
        return;
    }
    default:
        finishLocked(irp, USBD_STATUS_DEV_NOT_RESPONDING);
        return;
    }
}

// Cancels the waiting transfers of one endpoint, oldest first, including any queued after the
// abort itself. Those of other endpoints stay.
void UrbDispatcher::abortLocked(PIRP abort)
{
    const ULONG_PTR port = slot(abort, kPortSlot);
    const ULONG_PTR address = slot(abort, kEndpointSlot);
    for (PLIST_ENTRY entry = pending.Flink; entry != &pending;)
    {
        PIRP irp = CONTAINING_RECORD(entry, IRP, Tail.Overlay.ListEntry);
        // The step is taken before finishLocked, which moves this entry to the completions list
        // and would lead the loop into it.
        entry = entry->Flink;
        const ULONG_PTR flags = slot(irp, kFlagsSlot);
        if (irp == abort || (flags & (kAbort | kCancelling | kInProgress)) != 0 ||
            slot(irp, kPortSlot) != port || slot(irp, kEndpointSlot) != address)
            continue;
        if (takeCancelRoutineLocked(irp))
            finishLocked(irp, USBD_STATUS_CANCELED);
    }
    // The abort completes after the transfers it cancelled.
    finishLocked(abort, USBD_STATUS_SUCCESS);
}

// Each pass does one thing and starts over: complete a due request, else serve one transfer or
// abort, else sleep. Due completions therefore go ahead of new transfers, and every decision is
// made on the state as it is after the lock was last released.
void UrbDispatcher::run()
{
    nt::setThreadIrql(DISPATCH_LEVEL);
    std::unique_lock<std::mutex> guard(table.lock);
    // On the way out, requests still queued are finished first (they fail:
    // every device has left by then).
    while (!stopping || !IsListEmpty(&completions) || !IsListEmpty(&pending))
    {
        const TimePoint now = std::chrono::steady_clock::now();
        std::optional<TimePoint> nextWake;
        if (!IsListEmpty(&completions))
        {
            // Completions are queued in the order of their frames; once the
            // frame model is off, or the bus stops, they are all due.
            PIRP head = CONTAINING_RECORD(completions.Flink, IRP, Tail.Overlay.ListEntry);
            const ULONG_PTR dueFrame = slot(head, kDueFrameSlot);
            // Only the head needs checking. If it is not due yet, the thread still serves
            // transfers and sleeps no longer than to the start of that frame.
            if (frameTiming && !stopping && dueFrame > frameAt(now))
                nextWake = epoch + std::chrono::milliseconds(dueFrame);
        }
        if (!IsListEmpty(&completions) && !nextWake)
        {
            PIRP irp = CONTAINING_RECORD(RemoveHeadList(&completions), IRP, Tail.Overlay.ListEntry);
            // Completion routines commonly submit the next transfer, which takes this lock.
            guard.unlock();
            IoCompleteRequest(irp, IO_NO_INCREMENT);
            if (KeGetCurrentIrql() != DISPATCH_LEVEL || nt::heldSpinLockCount() != 0)
            {
                nt::bugCheck("a completion routine returned at another IRQL or holding a spin lock");
                nt::setThreadIrql(DISPATCH_LEVEL);
            }
            guard.lock();
            continue;
        }
        for (auto& [number, port] : table.ports)
        {
            if (!port->wakeAt)
                continue;
            if (*port->wakeAt <= now)
            {
                // Left set, a time already past would have the port served again on every pass.
                port->wakeAt.reset();
                table.serveAllLocked(*port);
            }
            else if (!nextWake || *port->wakeAt < *nextWake)
            {
                nextWake = port->wakeAt;
            }
        }
        if (PIRP irp = findWorkLocked())
        {
            serviceLocked(guard, irp);
            continue;
        }
        // Waiting releases the lock. An early or needless wake does no harm, as the loop works
        // everything out again.
        if (nextWake)
            table.changed.wait_until(guard, *nextWake);
        else
            table.changed.wait(guard);
    }
}

} // namespace sim
