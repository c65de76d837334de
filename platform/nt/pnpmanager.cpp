/*
 * Runs a single worker thread that owns the lists of drivers, buses and device nodes and changes
 * them one job at a time. Public operations go through Impl::call, which waits for the job, while
 * bus changes are only posted and handled later by enumerate. A node moves through startNode and
 * startStack to Started, and leaves through removeOrderly, unloadDriver or removeGone, with send
 * carrying each request to the device's stack. Two locks are used: queueLock guards the job queue,
 * and dataLock guards what deviceState and capabilities read from other threads.
 */
#include "platform/nt/pnpmanager.h"

#include "platform/nt/bugcheck.h"
#include "platform/nt/kevent.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace nt
{
// Both numbers are padded to four digits: 0x12AB and 0x00CD give USB\VID_12AB&PID_00CD, 21
// characters, which fits the buffer with its terminator.
std::string usbHardwareId(std::uint16_t vendorId, std::uint16_t productId)
{
    char text[32];
    std::snprintf(text, sizeof(text), "USB\\VID_%04X&PID_%04X", vendorId, productId);
    return text;
}

namespace
{
struct LoadedDriver
{
    std::unique_ptr<DriverModule> module;
    std::vector<std::string> hardwareIds;
};

// What the manager knows about one reported device. The driver pointer does not own its target; it
// is set before AddDevice runs and cleared by unloadDriver and removeOrderly, but stays set after
// a failed start.
struct DeviceNode
{
    PDEVICE_OBJECT pdo = nullptr; // referenced while the node exists
    PnpBus* bus = nullptr;
    std::vector<std::string> hardwareIds;
    LoadedDriver* driver = nullptr;
    PnpManager::DeviceState state = PnpManager::DeviceState::NoDriver;
    std::optional<DEVICE_CAPABILITIES> capabilities;
};

using State = PnpManager::DeviceState;

// True in the states where a driver's stack is still in place and must be sent removal requests.
// After StartFailed there is none left, because startStack has already sent the remove request.
bool holdsStack(State state)
{
    return state == State::Started || state == State::Stopped;
}
} // namespace

struct PnpManager::Impl
{
    // The work queue of the PnP thread.
    std::mutex queueLock;
    // Shared by the worker waiting for jobs, by call and by waitForIdle. They wait for different
    // things, so each change has to wake all of them.
    std::condition_variable queueChanged;
    std::deque<std::function<void()>> work;
    // True while a job runs with queueLock released. Without it an empty queue would look idle
    // although its last job is unfinished.
    bool working = false;
    bool stopping = false;
    std::thread thread;

    // Changed only on the PnP thread; dataLock covers what other threads read.
    mutable std::mutex dataLock;
    // Kept in load order, which driverFor relies on. Entries are held by pointer so that
    // DeviceNode::driver stays valid when the vector grows.
    std::vector<std::unique_ptr<LoadedDriver>> drivers;
    std::vector<PnpBus*> buses;
    std::vector<std::unique_ptr<DeviceNode>> nodes;

    Impl();
    void run();
    bool onPnpThread() const { return std::this_thread::get_id() == thread.get_id(); }
    void post(std::function<void()> job);
    // Runs job on the PnP thread and waits for it.
    void call(const std::function<void()>& job);
    void waitForIdle();

    DeviceNode* findNode(PDEVICE_OBJECT pdo) const;
    LoadedDriver* driverFor(const DeviceNode& node) const;
    NTSTATUS send(PDEVICE_OBJECT pdo, UCHAR minor, PDEVICE_CAPABILITIES capabilities = nullptr);
    void setState(DeviceNode& node, State state);

    NTSTATUS loadDriver(std::unique_ptr<DriverModule> module, NTSTATUS status,
                        const std::vector<std::string>& hardwareIds, PDRIVER_OBJECT* driverObject);
    void unloadDriver(PDRIVER_OBJECT driverObject);
    void enumerate(PnpBus* bus);
    void startNode(DeviceNode& node);
    NTSTATUS startStack(DeviceNode& node);
    NTSTATUS removeOrderly(DeviceNode& node);
    void removeGone(DeviceNode* node);
};

PnpManager::Impl::Impl()
{
    // Started in the constructor body, when the queue and the lists declared after the thread
    // member already exist for run to use.
    thread = std::thread([this] { run(); });
    pthread_setname_np(thread.native_handle(), "kernel-pnp");
}

void PnpManager::Impl::run()
{
    std::unique_lock<std::mutex> guard(queueLock);
    for (;;)
    {
        // Stopping alone does not end the loop: jobs still queued are run first, and the thread
        // leaves once the queue is empty.
        queueChanged.wait(guard, [this] { return stopping || !work.empty(); });
        if (work.empty())
            return;
        std::function<void()> job = std::move(work.front());
        work.pop_front();
        working = true;
        // Released during the job because jobs may post further work, and call's wrapper takes
        // this lock itself to set its done flag.
        guard.unlock();
        job();
        guard.lock();
        working = false;
        queueChanged.notify_all();
    }
}

void PnpManager::Impl::post(std::function<void()> job)
{
    std::lock_guard<std::mutex> guard(queueLock);
    work.push_back(std::move(job));
    queueChanged.notify_all();
}

void PnpManager::Impl::call(const std::function<void()>& job)
{
    // A job that calls back into the manager runs nested here. Queueing it and waiting would block
    // forever, as this thread is the one that has to run it.
    if (onPnpThread())
    {
        job();
        return;
    }
    requireIrqlAtMost(PASSIVE_LEVEL, "PnpManager");
    bool done = false;
    // Capturing locals by reference works because call does not return before done is set, after
    // the job has finished. The wake-up comes from run, which notifies after each job.
    post(
        [&]
        {
            job();
            std::lock_guard<std::mutex> guard(queueLock);
            done = true;
        });
    std::unique_lock<std::mutex> guard(queueLock);
    queueChanged.wait(guard, [&] { return done; });
}

void PnpManager::Impl::waitForIdle()
{
    // On this thread the running job itself keeps working true, so the wait could not end.
    if (onPnpThread())
    {
        bugCheck("PnpManager::waitForIdle called on the PnP thread");
        return;
    }
    std::unique_lock<std::mutex> guard(queueLock);
    // Work that is posted during the wait is waited for as well.
    queueChanged.wait(guard, [this] { return work.empty() && !working; });
}

// The PnP thread may call this without a lock, since it alone changes the list; other threads must
// hold dataLock, as deviceState does.
DeviceNode* PnpManager::Impl::findNode(PDEVICE_OBJECT pdo) const
{
    for (const auto& node : nodes)
        if (node->pdo == pdo)
            return node.get();
    return nullptr;
}

// Load order wins over the order of the device's IDs: for a device with IDs A and B, a driver
// registered for B and loaded first is chosen before a later one for A. IDs are compared exactly,
// including case.
LoadedDriver* PnpManager::Impl::driverFor(const DeviceNode& node) const
{
    for (const auto& driver : drivers)
        for (const std::string& id : node.hardwareIds)
            if (std::find(driver->hardwareIds.begin(), driver->hardwareIds.end(), id) !=
                driver->hardwareIds.end())
                return driver.get();
    return nullptr;
}

void PnpManager::Impl::setState(DeviceNode& node, State state)
{
    std::lock_guard<std::mutex> guard(dataLock);
    node.state = state;
}

// Sends one plug-and-play request to the top of the stack and returns its final status, waiting if
// the stack completes it later. The event and status block live in this frame, so a pending
// request must complete before the function returns.
NTSTATUS PnpManager::Impl::send(PDEVICE_OBJECT pdo, UCHAR minor, PDEVICE_CAPABILITIES capabilities)
{
    // The reference keeps the top device object alive during the request, even if the request
    // makes its driver delete it.
    PDEVICE_OBJECT top = IoGetAttachedDeviceReference(pdo);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK ioStatus{};
    PIRP irp = IoBuildSynchronousFsdRequest(IRP_MJ_PNP, top, nullptr, 0, nullptr, &done, &ioStatus);
    if (irp == nullptr)
    {
        ObDereferenceObject(top);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // This is the location the top driver will read, so it must be filled in before IoCallDriver.
    PIO_STACK_LOCATION stack = IoGetNextIrpStackLocation(irp);
    stack->MinorFunction = minor;
    if (minor == IRP_MN_QUERY_CAPABILITIES)
        stack->Parameters.DeviceCapabilities.Capabilities = capabilities;
    NTSTATUS status = IoCallDriver(top, irp);
    if (status == STATUS_PENDING)
    {
        // STATUS_PENDING is not the outcome; the real status is in ioStatus once the event is
        // signalled.
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        status = ioStatus.Status;
    }
    ObDereferenceObject(top);
    return status;
}

// Common end of both public overloads. Without a module it passes back the status that loading
// reported; otherwise it registers the driver and offers it the waiting devices. A device that
// then fails to start does not change the returned status.
NTSTATUS PnpManager::Impl::loadDriver(std::unique_ptr<DriverModule> module, NTSTATUS status,
                                      const std::vector<std::string>& hardwareIds,
                                      PDRIVER_OBJECT* driverObject)
{
    if (driverObject != nullptr)
        *driverObject = module ? module->driverObject() : nullptr;
    if (!module)
        return status;
    auto loaded = std::make_unique<LoadedDriver>();
    loaded->module = std::move(module);
    loaded->hardwareIds = hardwareIds;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        drivers.push_back(std::move(loaded));
    }
    // Started and stopped devices keep their driver, and one whose start failed is not retried
    // here; startDevice can do that.
    for (const auto& node : nodes)
        if (node->state == State::NoDriver || node->state == State::Removed)
            startNode(*node);
    return status;
}

// Takes the driver away from its nodes and then destroys its module. An unknown driver object is
// ignored. The devices end in NoDriver and are not matched to another loaded driver here.
void PnpManager::Impl::unloadDriver(PDRIVER_OBJECT driverObject)
{
    auto found = std::find_if(drivers.begin(), drivers.end(),
                              [driverObject](const auto& driver)
                              { return driver->module->driverObject() == driverObject; });
    if (found == drivers.end())
        return;
    LoadedDriver* driver = found->get();
    for (const auto& node : nodes)
    {
        if (node->driver != driver)
            continue;
        if (holdsStack(node->state))
        {
            // Unloading does not ask: a refused query is cancelled and the
            // device removed anyway.
            if (!NT_SUCCESS(send(node->pdo, IRP_MN_QUERY_REMOVE_DEVICE)))
                send(node->pdo, IRP_MN_CANCEL_REMOVE_DEVICE);
            send(node->pdo, IRP_MN_REMOVE_DEVICE);
        }
        // Also reached by nodes whose start failed, so that no node keeps a pointer to the entry
        // destroyed below.
        node->driver = nullptr;
        setState(*node, State::NoDriver);
    }
    // Moved out of the list under the lock but destroyed after it is released, so DriverUnload
    // does not run with dataLock held.
    std::unique_ptr<LoadedDriver> unloading;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        unloading = std::move(*found);
        drivers.erase(found);
    }
    unloading.reset(); // runs DriverUnload
}

// Compares the bus's present children with the known nodes, removes those that have left and then
// starts the new ones.
void PnpManager::Impl::enumerate(PnpBus* bus)
{
    // The bus may have been removed between the post and this job, so its pointer is only compared
    // until it is known to be registered.
    if (std::find(buses.begin(), buses.end(), bus) == buses.end())
        return;
    const std::vector<PnpBus::Child> children = bus->queryChildren();
    // Collected first because removeGone erases from nodes, which would invalidate the loop over
    // them.
    std::vector<DeviceNode*> gone;
    for (const auto& node : nodes)
    {
        const bool present =
            std::any_of(children.begin(), children.end(),
                        [&](const PnpBus::Child& child) { return child.physicalDeviceObject == node->pdo; });
        if (node->bus == bus && !present)
            gone.push_back(node.get());
    }
    for (DeviceNode* node : gone)
        removeGone(node);
    for (const PnpBus::Child& child : children)
    {
        // New nodes join the list at once, so a child reported twice in one answer still gets a
        // single node.
        if (findNode(child.physicalDeviceObject) != nullptr)
            continue;
        auto node = std::make_unique<DeviceNode>();
        node->pdo = child.physicalDeviceObject;
        // Released by removeGone, after the node is gone.
        ObReferenceObject(node->pdo);
        node->bus = bus;
        node->hardwareIds = child.hardwareIds;
        DeviceNode* added = node.get();
        {
            std::lock_guard<std::mutex> guard(dataLock);
            nodes.push_back(std::move(node));
        }
        startNode(*added);
    }
}

// Builds the stack from nothing: finds a driver, runs its AddDevice and starts the result. It must
// not be used on a stopped device, whose stack still exists; startStack handles that.
void PnpManager::Impl::startNode(DeviceNode& node)
{
    LoadedDriver* driver = driverFor(node);
    if (driver == nullptr || driver->module->driverObject()->DriverExtension->AddDevice == nullptr)
    {
        setState(node, State::NoDriver);
        return;
    }
    node.driver = driver;
    PDRIVER_OBJECT driverObject = driver->module->driverObject();
    const NTSTATUS status = driverObject->DriverExtension->AddDevice(driverObject, node.pdo);
    if (KeGetCurrentIrql() != PASSIVE_LEVEL)
        bugCheck("AddDevice returned at a raised IRQL");
    // No remove request follows a failed AddDevice, unlike a failed start.
    if (!NT_SUCCESS(status))
    {
        setState(node, State::StartFailed);
        return;
    }
    startStack(node);
}

// Also restarts a stopped device, which is why AddDevice is left to startNode.
NTSTATUS PnpManager::Impl::startStack(DeviceNode& node)
{
    NTSTATUS status = send(node.pdo, IRP_MN_START_DEVICE);
    if (!NT_SUCCESS(status))
    {
        // Tears the stack down, so the next attempt has to go through startNode and AddDevice
        // again.
        send(node.pdo, IRP_MN_REMOVE_DEVICE);
        setState(node, State::StartFailed);
        return status;
    }
    DEVICE_CAPABILITIES capabilities{};
    capabilities.Size = sizeof(capabilities);
    capabilities.Version = 1;
    capabilities.Address = 0xFFFFFFFF;
    capabilities.UINumber = 0xFFFFFFFF;
    const NTSTATUS queried = send(node.pdo, IRP_MN_QUERY_CAPABILITIES, &capabilities);
    std::lock_guard<std::mutex> guard(dataLock);
    // A failed query does not fail the start; the node keeps any capabilities from an earlier one.
    if (NT_SUCCESS(queried))
        node.capabilities = capabilities;
    // Set under the same lock as the capabilities, so a thread that sees Started can already read
    // the new ones.
    node.state = State::Started;
    return status;
}

// Asks the stack before removing it. If the query is refused, the cancel request is sent, the
// state stays as it was and the refusal is returned. Otherwise the node ends as Removed, whatever
// the remove request returns, and stays listed because the device is still on its bus.
NTSTATUS PnpManager::Impl::removeOrderly(DeviceNode& node)
{
    if (!holdsStack(node.state))
        return STATUS_INVALID_DEVICE_STATE;
    NTSTATUS status = send(node.pdo, IRP_MN_QUERY_REMOVE_DEVICE);
    if (!NT_SUCCESS(status))
    {
        send(node.pdo, IRP_MN_CANCEL_REMOVE_DEVICE);
        return status;
    }
    status = send(node.pdo, IRP_MN_REMOVE_DEVICE);
    node.driver = nullptr;
    setState(node, State::Removed);
    return status;
}

// Drops a node whose device has left; the pointer is invalid afterwards. Stopped devices get the
// surprise removal too, since they still hold a stack.
void PnpManager::Impl::removeGone(DeviceNode* node)
{
    if (holdsStack(node->state))
        send(node->pdo, IRP_MN_SURPRISE_REMOVAL);
    // Also a stack of the bare physical device object gets the remove
    // request: that is when its bus deletes it.
    send(node->pdo, IRP_MN_REMOVE_DEVICE);
    // Saved because the erase destroys the node, while the reference must be given up last.
    PDEVICE_OBJECT pdo = node->pdo;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        nodes.erase(
            std::find_if(nodes.begin(), nodes.end(), [node](const auto& n) { return n.get() == node; }));
    }
    ObDereferenceObject(pdo);
}

PnpManager::PnpManager() : impl(std::make_unique<Impl>()) {}

// Drivers go first, newest first, so the nodes left over have no driver when removeGone handles
// them. The thread is stopped and joined only after that, because the clean-up itself runs on it.
PnpManager::~PnpManager()
{
    impl->call(
        [this]
        {
            if (!impl->buses.empty())
                bugCheck("PnpManager destroyed while a bus is still registered");
            while (!impl->drivers.empty())
                impl->unloadDriver(impl->drivers.back()->module->driverObject());
            while (!impl->nodes.empty())
                impl->removeGone(impl->nodes.back().get());
        });
    {
        std::lock_guard<std::mutex> guard(impl->queueLock);
        impl->stopping = true;
        impl->queueChanged.notify_all();
    }
    impl->thread.join();
}

NTSTATUS PnpManager::loadDriver(const std::string& modulePath, const std::u16string& name,
                                const std::vector<std::string>& hardwareIds, PDRIVER_OBJECT* driverObject)
{
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    impl->call(
        [&]
        {
            std::unique_ptr<DriverModule> module = DriverModule::load(modulePath, name, &status);
            status = impl->loadDriver(std::move(module), status, hardwareIds, driverObject);
        });
    return status;
}

NTSTATUS PnpManager::loadDriver(PDRIVER_INITIALIZE entry, const std::u16string& name,
                                const std::vector<std::string>& hardwareIds, PDRIVER_OBJECT* driverObject)
{
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    impl->call(
        [&]
        {
            std::unique_ptr<DriverModule> module = DriverModule::create(entry, name, &status);
            status = impl->loadDriver(std::move(module), status, hardwareIds, driverObject);
        });
    return status;
}

void PnpManager::unloadDriver(PDRIVER_OBJECT driverObject)
{
    impl->call([&] { impl->unloadDriver(driverObject); });
}

// Registration comes first, as enumerate ignores unknown buses. The first look at the devices is
// only queued, so they may not be started yet on return; waitForIdle waits for that.
void PnpManager::addBus(PnpBus& bus)
{
    impl->call(
        [&]
        {
            std::lock_guard<std::mutex> guard(impl->dataLock);
            impl->buses.push_back(&bus);
        });
    invalidateBusRelations(bus);
}

void PnpManager::removeBus(PnpBus& bus)
{
    impl->call(
        [&]
        {
            std::vector<DeviceNode*> gone;
            for (const auto& node : impl->nodes)
                if (node->bus == &bus)
                    gone.push_back(node.get());
            for (DeviceNode* node : gone)
                impl->removeGone(node);
            // Taken only after the removals: removeGone locks dataLock itself and the mutex is not
            // recursive.
            std::lock_guard<std::mutex> guard(impl->dataLock);
            impl->buses.erase(std::remove(impl->buses.begin(), impl->buses.end(), &bus), impl->buses.end());
        });
}

void PnpManager::invalidateBusRelations(PnpBus& bus)
{
    // The job runs after this function may have returned, so it gets a copy of the address instead
    // of a reference to the parameter.
    PnpBus* target = &bus;
    impl->post([this, target] { impl->enumerate(target); });
}

NTSTATUS PnpManager::removeDevice(PDEVICE_OBJECT physicalDeviceObject)
{
    NTSTATUS status = STATUS_NO_SUCH_DEVICE;
    impl->call(
        [&]
        {
            if (DeviceNode* node = impl->findNode(physicalDeviceObject))
                status = impl->removeOrderly(*node);
        });
    return status;
}

NTSTATUS PnpManager::stopDevice(PDEVICE_OBJECT physicalDeviceObject)
{
    NTSTATUS status = STATUS_NO_SUCH_DEVICE;
    impl->call(
        [&]
        {
            DeviceNode* node = impl->findNode(physicalDeviceObject);
            if (node == nullptr)
                return;
            if (node->state != State::Started)
            {
                status = STATUS_INVALID_DEVICE_STATE;
                return;
            }
            // A refused stop is cancelled and leaves the device Started.
            status = impl->send(node->pdo, IRP_MN_QUERY_STOP_DEVICE);
            if (!NT_SUCCESS(status))
            {
                impl->send(node->pdo, IRP_MN_CANCEL_STOP_DEVICE);
                return;
            }
            status = impl->send(node->pdo, IRP_MN_STOP_DEVICE);
            // The stack and node->driver are kept, so startDevice needs only a new start request.
            impl->setState(*node, State::Stopped);
        });
    return status;
}

NTSTATUS PnpManager::startDevice(PDEVICE_OBJECT physicalDeviceObject)
{
    NTSTATUS status = STATUS_NO_SUCH_DEVICE;
    impl->call(
        [&]
        {
            DeviceNode* node = impl->findNode(physicalDeviceObject);
            if (node == nullptr)
                return;
            switch (node->state)
            {
            case State::Started:
                status = STATUS_SUCCESS;
                return;
            case State::Stopped:
                status = impl->startStack(*node);
                return;
            default:
                // Covers NoDriver, StartFailed and Removed. startNode returns nothing, so the
                // result is read from the state and any failure becomes STATUS_UNSUCCESSFUL.
                impl->startNode(*node);
                status = node->state == State::Started ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
                return;
            }
        });
    return status;
}

void PnpManager::waitForIdle()
{
    impl->waitForIdle();
}

// Reads under dataLock instead of queueing a job, so it does not wait for changes still in the
// queue; call waitForIdle first to include them.
std::optional<PnpManager::DeviceState> PnpManager::deviceState(PDEVICE_OBJECT physicalDeviceObject) const
{
    std::lock_guard<std::mutex> guard(impl->dataLock);
    if (DeviceNode* node = impl->findNode(physicalDeviceObject))
        return node->state;
    return std::nullopt;
}

// Also empty for a known device whose capabilities query has not yet succeeded. Stopping or
// removing it in order does not clear earlier values.
std::optional<DEVICE_CAPABILITIES> PnpManager::capabilities(PDEVICE_OBJECT physicalDeviceObject) const
{
    std::lock_guard<std::mutex> guard(impl->dataLock);
    if (DeviceNode* node = impl->findNode(physicalDeviceObject))
        return node->capabilities;
    return std::nullopt;
}
} // namespace nt
