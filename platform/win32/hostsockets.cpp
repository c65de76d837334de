/*
 * Runs IPv4 stream and datagram sockets on the host's own calls and answers with the library's
 * error codes. create and accept pass a new descriptor to enter, which files it in the table under
 * a number; the other socket calls look that number up with find and keep the shared Entry until
 * they return. close takes the entry out of the table, marks it closed and shuts the socket down
 * if a call still holds it, so that a waiting call wakes and can see the mark. tableLock guards
 * the table, the next handle and the start count, and is not held while a call waits on the host.
 * start has to come before a handle can be made or looked up.
 */
#include "platform/win32/hostsockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace win32::hostsockets
{
namespace
{

// The library's codes for the host's errors (the values of ws2_32.h).
int toLibraryError(int hostError)
{
    switch (hostError)
    {
    case EINTR:
        return 10004;
    case EBADF:
        return 10038;
    case EACCES:
    case EPERM:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
#if EAGAIN != EWOULDBLOCK
    // Linux gives both names one value, and two equal case labels would not compile.
    case EAGAIN:
#endif
    case EWOULDBLOCK:
    // A non-blocking connect that is still under way gives EINPROGRESS on the host; callers see it
    // as the same 10035 that a read or write without data or room gives.
    case EINPROGRESS:
        return 10035;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case EOPNOTSUPP:
        return 10045;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
    case EPIPE:
        return 10054;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTUNREACH:
        return 10065;
    // Host errors without a case of their own read as an invalid argument, and so does 0, so
    // callers must not pass 0 for "no error".
    default:
        return 10022;
    }
}

constexpr int kNotSocket = 10038;
constexpr int kNotInitialised = 10093;
constexpr int kInterrupted = 10004;

// Sole owner of one host descriptor, shared between the table and the calls running on it. Copying
// is ruled out because two copies would close the same descriptor twice.
struct Entry
{
    explicit Entry(int fd) : fd(fd) {}
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // The host socket goes when the table and every running call let go.
    ~Entry() { ::close(fd); }
    const int fd;
    // Goes from false to true once, in close. It is atomic because running calls read it without
    // holding tableLock.
    std::atomic<bool> closed{false};
};

// Guards the three variables below; code that reads or changes them must hold it.
std::mutex tableLock;
std::map<Handle, std::shared_ptr<Entry>> table;
// Counts up in steps of 4 (0x100, 0x104, 0x108), so a closed handle's number is not handed out to
// a later socket.
Handle nextHandle = 0x100;
int startCount = 0;

// The entry of a handle for one call; null with the error set.
std::shared_ptr<Entry> find(Handle handle, int& error)
{
    std::lock_guard<std::mutex> lock(tableLock);
    // Tested before the lookup, so with no start in force even an unknown handle reports 10093 and
    // not 10038.
    if (startCount == 0)
    {
        error = kNotInitialised;
        return nullptr;
    }
    auto it = table.find(handle);
    if (it == table.end())
    {
        error = kNotSocket;
        return nullptr;
    }
    // The copy is made under the lock. From here on the caller's share keeps the descriptor open,
    // even if close erases the table's entry right away.
    return it->second;
}

// Takes over the descriptor: it ends up either in the table or closed here, so the caller must not
// close it after this call, whatever the result.
Handle enter(int fd, int& error)
{
    std::lock_guard<std::mutex> lock(tableLock);
    if (startCount == 0)
    {
        ::close(fd);
        error = kNotInitialised;
        return kNoHandle;
    }
    const Handle handle = nextHandle;
    nextHandle += 4;
    table.emplace(handle, std::make_shared<Entry>(fd));
    return handle;
}

// Reads errno, so it must come straight after the failed host call, before anything else can
// overwrite it. The constant -1 lets callers write "return fail(error)"; those that answer a
// handle use it only to set the error.
int fail(int& error)
{
    error = toLibraryError(errno);
    return -1;
}

// A call interrupted by a signal is repeated, unless the socket was closed
// meanwhile, which is how a close from another thread ends it.
bool repeatAfter(const Entry& entry)
{
    return errno == EINTR && !entry.closed.load();
}

// Address already holds both values in network byte order, as sockaddr_in wants them, so they are
// copied without swapping; fromHost does the same the other way.
sockaddr_in toHost(const Address& address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = address.port;
    out.sin_addr.s_addr = address.address;
    return out;
}

Address fromHost(const sockaddr_in& address)
{
    return Address{address.sin_addr.s_addr, address.sin_port};
}

// Finds the host's level and name for options whose value is a plain int. The two timeouts fall to
// the default and give false, because setOption and getOption handle them first, as a timeval.
bool hostOption(Option option, int& level, int& name)
{
    level = SOL_SOCKET;
    switch (option)
    {
    case Option::ReuseAddress:
        name = SO_REUSEADDR;
        return true;
    case Option::KeepAlive:
        name = SO_KEEPALIVE;
        return true;
    case Option::Broadcast:
        name = SO_BROADCAST;
        return true;
    case Option::SendBuffer:
        name = SO_SNDBUF;
        return true;
    case Option::ReceiveBuffer:
        name = SO_RCVBUF;
        return true;
    case Option::Error:
        name = SO_ERROR;
        return true;
    case Option::Type:
        name = SO_TYPE;
        return true;
    case Option::NoDelay:
        level = IPPROTO_TCP;
        name = TCP_NODELAY;
        return true;
    default:
        return false;
    }
}

} // namespace

bool isStarted()
{
    std::lock_guard<std::mutex> lock(tableLock);
    return startCount > 0;
}

void start()
{
    std::lock_guard<std::mutex> lock(tableLock);
    ++startCount;
}

bool stop()
{
    std::lock_guard<std::mutex> lock(tableLock);
    // Keeps the count from going below zero, where a later start would only bring it back to 0 and
    // leave the library unstarted.
    if (startCount == 0)
        return false;
    --startCount;
    return true;
}

Handle create(int type, int& error)
{
    const int hostType = type == 1 ? SOCK_STREAM : SOCK_DGRAM;
    // Checked early so that no host socket is made in vain. enter checks again under its own lock,
    // since another thread may call stop in between.
    if (!isStarted())
    {
        error = kNotInitialised;
        return kNoHandle;
    }
    const int fd = ::socket(AF_INET, hostType | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        fail(error);
        return kNoHandle;
    }
    // The system lets a server bind its port again while connections of an
    // earlier run of it wait out their close; the host does so with this
    // option (which, unlike the system's option of that name, never lets two
    // sockets listen on one port).
    if (hostType == SOCK_STREAM)
    {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    return enter(fd, error);
}

int close(Handle handle, int& error)
{
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        if (startCount == 0)
        {
            error = kNotInitialised;
            return -1;
        }
        auto it = table.find(handle);
        if (it == table.end())
        {
            error = kNotSocket;
            return -1;
        }
        // The table's share moves into the local pointer. If no call is running, that is the last
        // one, and the descriptor is closed when this function returns, after tableLock has been
        // released.
        entry = std::move(it->second);
        table.erase(it);
    }
    // Set before the shutdown, so that a call woken by it already finds the mark. The handle is
    // out of the table by now, so no new call can pick the entry up: a share count of 1 is this
    // function alone, and 2 or more means calls still running.
    entry->closed.store(true);
    // Another thread is inside a call on this socket: shutting it down makes
    // that call return, as closing does on the system.
    if (entry.use_count() > 1)
        ::shutdown(entry->fd, SHUT_RDWR);
    return 0;
}

int shutdown(Handle handle, int how, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    // 0 ends receiving, 1 ends sending, and any other value ends both. The handle stays in the
    // table and still has to be closed.
    const int hostHow = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
    return ::shutdown(entry->fd, hostHow) == 0 ? 0 : fail(error);
}

int bind(Handle handle, const Address& address, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    const sockaddr_in host = toHost(address);
    return ::bind(entry->fd, reinterpret_cast<const sockaddr*>(&host), sizeof host) == 0 ? 0 : fail(error);
}

int listen(Handle handle, int backlog, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    return ::listen(entry->fd, backlog) == 0 ? 0 : fail(error);
}

Handle accept(Handle handle, Address* peer, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return kNoHandle;
    for (;;)
    {
        // Set up afresh in each round, because accept4 overwrites both the address and the length.
        sockaddr_in host{};
        socklen_t length = sizeof host;
        const int fd = ::accept4(entry->fd, reinterpret_cast<sockaddr*>(&host), &length, SOCK_CLOEXEC);
        if (fd >= 0)
        {
            // A connection may arrive just as another thread closes the listening socket. The new
            // descriptor is not in the table yet, so it has to be closed here or it would leak.
            if (entry->closed.load())
            {
                ::close(fd);
                error = kInterrupted;
                return kNoHandle;
            }
            if (peer)
                *peer = fromHost(host);
            return enter(fd, error);
        }
        // Tested before errno is looked at: accept4 on a socket that was shut down fails with
        // EINVAL, which would otherwise reach the caller as 10022 instead of as an interruption.
        if (entry->closed.load())
        {
            error = kInterrupted;
            return kNoHandle;
        }
        if (!repeatAfter(*entry))
        {
            fail(error);
            return kNoHandle;
        }
    }
}

int connect(Handle handle, const Address& address, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    const sockaddr_in host = toHost(address);
    // Not repeated after a signal, unlike the transfers below: the host goes on connecting in the
    // background, and a second connect would report EALREADY or EISCONN instead of the outcome.
    // The caller gets 10004.
    if (::connect(entry->fd, reinterpret_cast<const sockaddr*>(&host), sizeof host) == 0)
        return 0;
    return fail(error);
}

int send(Handle handle, const char* data, int length, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    for (;;)
    {
        // MSG_NOSIGNAL makes a send to a connection that is gone fail with EPIPE, which becomes
        // 10054; without it the host would raise SIGPIPE, which ends the process by default. The
        // result may be less than length, and the caller has to send the rest.
        const ssize_t sent = ::send(entry->fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
        if (sent >= 0)
            return static_cast<int>(sent);
        if (!repeatAfter(*entry))
            return fail(error);
    }
}

int receive(Handle handle, char* buffer, int length, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    for (;;)
    {
        const ssize_t got = ::recv(entry->fd, buffer, static_cast<size_t>(length), 0);
        if (got >= 0)
        {
            // A socket closed while the call waited reads as interrupted,
            // not as the peer's orderly end.
            if (got == 0 && entry->closed.load())
            {
                error = kInterrupted;
                return -1;
            }
            return static_cast<int>(got);
        }
        // Only EINTR on a socket still open goes round again. A non-blocking socket without data
        // leaves here with 10035.
        if (!repeatAfter(*entry))
            return fail(error);
    }
}

int sendTo(Handle handle, const char* data, int length, const Address& to, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    const sockaddr_in host = toHost(to);
    for (;;)
    {
        const ssize_t sent = ::sendto(entry->fd, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&host), sizeof host);
        if (sent >= 0)
            return static_cast<int>(sent);
        if (!repeatAfter(*entry))
            return fail(error);
    }
}

int receiveFrom(Handle handle, char* buffer, int length, Address* from, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    for (;;)
    {
        sockaddr_in host{};
        socklen_t hostLength = sizeof host;
        const ssize_t got = ::recvfrom(entry->fd, buffer, static_cast<size_t>(length), 0,
                                       reinterpret_cast<sockaddr*>(&host), &hostLength);
        if (got >= 0)
        {
            // Zero bytes can also be a genuine empty datagram, so the count cannot tell a close
            // from data. The mark decides whatever the count is, and anything just received is
            // dropped, whereas receive still delivers bytes it got.
            if (entry->closed.load())
            {
                error = kInterrupted;
                return -1;
            }
            if (from)
                *from = fromHost(host);
            return static_cast<int>(got);
        }
        if (!repeatAfter(*entry))
            return fail(error);
    }
}

int setNonBlocking(Handle handle, bool on, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and only
    // O_NONBLOCK is changed.
    const int flags = ::fcntl(entry->fd, F_GETFL);
    if (flags < 0)
        return fail(error);
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(entry->fd, F_SETFL, wanted) == 0 ? 0 : fail(error);
}

int bytesAvailable(Handle handle, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    int count = 0;
    return ::ioctl(entry->fd, FIONREAD, &count) == 0 ? count : fail(error);
}

int bytesUnacknowledged(Handle handle, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    int count = 0;
    return ::ioctl(entry->fd, SIOCOUTQ, &count) == 0 ? count : fail(error);
}

int setOption(Handle handle, Option option, int value, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    // The library gives timeouts as an int in milliseconds, the host wants a timeval: 1500 becomes
    // 1 second and 500000 microseconds. On the host 0 means no time limit.
    if (option == Option::SendTimeout || option == Option::ReceiveTimeout)
    {
        timeval time{};
        time.tv_sec = value / 1000;
        time.tv_usec = (value % 1000) * 1000;
        const int name = option == Option::SendTimeout ? SO_SNDTIMEO : SO_RCVTIMEO;
        return ::setsockopt(entry->fd, SOL_SOCKET, name, &time, sizeof time) == 0 ? 0 : fail(error);
    }
    int level = 0;
    int name = 0;
    if (!hostOption(option, level, name))
    {
        // The same code that toLibraryError gives for ENOPROTOOPT, set directly because no host
        // call has failed and errno means nothing here.
        error = 10042;
        return -1;
    }
    return ::setsockopt(entry->fd, level, name, &value, sizeof value) == 0 ? 0 : fail(error);
}

int getOption(Handle handle, Option option, int& value, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    if (option == Option::SendTimeout || option == Option::ReceiveTimeout)
    {
        timeval time{};
        socklen_t length = sizeof time;
        const int name = option == Option::SendTimeout ? SO_SNDTIMEO : SO_RCVTIMEO;
        if (::getsockopt(entry->fd, SOL_SOCKET, name, &time, &length) != 0)
            return fail(error);
        // The reverse of setOption: 1 second and 500000 microseconds give 1000 + 500 = 1500.
        // Fractions of a millisecond are cut off.
        value = static_cast<int>(time.tv_sec * 1000 + time.tv_usec / 1000);
        return 0;
    }
    int level = 0;
    int name = 0;
    if (!hostOption(option, level, name))
    {
        error = 10042;
        return -1;
    }
    socklen_t length = sizeof value;
    if (::getsockopt(entry->fd, level, name, &value, &length) != 0)
        return fail(error);
    // The host hands back its own numbers, which are translated here. A pending error of 0 must
    // stay 0, since toLibraryError would turn it into 10022. Reading SO_ERROR also clears it, so a
    // second query does not see the same error again.
    if (option == Option::Error)
        value = value == 0 ? 0 : toLibraryError(value);
    else if (option == Option::Type)
        value = value == SOCK_STREAM ? 1 : 2;
    return 0;
}

int localAddress(Handle handle, Address& address, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    sockaddr_in host{};
    socklen_t length = sizeof host;
    if (::getsockname(entry->fd, reinterpret_cast<sockaddr*>(&host), &length) != 0)
        return fail(error);
    address = fromHost(host);
    return 0;
}

int peerAddress(Handle handle, Address& address, int& error)
{
    auto entry = find(handle, error);
    if (!entry)
        return -1;
    sockaddr_in host{};
    socklen_t length = sizeof host;
    if (::getpeername(entry->fd, reinterpret_cast<sockaddr*>(&host), &length) != 0)
        return fail(error);
    address = fromHost(host);
    return 0;
}

int wait(std::vector<WaitEntry>& entries, long long timeoutMs, int& error, bool markInvalid)
{
    // held and polled get exactly one element for each entry, in the same order, so index i means
    // the same socket in all three. The shares in held keep the descriptors open during poll;
    // otherwise a close elsewhere could free a number and let the host reuse it for another file
    // while it is being watched.
    std::vector<std::shared_ptr<Entry>> held;
    std::vector<pollfd> polled;
    held.reserve(entries.size());
    polled.reserve(entries.size());
    bool anyInvalid = false;
    for (const WaitEntry& wanted : entries)
    {
        auto entry = find(wanted.handle, error);
        if (!entry && !markInvalid)
            return -1;
        if (!entry)
        {
            // poll passes over a negative descriptor.
            anyInvalid = true;
            polled.push_back(pollfd{-1, 0, 0});
            held.push_back(nullptr);
            continue;
        }
        pollfd one{};
        one.fd = entry->fd;
        // POLLPRI stands for urgent data. POLLHUP, POLLERR and POLLNVAL need no request; poll
        // reports them anyway.
        one.events = static_cast<short>((wanted.read ? POLLIN : 0) | (wanted.write ? POLLOUT : 0) |
                                        (wanted.except ? POLLPRI : 0));
        polled.push_back(one);
        held.push_back(std::move(entry));
    }
    // An invalid handle is ready at once.
    const int timeout = anyInvalid               ? 0
                        : timeoutMs < 0          ? -1
                        : timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF
                                                 : static_cast<int>(timeoutMs);
    int ready = 0;
    for (;;)
    {
        // poll takes an int, so a longer wait was cut to 0x7FFFFFFF milliseconds, about 24.8 days,
        // and any negative one became -1, no limit.
        ready = ::poll(polled.data(), polled.size(), timeout);
        if (ready >= 0)
            break;
        if (errno != EINTR)
            return fail(error);
    }
    int count = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // Written for each entry, so a mark left by an earlier wait on the same vector is cleared.
        entries[i].invalid = !held[i];
        if (!held[i])
        {
            ++count;
            continue;
        }
        const short got = polled[i].revents;
        // A socket that was shut down, closed or failed is readable and
        // writable: the next call on it reports what happened.
        const bool broken = (got & (POLLHUP | POLLERR | POLLNVAL)) != 0 || held[i]->closed.load();
        entries[i].broken = broken;
        // Being broken counts only for the directions asked for. An entry that wants nothing but
        // except gets broken set, yet is not ready through it.
        entries[i].readReady = entries[i].read && ((got & POLLIN) != 0 || broken);
        entries[i].writeReady = entries[i].write && ((got & POLLOUT) != 0 || broken);
        entries[i].exceptReady = entries[i].except && (got & POLLPRI) != 0;
        // An entry counts once however many of its flags are set: one that is both readable and
        // writable adds 1, not 2.
        if (entries[i].readReady || entries[i].writeReady || entries[i].exceptReady)
            ++count;
    }
    return count;
}

bool resolveName(const char* name, std::string& canonical, std::vector<std::uint32_t>& addresses, int& error)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing each address once for every type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(name, nullptr, &hints, &found);
    if (result != 0)
    {
        // A failure worth trying again gives 11002, a lasting failure of the name server 11003,
        // and anything else, such as an unknown name, 11001. canonical and addresses keep their
        // old contents.
        error = result == EAI_AGAIN ? 11002 : result == EAI_FAIL ? 11003 : 11001;
        return false;
    }
    // getaddrinfo puts the canonical name in the first result only. Without one, the name asked
    // for is used.
    canonical = found->ai_canonname ? found->ai_canonname : name;
    addresses.clear();
    // Takes over each address once, in the host's order: results A, B, A give A, B. The cast holds
    // because the hints admit AF_INET alone.
    for (addrinfo* at = found; at; at = at->ai_next)
    {
        const auto* in = reinterpret_cast<const sockaddr_in*>(at->ai_addr);
        bool known = false;
        for (std::uint32_t seen : addresses)
            known = known || seen == in->sin_addr.s_addr;
        if (!known)
            addresses.push_back(in->sin_addr.s_addr);
    }
    ::freeaddrinfo(found);
    return true;
}

bool resolveAddress(std::uint32_t address, std::string& name, int& error)
{
    sockaddr_in host{};
    host.sin_family = AF_INET;
    host.sin_addr.s_addr = address;
    char buffer[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name fail; otherwise the call would succeed with the
    // dotted number as its text.
    const int result = ::getnameinfo(reinterpret_cast<const sockaddr*>(&host), sizeof host, buffer,
                                     sizeof buffer, nullptr, 0, NI_NAMEREQD);
    if (result != 0)
    {
        error = result == EAI_AGAIN ? 11002 : 11001;
        return false;
    }
    name = buffer;
    return true;
}

int hostName(std::string& name, int& error)
{
    // The zeroed buffer and the size one short of it keep a terminating null in place even if the
    // host cuts off a long name.
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return fail(error);
    name = buffer;
    return 0;
}

bool parseAddress(const char* text, std::uint32_t& address)
{
    in_addr parsed{};
    // inet_aton also takes short forms, so "127.1" gives 127.0.0.1. Its result is already in
    // network byte order, and address is left alone when the text does not parse.
    if (!text || ::inet_aton(text, &parsed) == 0)
        return false;
    address = parsed.s_addr;
    return true;
}

} // namespace win32::hostsockets
