/*
 * Wraps one Winsock handle together with a flag that says it was closed. create or accept supplies
 * the handle, and wait, receive and send then work on it through plain library calls. The flag is
 * what a second thread shares with the owner: close sets it before the handle goes, and accept
 * polls it to know when to give up. Two one-time procedures start the library and clean it up.
 */
#include "network/nsocket.h"

#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "platform/win32/ws2_32.h"

#include <cstring>

MetaClass NSocket::metaClassRecord("NSocket", createObject<NSocket>, nullptr, &CmObject::metaClassRecord);

namespace
{

bool startSockets()
{
    WSADATA data;
    WSAStartup(makeSocketVersion(2, 2), &data);
    return true;
}

bool stopSockets()
{
    WSACleanup();
    return true;
}

OneTimeProcedure startProcedure(true, startSockets, "NSocket", 50);
OneTimeProcedure stopProcedure(false, stopSockets, "NSocket", 50);

// Serves both address getters. On failure the caller's address is left as it was, and only the
// port is zeroed.
std::int32_t queryAddress(bool local, NSocket::Handle handle, std::uint32_t& address, std::uint16_t* port)
{
    sockaddr_in in{};
    int length = sizeof in;
    auto* target = reinterpret_cast<sockaddr*>(&in);
    const int result = local ? getsockname(handle, target, &length) : getpeername(handle, target, &length);
    if (result != 0)
    {
        if (port)
            *port = 0;
        return NSocket::kAddressFailed;
    }
    address = in.sin_addr.s_addr;
    if (port)
        *port = ntohs(in.sin_port);
    return 0;
}

} // namespace

NSocket::~NSocket()
{
    close();
}

std::int32_t NSocket::create(std::int32_t addressFamily, std::int32_t type, std::int32_t protocol)
{
    const SOCKET made = ::socket(addressFamily, type, protocol);
    if (made == INVALID_SOCKET)
        return kCreateFailed;
    handle = made;
    if (nonBlocking)
    {
        ULONG on = 1;
        // A refused mode change does not fail create: the socket stays blocking and the flag says
        // so, which matters because accept picks its path by that flag.
        if (ioctlsocket(handle, FIONBIO, &on) != 0)
            nonBlocking = false;
    }
    return 0;
}

std::int32_t NSocket::setNonBlocking(bool on)
{
    if (!isValid())
    {
        nonBlocking = on;
        return 0;
    }
    ULONG value = on ? 1 : 0;
    if (ioctlsocket(handle, FIONBIO, &value) != 0)
        return SOCKET_ERROR;
    nonBlocking = on;
    return 0;
}

std::int32_t NSocket::setNoDelay(bool on)
{
    const int value = on ? 1 : 0;
    return setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0
               ? 0
               : 1;
}

bool NSocket::wait(std::int32_t direction, std::int32_t timeoutMs)
{
    if (direction < kReadable || direction > kException)
        return true;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(handle, &set);
    timeval limit{};
    const timeval* timeout = nullptr;
    // A null timeval makes select block without limit, while a zero one makes it return at once,
    // which is what -1 turns into. 1500 becomes 1 s and 500000 microseconds.
    if (timeoutMs != 0)
    {
        const std::int32_t ms = timeoutMs < 0 ? 0 : timeoutMs;
        limit.tv_sec = ms / 1000;
        limit.tv_usec = (ms % 1000) * 1000;
        timeout = &limit;
    }
    fd_set* readSet = direction == kReadable ? &set : nullptr;
    fd_set* writeSet = direction == kWritable ? &set : nullptr;
    fd_set* exceptSet = direction == kException ? &set : nullptr;
    if (::select(static_cast<int>(handle + 1), readSet, writeSet, exceptSet, timeout) == SOCKET_ERROR)
        return false;
    // select takes the handle out of the set when it is not ready, so a time-out answers false
    // here.
    return FD_ISSET(handle, &set) != 0;
}

std::int32_t NSocket::receive(void* buffer, std::int32_t size)
{
    if (!buffer || size < 0)
        return SOCKET_ERROR;
    // Bytes past the received count therefore read as zero, whatever the buffer held before.
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    return ::recv(handle, static_cast<char*>(buffer), size, 0);
}

std::int32_t NSocket::send(const void* data, std::int32_t length)
{
    // May send fewer bytes than asked for; NStream::writeRaw loops over the rest.
    return ::send(handle, static_cast<const char*>(data), length, 0);
}

std::int32_t NSocket::getLocalAddress(std::uint32_t& address, std::uint16_t* port)
{
    return queryAddress(true, handle, address, port);
}

std::int32_t NSocket::getPeerAddress(std::uint32_t& address, std::uint16_t* port)
{
    return queryAddress(false, handle, address, port);
}

void NSocket::close()
{
    // The exchange lets one caller through, so a second close cannot hit a handle value that the
    // system has since given to another socket.
    if (closed.exchange(true))
        return;
    if (!isValid())
        return;
    ::shutdown(handle, SD_BOTH);
    closesocket(handle);
}

NSocket* NSocket::accept(void* address, std::int32_t* addressLength, bool retry)
{
    auto* peer = static_cast<sockaddr*>(address);
    int length = addressLength ? *addressLength : 0;
    int* lengthPointer = addressLength ? &length : nullptr;
    SOCKET accepted = INVALID_SOCKET;
    if (!nonBlocking)
    {
        accepted = ::accept(handle, peer, lengthPointer);
    }
    else
    {
        if (closed)
            return nullptr;
        for (;;)
        {
            accepted = ::accept(handle, peer, lengthPointer);
            // With retry, a failed attempt of any kind is repeated after the pause, until close
            // sets the flag.
            if (accepted != INVALID_SOCKET || !retry || closed)
                break;
            Sleep(20);
            if (closed)
                break;
        }
        // close may have run while the accept was succeeding; the fresh connection is then dropped
        // instead of being handed out after the close.
        if (closed && accepted != INVALID_SOCKET)
        {
            closesocket(accepted);
            accepted = INVALID_SOCKET;
        }
    }
    if (addressLength)
        *addressLength = length;
    if (accepted == INVALID_SOCKET)
        return nullptr;
    auto* socket = new NSocket(accepted);
    if (nonBlocking)
    {
        ULONG on = 1;
        socket->nonBlocking = ioctlsocket(accepted, FIONBIO, &on) == 0;
    }
    return socket;
}
