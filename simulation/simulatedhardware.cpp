#include "simulation/simulatedhardware.h"

#include <cstdlib>
#include <cstring>

namespace sim
{
std::shared_ptr<QuellbridgeDevice> attachSimulatedHardwareFromEnvironment(UsbBus& bus)
{
    const char* value = std::getenv(kSimulateQuellbridgeVariable);
    if (value == nullptr || std::strcmp(value, "1") != 0)
        return nullptr;
    auto device = std::make_shared<QuellbridgeDevice>();
    if (bus.attach(device) == 0)
        return nullptr;
    return device;
}
} // namespace sim
