/*
 * Puts a Winsock-style IPv4 socket interface on top of the host layer in hostsockets.h. A typical
 * call checks its arguments, converts addresses and options to the host layer's types, makes one
 * host call and turns a failure into SOCKET_ERROR, INVALID_SOCKET or null, with the error code
 * left as the thread's last error. Ports and addresses stay in network byte order on the whole way
 * through, so nothing here swaps them except the explicit byte-order helpers. WSAStartup and
 * WSACleanup drive the start state that started() tests. Host entries and dotted text are returned
 * from per-thread storage, which a later call on the same thread overwrites.
 */
#include "platform/win32/ws2_32.h"

#include "platform/win32/hostsockets.h"
#include "platform/win32/kernel32.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace hs = win32::hostsockets;

// The byte-order helpers below turn the host's order into network order.
static_assert(std::endian::native == std::endian::little);

namespace
{

// Sets the last error and yields SOCKET_ERROR, so a failing call can report and return in one
// statement.
int failWith(int error)
{
    SetLastError(static_cast<DWORD>(error));
    return SOCKET_ERROR;
}

// The result of a host call: its value, or SOCKET_ERROR with the last error.
int finish(int result, int error)
{
    // Callers keep the host result in a variable before calling this. Nested as an argument, the
    // host call might run after the error argument was already read, as C++ leaves the order of
    // arguments open.
    return result < 0 ? failWith(error) : result;
}

// Fails for a null pointer, a length under 16 bytes or a family other than AF_INET; the callers
// report all three as WSAEFAULT. The output is written only on success.
bool readAddress(const sockaddr* address, int length, hs::Address& out)
{
    if (!address || length < static_cast<int>(sizeof(sockaddr_in)))
        return false;
    sockaddr_in in;
    // Copied rather than cast, so the caller's buffer needs no particular alignment.
    std::memcpy(&in, address, sizeof in);
    if (in.sin_family != AF_INET)
        return false;
    out.address = in.sin_addr.s_addr;
    out.port = in.sin_port;
    return true;
}

// Writes the address when there is room; false (WSAEFAULT) otherwise.
bool writeAddress(const hs::Address& address, sockaddr* out, int* length)
{
    if (!out || !length || *length < static_cast<int>(sizeof(sockaddr_in)))
        return false;
    // Zero-initialised so that sin_zero reaches the caller as zeros, not as stack contents.
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = address.port;
    in.sin_addr.s_addr = address.address;
    std::memcpy(out, &in, sizeof in);
    *length = sizeof in;
    return true;
}

// Maps a level and option pair to the host layer's option. The level must be tested first because
// option numbers are only unique within a level. False means the pair is not supported, which
// callers report as WSAENOPROTOOPT.
bool toOption(int level, int option, hs::Option& out)
{
    if (level == IPPROTO_TCP)
    {
        if (option != TCP_NODELAY)
            return false;
        out = hs::Option::NoDelay;
        return true;
    }
    if (level != SOL_SOCKET)
        return false;
    switch (option)
    {
    case SO_REUSEADDR:
        out = hs::Option::ReuseAddress;
        return true;
    case SO_KEEPALIVE:
        out = hs::Option::KeepAlive;
        return true;
    case SO_BROADCAST:
        out = hs::Option::Broadcast;
        return true;
    case SO_SNDBUF:
        out = hs::Option::SendBuffer;
        return true;
    case SO_RCVBUF:
        out = hs::Option::ReceiveBuffer;
        return true;
    case SO_SNDTIMEO:
        out = hs::Option::SendTimeout;
        return true;
    case SO_RCVTIMEO:
        out = hs::Option::ReceiveTimeout;
        return true;
    case SO_ERROR:
        out = hs::Option::Error;
        return true;
    case SO_TYPE:
        out = hs::Option::Type;
        return true;
    default:
        return false;
    }
}

// The host entry of the calling thread, with the storage it points into.
struct HostEntryStorage
{
    hostent entry{};
    std::string name;
    std::vector<std::uint32_t> addresses;
    std::vector<char*> addressPointers;
    char* noAliases = nullptr;
};

// Builds the result in one storage object per thread, so the pointer stays usable until the same
// thread resolves again. The caller must not free it. The addresses are expected in network byte
// order, since h_addr_list exposes their bytes directly.
hostent* fillEntry(const std::string& name, const std::vector<std::uint32_t>& addresses)
{
    thread_local HostEntryStorage storage;
    storage.name = name;
    storage.addresses = addresses;
    storage.addressPointers.clear();
    // The pointers refer to elements of the stored copy, so they are rebuilt after the vector is
    // assigned, which may have moved its buffer. The loop takes references; a by-value variable
    // would leave pointers to a dead temporary.
    for (std::uint32_t& address : storage.addresses)
        storage.addressPointers.push_back(reinterpret_cast<char*>(&address));
    // The null entry ends the list for callers that walk it. Two addresses give three pointers.
    storage.addressPointers.push_back(nullptr);
    storage.entry.h_name = storage.name.data();
    // Points at a null pointer, which reads as an alias list that ends at once.
    storage.entry.h_aliases = &storage.noAliases;
    storage.entry.h_addrtype = AF_INET;
    storage.entry.h_length = 4;
    storage.entry.h_addr_list = storage.addressPointers.data();
    return &storage.entry;
}

// Guard for calls that need a successful WSAStartup. It sets the last error itself, so the caller
// only has to return its own failure value.
bool started()
{
    if (hs::isStarted())
        return true;
    SetLastError(WSANOTINITIALISED);
    return false;
}

} // namespace

int __WSAFDIsSet(SOCKET socket, fd_set* set)
{
    if (!set)
        return 0;
    // Bounded by FD_SETSIZE as well, because fd_count is a public field that the caller can set
    // beyond the array.
    for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
        if (set->fd_array[i] == socket)
            return 1;
    return 0;
}

// Errors are returned directly and the last error is left alone. The start is counted only after
// both checks pass, so a failed call needs no matching WSACleanup.
int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    // The major version is in the low byte and the minor in the high byte: 0x0102 asks for version
    // 2.1.
    const BYTE major = static_cast<BYTE>(versionRequested & 0xFF);
    const BYTE minor = static_cast<BYTE>(versionRequested >> 8);
    if (major < 1)
        return WSAVERNOTSUPPORTED;
    if (!data)
        return WSAEFAULT;
    std::memset(data, 0, sizeof *data);
    // Requests above 2.2 are lowered to it: 3.0 arrives as 0x0003 and is answered with 0x0202,
    // while 1.1 is returned unchanged.
    data->wVersion = (major > 2 || (major == 2 && minor > 2)) ? makeSocketVersion(2, 2) : versionRequested;
    data->wHighVersion = makeSocketVersion(2, 2);
    std::strcpy(data->szDescription, "Sockets over the host's IPv4 sockets");
    std::strcpy(data->szSystemStatus, "Running");
    hs::start();
    return 0;
}

// Each successful WSAStartup is to be paired with one call of this.
int WSACleanup()
{
    return hs::stop() ? 0 : failWith(WSANOTINITIALISED);
}

int WSAGetLastError()
{
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int error)
{
    SetLastError(static_cast<DWORD>(error));
}

// Checks family, type and protocol in that order, so the first unsupported one decides the error.
// The protocol is not handed to the host layer: once it has passed the check, the type alone
// determines it.
SOCKET socket(int addressFamily, int type, int protocol)
{
    if (!started())
        return INVALID_SOCKET;
    if (addressFamily != AF_INET)
    {
        SetLastError(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (type != SOCK_STREAM && type != SOCK_DGRAM)
    {
        SetLastError(WSAESOCKTNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (protocol != 0 && protocol != (type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP))
    {
        SetLastError(WSAEPROTONOSUPPORT);
        return INVALID_SOCKET;
    }
    int error = 0;
    const hs::Handle handle = hs::create(type, error);
    if (handle == hs::kNoHandle)
        SetLastError(static_cast<DWORD>(error));
    // The host layer has its own value for no handle, so it is translated instead of cast.
    return handle == hs::kNoHandle ? INVALID_SOCKET : static_cast<SOCKET>(handle);
}

int closesocket(SOCKET socket)
{
    int error = 0;
    const int result = hs::close(socket, error);
    return finish(result, error);
}

int shutdown(SOCKET socket, int how)
{
    // The range test works because the three modes are the consecutive values 0 to 2.
    if (how < SD_RECEIVE || how > SD_BOTH)
        return failWith(WSAEINVAL);
    int error = 0;
    const int result = hs::shutdown(socket, how, error);
    return finish(result, error);
}

int bind(SOCKET socket, const sockaddr* address, int addressLength)
{
    hs::Address host;
    if (!readAddress(address, addressLength, host))
        return failWith(WSAEFAULT);
    int error = 0;
    const int result = hs::bind(socket, host, error);
    return finish(result, error);
}

int listen(SOCKET socket, int backlog)
{
    int error = 0;
    const int result = hs::listen(socket, backlog, error);
    return finish(result, error);
}

// Takes a waiting connection and returns its new handle. The peer's address is optional: with a
// null address the length is not looked at.
SOCKET accept(SOCKET socket, sockaddr* address, int* addressLength)
{
    // Checked before accepting. Afterwards the connection would already be taken, and an error
    // return would lose its handle.
    if (address && (!addressLength || *addressLength < static_cast<int>(sizeof(sockaddr_in))))
    {
        SetLastError(WSAEFAULT);
        return INVALID_SOCKET;
    }
    int error = 0;
    hs::Address peer;
    const hs::Handle handle = hs::accept(socket, &peer, error);
    if (handle == hs::kNoHandle)
    {
        SetLastError(static_cast<DWORD>(error));
        return INVALID_SOCKET;
    }
    // The result can be ignored, as the room was checked above.
    if (address)
        writeAddress(peer, address, addressLength);
    return static_cast<SOCKET>(handle);
}

int connect(SOCKET socket, const sockaddr* address, int addressLength)
{
    hs::Address host;
    if (!readAddress(address, addressLength, host))
        return failWith(WSAEFAULT);
    int error = 0;
    const int result = hs::connect(socket, host, error);
    return finish(result, error);
}

int send(SOCKET socket, const char* data, int length, int flags)
{
    if (flags != 0)
        return failWith(WSAEOPNOTSUPP);
    // A null pointer is accepted together with length 0, so an empty send or datagram needs no
    // buffer.
    if (length < 0 || (!data && length > 0))
        return failWith(WSAEFAULT);
    int error = 0;
    // The result may be smaller than length; it is passed on as the count, and sending any
    // remainder is up to the caller.
    const int result = hs::send(socket, data, length, error);
    return finish(result, error);
}

int recv(SOCKET socket, char* buffer, int length, int flags)
{
    if (flags != 0)
        return failWith(WSAEOPNOTSUPP);
    if (length < 0 || (!buffer && length > 0))
        return failWith(WSAEFAULT);
    int error = 0;
    const int result = hs::receive(socket, buffer, length, error);
    return finish(result, error);
}

int sendto(SOCKET socket, const char* data, int length, int flags, const sockaddr* to, int toLength)
{
    if (flags != 0)
        return failWith(WSAEOPNOTSUPP);
    if (length < 0 || (!data && length > 0))
        return failWith(WSAEFAULT);
    hs::Address host;
    if (!readAddress(to, toLength, host))
        return failWith(WSAEFAULT);
    int error = 0;
    const int result = hs::sendTo(socket, data, length, host, error);
    return finish(result, error);
}

int recvfrom(SOCKET socket, char* buffer, int length, int flags, sockaddr* from, int* fromLength)
{
    if (flags != 0)
        return failWith(WSAEOPNOTSUPP);
    if (length < 0 || (!buffer && length > 0))
        return failWith(WSAEFAULT);
    // Checked before receiving, because a datagram taken from the socket could not be returned to
    // it if its sender's address then had no room.
    if (from && (!fromLength || *fromLength < static_cast<int>(sizeof(sockaddr_in))))
        return failWith(WSAEFAULT);
    int error = 0;
    hs::Address sender;
    const int result = hs::receiveFrom(socket, buffer, length, &sender, error);
    // On failure the caller's address buffer and length stay untouched.
    if (result >= 0 && from)
        writeAddress(sender, from, fromLength);
    return finish(result, error);
}

// Merges the three sets into one wait list, waits once, then cuts each set down to its ready
// handles. The sets are both input and output, so a caller that loops must fill them again before
// each call.
int select(int, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet, const timeval* timeout)
{
    if (!started())
        return SOCKET_ERROR;
    std::vector<hs::WaitEntry> entries;
    // Adds a set's handles to the list and marks the given direction. A handle found in several
    // sets gets one entry with several flags, so the host waits on it once.
    auto add = [&entries](fd_set* set, bool hs::WaitEntry::*direction)
    {
        if (!set)
            return;
        for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
        {
            hs::WaitEntry* found = nullptr;
            for (hs::WaitEntry& entry : entries)
                if (entry.handle == set->fd_array[i])
                    found = &entry;
            if (!found)
            {
                entries.push_back(hs::WaitEntry{});
                // Taken after push_back, which may move the entries and invalidate earlier
                // pointers.
                found = &entries.back();
                found->handle = set->fd_array[i];
            }
            found->*direction = true;
        }
    };
    add(readSet, &hs::WaitEntry::read);
    add(writeSet, &hs::WaitEntry::write);
    add(exceptSet, &hs::WaitEntry::except);
    // With nothing to wait for the call fails, even when a time-out is given, so it cannot serve
    // as a sleep.
    if (entries.empty())
        return failWith(WSAEINVAL);
    // Fractions of a millisecond are dropped: 1 s and 500500 us give 1500 ms. The cast to long
    // long comes before the multiplication, so large second counts do not overflow a narrower
    // type.
    const long long timeoutMs = timeout ? static_cast<long long>(timeout->tv_sec) * 1000 +
                                              static_cast<long long>(timeout->tv_usec) / 1000
                                        : -1;
    int error = 0;
    // A negative value means no limit to the host layer, so a negative time given by the caller is
    // raised to 0. Only a null time-out passes -1 on.
    if (hs::wait(entries, timeoutMs < 0 && timeout ? 0 : timeoutMs, error) < 0)
        return failWith(error);
    // Each set keeps the handles that are ready for what it asked.
    auto keep = [&entries](fd_set* set, bool hs::WaitEntry::*ready)
    {
        if (!set)
            return 0;
        u_int kept = 0;
        // Compacts the array in place. Handles are unique in entries, so each slot is kept at most
        // once and kept never runs ahead of i; no unread slot is overwritten.
        for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
            for (const hs::WaitEntry& entry : entries)
                if (entry.handle == set->fd_array[i] && entry.*ready)
                    set->fd_array[kept++] = set->fd_array[i];
        set->fd_count = kept;
        return static_cast<int>(kept);
    };
    // A handle that is ready in two sets counts twice. On a time-out with nothing ready, the sets
    // end up empty and the sum is 0.
    return keep(readSet, &hs::WaitEntry::readReady) + keep(writeSet, &hs::WaitEntry::writeReady) +
           keep(exceptSet, &hs::WaitEntry::exceptReady);
}

// Entry i of the wait list stands for handles[i], so results are copied back by index and a handle
// listed twice gets two separate answers. Events stay as the caller set them, which lets the array
// be reused for the next call.
int WSAPoll(WSAPOLLFD* handles, ULONG count, INT timeoutMs)
{
    if (!started())
        return SOCKET_ERROR;
    if (!handles && count > 0)
        return failWith(WSAEFAULT);
    std::vector<hs::WaitEntry> entries(count);
    for (ULONG i = 0; i < count; ++i)
    {
        entries[i].handle = handles[i].fd;
        entries[i].read = (handles[i].events & (POLLRDNORM | POLLRDBAND)) != 0;
        entries[i].write = (handles[i].events & (POLLWRNORM | POLLWRBAND)) != 0;
        entries[i].except = (handles[i].events & POLLPRI) != 0;
    }
    int error = 0;
    if (hs::wait(entries, timeoutMs, error, true) < 0)
        return failWith(error);
    int ready = 0;
    for (ULONG i = 0; i < count; ++i)
    {
        const hs::WaitEntry& entry = entries[i];
        // Readiness is reported with the normal bits only: a caller that asked for POLLRDBAND sees
        // POLLRDNORM. POLLHUP and POLLNVAL can appear without having been asked for. The field is
        // overwritten, so old results do not linger.
        handles[i].revents = static_cast<SHORT>(
            (entry.readReady ? POLLRDNORM : 0) | (entry.writeReady ? POLLWRNORM : 0) |
            (entry.exceptReady ? POLLPRI : 0) | (entry.broken ? POLLHUP : 0) | (entry.invalid ? POLLNVAL : 0));
        if (handles[i].revents != 0)
            ++ready;
    }
    return ready;
}

// The argument is input for FIONBIO, where nonzero turns non-blocking mode on, and output for the
// two byte counts.
int ioctlsocket(SOCKET socket, long command, ULONG* argument)
{
    if (!argument)
        return failWith(WSAEFAULT);
    int error = 0;
    if (command == FIONBIO)
    {
        const int result = hs::setNonBlocking(socket, *argument != 0, error);
        return finish(result, error);
    }
    if (command == FIONREAD || command == FIONWRITE)
    {
        const int count =
            command == FIONREAD ? hs::bytesAvailable(socket, error) : hs::bytesUnacknowledged(socket, error);
        // Tested while still signed; as a ULONG, a failure of -1 would look like a count of
        // 4294967295.
        if (count < 0)
            return failWith(error);
        *argument = static_cast<ULONG>(count);
        return 0;
    }
    return failWith(WSAEINVAL);
}

int setsockopt(SOCKET socket, int level, int option, const char* value, int length)
{
    hs::Option host;
    if (!toOption(level, option, host))
        return failWith(WSAENOPROTOOPT);
    if (!value || length < 1)
        return failWith(WSAEFAULT);
    // The flags may come as a single byte; everything else is 32 bits.
    int number = 0;
    // Four bytes or more are read as an int, and bytes past the fourth are ignored. Shorter values
    // use the first byte, taken as unsigned so that 0xFF becomes 255 and not -1.
    if (length >= static_cast<int>(sizeof(int)))
        std::memcpy(&number, value, sizeof number);
    else
        number = static_cast<unsigned char>(value[0]);
    int error = 0;
    const int result = hs::setOption(socket, host, number, error);
    return finish(result, error);
}

// The value is written as a full int for flags too, so a buffer below 4 bytes is refused and the
// length is set to 4. Nothing is written on failure.
int getsockopt(SOCKET socket, int level, int option, char* value, int* length)
{
    hs::Option host;
    if (!toOption(level, option, host))
        return failWith(WSAENOPROTOOPT);
    if (!value || !length || *length < static_cast<int>(sizeof(int)))
        return failWith(WSAEFAULT);
    int number = 0;
    int error = 0;
    if (hs::getOption(socket, host, number, error) < 0)
        return failWith(error);
    std::memcpy(value, &number, sizeof number);
    *length = sizeof number;
    return 0;
}

int getsockname(SOCKET socket, sockaddr* address, int* addressLength)
{
    int error = 0;
    hs::Address host;
    // The socket is queried first, so a bad handle is reported ahead of a bad buffer.
    if (hs::localAddress(socket, host, error) < 0)
        return failWith(error);
    return writeAddress(host, address, addressLength) ? 0 : failWith(WSAEFAULT);
}

int getpeername(SOCKET socket, sockaddr* address, int* addressLength)
{
    int error = 0;
    hs::Address host;
    if (hs::peerAddress(socket, host, error) < 0)
        return failWith(error);
    return writeAddress(host, address, addressLength) ? 0 : failWith(WSAEFAULT);
}

int gethostname(char* name, int length)
{
    if (!started())
        return SOCKET_ERROR;
    if (!name || length <= 0)
        return failWith(WSAEFAULT);
    std::string host;
    int error = 0;
    if (hs::hostName(host, error) < 0)
        return failWith(error);
    // Equality fails too, since the terminator needs a byte: a name of 4 characters needs a length
    // of at least 5.
    if (static_cast<int>(host.size()) >= length)
        return failWith(WSAEFAULT);
    std::memcpy(name, host.c_str(), host.size() + 1);
    return 0;
}

hostent* gethostbyname(const char* name)
{
    if (!started())
        return nullptr;
    if (!name)
    {
        SetLastError(WSAEFAULT);
        return nullptr;
    }
    std::uint32_t numeric = 0;
    // Dotted text skips the resolver, and the entry then carries the text itself as its name with
    // that single address.
    if (hs::parseAddress(name, numeric))
        return fillEntry(name, {numeric});
    std::string canonical;
    std::vector<std::uint32_t> addresses;
    int error = 0;
    if (!hs::resolveName(name, canonical, addresses, error) || addresses.empty())
    {
        // A lookup that yields no addresses may come without an error code; WSANO_DATA then stands
        // in, so the last error is not left at 0.
        SetLastError(static_cast<DWORD>(error ? error : WSANO_DATA));
        return nullptr;
    }
    return fillEntry(canonical, addresses);
}

// The address is 4 raw bytes in network order, not text. On success the entry lists just that
// address under the name found.
hostent* gethostbyaddr(const char* address, int length, int type)
{
    if (!started())
        return nullptr;
    if (!address || length != 4 || type != AF_INET)
    {
        SetLastError(WSAEFAULT);
        return nullptr;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, address, 4);
    std::string name;
    int error = 0;
    if (!hs::resolveAddress(value, name, error))
    {
        SetLastError(static_cast<DWORD>(error));
        return nullptr;
    }
    return fillEntry(name, {value});
}

ULONG inet_addr(const char* text)
{
    std::uint32_t address = 0;
    return hs::parseAddress(text, address) ? address : INADDR_NONE;
}

char* inet_ntoa(in_addr address)
{
    thread_local char text[16];
    unsigned char bytes[4];
    // The address is in network order, so its bytes in memory are already in the order of the
    // dotted form.
    std::memcpy(bytes, &address.s_addr, 4);
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

u_short htons(u_short value)
{
    // The operands are promoted to int, so the cast is what drops the excess: 0x1234 gives 0x12 |
    // 0x123400, cut to 0x3412.
    return static_cast<u_short>((value >> 8) | (value << 8));
}

u_short ntohs(u_short value)
{
    // Swapping two bytes is its own inverse, so both directions share one function.
    return htons(value);
}

ULONG htonl(ULONG value)
{
    // Each term moves one byte to its mirrored place: 0x7F000001 becomes 0x0100007F, which lies in
    // memory as 127, 0, 0, 1.
    return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

ULONG ntohl(ULONG value)
{
    return htonl(value);
}
