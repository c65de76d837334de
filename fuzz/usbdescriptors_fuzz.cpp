// The driver starting on a device whose device and configuration
// descriptors are crafted: lengths and totals that lie, interfaces and
// endpoints of any number, kind and packet size, class-specific descriptors
// cut short. The device carries the Quellbridge's IDs (mostly), so that the
// driver takes it; it plugs into the shared stack's bus beside the
// Quellbridge and is pulled again. Whatever the descriptors, the driver must
// read within them and, once the device is gone, have given back every
// block of pool it took for it.

#include "fuzz/driverstack.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/nt/pool.h"
#include "platform/nt/quellbridgeids.h"
#include "simulation/usbfunction.h"

#include <memory>
#include <vector>

namespace
{
constexpr std::size_t kDeviceDescriptorSize = 18;

// A device that answers with the crafted descriptors, takes every OUT
// transfer and has nothing to send.
class CraftedDevice : public sim::UsbFunction
{
public:
    CraftedDevice(std::vector<std::uint8_t> device, std::vector<std::uint8_t> configuration)
        : device(std::move(device)), configuration(std::move(configuration))
    {
    }

    std::vector<std::uint8_t> deviceDescriptor() const override { return device; }
    std::vector<std::uint8_t> configurationDescriptor() const override { return configuration; }
    sim::UsbHandshake receiveOut(std::uint8_t, const std::uint8_t*, std::size_t) override
    {
        return sim::UsbHandshake::Ack;
    }
    sim::UsbHandshake sendIn(std::uint8_t, std::uint8_t*, std::size_t, std::size_t& length) override
    {
        length = 0;
        return sim::UsbHandshake::Nak;
    }

private:
    std::vector<std::uint8_t> device;
    std::vector<std::uint8_t> configuration;
};
} // namespace

void fuzzUsbDescriptors(const std::uint8_t* data, std::size_t size)
{
    DriverStack& stack = DriverStack::shared();
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    std::vector<std::uint8_t> device = input.takeShortRun();
    if (options & 1)
    {
        device.resize(kDeviceDescriptorSize);
        device[8] = QB_USB_VENDOR_ID & 0xFF;
        device[9] = QB_USB_VENDOR_ID >> 8;
        device[10] = QB_USB_PRODUCT_ID & 0xFF;
        device[11] = QB_USB_PRODUCT_ID >> 8;
    }
    const std::vector<std::uint8_t> configuration = input.takeBytes(input.take<std::uint16_t>() % 1024);

    const std::int64_t blocksBefore = nt::poolUsageTotal().blocks;
    auto crafted = std::make_shared<CraftedDevice>(device, configuration);
    stack.usbBus().attach(crafted);
    stack.pnpManager().waitForIdle();
    stack.usbBus().detach(*crafted);
    stack.pnpManager().waitForIdle();
    FUZZ_CHECK(nt::poolUsageTotal().blocks == blocksBefore);
}
