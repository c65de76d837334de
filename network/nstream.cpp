/*
 * Carries the framework's stream calls over one NSocket. connect makes the socket, resolves the
 * host and records the addresses. readRaw and writeRaw loop over single receives and sends until
 * the size is met, the peer ends, a wait runs out or cancel is called; readLine is built on
 * readRaw, one byte at a time. What was moved is also copied to the tee stream. The network flag
 * set at start-up gates connecting, closing and transfers, and the cancelled flag lets another
 * thread end a running loop.
 */
#include "network/nstream.h"

#include "base/onetimeprocedure.h"
#include "network/nsocket.h"
#include "platform/win32.h"
#include "platform/win32/ws2_32.h"

#include <atomic>
#include <cstdio>
#include <cstring>

MetaClass NStream::metaClassRecord("NStream", createObject<NStream>, nullptr, &FStream::metaClassRecord);

namespace
{

constexpr FUID kStreamClassID{0xC43DB558, 0x6A6A11D6, 0x8E300003, 0x930B0DAE};
// A second record, without a name, ties the class ID to the same factory.
MetaClass classIDRecord(nullptr, createObject<NStream>, &kStreamClassID);

// Written once by the start-up procedure, before other threads use streams.
std::atomic<bool> networkAvailable{false};

// Answers true even when the library did not start; the failure shows in networkAvailable, which
// the stream's operations check.
bool startNetwork()
{
    WSADATA data;
    networkAvailable = WSAStartup(makeSocketVersion(2, 2), &data) == 0;
    return true;
}

// Winsock counts start-ups per process, so a cleanup is owed only for a successful one, and
// NSocket's own pair stays balanced beside this one.
bool stopNetwork()
{
    if (networkAvailable.exchange(false))
        WSACleanup();
    return true;
}

OneTimeProcedure startProcedure(true, startNetwork, "NStream", 50);
OneTimeProcedure stopProcedure(false, stopNetwork, "NStream", 50);

// The address of a host text: a dotted address as it is, else the first
// address the name resolves to.
bool addressOf(const char* host, std::uint32_t& address)
{
    if (!host)
        return false;
    address = inet_addr(host);
    if (address != INADDR_NONE)
        return true;
    const hostent* entry = gethostbyname(host);
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0])
        return false;
    // The entry already holds the address in network byte order, as sin_addr wants it, so it is
    // copied without conversion.
    std::memcpy(&address, entry->h_addr_list[0], 4);
    return true;
}

// Connects within the time-out: a non-blocking connect, then a wait for the
// socket to become writable and its result.
bool connectWithin(NSocket& socket, const sockaddr_in& peer, std::int32_t timeoutMs, bool& timedOut)
{
    const auto* target = reinterpret_cast<const sockaddr*>(&peer);
    if (timeoutMs <= 0)
        return ::connect(socket.getHandle(), target, sizeof peer) == 0;
    if (socket.setNonBlocking(true) != 0)
        return false;
    bool connected = ::connect(socket.getHandle(), target, sizeof peer) == 0;
    // WSAEWOULDBLOCK means the connect is under way; any other error is final.
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK)
    {
        if (socket.wait(NSocket::kWritable, timeoutMs))
        {
            // Becoming writable only ends the wait; SO_ERROR holds the outcome, and zero means
            // connected.
            int error = 0;
            int length = sizeof error;
            connected = getsockopt(socket.getHandle(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                                   &length) == 0 &&
                        error == 0;
        }
        else
        {
            timedOut = true;
        }
    }
    // Reads and writes without a time-out rely on a blocking socket, so the mode is put back
    // whatever the outcome, and failing to do so fails the connect.
    return socket.setNonBlocking(false) == 0 && connected;
}

} // namespace

String dottedAddress(std::uint32_t address)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &address, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return String(text);
}

bool NStream::isNetworkAvailable()
{
    return networkAvailable.load();
}

NStream::NStream(bool resolveNames) : resolveNames(resolveNames)
{
    byteSwap = 1;
}

NStream::NStream(NSocket* acceptedSocket) : socket(acceptedSocket), resolveNames(true)
{
    byteSwap = 1;
    if (!socket)
        return;
    socket->addRef();
    connected = true;
    fillPeerFields();
}

// Both streams use one NSocket afterwards, so close or cancel on either ends the connection for
// the other, whose connected flag does not change.
NStream::NStream(const NStream& other)
    : FStream(other), socket(other.socket), cancelled(other.cancelled.load()), connected(other.connected),
      peerAddress(other.peerAddress), peerPort(other.peerPort), localAddress(other.localAddress),
      localPort(other.localPort), bytesReceived(other.bytesReceived), teeStream(other.teeStream),
      resolveNames(other.resolveNames), timeoutMs(other.timeoutMs)
{
    if (socket)
        socket->addRef();
    if (teeStream)
        teeStream->addRef();
}

NStream::~NStream()
{
    if (teeStream)
        teeStream->release();
    if (socket)
        socket->release();
}

std::int32_t NStream::socketType() const
{
    return SOCK_STREAM;
}

bool NStream::makeSocket(std::int32_t type, std::int32_t protocol)
{
    if (socket)
        socket->release();
    socket = new NSocket;
    return socket->create(AF_INET, type, protocol) == 0;
}

bool NStream::connect(const char* host, std::uint16_t port, std::int32_t protocol)
{
    if (!isNetworkAvailable())
        return false;
    connected = false;
    timedOut = false;
    if (!makeSocket(socketType(), protocol))
        return false;
    std::uint32_t address = 0;
    if (!addressOf(host, address))
        return false;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    // Another thread may cancel during the connect and close the socket; isClosed catches that.
    if (!connectWithin(*socket, peer, timeoutMs, timedOut) || socket->isClosed())
        return false;
    if (fillsNames())
    {
        fillLocalFields();
        fillPeerFields();
    }
    connected = true;
    return true;
}

void NStream::fillPeerFields()
{
    // A single space stands for an unknown peer; peerPort then keeps its earlier value.
    peerAddress.assign8(" ");
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    if (socket && socket->getPeerAddress(address, &port) == 0)
    {
        peerPort = port;
        peerAddress.assign(dottedAddress(address));
    }
}

// The address recorded is the first one the host lookup lists, which can differ from the socket's
// own on a machine with several. When the lookup fails, the port is set and the address stays
// empty.
void NStream::fillLocalFields()
{
    localAddress.assign8("");
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    if (!socket || socket->getLocalAddress(address, &port) != 0)
        return;
    localPort = port;
    const hostent* entry = gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0])
        return;
    std::uint32_t first = 0;
    std::memcpy(&first, entry->h_addr_list[0], 4);
    localAddress.assign(dottedAddress(first));
}

bool NStream::close()
{
    if (!isNetworkAvailable())
        return false;
    if (socket)
        socket->close();
    connected = false;
    return true;
}

void NStream::cancel()
{
    // The flag goes up before the socket closes, so a transfer woken by the close finds it set and
    // stops.
    if (cancelled.exchange(true))
        return;
    if (socket)
        socket->close();
}

void NStream::setTeeStream(FStream* stream)
{
    // The new reference comes first: when the same stream is set again, the release below could
    // otherwise free it.
    if (stream)
        stream->addRef();
    if (teeStream)
        teeStream->release();
    teeStream = stream;
}

void NStream::teeBytes(const void* data, std::int64_t count)
{
    // A failed tee write is ignored, so it cannot change the result of the transfer.
    if (teeStream && count > 0)
        (void)teeStream->writeRaw(data, count);
}

bool NStream::waitFor(std::int32_t direction)
{
    // Without a time-out nothing waits here, and the receive or send itself blocks.
    if (timeoutMs <= 0 || socket->wait(direction, timeoutMs))
        return true;
    timedOut = true;
    return false;
}

std::int32_t NStream::receiveOnce(void* buffer, std::int32_t size)
{
    if (!socket || !waitFor(NSocket::kReadable))
        return -1;
    return socket->receive(buffer, size);
}

std::int64_t NStream::readRaw(void* buffer, std::int64_t size)
{
    if (!isNetworkAvailable() || !socket || !buffer || size <= 0)
        return 0;
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t total = 0;
    while (total < size && !cancelled)
    {
        // The library takes an int length, so one receive is capped at 0x40000000 bytes; a request
        // for 0xC0000000 needs at least three.
        const std::int64_t left = size - total;
        const std::int32_t got =
            receiveOnce(bytes + total, left > 0x40000000 ? 0x40000000 : static_cast<std::int32_t>(left));
        // The peer's end, an error and a time-out all just give a short count.
        if (got <= 0)
            break;
        total += got;
    }
    bytesReceived += total;
    teeBytes(buffer, total);
    return total;
}

std::int64_t NStream::writeRaw(const void* data, std::int64_t size)
{
    if (!isNetworkAvailable() || !socket || !data || size <= 0)
        return 0;
    const auto* bytes = static_cast<const char*>(data);
    std::int64_t total = 0;
    while (total < size && !cancelled)
    {
        // Each piece gets the full time-out again, so it limits a stall and not the whole
        // transfer.
        if (!waitFor(NSocket::kWritable))
            break;
        const std::int64_t left = size - total;
        const std::int32_t chunk = left > 0x40000000 ? 0x40000000 : static_cast<std::int32_t>(left);
        const std::int32_t sent = socket->send(bytes + total, chunk);
        if (sent <= 0)
            break;
        total += sent;
    }
    teeBytes(data, total);
    return total;
}

std::int32_t NStream::readLine(String& line)
{
    if (!isNetworkAvailable())
        return -1;
    line.assign8("");
    std::int32_t count = 0;
    bool lastReadEmpty = false;
    char previous = 0;
    char last = 0;
    while (!cancelled)
    {
        // Reached only while no terminator has come: a line whose LF is byte 8192 is still
        // accepted, and one without it by then fails with its bytes already consumed.
        if (count >= kMaxLineLength)
            return -1;
        char c = 0;
        if (readRaw(&c, 1) != 1)
        {
            lastReadEmpty = true;
            break;
        }
        line.appendChar8(c);
        ++count;
        previous = last;
        last = c;
        if (c == '\n' || c == 0)
            break;
    }
    if (count > 1)
    {
        line.setChar8(count - 1, 0);
        if (last == '\n' && previous == '\r')
            line.setChar8(count - 2, 0);
    }
    // A cancel discards even a finished line. 0 is never answered, since a line without bytes ends
    // here as -1.
    if (cancelled || (lastReadEmpty && count == 0))
        return -1;
    return count;
}
