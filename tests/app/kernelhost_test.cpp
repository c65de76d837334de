/*
 * Checks that a KernelHost makes the simulated device's MIDI ports visible to DirectMusic while it
 * lives, and reports a driver it cannot load. hardwareFor turns environment entries into the
 * hardware handed to the host; kernelPorts then looks from the client's side. The ports seen
 * depend on which host is alive, so each host has its own scope.
 */
#include "app/kernelhost.h"

#include "platform/win32.h"
#include "simulation/simulatedhardware.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The names of the kernel-mode MIDI ports DirectMusic offers.
std::vector<std::u16string> kernelPorts()
{
    std::vector<std::u16string> names;
    EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IDirectMusic* directMusic = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                                   reinterpret_cast<void**>(&directMusic))))
    {
        DMUS_PORTCAPS caps{};
        caps.dwSize = sizeof(caps);
        // Compared with S_OK because EnumPort answers S_FALSE past the last port, which SUCCEEDED
        // would accept, and the loop would not end.
        for (DWORD index = 0; directMusic->EnumPort(index, &caps) == S_OK; ++index)
            if (caps.dwType == DMUS_PORT_KERNEL_MODE)
                names.emplace_back(caps.wszDescription);
        // The interface must be released before CoUninitialize closes the COM library.
        directMusic->Release();
    }
    CoUninitialize();
    return names;
}

// Simulated hardware as a run's environment asks for it.
sim::SimulatedHardware hardwareFor(std::vector<const char*> environment)
{
    // The array carries no count, so a null entry ends it, as in environ.
    environment.push_back(nullptr);
    sim::SimulatedHardware hardware;
    std::string problem;
    EXPECT_TRUE(hardware.configureFromEnvironment(environment.data(), problem)) << problem;
    return hardware;
}

TEST(KernelHost, TheSimulatedQuellbridgeComesOnlyWhenAskedFor)
{
    {
        KernelHost host(QF_DRIVER_MODULE_PATH, hardwareFor({"QF_SIMULATE_QUELLBRIDGE=1"}));
        ASSERT_EQ(host.failure(), "");
        ASSERT_NE(host.simulatedDevice(), nullptr);
        const std::vector<std::u16string> ports = kernelPorts();
        EXPECT_EQ(ports, (std::vector<std::u16string>{u"Quellbridge Out 1", u"Quellbridge In 1"}));
    }
    // Gone with the host.
    EXPECT_TRUE(kernelPorts().empty());
    // The cast lets both entries deduce as const char*; null stands for the variable being absent.
    for (const char* value : {static_cast<const char*>(nullptr), "QF_SIMULATE_QUELLBRIDGE=0"})
    {
        KernelHost host(QF_DRIVER_MODULE_PATH, hardwareFor(value ? std::vector<const char*>{value}
                                                                   : std::vector<const char*>{}));
        EXPECT_EQ(host.failure(), "");
        EXPECT_EQ(host.simulatedDevice(), nullptr) << (value ? value : "unset");
        EXPECT_TRUE(kernelPorts().empty()) << (value ? value : "unset");
    }
}

TEST(KernelHost, TheSimulatedQuellbridgeTakesTheEnvironmentsSettings)
{
    KernelHost host(QF_DRIVER_MODULE_PATH, hardwareFor({"QF_SIMULATE_QUELLBRIDGE=1",
                                                        "QF_SIMULATED_SOFTWARE_VERSION=3.4 5/6/7"}));
    ASSERT_NE(host.simulatedDevice(), nullptr);
    const sim::QuellbridgeDevice::Version software = host.simulatedDevice()->versions().software;
    EXPECT_EQ(software.major, 3);
    EXPECT_EQ(software.minor, 4);
    // The date 5/6/7 is day, month, year: year 7 fills the high four bits and month 6 the low
    // four, giving 0x76.
    EXPECT_EQ(software.yearMonth, 0x76);
    EXPECT_EQ(software.dayBcd, 0x05);
}

TEST(KernelHost, AMissingDriverIsReported)
{
    KernelHost host("/nonexistent/quellbridge.so");
    EXPECT_NE(host.failure(), "");
    EXPECT_EQ(host.simulatedDevice(), nullptr);
}
} // namespace
