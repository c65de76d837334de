#pragma once

// A device that plugs into a port of the simulated USB bus: the hardware's
// side of the wire. The bus answers the standard requests (descriptors,
// configuration) from the descriptors the device gives, and moves bulk and
// interrupt data through receiveOut and sendIn. The bus calls these on its
// own thread, one call at a time; a device with state that tests also touch
// guards it itself.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sim
{
class UsbBus;

// The device's answer to a transaction.
enum class UsbHandshake
{
    Ack,   // done (data taken, or a packet sent)
    Nak,   // not now: the bus asks again when the device wakes it
    Stall, // the endpoint halts until the host resets the pipe
    Error, // a transaction error (no answer, bad checksum): the transfer fails
};

class UsbFunction
{
public:
    virtual ~UsbFunction();

    // The 18-byte device descriptor and the whole configuration (the
    // configuration descriptor with every interface, endpoint and
    // class-specific descriptor, wTotalLength bytes).
    virtual std::vector<std::uint8_t> deviceDescriptor() const = 0;
    virtual std::vector<std::uint8_t> configurationDescriptor() const = 0;

    // The host selected a configuration (0: none).
    virtual void setConfiguration(std::uint8_t value);
    // The data of one OUT transfer to endpoint.
    virtual UsbHandshake receiveOut(std::uint8_t endpoint, const std::uint8_t* data, std::size_t length) = 0;
    // One IN packet from endpoint of at most capacity bytes; its length goes
    // to length. A packet shorter than the endpoint's maximum packet size
    // ends the host's transfer.
    virtual UsbHandshake sendIn(std::uint8_t endpoint, std::uint8_t* buffer, std::size_t capacity,
                                std::size_t& length) = 0;
    // The host cleared a halt on endpoint (reset pipe).
    virtual void clearHalt(std::uint8_t endpoint);

    bool isAttached() const;

protected:
    // Asks the bus to offer the device its pending transfers again: now, or
    // at a time (the earliest time asked for wins).
    void wakeBus();
    void wakeBusAt(std::chrono::steady_clock::time_point when);
    // Leaves the bus as if the cable had been pulled; allowed from any
    // thread, also from inside receiveOut or sendIn.
    void unplug();

private:
    friend class UsbBus;
    mutable std::mutex linkLock;
    UsbBus* bus = nullptr;
    int port = 0;
};
} // namespace sim
