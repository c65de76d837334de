/*
 * Plugs simulated devices into numbered ports and presents them to the PnP manager as physical
 * device objects. Attaching or detaching changes the port table and invalidates the bus relations;
 * queryChildren then creates and reports the device objects, and a remove request comes back
 * through dispatchPnp to drop the port and its object. URB requests pass to the dispatcher, which
 * shares the table and its lock. Where a device's linkLock and the table lock are both needed,
 * linkLock is taken first. Device objects are created and deleted with the table lock released.
 */
#include "simulation/usbbus.h"

#include "platform/nt/kernel.h"
#include "simulation/urbdispatcher.h"

#include <cstdio>

namespace sim
{
namespace
{
constexpr int kMaxPorts = 127;

// The device extension of a port's physical device object.
struct PdoExtension
{
    UsbBus::Impl* bus;
    // The instance and not the port number: numbers are reused once a port is erased, while
    // instances come from a counter, so a request on an old device object cannot reach a newer
    // device.
    ULONG_PTR port; // instance
};

NTSTATUS dispatchInternalControl(PDEVICE_OBJECT deviceObject, PIRP irp);
NTSTATUS dispatchPnp(PDEVICE_OBJECT deviceObject, PIRP irp);
NTSTATUS dispatchPower(PDEVICE_OBJECT deviceObject, PIRP irp);

NTSTATUS busDriverEntry(PDRIVER_OBJECT driverObject, PUNICODE_STRING)
{
    driverObject->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = dispatchInternalControl;
    driverObject->MajorFunction[IRP_MJ_PNP] = dispatchPnp;
    driverObject->MajorFunction[IRP_MJ_POWER] = dispatchPower;
    return STATUS_SUCCESS;
}

std::unique_ptr<nt::DriverModule> createBusDriver()
{
    NTSTATUS status;
    return nt::DriverModule::create(busDriverEntry, u"usbbus", &status);
}

void cancelQueuedRequest(PDEVICE_OBJECT deviceObject, PIRP irp);
} // namespace

struct UsbBus::Impl
{
    nt::PnpManager& pnp;
    std::unique_ptr<nt::DriverModule> busDriver = createBusDriver();
    UsbPortTable table;
    // Declared last: it stops the bus thread before the table goes.
    UrbDispatcher urbs{table, cancelQueuedRequest};

    explicit Impl(nt::PnpManager& pnp) : pnp(pnp) {}

    // PnP requests sent to a port's physical device object.
    NTSTATUS pnpRequest(ULONG_PTR port, PIRP irp);
};

namespace
{
UsbBus::Impl* busOf(PDEVICE_OBJECT deviceObject, ULONG_PTR* port)
{
    auto extension = static_cast<PdoExtension*>(deviceObject->DeviceExtension);
    *port = extension->port;
    return extension->bus;
}

NTSTATUS dispatchInternalControl(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    ULONG_PTR port;
    UsbBus::Impl* bus = busOf(deviceObject, &port);
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->Parameters.DeviceIoControl.IoControlCode != IOCTL_INTERNAL_USB_SUBMIT_URB)
    {
        irp->IoStatus.Status = STATUS_INVALID_DEVICE_REQUEST;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    // The dispatcher may already have completed the request when submit returns, so irp must not
    // be touched afterwards.
    return bus->urbs.submit(port, irp);
}

NTSTATUS dispatchPnp(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    ULONG_PTR port;
    UsbBus::Impl* bus = busOf(deviceObject, &port);
    return bus->pnpRequest(port, irp);
}

NTSTATUS dispatchPower(PDEVICE_OBJECT, PIRP irp)
{
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

// Entered with the system-wide cancel spin lock held. It is released first, back to the IRQL saved
// in the request, because the dispatcher's cancel expects it to be free.
void cancelQueuedRequest(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    IoReleaseCancelSpinLock(irp->CancelIrql);
    ULONG_PTR port;
    busOf(deviceObject, &port)->urbs.cancel(irp);
}
} // namespace

NTSTATUS UsbBus::Impl::pnpRequest(ULONG_PTR instance, PIRP irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    // Starts from the status already in the request, so a minor function not handled below
    // completes with it unchanged.
    NTSTATUS status = irp->IoStatus.Status;
    switch (stack->MinorFunction)
    {
    case IRP_MN_START_DEVICE:
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
    case IRP_MN_STOP_DEVICE:
    case IRP_MN_SURPRISE_REMOVAL:
        status = STATUS_SUCCESS;
        break;
    case IRP_MN_QUERY_CAPABILITIES:
    {
        PDEVICE_CAPABILITIES capabilities = stack->Parameters.DeviceCapabilities.Capabilities;
        if (capabilities != nullptr)
        {
            std::lock_guard<std::mutex> guard(table.lock);
            const std::shared_ptr<UsbPort> port = table.findLocked(instance);
            capabilities->Removable = 1;
            capabilities->SurpriseRemovalOK = 0;
            capabilities->Address = port != nullptr ? static_cast<ULONG>(port->number) : 0;
            capabilities->UINumber = capabilities->Address;
        }
        status = STATUS_SUCCESS;
        break;
    }
    // For a device that has left, the table entry and the device object both go. A device still
    // plugged in keeps both and loses its configuration, so the same object can be started again.
    case IRP_MN_REMOVE_DEVICE:
    {
        PDEVICE_OBJECT deleted = nullptr;
        {
            std::lock_guard<std::mutex> guard(table.lock);
            if (std::shared_ptr<UsbPort> port = table.findLocked(instance))
            {
                if (port->gone)
                {
                    // The device left the bus: its physical device object
                    // goes too. Transfers still queued fail on the bus thread.
                    deleted = port->pdo;
                    table.ports.erase(port->number);
                    table.changed.notify_all();
                }
                else
                {
                    table.unconfigureLocked(*port);
                }
            }
        }
        irp->IoStatus.Status = STATUS_SUCCESS;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        // Deleted after completion, because until then the request is still addressed to this
        // object.
        if (deleted != nullptr)
            IoDeleteDevice(deleted);
        return STATUS_SUCCESS;
    }
    default:
        break;
    }
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

UsbBus::UsbBus(nt::PnpManager& pnpManager) : impl(std::make_unique<Impl>(pnpManager))
{
    pnpManager.addBus(*this);
}

UsbBus::~UsbBus()
{
    // Collected first and detached once the lock is free: detach takes the table lock itself, so
    // calling it from the loop would deadlock. The shared pointers keep the devices alive
    // meanwhile.
    std::vector<std::shared_ptr<UsbFunction>> attached;
    {
        std::lock_guard<std::mutex> guard(impl->table.lock);
        for (auto& [number, port] : impl->table.ports)
            if (!port->gone)
                attached.push_back(port->device);
    }
    for (const auto& device : attached)
        detach(*device);
    // The removal requests this waits for arrive in pnpRequest and use impl, so impl must outlive
    // them.
    impl->pnp.waitForIdle();
    impl->pnp.removeBus(*this);
    impl.reset();
}

int UsbBus::attach(std::shared_ptr<UsbFunction> device)
{
    // Read before any lock is taken: these are virtual calls into the device, and one that asked
    // isAttached would block on linkLock, which is not recursive.
    std::vector<std::uint8_t> deviceDescriptor = device->deviceDescriptor();
    std::vector<std::uint8_t> configuration = device->configurationDescriptor();
    int number = 0;
    {
        std::lock_guard<std::mutex> link(device->linkLock);
        if (device->bus != nullptr)
            return 0;
        std::lock_guard<std::mutex> guard(impl->table.lock);
        // Takes the lowest free number. A port that is gone but still in the table counts as
        // taken: with 1 gone and 2 in use, the device gets 3.
        for (int candidate = 1; candidate <= kMaxPorts; candidate++)
            if (impl->table.ports.count(candidate) == 0)
            {
                number = candidate;
                break;
            }
        if (number == 0)
            return 0;
        auto port = std::make_shared<UsbPort>();
        port->number = number;
        port->instance = impl->table.nextInstance++;
        port->device = device;
        port->deviceDescriptor = std::move(deviceDescriptor);
        port->configuration = std::move(configuration);
        impl->table.ports[number] = port;
        device->bus = this;
        device->port = number;
    }
    impl->pnp.invalidateBusRelations(*this);
    return number;
}

void UsbBus::detach(UsbFunction& device)
{
    {
        std::lock_guard<std::mutex> link(device.linkLock);
        if (device.bus != this)
            return;
        detachPort(device.port);
        device.bus = nullptr;
        device.port = 0;
    }
}

// Called with the device's linkLock held, by detach and UsbFunction::unplug. It marks the port but
// leaves its entry, which is erased by the remove request or by queryChildren.
void UsbBus::detachPort(int number)
{
    {
        std::lock_guard<std::mutex> guard(impl->table.lock);
        auto found = impl->table.ports.find(number);
        std::shared_ptr<UsbPort> port = found == impl->table.ports.end() ? nullptr : found->second;
        if (port == nullptr || port->gone)
            return;
        port->gone = true;
        impl->table.changed.notify_all();
    }
    impl->pnp.invalidateBusRelations(*this);
}

// Without a time, marks all the port's endpoints for service at once. With one, the earliest wins:
// if 10 ms is pending, asking for 5 ms gives 5, and asking for 20 ms then leaves 5. A number
// without an entry is ignored.
void UsbBus::wake(int number, bool atTime, std::chrono::steady_clock::time_point when)
{
    std::lock_guard<std::mutex> guard(impl->table.lock);
    auto found = impl->table.ports.find(number);
    if (found == impl->table.ports.end())
        return;
    UsbPort& port = *found->second;
    if (!atTime)
    {
        impl->table.serveAllLocked(port);
        return;
    }
    if (!port.wakeAt || when < *port.wakeAt)
        port.wakeAt = when;
    impl->table.changed.notify_all();
}

void UsbBus::setTiming(Timing timing)
{
    impl->urbs.setFrameTiming(timing == Timing::Frames);
}

ULONG UsbBus::frameNumber() const
{
    // The cast keeps the low 32 bits, so at one frame per millisecond the number wraps after about
    // 49.7 days.
    return static_cast<ULONG>(impl->urbs.frameAt(std::chrono::steady_clock::now()));
}

PDEVICE_OBJECT UsbBus::physicalDeviceObject(const UsbFunction& device) const
{
    std::lock_guard<std::mutex> guard(impl->table.lock);
    // Gone ports are skipped because a device that was detached and attached again can have two
    // entries until the old one is erased.
    for (const auto& [number, port] : impl->table.ports)
        if (port->device.get() == &device && !port->gone)
            return port->pdo;
    return nullptr;
}

std::vector<nt::PnpBus::Child> UsbBus::queryChildren()
{
    // Physical device objects are made here, on the PnP thread at passive
    // level, for devices that arrived since the last look.
    std::vector<std::shared_ptr<UsbPort>> newPorts;
    {
        std::lock_guard<std::mutex> guard(impl->table.lock);
        for (auto it = impl->table.ports.begin(); it != impl->table.ports.end();)
        {
            if (it->second->gone && it->second->pdo == nullptr)
                it = impl->table.ports.erase(it); // left before anybody saw it
            else
            {
                if (it->second->pdo == nullptr)
                    newPorts.push_back(it->second);
                ++it;
            }
        }
    }
    for (const std::shared_ptr<UsbPort>& port : newPorts)
    {
        PDEVICE_OBJECT pdo = nullptr;
        // Runs without the table lock. On failure the port keeps a null pdo, so the next
        // enumeration tries again.
        if (!NT_SUCCESS(IoCreateDevice(impl->busDriver->driverObject(), sizeof(PdoExtension), nullptr,
                                       FILE_DEVICE_USB, FILE_AUTOGENERATED_DEVICE_NAME, FALSE, &pdo)))
            continue;
        auto extension = static_cast<PdoExtension*>(pdo->DeviceExtension);
        extension->bus = impl.get();
        extension->port = port->instance;
        // A device object created outside DriverEntry must have DO_DEVICE_INITIALIZING cleared by
        // its creator; until then other drivers cannot attach to it.
        pdo->Flags = (pdo->Flags & ~DO_DEVICE_INITIALIZING) | DO_POWER_PAGABLE;
        bool leftMeanwhile;
        {
            std::lock_guard<std::mutex> guard(impl->table.lock);
            // The device may have been unplugged while the lock was free, so gone is checked again
            // before the object is published in the port.
            leftMeanwhile = port->gone;
            if (leftMeanwhile)
                impl->table.ports.erase(port->number);
            else
                port->pdo = pdo;
        }
        if (leftMeanwhile)
            IoDeleteDevice(pdo);
    }

    std::vector<Child> children;
    std::vector<PDEVICE_OBJECT> unreported;
    std::unique_lock<std::mutex> guard(impl->table.lock);
    for (auto it = impl->table.ports.begin(); it != impl->table.ports.end();)
    {
        const std::shared_ptr<UsbPort>& port = it->second;
        if (port->gone && port->pdo != nullptr && !port->reported)
        {
            // It left before the PnP manager heard of it, so no remove
            // request will come for it.
            unreported.push_back(port->pdo);
            it = impl->table.ports.erase(it);
            continue;
        }
        ++it;
        // A descriptor shorter than 18 bytes leaves the device unreported, which also keeps the
        // reads up to d[13] below in range.
        if (port->gone || port->pdo == nullptr ||
            port->deviceDescriptor.size() < sizeof(USB_DEVICE_DESCRIPTOR))
            continue;
        port->reported = true;
        const std::vector<std::uint8_t>& d = port->deviceDescriptor;
        // Descriptor fields are little-endian: the bytes 34 12 (hex) give 0x1234.
        const auto vendor = static_cast<std::uint16_t>(d[8] | d[9] << 8);
        const auto product = static_cast<std::uint16_t>(d[10] | d[11] << 8);
        const auto revision = static_cast<unsigned>(d[12] | d[13] << 8);
        char withRevision[16];
        std::snprintf(withRevision, sizeof(withRevision), "&REV_%04X", revision);
        const std::string id = nt::usbHardwareId(vendor, product);
        // The more specific ID comes first, as PnP prefers earlier hardware IDs: revision 0x0100
        // adds &REV_0100.
        children.push_back(Child{port->pdo, {id + withRevision, id}});
    }
    guard.unlock();
    for (PDEVICE_OBJECT pdo : unreported)
        IoDeleteDevice(pdo);
    return children;
}
} // namespace sim
