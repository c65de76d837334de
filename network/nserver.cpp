/*
 * Wraps one listening socket from creation to close. The constructor makes the socket, listen or
 * listenLocal binds it through bindAndListen, and accept then yields streams. The state follows
 * these steps and is atomic, so an accepting thread can tell a close by another thread from a
 * passing failure.
 */
#include "network/nserver.h"

#include "network/nstream.h"
#include "platform/win32/ws2_32.h"

#include <cstdio>
#include <cstring>

MetaClass NServer::metaClassRecord("NServer", createObject<NServer>, nullptr, &CmObject::metaClassRecord);

NServer::NServer(std::uint16_t port, std::int32_t protocol) : port(port), protocol(protocol)
{
    socket.create(AF_INET, SOCK_STREAM, protocol);
}

NServer::~NServer()
{
    if (socket.isValid())
        socket.close();
    state = kClosed;
}

bool NServer::listen(std::int32_t backlog)
{
    return bindAndListen(backlog, INADDR_ANY);
}

bool NServer::listenLocal(std::int32_t backlog)
{
    return bindAndListen(backlog, INADDR_LOOPBACK);
}

bool NServer::bindAndListen(std::int32_t backlog, std::uint32_t address)
{
    if (!socket.isValid())
        return false;
    state = kBinding;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<u_short>(port));
    // The port and address are kept in host order and swapped only here, as sockaddr_in wants
    // network order.
    local.sin_addr.s_addr = htonl(address);
    if (::bind(socket.getHandle(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(socket.getHandle(), backlog) != 0)
    {
        socket.close();
        state = kClosed;
        return false;
    }
    state = kListening;
    return true;
}

NStream* NServer::accept()
{
    NSocket* accepted = socket.accept(nullptr, nullptr, false);
    if (!accepted)
        return nullptr;
    auto* stream = new NStream(accepted);
    // Drops this method's own reference, leaving the socket to the stream.
    accepted->release();
    return stream;
}

bool NServer::hasPendingConnection()
{
    return socket.isValid() && state == kListening && socket.wait(NSocket::kReadable, -1);
}

void NServer::close()
{
    socket.close();
    state = kClosed;
}

// After binding port 0 this is where the chosen port becomes known; being stored, it is also the
// port a later clone gets.
std::uint16_t NServer::getPort()
{
    std::uint32_t bound = 0;
    std::uint16_t boundPort = 0;
    if (socket.getLocalAddress(bound, &boundPort) != 0)
        return 0;
    port = boundPort;
    return boundPort;
}

const FString& NServer::getHostName()
{
    if (hostName.isEmpty())
        resolveBoundAddress();
    return hostName;
}

const FString& NServer::getAddress()
{
    if (address.isEmpty())
        resolveBoundAddress();
    return address;
}

void NServer::resolveBoundAddress()
{
    address.assign8("");
    std::uint32_t bound = 0;
    std::uint16_t boundPort = 0;
    if (socket.getLocalAddress(bound, &boundPort) != 0)
        return;
    port = boundPort;
    // Both names come from this one lookup, so a failure leaves the address empty and the next
    // call asks again.
    const hostent* entry = gethostbyaddr(reinterpret_cast<const char*>(&bound), 4, AF_INET);
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0])
        return;
    hostName.assign8(entry->h_name);
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry->h_addr_list[0]);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    address.assign8(text);
}
