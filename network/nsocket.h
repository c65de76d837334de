#pragma once

// NSocket: one IPv4 socket of the sockets library (TCP or UDP). Everything
// of the network library sits on it: the server socket NServer, the socket
// streams (NStream) and the HTTP client's connections.
//
// Results: 0 success, kCreateFailed (-3001) when the socket could not be
// made, kAddressFailed (-3004) when an address could not be queried; send and
// receive answer what the library's calls answer.
//
// Threads: a socket is used by one thread, except that another thread may
// call close while the owner is blocked in accept, receive or wait; the
// blocked call then returns with an error and the owner sees its own stop
// flag. close runs once.
//
// The sockets library is started by the start-up procedure "NSocket" (order
// 50) and cleaned up by the exit procedure of that name.

#include "base/cmobject.h"

#include <atomic>
#include <cstdint>

class NSocket : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(NSocket, CmObject)

    static constexpr std::int32_t kCreateFailed = -3001;
    static constexpr std::int32_t kAddressFailed = -3004;

    // The library's handle type (SOCKET) and its "no socket" value.
    using Handle = std::uintptr_t;
    static constexpr Handle kNoHandle = ~Handle(0);

    // Directions of wait.
    static constexpr std::int32_t kReadable = 0;
    static constexpr std::int32_t kWritable = 1;
    static constexpr std::int32_t kException = 2;

    NSocket() = default;
    // Takes over an accepted handle.
    explicit NSocket(Handle handle) : handle(handle) {}
    // A handle has one owner: copies are not made, and a clone is a socket
    // without a handle.
    NSocket(const NSocket&) = delete;
    NSocket& operator=(const NSocket&) = delete;
    ~NSocket() override;
    CmObject* clone() const override { return new NSocket; }

    // Makes the socket; non-blocking when that was asked for before.
    std::int32_t create(std::int32_t addressFamily, std::int32_t type, std::int32_t protocol);
    // Without a handle only records the wish (0). With one: 0, or -1 when
    // the mode could not be set (the flag keeps its value).
    std::int32_t setNonBlocking(bool on);
    bool isNonBlocking() const { return nonBlocking; }
    // 0 on success, 1 on failure.
    std::int32_t setNoDelay(bool on);
    bool isValid() const { return handle != kNoHandle; }
    bool isClosed() const { return closed; }
    Handle getHandle() const { return handle; }

    // Waits until the socket is readable, writable or has an exceptional
    // condition (kReadable, kWritable, kException). timeoutMs 0 waits
    // without limit, -1 only looks, any other value waits at most that many
    // milliseconds. Whether the socket is ready; another direction is ready
    // at once.
    bool wait(std::int32_t direction, std::int32_t timeoutMs);
    // Clears the buffer, then one receive: the bytes, 0 at the peer's
    // orderly end, -1 on error.
    std::int32_t receive(void* buffer, std::int32_t size);
    // One send: the bytes sent or -1.
    std::int32_t send(const void* data, std::int32_t length);
    // The address (network byte order) and the port (host order; port may be
    // null). On failure the port is 0 and the result kAddressFailed.
    std::int32_t getLocalAddress(std::uint32_t& address, std::uint16_t* port);
    std::int32_t getPeerAddress(std::uint32_t& address, std::uint16_t* port);
    // Once: shuts the socket down both ways and closes it. The handle value
    // is kept.
    void close();
    // One accepted connection (count 1, the caller's), or null. A
    // non-blocking socket with retry tries every 20 ms until a connection
    // comes or the socket is closed; without retry it answers at once.
    // address and addressLength are the library's sockaddr and its length,
    // both optional.
    NSocket* accept(void* address, std::int32_t* addressLength, bool retry);

private:
    Handle handle = kNoHandle;
    bool nonBlocking = false;
    // Read by the owner while another thread may close.
    std::atomic<bool> closed{false};
};
