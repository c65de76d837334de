/*
 * Turns settings into a record, decoy ports and a device on a USB bus. configure comes first,
 * since attach only reads what it stored; each attach that is asked for a device makes a new one,
 * and these share the one recorder.
 */
#include "simulation/simulatedhardware.h"

namespace sim
{
bool SimulatedHardware::configure(const SimulationSettings& wanted, std::string& error)
{
    std::shared_ptr<DeviceRecorder> opened;
    if (!wanted.logFile.empty() || !wanted.imageFolder.empty())
    {
        std::string why;
        DeviceRecorder::Place failed = DeviceRecorder::Place::Log;
        opened = DeviceRecorder::open(wanted.logFile, wanted.imageFolder, why, failed);
        if (!opened)
        {
            error = std::string(kSimulatedSettingPrefix) +
                    (failed == DeviceRecorder::Place::Log ? kLogSetting : kImagesSetting) + ": " + why;
            return false;
        }
    }
    // Nothing is stored before the recorder has opened, so a failure above leaves the earlier
    // settings and recorder in force.
    settings = wanted;
    recorder = std::move(opened);
    if (settings.decoyPorts && !decoy)
        decoy = std::make_shared<DecoyPorts>();
    else if (!settings.decoyPorts)
        decoy.reset();
    return true;
}

bool SimulatedHardware::configureFromEnvironment(const char* const* environment, std::string& error)
{
    SimulationSettings read;
    return readSimulationSettings(environment, read, error) && configure(read, error);
}

std::shared_ptr<QuellbridgeDevice> SimulatedHardware::attach(UsbBus& bus) const
{
    if (!settings.quellbridge)
        return nullptr;
    // Behaviour and observer are set before the bus sees the device, so its first transfer already
    // follows the settings and is recorded.
    auto device = std::make_shared<QuellbridgeDevice>();
    settings.applyTo(*device);
    device->setObserver(recorder);
    if (bus.attach(device) == 0)
        return nullptr;
    return device;
}
} // namespace sim
