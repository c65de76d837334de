#pragma once

// WakeSocket: a loopback datagram socket connected to itself, so that a
// thread that waits in WSAPoll for sockets can be woken by another thread:
// the waiter polls the handle among its sockets, any thread calls wake.
// At most one wake is on its way at a time: a wake while one waits to be
// seen sends nothing more.
//
// Threads: wake from any thread; open, clear and the destructor from the
// thread that waits.

#include "platform/win32/ws2_32.h"

#include <atomic>

class WakeSocket
{
public:
    WakeSocket() = default;
    WakeSocket(const WakeSocket&) = delete;
    WakeSocket& operator=(const WakeSocket&) = delete;
    ~WakeSocket();

    // Makes the socket; false when it cannot be made.
    [[nodiscard]] bool open();
    SOCKET getHandle() const { return handle; }
    void wake();
    // Takes the wake that was seen (the poll reported the handle readable),
    // so the next one is sent.
    void clear();

private:
    SOCKET handle = INVALID_SOCKET;
    std::atomic<bool> pending{false};
};
