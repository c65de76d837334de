/*
 * Sends or receives single UDP datagrams, with mode deciding which. open makes the socket and then
 * either permits broadcasting or binds the port. readRaw and writeRaw need that socket and answer
 * 0 without it, in the wrong mode or on an error, so 0 does not tell the cause.
 */
#include "network/nbroadcaststream.h"

#include "network/nsocket.h"
#include "platform/win32/ws2_32.h"

MetaClass NBroadcastStream::metaClassRecord("NBroadcastStream", createObject<NBroadcastStream>, nullptr,
                                            &NStream::metaClassRecord);

bool NBroadcastStream::open(std::uint16_t broadcastPort)
{
    port = broadcastPort;
    if (!makeSocket(SOCK_DGRAM, 0))
        return false;
    if (mode == kSender)
    {
        // Without this option the system refuses a sendto to the broadcast address.
        const int on = 1;
        return setsockopt(socket->getHandle(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                          sizeof on) == 0;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(socket->getHandle(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return false;
    fillLocalFields();
    return true;
}

bool NBroadcastStream::configure(const ConstString&, std::int32_t, std::int32_t)
{
    return false;
}

std::int64_t NBroadcastStream::readRaw(void* buffer, std::int64_t size)
{
    if (mode != kReceiver || !socket || !buffer || size <= 0 || !isNetworkAvailable())
        return 0;
    const bool ready = timeoutMs > 0 ? waitFor(NSocket::kReadable) : socket->wait(NSocket::kReadable, 0);
    // The socket may have been closed during the wait, so it is checked again before recvfrom.
    if (!ready || socket->isClosed())
        return 0;
    sockaddr_in from{};
    int fromLength = sizeof from;
    // recvfrom takes an int length, so larger sizes are capped at 2147483647.
    const int length = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
    const int got = recvfrom(socket->getHandle(), static_cast<char*>(buffer), length, 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
    // An empty datagram also ends here and leaves peerAddress as it was.
    if (got <= 0)
        return 0;
    peerAddress.assign(dottedAddress(from.sin_addr.s_addr));
    return got;
}

std::int64_t NBroadcastStream::writeRaw(const void* buffer, std::int64_t size)
{
    // A block above 65535 bytes is refused rather than split, since each write is one datagram.
    if (mode != kSender || !socket || !buffer || size <= 0 || size > 0xFFFF || !isNetworkAvailable())
        return 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    const int sent = sendto(socket->getHandle(), static_cast<const char*>(buffer), static_cast<int>(size), 0,
                            reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent < 0 ? 0 : sent;
}
