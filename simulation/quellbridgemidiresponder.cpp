/*
 * Turns MIDI bytes from a caller into USB event packets for a device object, and the packets the
 * device sends back into whole system-exclusive messages for a delivery function. Input runs on
 * the caller's thread through receive and take; output runs on the pump thread through run, drain
 * and takeByte. Besides the device, the two sides share only the flags ending and poked, both
 * under the lock.
 */
#include "simulation/quellbridgemidiresponder.h"

#include "simulation/usbmidipacket.h"

#include <chrono>

namespace sim
{
QuellbridgeMidiResponder::QuellbridgeMidiResponder(Delivery deliver)
    : quellbridge(std::make_shared<QuellbridgeDevice>()), deliver(std::move(deliver))
{
    quellbridge->setResetSilence(std::chrono::milliseconds(0));
    // Started in the body, not in the initializer list: run uses the device, the lock and the
    // flags, which must all be constructed first.
    pump = std::thread([this] { run(); });
}

std::shared_ptr<QuellbridgeMidiResponder>
QuellbridgeMidiResponder::answeringThrough(std::shared_ptr<SimulatedMidiInput> input)
{
    return std::make_shared<QuellbridgeMidiResponder>([input](const Bytes& message)
                                                      { input->send(message); });
}

QuellbridgeMidiResponder::~QuellbridgeMidiResponder()
{
    stop();
}

void QuellbridgeMidiResponder::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        ending = true;
    }
    // The destructor calls this again after an owner already has: joinable is then false and the
    // join is skipped.
    wake.notify_one();
    if (pump.joinable())
        pump.join();
}

void QuellbridgeMidiResponder::receive(const std::vector<BYTE>& bytes)
{
    if (bytes.empty())
        return;
    // Bytes that do not start with F0 are a continuation only while a message is being gathered;
    // otherwise they go straight to the device.
    if (piece.empty() && bytes.front() != 0xF0)
    {
        take(bytes);
        return;
    }
    // A new F0 abandons a message whose F7 never came.
    if (bytes.front() == 0xF0)
        piece.clear();
    if (piece.size() + bytes.size() > kMaxMessage)
    {
        piece.clear();
        return;
    }
    piece.insert(piece.end(), bytes.begin(), bytes.end());
    if (piece.back() == 0xF7)
    {
        take(piece);
        piece.clear();
    }
}

void QuellbridgeMidiResponder::take(const Bytes& messages)
{
    Bytes data;
    for (const UsbMidiPacket& packet : packMidiMessages(messages))
        data.insert(data.end(), packet.begin(), packet.end());
    if (!data.empty())
        static_cast<void>(quellbridge->receiveOut(QuellbridgeDevice::kOutEndpoint, data.data(), data.size()));
    {
        std::lock_guard<std::mutex> guard(lock);
        poked = true;
    }
    wake.notify_one();
}

void QuellbridgeMidiResponder::run()
{
    // The lock is released around drain, so a slow delivery holds up neither receive nor the
    // setting of ending; stop then waits for that delivery in its join.
    std::unique_lock<std::mutex> guard(lock);
    while (!ending)
    {
        // Answers held back by the device become due without a poke: look
        // every millisecond.
        wake.wait_for(guard, std::chrono::milliseconds(1), [this] { return ending || poked; });
        poked = false;
        guard.unlock();
        drain();
        guard.lock();
    }
}

void QuellbridgeMidiResponder::drain()
{
    std::uint8_t buffer[QuellbridgeDevice::kMaxPacketSize];
    std::size_t length = 0;
    while (quellbridge->sendIn(QuellbridgeDevice::kInEndpoint, buffer, sizeof(buffer), length) ==
               UsbHandshake::Ack &&
           length > 0)
    {
        for (std::size_t at = 0; at + 4 <= length; at += 4)
        {
            // The low nibble of a packet's first byte tells how many of the other three are MIDI:
            // 05 F7 00 00 carries only F7, and its padding must not reach takeByte.
            const std::size_t count = usbMidiPacketLength(buffer[at] & 0x0F);
            for (std::size_t i = 0; i < count; ++i)
                takeByte(buffer[at + 1 + i]);
        }
    }
}

void QuellbridgeMidiResponder::takeByte(std::uint8_t byte)
{
    // A clock byte such as F8 matches no branch, so it may arrive inside an answer without
    // breaking it. Clearing an overlong answer makes the rest of it be ignored until the next F0.
    if (byte == 0xF0)
        answer.assign(1, byte);
    else if (!answer.empty() && byte < 0x80)
    {
        if (answer.size() < kMaxMessage)
            answer.push_back(byte);
        else
            answer.clear();
    }
    else if (!answer.empty() && byte == 0xF7)
    {
        answer.push_back(byte);
        deliver(answer);
        answer.clear();
    }
}
} // namespace sim
