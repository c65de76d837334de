/*
 * Loads the driver, then attaches the device it matches by USB id; teardown runs in reverse.
 */
#include "fuzz/driverstack.h"

#include "driver/adapter.h"
#include "fuzz/fuzzinput.h"
#include "platform/nt/iodevice.h"
#include "platform/nt/quellbridgeids.h"

DriverStack& DriverStack::shared()
{
    static DriverStack stack;
    return stack;
}

DriverStack::DriverStack()
{
    FUZZ_CHECK(NT_SUCCESS(pnp.loadDriver(DriverEntry, u"quellbridge",
                                         {nt::usbHardwareId(QB_USB_VENDOR_ID, QB_USB_PRODUCT_ID)}, &driver)));
    bus.attach(quellbridge);
    pnp.waitForIdle();
    PDEVICE_OBJECT physical = bus.physicalDeviceObject(*quellbridge);
    FUZZ_CHECK(physical != nullptr);
    // Gives the topmost device object of the stack and takes no reference, so the destructor
    // releases nothing.
    function = IoGetAttachedDevice(physical);
}

DriverStack::~DriverStack()
{
    bus.detach(*quellbridge);
    // Removal has to finish while the driver's code is still loaded.
    pnp.waitForIdle();
    pnp.unloadDriver(driver);
}
