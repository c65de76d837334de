#pragma once

// NSendProgress: whether the peer of a TCP connection takes what is sent to
// it. What counts is what the peer acknowledged, bytes that left the
// socket's queue, never what a send accepted: the system takes a few more
// bytes into a full queue now and then although the peer takes nothing (its
// account of the queue's room shifts), so a server that took accepted bytes
// for the peer's would keep a client that reads nothing for ever. The queue
// (FIONWRITE: bytes sent or waiting that the peer has not acknowledged) is
// compared across checks, with what was sent in between.
//
// The peer's system acknowledges what it has room for, not what its program
// read: a client takes something once its system makes room, which a small
// read may not yet do.
//
// Threads: one thread at a time (whoever sends on the socket).

#include "network/nsocket.h"

#include <cstddef>
#include <cstdint>

class NSendProgress
{
public:
    // Counts from now: what the socket's queue holds now is not taken yet.
    void start(NSocket::Handle socket);
    // count more bytes went into the queue.
    void sent(std::size_t count) { sentSince += static_cast<std::int64_t>(count); }
    // Whether the peer acknowledged a byte since the last check (or the
    // start); false when the socket cannot tell (closed, failed).
    [[nodiscard]] bool tookSinceLastCheck();

private:
    NSocket::Handle socket = NSocket::kNoHandle;
    std::int64_t queued = 0;
    std::int64_t sentSince = 0;
};
