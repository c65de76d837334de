/*
 * Compares a socket's unacknowledged byte count between checks to see whether the peer took
 * anything.
 */
#include "network/nsendprogress.h"

#include "platform/win32/ws2_32.h"

namespace
{

// The socket's queue, -1 when it cannot be told.
std::int64_t queueOf(NSocket::Handle socket)
{
    ULONG queued = 0;
    if (socket == NSocket::kNoHandle || ioctlsocket(socket, FIONWRITE, &queued) != 0)
        return -1;
    return static_cast<std::int64_t>(queued);
}

} // namespace

void NSendProgress::start(NSocket::Handle handle)
{
    socket = handle;
    queued = queueOf(socket);
    sentSince = 0;
}

bool NSendProgress::tookSinceLastCheck()
{
    const std::int64_t now = queueOf(socket);
    // With 1000 queued, 500 sent since and 1200 queued now, 1200 < 1500 shows 300 acknowledged;
    // exactly 1500 shows none.
    const bool took = now >= 0 && queued >= 0 && now < queued + sentSince;
    queued = now;
    sentSince = 0;
    return took;
}
