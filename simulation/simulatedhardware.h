#pragma once

// Simulated hardware for a run of the program. No simulated device is
// present unless asked for: the environment's settings (simulationsettings.h)
// attach one simulated Quellbridge to the machine's USB bus when the program
// brings the bus up, set how it behaves and where its record goes
// (devicerecorder.h). Tests attach devices in code, or make this from
// settings of their own.
//
// Threads: made on one thread and then only read; attach() may run on any.

#include "simulation/decoyports.h"
#include "simulation/devicerecorder.h"
#include "simulation/quellbridgedevice.h"
#include "simulation/simulationsettings.h"
#include "simulation/usbbus.h"

#include <memory>
#include <string>

namespace sim
{
class SimulatedHardware
{
public:
    // No simulated hardware.
    SimulatedHardware() = default;

    // Takes the settings, opens the record files they name and adds the
    // decoy ports when asked. On an error nothing is taken and `error` says
    // what is wrong, naming the variable of the setting.
    [[nodiscard]] bool configure(const SimulationSettings& settings, std::string& error);
    // The same with the settings read from an environment block (`environ`).
    [[nodiscard]] bool configureFromEnvironment(const char* const* environment, std::string& error);

    // Attaches what was asked for to the bus and returns the simulated
    // Quellbridge; null when none was asked for or the bus refused it.
    std::shared_ptr<QuellbridgeDevice> attach(UsbBus& bus) const;

private:
    SimulationSettings settings;
    std::shared_ptr<DeviceRecorder> recorder;
    std::shared_ptr<DecoyPorts> decoy; // shared by copies; the ports go with the last
};
} // namespace sim
