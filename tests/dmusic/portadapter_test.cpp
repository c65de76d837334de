/*
 * Takes a port class adapter driver through a device's whole life: load, start, use, surprise
 * removal and unload. TestBus offers one child; the PnP manager matches its hardware ID to the
 * adapter driver, whose addAdapter leads to startAdapter, which binds the fake miniport to a port
 * and registers it. startedMiniport lets the test look at that miniport while the device is
 * started. The DirectMusic port outlives the device, and the pool block count is compared only
 * after everything is released.
 */
#include "fakeminiport.h"
#include "portfixture.h"

#include "platform/nt/drivermodule.h"
#include "platform/nt/pnpmanager.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{
const char* const hardwareId = "TEST\\FAKEMIDI";

// The bus driver of the test: its physical device objects end every
// plug-and-play request with success and report removable devices.
NTSTATUS busDispatch(PDEVICE_OBJECT, PIRP irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->MajorFunction == IRP_MJ_PNP)
    {
        if (stack->MinorFunction == IRP_MN_QUERY_CAPABILITIES)
            stack->Parameters.DeviceCapabilities.Capabilities->Removable = 1;
        irp->IoStatus.Status = STATUS_SUCCESS;
    }
    // The status is read first because the IRP may be freed once it is completed.
    const NTSTATUS status = irp->IoStatus.Status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

NTSTATUS busEntry(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    driver->MajorFunction[IRP_MJ_PNP] = busDispatch;
    return STATUS_SUCCESS;
}

class TestBus : public nt::PnpBus
{
public:
    std::vector<Child> queryChildren() override
    {
        // The lock covers present alone; pdo is set before the bus is added and stays the same
        // after that.
        std::lock_guard<std::mutex> guard(mutex);
        if (!present)
            return {};
        return {{pdo, {hardwareId}}};
    }

    void setPresent(bool value)
    {
        std::lock_guard<std::mutex> guard(mutex);
        present = value;
    }

    PDEVICE_OBJECT pdo = nullptr;

private:
    std::mutex mutex;
    bool present = true;
};

// The adapter driver of the test: one DirectMusic subdevice over the fake miniport.
fake::Miniport* startedMiniport = nullptr;

NTSTATUS startAdapter(PDEVICE_OBJECT deviceObject, PIRP irp, PRESOURCELIST resources)
{
    PPORT port = nullptr;
    NTSTATUS status = PcNewPort(&port, CLSID_PortDMus);
    if (!NT_SUCCESS(status))
        return status;
    fake::Miniport* miniport = fake::Miniport::create();
    status = port->Init(deviceObject, irp, static_cast<PMINIPORTDMUS>(miniport), nullptr, resources);
    if (NT_SUCCESS(status))
        status = PcRegisterSubdevice(deviceObject, u"FAKE01", port);
    if (NT_SUCCESS(status))
        startedMiniport = miniport;
    // The local references go on success and failure alike; startedMiniport owns none and is good
    // only as long as the port holds the miniport.
    miniport->Release();
    port->Release();
    return status;
}

NTSTATUS addAdapter(PDRIVER_OBJECT driver, PDEVICE_OBJECT physicalDevice)
{
    // One subdevice at most; port class needs its own part of the device extension, and the 16
    // bytes come on top of it.
    return PcAddAdapterDevice(driver, physicalDevice, startAdapter, 1, PORT_CLASS_DEVICE_EXTENSION_SIZE + 16);
}

NTSTATUS adapterEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    return PcInitializeAdapterDriver(driver, registryPath, addAdapter);
}
} // namespace

TEST(PortClassAdapter, StartsRegistersAndTearsDownWithTheDevice)
{
    const std::int64_t blocksBefore = portClassBlocks();
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    std::unique_ptr<nt::DriverModule> busDriver = nt::DriverModule::create(busEntry, u"testbus", &status);
    ASSERT_TRUE(busDriver);
    TestBus bus;
    ASSERT_EQ(
        IoCreateDevice(busDriver->driverObject(), 0, nullptr, FILE_DEVICE_BUS_EXTENDER, 0, FALSE, &bus.pdo),
        STATUS_SUCCESS);
    // Code that creates a device outside DriverEntry clears this flag itself; while it is set, no
    // other device can attach on top.
    bus.pdo->Flags &= ~DO_DEVICE_INITIALIZING;

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IDirectMusic* directMusic = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                               reinterpret_cast<void**>(&directMusic)),
              S_OK);
    IDirectMusicPort* output = nullptr;
    {
        nt::PnpManager pnp;
        PDRIVER_OBJECT adapterDriver = nullptr;
        ASSERT_EQ(pnp.loadDriver(adapterEntry, u"fakeadapter", {hardwareId}, &adapterDriver), STATUS_SUCCESS);
        EXPECT_EQ(adapterDriver->MajorFunction[IRP_MJ_PNP], PcDispatchIrp);
        pnp.addBus(bus);
        pnp.waitForIdle();
        ASSERT_EQ(pnp.deviceState(bus.pdo), nt::PnpManager::DeviceState::Started);
        EXPECT_EQ(pnp.capabilities(bus.pdo)->Removable, 1u) << "the bus's answer passes through port class";

        // The registered subdevice: by name for kernel-mode clients, as a
        // filter for DirectMusic.
        PDEVICE_OBJECT adapterDevice = IoGetAttachedDevice(bus.pdo);
        SYNTHCAPS caps{};
        ULONG size = sizeof(caps);
        // Node 1 is the capture side's synthesiser, so the answer carries inPortGuid.
        EXPECT_EQ(portcls::subdevicePropertyRequest(
                      adapterDevice, u"FAKE01", portcls::filterPin, 1, KSPROPSETID_Synth,
                      KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET, nullptr, 0, &caps, &size, KernelMode),
                  STATUS_SUCCESS);
        EXPECT_TRUE(caps.Guid == fake::inPortGuid);
        EXPECT_EQ(portcls::subdevicePropertyRequest(
                      adapterDevice, u"OTHER", portcls::filterPin, 1, KSPROPSETID_Synth,
                      KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET, nullptr, 0, &caps, &size, KernelMode),
                  STATUS_OBJECT_NAME_NOT_FOUND);

        DMUS_PORTPARAMS params{};
        params.dwSize = sizeof(params);
        ASSERT_EQ(directMusic->CreatePort(fake::outPortGuid, &params, &output, nullptr), S_OK);
        ASSERT_EQ(output->Activate(TRUE), S_OK);
        ASSERT_EQ(startedMiniport->streamsOpen, 1);

        // The device leaves: surprise removal and removal.
        bus.setPresent(false);
        // setPresent only changes the answer; this call makes the manager ask queryChildren again
        // and find the child missing.
        pnp.invalidateBusRelations(bus);
        pnp.waitForIdle();
        // With nothing attached, IoGetAttachedDevice returns the device it was given.
        EXPECT_EQ(IoGetAttachedDevice(bus.pdo), bus.pdo) << "the adapter's device object is gone";

        IDirectMusicBuffer* buffer = nullptr;
        DMUS_BUFFERDESC description{sizeof(DMUS_BUFFERDESC), 0, GUID_NULL, 64};
        ASSERT_EQ(directMusic->CreateMusicBuffer(&description, &buffer, nullptr), S_OK);
        // The low byte comes first: 0x403C90 is the message 90 3C 40, a note-on.
        buffer->PackStructured(0, 1, 0x403C90);
        // The test's reference keeps the port object alive, but its stream went with the device,
        // so playing has to fail.
        EXPECT_EQ(output->PlayBuffer(buffer), DMUS_E_DRIVER_FAILED);
        buffer->Release();
        DMUS_PORTCAPS portCaps{};
        portCaps.dwSize = sizeof(portCaps);
        EXPECT_EQ(directMusic->EnumPort(0, &portCaps), S_FALSE);

        IoDeleteDevice(bus.pdo);
        pnp.removeBus(bus);
        pnp.unloadDriver(adapterDriver);
    }
    // The last reference to a port whose device, driver and manager are already gone; releasing it
    // must still work.
    output->Release();
    directMusic->Release();
    CoUninitialize();
    // The bus driver goes after its device object was deleted above.
    busDriver.reset();
    EXPECT_EQ(portClassBlocks(), blocksBefore);
}
