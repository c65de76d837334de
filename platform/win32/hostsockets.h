#pragma once

// The host's side of the sockets library (ws2_32.h): the table of socket
// handles and the host's socket calls, kept apart from ws2_32.cpp because the
// host's socket headers and the library's own header declare the same names.
//
// Handles are numbers of the table (never reused); each names one host
// socket. A call holds the entry while it runs, so closing a handle from
// another thread wakes the call (the socket is shut down) and the host socket
// is released when the last call has returned.
//
// Every function answers its result or -1 with `error` set to the library's
// error code (WSAE...). Addresses are IPv4, address and port in network byte
// order.

#include <cstdint>
#include <string>
#include <vector>

namespace win32::hostsockets
{

using Handle = std::uintptr_t;
constexpr Handle kNoHandle = ~Handle(0);

struct Address
{
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

// Host options that setsockopt and getsockopt reach.
enum class Option
{
    ReuseAddress,
    KeepAlive,
    Broadcast,
    SendBuffer,
    ReceiveBuffer,
    SendTimeout,
    ReceiveTimeout,
    Error,
    Type,
    NoDelay,
};

// The library's start count.
bool isStarted();
void start();
// False when there was no start left.
bool stop();

// type: 1 stream, 2 datagram.
Handle create(int type, int& error);
int close(Handle handle, int& error);
int shutdown(Handle handle, int how, int& error);
int bind(Handle handle, const Address& address, int& error);
int listen(Handle handle, int backlog, int& error);
Handle accept(Handle handle, Address* peer, int& error);
int connect(Handle handle, const Address& address, int& error);
int send(Handle handle, const char* data, int length, int& error);
int receive(Handle handle, char* buffer, int length, int& error);
int sendTo(Handle handle, const char* data, int length, const Address& to, int& error);
int receiveFrom(Handle handle, char* buffer, int length, Address* from, int& error);
int setNonBlocking(Handle handle, bool on, int& error);
int bytesAvailable(Handle handle, int& error);
// Bytes written that the peer has not acknowledged (sent or not).
int bytesUnacknowledged(Handle handle, int& error);
int setOption(Handle handle, Option option, int value, int& error);
int getOption(Handle handle, Option option, int& value, int& error);
int localAddress(Handle handle, Address& address, int& error);
int peerAddress(Handle handle, Address& address, int& error);

// What select waits for on one handle, and what it found.
struct WaitEntry
{
    Handle handle = kNoHandle;
    bool read = false;
    bool write = false;
    bool except = false;
    bool readReady = false;
    bool writeReady = false;
    bool exceptReady = false;
    // The socket was shut down, closed or failed.
    bool broken = false;
    // Set by a wait with markInvalid: the handle is no socket (any more).
    bool invalid = false;
};
// timeoutMs < 0 waits without limit. The count of entries with something
// ready, or -1. A handle that is no socket fails the whole wait (select),
// unless markInvalid: then its entry is marked invalid and counts as ready
// (WSAPoll).
int wait(std::vector<WaitEntry>& entries, long long timeoutMs, int& error, bool markInvalid = false);

// Name resolution: the IPv4 addresses of a name (canonical name in
// `canonical`), the name of an address.
bool resolveName(const char* name, std::string& canonical, std::vector<std::uint32_t>& addresses, int& error);
bool resolveAddress(std::uint32_t address, std::string& name, int& error);
int hostName(std::string& name, int& error);
// Dotted (or the host's other numeric forms) to an address; false when the
// text is no address.
bool parseAddress(const char* text, std::uint32_t& address);

} // namespace win32::hostsockets
