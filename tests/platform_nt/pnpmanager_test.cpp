/*
 * Drives the plug-and-play manager against a fake bus and a small function driver, and compares
 * the exact order of requests that each of them sees. Both dispatch routines append to one global
 * event list under a mutex; a test acts, waits until the manager is idle where the work is queued,
 * and then takes the list. A device arrives as a bus slot, gets its physical device object when
 * the manager asks the bus for its children, and gets a function device on top once a loaded
 * driver matches its id. The fixture takes everything down in a fixed order and checks that no
 * device object is left over.
 */
#include "platform/nt/kernel.h"
#include "platform/nt/pnpmanager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
// What happened, in order: "AddDevice", "fdo:START", "pdo:REMOVE", "unload"...
std::mutex eventLock;
// Global, so it outlives a test; the fixture's constructor empties it, or events noted during one
// teardown would show up in the next test.
std::vector<std::string> events;

void note(const std::string& event)
{
    // The dispatch routines may run on a thread other than the test's, so both access paths take
    // the lock.
    std::lock_guard<std::mutex> guard(eventLock);
    events.push_back(event);
}

// Swaps the list out under the lock, so an event is handed out once and a second call returns only
// what came later. Tests also call it just to drop the arrival events before the step they check.
std::vector<std::string> takeEvents()
{
    std::lock_guard<std::mutex> guard(eventLock);
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
}

// A minor code without a case becomes "other" instead of being dropped, so an unexpected request
// still makes an exact list comparison fail.
std::string minorName(UCHAR minor)
{
    switch (minor)
    {
    case IRP_MN_START_DEVICE:
        return "START";
    case IRP_MN_QUERY_REMOVE_DEVICE:
        return "QUERY_REMOVE";
    case IRP_MN_REMOVE_DEVICE:
        return "REMOVE";
    case IRP_MN_CANCEL_REMOVE_DEVICE:
        return "CANCEL_REMOVE";
    case IRP_MN_STOP_DEVICE:
        return "STOP";
    case IRP_MN_QUERY_STOP_DEVICE:
        return "QUERY_STOP";
    case IRP_MN_QUERY_CAPABILITIES:
        return "CAPABILITIES";
    case IRP_MN_SURPRISE_REMOVAL:
        return "SURPRISE_REMOVAL";
    default:
        return "other";
    }
}

// A bus whose devices are plain physical device objects.
struct FakeBus : nt::PnpBus
{
    // One device position. The pdo stays null until queryChildren first reports the slot, and
    // present turns false at unplug while the slot itself stays until the remove request arrives.
    struct Slot
    {
        std::string hardwareId;
        PDEVICE_OBJECT pdo = nullptr;
        bool present = true;
    };
    std::unique_ptr<nt::DriverModule> driver;
    // Guards slots. It is not recursive and the remove path in dispatchPnp takes it, so it must
    // not be held while calling into the manager.
    std::mutex lock;
    std::vector<Slot> slots;

    // Bottom of the stack: completes each request itself with success and passes nothing on. Only
    // the capabilities query and the remove do more than that.
    static NTSTATUS dispatchPnp(PDEVICE_OBJECT deviceObject, PIRP irp)
    {
        // The extension holds a single pointer to the bus, stored by queryChildren right after it
        // creates the device.
        auto* bus = *static_cast<FakeBus**>(deviceObject->DeviceExtension);
        PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
        note("pdo:" + minorName(stack->MinorFunction));
        NTSTATUS status = STATUS_SUCCESS;
        if (stack->MinorFunction == IRP_MN_QUERY_CAPABILITIES)
            stack->Parameters.DeviceCapabilities.Capabilities->Removable = 1;
        // Only noted while the lock is held; the deletion waits until the request is completed,
        // because that request is still being handled on this device.
        bool deleteIt = false;
        if (stack->MinorFunction == IRP_MN_REMOVE_DEVICE)
        {
            std::lock_guard<std::mutex> guard(bus->lock);
            // A remove deletes the device only if its slot was unplugged. After an orderly remove
            // or a failed start the slot is still present, so slot and device stay and the same
            // device object can be started again.
            for (auto it = bus->slots.begin(); it != bus->slots.end(); ++it)
                if (it->pdo == deviceObject && !it->present)
                {
                    // Erasing invalidates the iterator, so the loop has to stop right after it.
                    bus->slots.erase(it);
                    deleteIt = true;
                    break;
                }
        }
        irp->IoStatus.Status = status;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        if (deleteIt)
            IoDeleteDevice(deviceObject);
        return status;
    }

    static NTSTATUS entry(PDRIVER_OBJECT driverObject, PUNICODE_STRING)
    {
        driverObject->MajorFunction[IRP_MJ_PNP] = dispatchPnp;
        return STATUS_SUCCESS;
    }

    FakeBus()
    {
        NTSTATUS status;
        driver = nt::DriverModule::create(entry, u"fakebus", &status);
    }

    // Only records the slot. The manager learns of it when the bus relations are invalidated and
    // it calls queryChildren.
    void plug(const std::string& hardwareId)
    {
        std::lock_guard<std::mutex> guard(lock);
        slots.push_back(Slot{hardwareId});
    }

    // Marks the slot absent and keeps it, so that the requests still to come find the device.
    // Returns null if no present slot has the id, and also if the slot was not yet reported and so
    // has no device object.
    PDEVICE_OBJECT unplug(const std::string& hardwareId)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (Slot& slot : slots)
            if (slot.hardwareId == hardwareId && slot.present)
            {
                slot.present = false;
                return slot.pdo;
            }
        return nullptr;
    }

    // Takes the first slot with this id whether present or not, so a device on its way out is
    // still found.
    PDEVICE_OBJECT pdoOf(const std::string& hardwareId)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (Slot& slot : slots)
            if (slot.hardwareId == hardwareId)
                return slot.pdo;
        return nullptr;
    }

    // Creates a device object the first time a slot is reported and hands out the same pointer
    // afterwards, so an unchanged device keeps its identity between queries. Absent slots are
    // skipped, and being missing from the list is how a departure shows.
    std::vector<Child> queryChildren() override
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<Child> children;
        for (Slot& slot : slots)
        {
            if (!slot.present)
                continue;
            if (slot.pdo == nullptr)
            {
                IoCreateDevice(driver->driverObject(), sizeof(FakeBus*), nullptr, FILE_DEVICE_BUS_EXTENDER, 0,
                               FALSE, &slot.pdo);
                *static_cast<FakeBus**>(slot.pdo->DeviceExtension) = this;
                // IoCreateDevice sets this flag, and a device made outside DriverEntry has to
                // clear it itself.
                slot.pdo->Flags &= ~DO_DEVICE_INITIALIZING;
            }
            children.push_back(Child{slot.pdo, {slot.hardwareId}});
        }
        return children;
    }
};

// A function driver: AddDevice attaches a device that forwards every
// plug-and-play request down and leaves on removal.
bool failStart = false;

// Extension of the function device; lower is what IoAttachDeviceToDeviceStack returned, the target
// for forwarded requests and the device to detach from.
struct FunctionExtension
{
    PDEVICE_OBJECT lower;
};

// Notes the request before forwarding it, which is why "fdo:" stands before "pdo:" in the expected
// lists.
NTSTATUS functionPnp(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    auto* extension = static_cast<FunctionExtension*>(deviceObject->DeviceExtension);
    // Copied out now, because the request may no longer be touched once it has been passed down or
    // completed.
    const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    note("fdo:" + minorName(minor));
    if (minor == IRP_MN_START_DEVICE && failStart)
    {
        // A failing start is completed here and does not reach the bus, so the list then has
        // "fdo:START" without "pdo:START".
        irp->IoStatus.Status = STATUS_DEVICE_CONFIGURATION_ERROR;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return STATUS_DEVICE_CONFIGURATION_ERROR;
    }
    PDEVICE_OBJECT lower = extension->lower;
    // Skipping lets the lower driver reuse this stack location, which fits since no completion
    // routine is set.
    IoSkipCurrentIrpStackLocation(irp);
    const NTSTATUS status = IoCallDriver(lower, irp);
    if (minor == IRP_MN_REMOVE_DEVICE)
    {
        // The remove goes down first, while the stack is still whole; only then does the device
        // leave the stack and delete itself.
        IoDetachDevice(lower);
        IoDeleteDevice(deviceObject);
    }
    return status;
}

NTSTATUS functionAddDevice(PDRIVER_OBJECT driverObject, PDEVICE_OBJECT pdo)
{
    note("AddDevice");
    PDEVICE_OBJECT fdo = nullptr;
    NTSTATUS status =
        IoCreateDevice(driverObject, sizeof(FunctionExtension), nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &fdo);
    if (!NT_SUCCESS(status))
        return status;
    static_cast<FunctionExtension*>(fdo->DeviceExtension)->lower = IoAttachDeviceToDeviceStack(fdo, pdo);
    fdo->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

void functionUnload(PDRIVER_OBJECT)
{
    note("unload");
}

NTSTATUS functionEntry(PDRIVER_OBJECT driverObject, PUNICODE_STRING)
{
    driverObject->DriverExtension->AddDevice = functionAddDevice;
    driverObject->MajorFunction[IRP_MJ_PNP] = functionPnp;
    driverObject->DriverUnload = functionUnload;
    return STATUS_SUCCESS;
}

const std::string kId = nt::usbHardwareId(0x2E5A, 0x2611);

struct PnpManagerTest : ::testing::Test
{
    nt::PoolUsage devicesBefore = nt::poolUsage(nt::poolTag("Devo"));
    std::unique_ptr<nt::PnpManager> pnp = std::make_unique<nt::PnpManager>();
    FakeBus bus;

    // failStart is global as well, so a test that set it must not affect the next one.
    PnpManagerTest()
    {
        failStart = false;
        takeEvents();
        pnp->addBus(bus);
    }

    // Marks each slot absent so that the remove requests delete the device objects, then drops the
    // bus, the manager and the bus driver. Members would otherwise go in reverse order, bus before
    // manager, and the block count could not be compared after both.
    ~PnpManagerTest() override
    {
        {
            // The inner scope releases the lock before removeBus, since a remove request takes it
            // again.
            std::lock_guard<std::mutex> guard(bus.lock);
            for (FakeBus::Slot& slot : bus.slots)
                slot.present = false;
        }
        pnp->removeBus(bus);
        pnp.reset();
        bus.driver.reset();
        EXPECT_EQ(nt::poolUsage(nt::poolTag("Devo")).blocks, devicesBefore.blocks);
    }

    // Waits for idle before looking up the device object, which exists only after the manager has
    // queried the bus.
    PDEVICE_OBJECT plug()
    {
        bus.plug(kId);
        pnp->invalidateBusRelations(bus);
        pnp->waitForIdle();
        return bus.pdoOf(kId);
    }
};

using Events = std::vector<std::string>;

TEST_F(PnpManagerTest, UsbHardwareIdIsUpperCaseHex)
{
    EXPECT_EQ(nt::usbHardwareId(0x2e5a, 0x0611), "USB\\VID_2E5A&PID_0611");
}

TEST_F(PnpManagerTest, ArrivingDeviceIsAddedStartedAndAsked)
{
    ASSERT_EQ(pnp->loadDriver(functionEntry, u"function", {kId}), STATUS_SUCCESS);
    PDEVICE_OBJECT pdo = plug();
    EXPECT_EQ(takeEvents(),
              (Events{"AddDevice", "fdo:START", "pdo:START", "fdo:CAPABILITIES", "pdo:CAPABILITIES"}));
    EXPECT_EQ(pnp->deviceState(pdo), nt::PnpManager::DeviceState::Started);
    ASSERT_TRUE(pnp->capabilities(pdo).has_value());
    // dispatchPnp sets Removable to 1, so this shows that the bus's answer made its way back to
    // the manager.
    EXPECT_EQ(pnp->capabilities(pdo)->Removable, 1u);
}

TEST_F(PnpManagerTest, DeviceWaitsForAMatchingDriver)
{
    ASSERT_EQ(pnp->loadDriver(functionEntry, u"other", {nt::usbHardwareId(0x2E5A, 0x1234)}), STATUS_SUCCESS);
    PDEVICE_OBJECT pdo = plug();
    EXPECT_EQ(pnp->deviceState(pdo), nt::PnpManager::DeviceState::NoDriver);
    EXPECT_TRUE(takeEvents().empty());

    pnp->loadDriver(functionEntry, u"function", {kId});
    // No waitForIdle stands in between: a waiting device is expected to be started by the time
    // loadDriver returns.
    EXPECT_EQ(pnp->deviceState(pdo), nt::PnpManager::DeviceState::Started);
}

TEST_F(PnpManagerTest, LeavingDeviceGetsSurpriseRemovalThenRemove)
{
    pnp->loadDriver(functionEntry, u"function", {kId});
    PDEVICE_OBJECT pdo = plug();
    takeEvents();
    bus.unplug(kId);
    pnp->invalidateBusRelations(bus);
    pnp->waitForIdle();
    EXPECT_EQ(takeEvents(),
              (Events{"fdo:SURPRISE_REMOVAL", "pdo:SURPRISE_REMOVAL", "fdo:REMOVE", "pdo:REMOVE"}));
    // dispatchPnp has deleted the device by now, so the pointer serves only as a key to look up.
    EXPECT_FALSE(pnp->deviceState(pdo).has_value());
}

TEST_F(PnpManagerTest, FailedStartIsFollowedByRemove)
{
    failStart = true;
    pnp->loadDriver(functionEntry, u"function", {kId});
    PDEVICE_OBJECT pdo = plug();
    EXPECT_EQ(takeEvents(), (Events{"AddDevice", "fdo:START", "fdo:REMOVE", "pdo:REMOVE"}));
    // The slot is still present, so the remove left the device object alive and the manager still
    // knows its state.
    EXPECT_EQ(pnp->deviceState(pdo), nt::PnpManager::DeviceState::StartFailed);
}

TEST_F(PnpManagerTest, OrderlyRemoveStopAndRestart)
{
    pnp->loadDriver(functionEntry, u"function", {kId});
    PDEVICE_OBJECT pdo = plug();
    takeEvents();

    EXPECT_EQ(pnp->stopDevice(pdo), STATUS_SUCCESS);
    EXPECT_EQ(pnp->deviceState(pdo), nt::PnpManager::DeviceState::Stopped);
    // A stopped device still has its function device, so the restart begins with "fdo:START" and
    // without AddDevice.
    EXPECT_EQ(pnp->startDevice(pdo), STATUS_SUCCESS);
    EXPECT_EQ(takeEvents(), (Events{"fdo:QUERY_STOP", "pdo:QUERY_STOP", "fdo:STOP", "pdo:STOP", "fdo:START",
                                    "pdo:START", "fdo:CAPABILITIES", "pdo:CAPABILITIES"}));

    EXPECT_EQ(pnp->removeDevice(pdo), STATUS_SUCCESS);
    EXPECT_EQ(takeEvents(), (Events{"fdo:QUERY_REMOVE", "pdo:QUERY_REMOVE", "fdo:REMOVE", "pdo:REMOVE"}));
    EXPECT_EQ(pnp->deviceState(pdo), nt::PnpManager::DeviceState::Removed);
    EXPECT_EQ(pnp->removeDevice(pdo), STATUS_INVALID_DEVICE_STATE);

    // The remove made the function device delete itself, so starting again has to go through
    // AddDevice first.
    EXPECT_EQ(pnp->startDevice(pdo), STATUS_SUCCESS);
    EXPECT_EQ(takeEvents().front(), "AddDevice");
}

TEST_F(PnpManagerTest, UnloadingRemovesTheDriversDevicesFirst)
{
    PDRIVER_OBJECT driver = nullptr;
    pnp->loadDriver(functionEntry, u"function", {kId}, &driver);
    PDEVICE_OBJECT pdo = plug();
    takeEvents();
    pnp->unloadDriver(driver);
    EXPECT_EQ(takeEvents(),
              (Events{"fdo:QUERY_REMOVE", "pdo:QUERY_REMOVE", "fdo:REMOVE", "pdo:REMOVE", "unload"}));
    // The device is still on the bus; it merely has no driver left.
    EXPECT_EQ(pnp->deviceState(pdo), nt::PnpManager::DeviceState::NoDriver);
}

TEST_F(PnpManagerTest, DriverModuleIsLoadedAndUnloaded)
{
    const ULONG tag = nt::poolTag("TMod");
    PDRIVER_OBJECT driver = nullptr;
    // The id list is empty, so no device gets bound and the pool block of DriverEntry is the only
    // trace to check.
    ASSERT_EQ(pnp->loadDriver(QF_TEST_DRIVER_MODULE, u"module", {}, &driver), STATUS_SUCCESS);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(nt::poolUsage(tag).blocks, 1); // taken by the module's DriverEntry
    pnp->unloadDriver(driver);
    EXPECT_EQ(nt::poolUsage(tag).blocks, 0);

    EXPECT_EQ(pnp->loadDriver("/nonexistent/driver.so", u"missing", {}), STATUS_DLL_NOT_FOUND);
}
} // namespace
