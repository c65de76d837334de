#include "simulation/simulatedhardware.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Restores the variable as the test found it.
struct EnvironmentTest : ::testing::Test
{
    const char* saved = std::getenv(sim::kSimulateQuellbridgeVariable);
    std::string savedValue = saved != nullptr ? saved : "";

    ~EnvironmentTest() override
    {
        if (saved != nullptr)
            setenv(sim::kSimulateQuellbridgeVariable, savedValue.c_str(), 1);
        else
            unsetenv(sim::kSimulateQuellbridgeVariable);
    }
};

TEST_F(EnvironmentTest, SwitchAttachesOneSimulatedQuellbridge)
{
    nt::PnpManager pnp;
    sim::UsbBus bus(pnp);
    setenv(sim::kSimulateQuellbridgeVariable, "1", 1);
    std::shared_ptr<sim::QuellbridgeDevice> device = sim::attachSimulatedHardwareFromEnvironment(bus);
    ASSERT_NE(device, nullptr);
    pnp.waitForIdle();
    EXPECT_NE(bus.physicalDeviceObject(*device), nullptr);
}

TEST_F(EnvironmentTest, NothingIsAttachedUnlessAskedFor)
{
    nt::PnpManager pnp;
    sim::UsbBus bus(pnp);
    for (const char* value : {"", "0", "yes"})
    {
        setenv(sim::kSimulateQuellbridgeVariable, value, 1);
        EXPECT_EQ(sim::attachSimulatedHardwareFromEnvironment(bus), nullptr) << value;
    }
    unsetenv(sim::kSimulateQuellbridgeVariable);
    EXPECT_EQ(sim::attachSimulatedHardwareFromEnvironment(bus), nullptr);
}
} // namespace
