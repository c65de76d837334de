/*
 * Brings up the manager, then the bus on it, then the driver, and only then attaches the device;
 * the destructor undoes this in reverse, so each step still finds what it depends on.
 */
#include "app/kernelhost.h"

#include "platform/nt/quellbridgeids.h"

KernelHost::KernelHost(const std::string& driverModule, const sim::SimulatedHardware& hardware)
{
    pnp = std::make_unique<nt::PnpManager>();
    bus = std::make_unique<sim::UsbBus>(*pnp);
    const NTSTATUS status = pnp->loadDriver(
        driverModule, u"quellbridge", {nt::usbHardwareId(QB_USB_VENDOR_ID, QB_USB_PRODUCT_ID)}, &driver);
    if (!NT_SUCCESS(status))
    {
        // A null driver tells the destructor that there is nothing to unload.
        driver = nullptr;
        problem = "the driver quellbridge did not load from " + driverModule;
        return;
    }
    device = hardware.attach(*bus);
    // The device's ports exist once the driver has started it.
    pnp->waitForIdle();
}

KernelHost::~KernelHost()
{
    if (device)
    {
        bus->detach(*device);
        pnp->waitForIdle();
        device.reset();
    }
    if (driver)
        pnp->unloadDriver(driver);
    bus.reset();
    pnp.reset();
}
