#pragma once

// The simulated Quellbridge's protocol side without its USB bus: MIDI bytes
// handed to the bridge go to the device as USB MIDI event packets, and what
// the device answers goes, as whole system-exclusive messages, to a delivery
// function on the bridge's own thread, as a system's MIDI input delivers
// on its thread. The thread also picks up answers that the device holds
// back (turnaround, late acknowledgements, silence after a reset).
//
// Threads: take from any thread; delivery on the bridge's thread, which
// ends with the bridge.

#include "simulation/quellbridgedevice.h"
#include "simulation/usbmidipacket.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QuellbridgeMidiBridge
{
public:
    using Bytes = std::vector<std::uint8_t>;
    using Delivery = std::function<void(const Bytes& message)>;

    explicit QuellbridgeMidiBridge(Delivery deliver)
        : device(std::make_shared<sim::QuellbridgeDevice>()), deliver(std::move(deliver))
    {
        device->setResetSilence(std::chrono::milliseconds(0));
        pump = std::thread([this] { run(); });
    }
    ~QuellbridgeMidiBridge()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            ending = true;
        }
        wake.notify_one();
        pump.join();
    }
    QuellbridgeMidiBridge(const QuellbridgeMidiBridge&) = delete;
    QuellbridgeMidiBridge& operator=(const QuellbridgeMidiBridge&) = delete;

    // MIDI bytes for the device (whole messages).
    void take(const Bytes& bytes)
    {
        Bytes data;
        for (const sim::UsbMidiPacket& packet : sim::packMidiMessages(bytes))
            data.insert(data.end(), packet.begin(), packet.end());
        if (!data.empty())
            device->receiveOut(sim::QuellbridgeDevice::kOutEndpoint, data.data(), data.size());
        {
            std::lock_guard<std::mutex> guard(lock);
            poked = true;
        }
        wake.notify_one();
    }

    std::shared_ptr<sim::QuellbridgeDevice> device;

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        while (!ending)
        {
            wake.wait_for(guard, std::chrono::milliseconds(1), [this] { return ending || poked; });
            poked = false;
            guard.unlock();
            drain();
            guard.lock();
        }
    }

    // Everything the device has ready, cut into messages.
    void drain()
    {
        std::uint8_t buffer[sim::QuellbridgeDevice::kMaxPacketSize];
        std::size_t length = 0;
        while (device->sendIn(sim::QuellbridgeDevice::kInEndpoint, buffer, sizeof(buffer), length) ==
                   sim::UsbHandshake::Ack &&
               length > 0)
        {
            for (std::size_t at = 0; at + 4 <= length; at += 4)
            {
                const std::size_t count = sim::usbMidiPacketLength(buffer[at] & 0x0F);
                for (std::size_t i = 0; i < count; ++i)
                    takeByte(buffer[at + 1 + i]);
            }
        }
    }

    void takeByte(std::uint8_t byte)
    {
        if (byte == 0xF0)
            message.assign(1, byte);
        else if (!message.empty() && byte < 0x80)
            message.push_back(byte);
        else if (!message.empty() && byte == 0xF7)
        {
            message.push_back(byte);
            deliver(message);
            message.clear();
        }
    }

    Delivery deliver;
    Bytes message; // pump thread only
    std::mutex lock;
    std::condition_variable wake; // with lock
    bool ending = false;          // guarded by lock
    bool poked = false;           // guarded by lock
    std::thread pump;
};
