/*
 * Plays the USB stack below the driver: it answers descriptor and configuration requests at once
 * and holds bulk and interrupt transfers until something ends them. Requests enter through
 * dispatchInternal(), and each transfer waits in a queue for its endpoint. A test ends it with
 * complete() or unplug(), the driver by cancelling it or aborting the pipe. One lock guards the
 * queues and counters, and it is released before a request is completed, because the driver's
 * completion routine may send the next transfer straight back here.
 */
#include "tests/driver/fakeusbtarget.h"

#include <algorithm>

namespace
{
// A pipe handle is this base plus the endpoint address, so 0x81 gives 0x1081 and subtracting the
// base gives the endpoint back without a table.
constexpr ULONG_PTR PIPE_HANDLE_BASE = 0x1000;

// The device extension holds only a pointer to the target, which the constructor stores in both
// device objects, so a request may arrive at either.
FakeUsbTarget* targetOf(PDEVICE_OBJECT device)
{
    return *static_cast<FakeUsbTarget**>(device->DeviceExtension);
}

NTSTATUS fakeDriverEntry(PDRIVER_OBJECT, PUNICODE_STRING)
{
    return STATUS_SUCCESS;
}
} // namespace

// Interface 0 has no endpoints; interface 1 has the OUT endpoint 0x01 and the IN endpoint 0x81.
FakeUsbTarget::Description FakeUsbTarget::quellbridge()
{
    Description description;
    description.interfaces = {Interface{}, Interface{{Endpoint{0x01}, Endpoint{0x81}}}};
    return description;
}

FakeUsbTarget::FakeUsbTarget(const Description& described) : description(described)
{
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    driver = nt::DriverModule::create(fakeDriverEntry, u"fakeusb", &status);
    PDRIVER_OBJECT driverObject = driver->driverObject();
    // Set after the driver object exists, since the entry routine above installs nothing.
    driverObject->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = dispatchInternal;

    IoCreateDevice(driverObject, sizeof(FakeUsbTarget*), nullptr, FILE_DEVICE_USB, 0, FALSE, &pdo);
    IoCreateDevice(driverObject, sizeof(FakeUsbTarget*), nullptr, FILE_DEVICE_KS, 0, FALSE, &fdo);
    *static_cast<FakeUsbTarget**>(pdo->DeviceExtension) = this;
    *static_cast<FakeUsbTarget**>(fdo->DeviceExtension) = this;
    // One stack location more than the physical device, as for a device that sits on top of it.
    fdo->StackSize = CCHAR(pdo->StackSize + 1);
}

FakeUsbTarget::~FakeUsbTarget()
{
    // Whatever still waits ends here, so no request outlives its target.
    for (;;)
    {
        UCHAR endpoint = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            auto found = std::find_if(transfers.begin(), transfers.end(),
                                      [](const auto& entry) { return !entry.second.empty(); });
            // Leaves the outer loop; the guard releases the lock on the way out.
            if (found == transfers.end())
                break;
            endpoint = found->first;
        }
        // Called without the lock, which complete() takes itself. If a cancel routine is just
        // taking the transfer, nothing is completed here and the loop looks again until the queues
        // are empty.
        complete(endpoint, STATUS_CANCELLED);
    }
    // Both devices belong to the driver object, so they go before the driver does.
    IoDeleteDevice(fdo);
    IoDeleteDevice(pdo);
    driver.reset();
}

USBD_PIPE_HANDLE FakeUsbTarget::pipeHandle(UCHAR endpointAddress)
{
    return reinterpret_cast<USBD_PIPE_HANDLE>(PIPE_HANDLE_BASE + endpointAddress);
}

std::vector<BYTE> FakeUsbTarget::deviceBytes() const
{
    USB_DEVICE_DESCRIPTOR descriptor = {};
    descriptor.bLength = sizeof(descriptor);
    descriptor.bDescriptorType = USB_DEVICE_DESCRIPTOR_TYPE;
    descriptor.bcdUSB = 0x0110;
    descriptor.bMaxPacketSize0 = 8;
    descriptor.idVendor = description.vendorId;
    descriptor.idProduct = description.productId;
    descriptor.bcdDevice = description.bcdDevice;
    descriptor.bNumConfigurations = 1;
    auto* bytes = reinterpret_cast<const BYTE*>(&descriptor);
    return std::vector<BYTE>(bytes, bytes + sizeof(descriptor));
}

std::vector<BYTE> FakeUsbTarget::configurationBytes() const
{
    // Reserves room for the header, which is written last because it needs the total length.
    std::vector<BYTE> bytes(sizeof(USB_CONFIGURATION_DESCRIPTOR));
    for (size_t number = 0; number < description.interfaces.size(); number++)
    {
        const Interface& interface = description.interfaces[number];
        // A standard interface descriptor of nine bytes with alternate setting 0. The class is
        // audio; interface 0 is audio control, the others are MIDI streaming.
        const BYTE interfaceBytes[] = {9,
                                       USB_INTERFACE_DESCRIPTOR_TYPE,
                                       BYTE(number),
                                       0,
                                       BYTE(interface.endpoints.size()),
                                       1,
                                       BYTE(number == 0 ? 1 : 3),
                                       0,
                                       0};
        bytes.insert(bytes.end(), interfaceBytes, interfaceBytes + sizeof(interfaceBytes));
        for (const Endpoint& endpoint : interface.endpoints)
        {
            // The packet size is stored low byte first: 64 becomes 0x40, 0x00.
            const BYTE endpointBytes[] = {7,
                                          USB_ENDPOINT_DESCRIPTOR_TYPE,
                                          endpoint.address,
                                          endpoint.type,
                                          BYTE(endpoint.maxPacketSize & 0xFF),
                                          BYTE(endpoint.maxPacketSize >> 8),
                                          endpoint.interval};
            bytes.insert(bytes.end(), endpointBytes, endpointBytes + sizeof(endpointBytes));
        }
    }
    // Class-specific descriptors (type 0x24) as padding.
    for (USHORT left = description.extraBytes; left > 0;)
    {
        // A descriptor's length is a single byte, so the padding is split: 450 extra bytes become
        // descriptors of 200, 200 and 50.
        const BYTE length = BYTE(std::min<USHORT>(left, 200));
        std::vector<BYTE> extra(length, 0);
        extra[0] = length;
        // A remainder of one byte, as 201 leaves after the first 200, has room for its length
        // only.
        if (length > 1)
            extra[1] = 0x24;
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        left = USHORT(left - length);
    }
    USB_CONFIGURATION_DESCRIPTOR header = {};
    header.bLength = sizeof(header);
    header.bDescriptorType = USB_CONFIGURATION_DESCRIPTOR_TYPE;
    // Covers everything behind the header too. The quellbridge() layout without padding gives 9 +
    // 9 + 9 + 7 + 7 = 41. The total has to fit in 16 bits.
    header.wTotalLength = USHORT(bytes.size());
    header.bNumInterfaces = BYTE(description.interfaces.size());
    header.bConfigurationValue = 1;
    std::copy_n(reinterpret_cast<const BYTE*>(&header), sizeof(header), bytes.begin());
    return bytes;
}

// Returns a copy of the buffer lengths the driver asked for with this descriptor type, in order,
// or an empty list if it never asked.
std::vector<ULONG> FakeUsbTarget::descriptorReads(UCHAR type) const
{
    std::lock_guard<std::mutex> guard(lock);
    auto found = reads.find(type);
    return found == reads.end() ? std::vector<ULONG>() : found->second;
}

size_t FakeUsbTarget::queued(UCHAR endpoint) const
{
    std::lock_guard<std::mutex> guard(lock);
    auto found = transfers.find(endpoint);
    return found == transfers.end() ? 0 : found->second.size();
}

bool FakeUsbTarget::waitForQueued(UCHAR endpoint, size_t count) const
{
    std::unique_lock<std::mutex> guard(lock);
    // Gives up after five seconds and returns false. The condition is tested with the lock held,
    // and more transfers than count also satisfy it.
    return changed.wait_for(guard, std::chrono::seconds(5),
                            [&]
                            {
                                auto found = transfers.find(endpoint);
                                return found != transfers.end() && found->second.size() >= count;
                            });
}

ULONG FakeUsbTarget::queuedLength(UCHAR endpoint) const
{
    std::lock_guard<std::mutex> guard(lock);
    auto found = transfers.find(endpoint);
    if (found == transfers.end() || found->second.empty())
        return 0;
    // The oldest transfer's length. The result 0 can also mean that nothing is queued.
    return found->second.front().urb->UrbBulkOrInterruptTransfer.TransferBufferLength;
}

// Must be called without the lock, and with the transfer already out of its queue.
void FakeUsbTarget::finish(PIRP irp, PURB urb, NTSTATUS status, USBD_STATUS usbdStatus)
{
    // All results are set before the request is completed; afterwards the driver may reuse or free
    // both the request and the URB.
    urb->UrbHeader.Status = usbdStatus;
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = 0;
    KIRQL oldIrql;
    // Completion routines run at DISPATCH_LEVEL, as they do below a real USB host controller
    // driver.
    KeRaiseIrql(DISPATCH_LEVEL, &oldIrql);
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    KeLowerIrql(oldIrql);
}

// Ends the oldest transfer that can be taken and returns the bytes it sent. The result is empty
// for IN endpoints and when there was nothing to take.
std::vector<BYTE> FakeUsbTarget::complete(UCHAR endpoint, NTSTATUS status, const std::vector<BYTE>& data)
{
    Transfer transfer = {};
    {
        std::lock_guard<std::mutex> guard(lock);
        auto& queue = transfers[endpoint];
        // A transfer whose cancel routine is already running belongs to that routine.
        auto found = std::find_if(queue.begin(), queue.end(),
                                  [](const Transfer& t)
                                  { return t.cancelled || IoSetCancelRoutine(t.irp, nullptr) != nullptr; });
        // Clearing the cancel routine returns null if cancellation has already begun. With A being
        // cancelled and B behind it, A is passed over and B is completed. A transfer marked
        // cancelled can be taken, because its routine has returned and left it here.
        if (found == queue.end())
            return {};
        transfer = *found;
        queue.erase(found);
        changed.notify_all();
    }

    auto& bulk = transfer.urb->UrbBulkOrInterruptTransfer;
    auto* buffer = static_cast<BYTE*>(bulk.TransferBuffer);
    std::vector<BYTE> sent;
    if (endpoint & 0x80)
    {
        // Data beyond the driver's buffer is dropped: 10 bytes into a 64-byte buffer report 10,
        // and 100 bytes report 64.
        const ULONG length = std::min<ULONG>(ULONG(data.size()), bulk.TransferBufferLength);
        std::copy_n(data.begin(), length, buffer);
        // A failed read reports no bytes, even if data was given.
        bulk.TransferBufferLength = NT_SUCCESS(status) ? length : 0;
    }
    else
    {
        // Copied before completion, since the buffer is the driver's again after it.
        sent.assign(buffer, buffer + bulk.TransferBufferLength);
    }
    // The URB carries its own status beside the request's; failures other than cancellation and a
    // missing device appear as a transaction error.
    USBD_STATUS usbdStatus = USBD_STATUS_SUCCESS;
    if (status == STATUS_CANCELLED)
        usbdStatus = USBD_STATUS_CANCELED;
    else if (status == STATUS_NO_SUCH_DEVICE)
        usbdStatus = USBD_STATUS_DEVICE_GONE;
    else if (!NT_SUCCESS(status))
        usbdStatus = USBD_STATUS_XACT_ERROR;
    finish(transfer.irp, transfer.urb, status, usbdStatus);
    return sent;
}

void FakeUsbTarget::unplug()
{
    std::vector<UCHAR> endpoints;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Set under the lock that handleUrb() checks it under, so no transfer can join a queue
        // after the ones noted below.
        gone = true;
        for (const auto& entry : transfers)
            for (size_t i = 0; i < entry.second.size(); i++)
                endpoints.push_back(entry.first);
    }
    for (UCHAR endpoint : endpoints)
        complete(endpoint, STATUS_NO_SUCH_DEVICE);
}

// While set, cancelled and aborted transfers stay queued until complete() or unplug() ends them,
// so a test can see what the driver does in the meantime.
void FakeUsbTarget::setSlowAbort(bool slow)
{
    std::lock_guard<std::mutex> guard(lock);
    slowAbort = slow;
}

// Counts abort requests, not the transfers they ended.
int FakeUsbTarget::aborts() const
{
    std::lock_guard<std::mutex> guard(lock);
    return abortCount;
}

NTSTATUS FakeUsbTarget::dispatchInternal(PDEVICE_OBJECT device, PIRP irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->Parameters.DeviceIoControl.IoControlCode != IOCTL_INTERNAL_USB_SUBMIT_URB)
    {
        irp->IoStatus.Status = STATUS_INVALID_DEVICE_REQUEST;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    return targetOf(device)->handleUrb(irp, static_cast<PURB>(stack->Parameters.Others.Argument1));
}

void FakeUsbTarget::cancelTransfer(PDEVICE_OBJECT device, PIRP irp)
{
    // The system calls a cancel routine with the cancel spin lock held. It is released first, so
    // that it is never held together with the target's own lock or during completion.
    IoReleaseCancelSpinLock(irp->CancelIrql);
    FakeUsbTarget* self = targetOf(device);
    PURB urb = nullptr;
    {
        std::lock_guard<std::mutex> guard(self->lock);
        // The routine is given only the request, so the queues are searched for the endpoint that
        // holds it.
        for (auto& entry : self->transfers)
        {
            auto found = std::find_if(entry.second.begin(), entry.second.end(),
                                      [irp](const Transfer& t) { return t.irp == irp; });
            if (found != entry.second.end())
            {
                if (self->slowAbort)
                {
                    // Marks the transfer as free for complete() to take, since its cancel routine
                    // is used up.
                    found->cancelled = true;
                    return;
                }
                urb = found->urb;
                // Removed under the lock, so complete() cannot find the transfer while it is being
                // finished below.
                entry.second.erase(found);
                self->changed.notify_all();
                break;
            }
        }
    }
    if (urb)
        self->finish(irp, urb, STATUS_CANCELLED, USBD_STATUS_CANCELED);
}

NTSTATUS FakeUsbTarget::handleUrb(PIRP irp, PURB urb)
{
    NTSTATUS status = STATUS_SUCCESS;
    switch (urb->UrbHeader.Function)
    {
    case URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE:
    {
        auto& request = urb->UrbControlDescriptorRequest;
        // Any type other than the device descriptor gets the configuration.
        const std::vector<BYTE> bytes =
            request.DescriptorType == USB_DEVICE_DESCRIPTOR_TYPE ? deviceBytes() : configurationBytes();
        {
            // Logs the length asked for, before it is replaced by the length delivered.
            std::lock_guard<std::mutex> guard(lock);
            reads[request.DescriptorType].push_back(request.TransferBufferLength);
        }
        // A short read gets the beginning: 9 bytes return just the configuration header, whose
        // total length tells the driver how much to ask for next.
        const ULONG length = std::min<ULONG>(ULONG(bytes.size()), request.TransferBufferLength);
        std::copy_n(bytes.begin(), length, static_cast<BYTE*>(request.TransferBuffer));
        request.TransferBufferLength = length;
        urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
        break;
    }
    case URB_FUNCTION_SELECT_CONFIGURATION:
        selectConfiguration(urb);
        break;
    case URB_FUNCTION_ABORT_PIPE:
    {
        const UCHAR endpoint =
            UCHAR(reinterpret_cast<ULONG_PTR>(urb->UrbPipeRequest.PipeHandle) - PIPE_HANDLE_BASE);
        bool slow;
        size_t waiting;
        {
            std::lock_guard<std::mutex> guard(lock);
            abortCount++;
            slow = slowAbort;
            // Counted once in advance: with two waiting, two are ended, and transfers that the
            // driver sends from its completion routines do not prolong the loop.
            waiting = transfers[endpoint].size();
        }
        // Skipped for a slow abort: the abort request succeeds while its transfers are still
        // waiting.
        for (size_t i = 0; !slow && i < waiting; i++)
            complete(endpoint, STATUS_CANCELLED);
        urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
        break;
    }
    case URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER:
    {
        const UCHAR endpoint =
            UCHAR(reinterpret_cast<ULONG_PTR>(urb->UrbBulkOrInterruptTransfer.PipeHandle) - PIPE_HANDLE_BASE);
        bool cancelNow = false;
        {
            // Held until the transfer is queued, so a cancel routine that starts right after being
            // set waits for the lock and then finds its entry.
            std::lock_guard<std::mutex> guard(lock);
            if (!gone)
            {
                IoMarkIrpPending(irp);
                IoSetCancelRoutine(irp, cancelTransfer);
                // Cancelled before it got here: it ends at once.
                cancelNow = irp->Cancel && IoSetCancelRoutine(irp, nullptr) != nullptr;
                // False also when the request is cancelled but its routine has already been
                // called: the transfer is queued then, and that routine takes it out.
                if (!cancelNow)
                {
                    transfers[endpoint].push_back({irp, urb, false});
                    changed.notify_all();
                    // A queued transfer skips the common ending below; it is completed later
                    // through finish().
                    return STATUS_PENDING;
                }
            }
        }
        finish(irp, urb, cancelNow ? STATUS_CANCELLED : STATUS_NO_SUCH_DEVICE,
               cancelNow ? USBD_STATUS_CANCELED : USBD_STATUS_DEVICE_GONE);
        return STATUS_PENDING;
    }
    default:
        status = STATUS_INVALID_PARAMETER;
        urb->UrbHeader.Status = USBD_STATUS_INVALID_URB_FUNCTION;
        break;
    }
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    // Returned from the local variable, as the request may no longer exist once it is completed.
    return status;
}

// Walks the interface records that the driver laid out in the URB and fills in their pipes, as the
// bus driver does when it configures a device.
void FakeUsbTarget::selectConfiguration(PURB urb)
{
    auto& select = urb->UrbSelectConfiguration;
    select.ConfigurationHandle = reinterpret_cast<USBD_CONFIGURATION_HANDLE>(ULONG_PTR(1));
    auto* record = reinterpret_cast<BYTE*>(&select.Interface);
    auto* end = reinterpret_cast<BYTE*>(urb) + select.Hdr.Length;
    // The structure size includes one pipe. A last record without pipes may be shorter and ends
    // the walk, with nothing in it to fill.
    while (record + sizeof(USBD_INTERFACE_INFORMATION) <= end)
    {
        auto* interface = reinterpret_cast<PUSBD_INTERFACE_INFORMATION>(record);
        // A length of zero would keep the walk on the same record forever, and an unknown
        // interface number has no description to read from.
        if (interface->Length == 0 || interface->InterfaceNumber >= description.interfaces.size())
            break;
        const Interface& described = description.interfaces[interface->InterfaceNumber];
        // Stops at the smaller of the pipes asked for and the endpoints described, so neither
        // array is overrun.
        for (ULONG i = 0; i < interface->NumberOfPipes && i < described.endpoints.size(); i++)
        {
            const Endpoint& endpoint = described.endpoints[i];
            USBD_PIPE_INFORMATION& pipe = interface->Pipes[i];
            pipe.MaximumPacketSize = endpoint.maxPacketSize;
            pipe.EndpointAddress = endpoint.address;
            pipe.Interval = endpoint.interval;
            pipe.PipeType = USBD_PIPE_TYPE(endpoint.type);
            pipe.PipeHandle = pipeHandle(endpoint.address);
        }
        // Records differ in size with their number of pipes, so each one's own length leads to the
        // next.
        record += interface->Length;
    }
    urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
}
