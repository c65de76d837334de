#pragma once

// DriverStack: the driver quellbridge started on one simulated Quellbridge,
// for the harnesses that reach the driver (property requests, pipe calls,
// DirectMusic pins and the whole road). Bringing a stack up takes far longer
// than one input, so one stack is made on first use, shared by every such
// harness of the process, and taken down at exit. Harnesses leave it as they
// found it: pins closed, the device attached.

#include "platform/nt/pnpmanager.h"
#include "simulation/quellbridgedevice.h"
#include "simulation/usbbus.h"

#include <memory>

class DriverStack
{
public:
    static DriverStack& shared();

    DriverStack(const DriverStack&) = delete;
    DriverStack& operator=(const DriverStack&) = delete;

    nt::PnpManager& pnpManager() { return pnp; }
    sim::UsbBus& usbBus() { return bus; }
    sim::QuellbridgeDevice& device() { return *quellbridge; }
    // The driver's functional device object on the Quellbridge.
    PDEVICE_OBJECT functionDevice() const { return function; }

private:
    DriverStack();
    ~DriverStack();

    nt::PnpManager pnp;
    sim::UsbBus bus{pnp};
    std::shared_ptr<sim::QuellbridgeDevice> quellbridge = std::make_shared<sim::QuellbridgeDevice>();
    PDRIVER_OBJECT driver = nullptr;
    PDEVICE_OBJECT function = nullptr;
};
