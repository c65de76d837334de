#pragma once

// Simulated hardware for a run of the program. No simulated device is
// present unless asked for: setting the environment variable
// QF_SIMULATE_QUELLBRIDGE to 1 attaches one simulated Quellbridge to the
// machine's USB bus when the program brings the bus up. Tests attach
// devices in code instead.

#include "simulation/quellbridgedevice.h"
#include "simulation/usbbus.h"

#include <memory>

namespace sim
{
constexpr const char* kSimulateQuellbridgeVariable = "QF_SIMULATE_QUELLBRIDGE";

// Attaches a simulated Quellbridge to the bus when the environment asks for
// one and returns it; null otherwise.
std::shared_ptr<QuellbridgeDevice> attachSimulatedHardwareFromEnvironment(UsbBus& bus);
} // namespace sim
