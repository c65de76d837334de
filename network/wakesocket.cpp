#include "network/wakesocket.h"

WakeSocket::~WakeSocket()
{
    if (handle != INVALID_SOCKET)
        closesocket(handle);
}

bool WakeSocket::open()
{
    handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (handle == INVALID_SOCKET)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ULONG on = 1;
    return bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           ioctlsocket(handle, FIONBIO, &on) == 0;
}

void WakeSocket::wake()
{
    if (pending.exchange(true))
        return;
    const char byte = 1;
    (void)::send(handle, &byte, 1, 0);
}

void WakeSocket::clear()
{
    // Cleared before the byte is taken: a wake from now on sends again. A
    // byte sent meanwhile stays, and the next poll reports it.
    pending = false;
    char byte = 0;
    (void)::recv(handle, &byte, 1, 0);
}
