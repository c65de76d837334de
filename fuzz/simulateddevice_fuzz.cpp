// The simulated Quellbridge taking crafted OUT transfers (MIDI packets and
// the upload protocol inside them) and crafted MIDI input, on a clock the
// input moves, while the host reads its IN endpoint. What it sends must be
// whole packets within the host's buffer. The 7-in-8 codec of the upload
// messages must undo its own packing.

#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "simulation/quellbridgedevice.h"
#include "simulation/sysexcodec.h"

#include <chrono>
#include <vector>

namespace
{
constexpr int kMaxOperations = 256;

void checkCodec(const std::vector<std::uint8_t>& bytes)
{
    const std::vector<std::uint8_t> packed = sim::pack7in8(bytes.data(), bytes.size());
    for (std::uint8_t byte : packed)
        FUZZ_CHECK(byte < 0x80);
    FUZZ_CHECK(sim::unpack8to7(packed.data(), packed.size()) == bytes);
}
} // namespace

void fuzzSimulatedDevice(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    sim::QuellbridgeDevice::TimePoint now{};
    sim::QuellbridgeDevice device([&now] { return now; });
    device.setResetSilence(std::chrono::milliseconds(input.takeByte()));
    device.setAckLatency(std::chrono::milliseconds(input.takeByte() % 16));
    device.setConfiguration(1);

    for (int i = 0; i < kMaxOperations && !input.empty(); ++i)
    {
        switch (input.takeChoice(6))
        {
        case 0:
        {
            const std::uint8_t endpoint =
                (input.takeByte() & 1) ? sim::QuellbridgeDevice::kOutEndpoint : 0x02;
            const std::vector<std::uint8_t> transfer = input.takeShortRun();
            (void)device.receiveOut(endpoint, transfer.data(), transfer.size());
            break;
        }
        case 1:
        {
            const std::uint8_t endpoint = (input.takeByte() & 1) ? sim::QuellbridgeDevice::kInEndpoint : 0x82;
            const std::size_t capacity = input.takeByte() % (sim::QuellbridgeDevice::kMaxPacketSize + 1);
            std::vector<std::uint8_t> buffer(capacity);
            std::size_t length = 0;
            if (device.sendIn(endpoint, buffer.data(), capacity, length) == sim::UsbHandshake::Ack)
                FUZZ_CHECK(length <= capacity && length % 4 == 0);
            break;
        }
        case 2:
            now += std::chrono::milliseconds(input.take<std::uint16_t>());
            break;
        case 3:
            device.injectMidiInput(input.takeShortRun());
            break;
        case 4:
            (void)device.takeReceivedPackets();
            (void)device.takeReceivedMidi();
            break;
        default:
            checkCodec(input.takeShortRun());
            break;
        }
    }
}
