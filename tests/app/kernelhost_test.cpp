#include "app/kernelhost.h"

#include "platform/win32.h"
#include "simulation/simulatedhardware.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
        for (DWORD index = 0; directMusic->EnumPort(index, &caps) == S_OK; ++index)
            if (caps.dwType == DMUS_PORT_KERNEL_MODE)
                names.emplace_back(caps.wszDescription);
        directMusic->Release();
    }
    CoUninitialize();
    return names;
}

struct Environment
{
    explicit Environment(const char* value)
    {
        if (value)
            setenv(sim::kSimulateQuellbridgeVariable, value, 1);
        else
            unsetenv(sim::kSimulateQuellbridgeVariable);
    }
    ~Environment() { unsetenv(sim::kSimulateQuellbridgeVariable); }
};

TEST(KernelHost, TheSimulatedQuellbridgeComesOnlyWhenAskedFor)
{
    {
        Environment simulate("1");
        KernelHost host(QF_DRIVER_MODULE_PATH);
        ASSERT_EQ(host.failure(), "");
        ASSERT_NE(host.simulatedDevice(), nullptr);
        const std::vector<std::u16string> ports = kernelPorts();
        EXPECT_EQ(ports, (std::vector<std::u16string>{u"Quellbridge Out 1", u"Quellbridge In 1"}));
    }
    // Gone with the host.
    EXPECT_TRUE(kernelPorts().empty());
    for (const char* value : {static_cast<const char*>(nullptr), "0", "yes"})
    {
        Environment simulate(value);
        KernelHost host(QF_DRIVER_MODULE_PATH);
        EXPECT_EQ(host.failure(), "");
        EXPECT_EQ(host.simulatedDevice(), nullptr) << (value ? value : "unset");
        EXPECT_TRUE(kernelPorts().empty()) << (value ? value : "unset");
    }
}

TEST(KernelHost, AMissingDriverIsReported)
{
    KernelHost host("/nonexistent/quellbridge.so");
    EXPECT_NE(host.failure(), "");
    EXPECT_EQ(host.simulatedDevice(), nullptr);
}
} // namespace
