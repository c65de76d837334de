#pragma once

// The road below the DirectMusic back-end: the PnP manager with a USB bus,
// the driver quellbridge loaded for the Quellbridge's IDs, a simulated
// Quellbridge attached, and DirectMusic made through COM, which then lists
// the driver's ports "Quellbridge In 1" and "Quellbridge Out 1".

#include "driver/adapter.h"
#include "platform/nt/pnpmanager.h"
#include "platform/nt/quellbridgeids.h"
#include "platform/win32.h"
#include "simulation/quellbridgedevice.h"
#include "simulation/usbbus.h"

#include <memory>

class QuellbridgeRig
{
public:
    QuellbridgeRig()
    {
        bus = std::make_unique<sim::UsbBus>(*pnp);
        if (!NT_SUCCESS(pnp->loadDriver(DriverEntry, u"quellbridge",
                                        {nt::usbHardwareId(QB_USB_VENDOR_ID, QB_USB_PRODUCT_ID)}, &driver)))
        {
            driver = nullptr;
            return;
        }
        quellbridge = std::make_shared<sim::QuellbridgeDevice>();
        bus->attach(quellbridge);
        pnp->waitForIdle();
        comEntered = SUCCEEDED(CoInitialize(nullptr));
        if (FAILED(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                                    reinterpret_cast<void**>(&directMusic))))
            directMusic = nullptr;
    }

    ~QuellbridgeRig()
    {
        if (directMusic)
            directMusic->Release();
        if (comEntered)
            CoUninitialize();
        if (quellbridge)
        {
            bus->detach(*quellbridge);
            pnp->waitForIdle();
        }
        if (driver)
            pnp->unloadDriver(driver);
        bus.reset();
    }

    QuellbridgeRig(const QuellbridgeRig&) = delete;
    QuellbridgeRig& operator=(const QuellbridgeRig&) = delete;

    bool isUp() const { return driver && quellbridge && directMusic; }

    std::unique_ptr<nt::PnpManager> pnp = std::make_unique<nt::PnpManager>();
    std::unique_ptr<sim::UsbBus> bus;
    std::shared_ptr<sim::QuellbridgeDevice> quellbridge;
    PDRIVER_OBJECT driver = nullptr;
    bool comEntered = false;
    IDirectMusic* directMusic = nullptr;
};
