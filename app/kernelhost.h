#pragma once

// KernelHost: what the operating system has running before the program
// starts, brought up by the program on this host: the plug-and-play manager
// with the machine's USB bus, and the driver quellbridge (a loadable module)
// registered for the Quellbridge's USB IDs. The simulated hardware it is
// given (a simulated Quellbridge, as the environment's settings ask; see
// simulation/simulationsettings.h) is plugged into the bus; no real USB
// device reaches this bus.
//
// Threads: made and destroyed on the main thread, before the MIDI layer
// starts and after it has stopped; the PnP manager runs its own workers.

#include "platform/nt/pnpmanager.h"
#include "simulation/quellbridgedevice.h"
#include "simulation/simulatedhardware.h"
#include "simulation/usbbus.h"

#include <memory>
#include <string>

class KernelHost
{
public:
    // Loads the driver from the module's path and plugs in the simulated
    // hardware (none by default); failure() says what did not come up.
    explicit KernelHost(const std::string& driverModule, const sim::SimulatedHardware& hardware = {});
    // Unplugs the device, unloads the driver and takes the bus down.
    ~KernelHost();
    KernelHost(const KernelHost&) = delete;
    KernelHost& operator=(const KernelHost&) = delete;

    // Empty when the driver is loaded, else what failed.
    const std::string& failure() const { return problem; }
    // The simulated Quellbridge, or null when none was asked for.
    sim::QuellbridgeDevice* simulatedDevice() const { return device.get(); }

private:
    std::string problem;
    std::unique_ptr<nt::PnpManager> pnp;
    std::unique_ptr<sim::UsbBus> bus;
    std::shared_ptr<sim::QuellbridgeDevice> device;
    PDRIVER_OBJECT driver = nullptr;
};
