#pragma once

// NBroadcastStream: IPv4 broadcast datagrams on one UDP port. A sender
// (mode 0) writes each block as one datagram to every host of the local
// network; a receiver (mode 1) binds the port and reads one datagram per
// read, whose sender becomes the peer address. Opened once with open;
// ended by cancel. A sender reads nothing and a receiver writes nothing.

#include "network/nstream.h"

#include <cstdint>

class NBroadcastStream : public NStream
{
public:
    DECLARE_CMOBJECT_CLASS(NBroadcastStream, NStream)

    static constexpr std::uint16_t kSender = 0;
    static constexpr std::uint16_t kReceiver = 1;

    // Made by name: a sender without a port until open.
    explicit NBroadcastStream(std::uint16_t mode = kSender) : mode(mode) {}
    CmObject* clone() const override { return new NBroadcastStream(*this); }

    // Makes the socket: a sender may broadcast, a receiver is bound to the
    // port on every local address.
    bool open(std::uint16_t port);
    // Does nothing; always false.
    virtual bool configure(const ConstString& text, std::int32_t first, std::int32_t second);

    bool close() override { return true; }
    std::int32_t readLine(String&) override { return 0; }
    // Waits without limit for one datagram (the time-out bounds the wait
    // when set); its length, 0 on failure or for a sender.
    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    // One datagram of the whole block; 0 for a receiver.
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;

    std::uint16_t getPort() const { return port; }
    std::uint16_t getMode() const { return mode; }

protected:
    NBroadcastStream(const NBroadcastStream& other) = default;

private:
    std::uint16_t port = 0;
    std::uint16_t mode;
};
