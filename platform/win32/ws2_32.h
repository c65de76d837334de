#pragma once

// The sockets library: IPv4 TCP and UDP sockets, name resolution and the
// byte-order helpers, as the network library calls them.
//
// Not part of platform/win32.h, as on the system the sockets have a header of
// their own: code that uses sockets includes this file. Its names (socket,
// connect, sockaddr_in, fd_set, ...) are those of the host's socket headers,
// so no file includes both.
//
// Socket handles are entries of a table of the layer, never reused, so a
// stale handle fails with WSAENOTSOCK instead of reaching another socket.
// closesocket may run while another thread is blocked in a call on the same
// socket: the blocked call returns with an error (as on the system), and the
// host's socket is released when the last call on it has returned.
//
// Errors: calls answer SOCKET_ERROR (or INVALID_SOCKET, or null) and set the
// thread's last error (WSAGetLastError, the same value as GetLastError) to
// the WSA code for the host's error. A non-blocking call that would block
// reports WSAEWOULDBLOCK, a non-blocking connect in progress too. Every call
// but WSAStartup fails with WSANOTINITIALISED until WSAStartup succeeded
// (the library counts starts and cleanups).

#include "platform/win32/wintypes.h"

// The host's C library declares its own select set, its FD_ macros and
// timeval from <stdlib.h> on. Both are taken in first: timeval is the
// host's (its fields are the ones callers set), and the set of this header
// is SocketSet, which the name fd_set stands for from here on.
#include <sys/select.h>
#include <sys/time.h>

using SOCKET = UINT_PTR;
// The same types as the host's names.
using u_char = unsigned char;
using u_short = unsigned short;
using u_int = unsigned int;

constexpr SOCKET INVALID_SOCKET = ~SOCKET(0);
constexpr int SOCKET_ERROR = -1;

constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;

constexpr ULONG INADDR_ANY = 0x00000000;
constexpr ULONG INADDR_LOOPBACK = 0x7F000001;
constexpr ULONG INADDR_BROADCAST = 0xFFFFFFFF;
constexpr ULONG INADDR_NONE = 0xFFFFFFFF;

// Socket options (setsockopt, getsockopt). Time-outs are DWORD milliseconds.
constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_SNDTIMEO = 0x1005;
constexpr int SO_RCVTIMEO = 0x1006;
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int TCP_NODELAY = 0x0001;

// ioctlsocket commands.
constexpr long FIONBIO = static_cast<long>(0x8004667EU);
constexpr long FIONREAD = 0x4004667F;
// Bytes written to a stream socket that its peer has not acknowledged yet,
// sent or still queued: what of them the peer took shows as this count
// falling. The system offers no such command; this layer's own, named as
// other systems name it.
constexpr long FIONWRITE = 0x40046677;

// shutdown.
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

// Error codes.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

struct in_addr
{
    // The address in network byte order; its four bytes in memory order are
    // the four numbers of the dotted form.
    ULONG s_addr;
};

struct sockaddr
{
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in
{
    short sin_family;
    // Network byte order.
    u_short sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};

struct hostent
{
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    // Null-terminated; each entry points at h_length bytes of address.
    char** h_addr_list;
};

// A set of handles, not a bit mask: select looks at the first fd_count.
constexpr u_int kSocketSetSize = 64;
struct SocketSet
{
    u_int fd_count;
    SOCKET fd_array[kSocketSetSize];
};

#undef fd_set
#undef FD_SETSIZE
#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define fd_set SocketSet
#define FD_SETSIZE kSocketSetSize

// Whether the handle is in the set.
int __WSAFDIsSet(SOCKET socket, fd_set* set);

inline void socketSetAdd(SOCKET socket, fd_set* set)
{
    for (u_int i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == socket)
            return;
    if (set->fd_count < FD_SETSIZE)
        set->fd_array[set->fd_count++] = socket;
}

#define FD_ZERO(set) ((set)->fd_count = 0)
#define FD_SET(socket, set) socketSetAdd((socket), (set))
#define FD_ISSET(socket, set) __WSAFDIsSet((socket), (set))

// WSAPoll: one handle, what to wait for (events) and what came (revents).
// The host's poll names are replaced by the library's values.
struct WSAPOLLFD
{
    SOCKET fd;
    SHORT events;
    SHORT revents;
};
#undef POLLRDNORM
#undef POLLRDBAND
#undef POLLIN
#undef POLLPRI
#undef POLLWRNORM
#undef POLLOUT
#undef POLLWRBAND
#undef POLLERR
#undef POLLHUP
#undef POLLNVAL
#define POLLRDNORM 0x0100
#define POLLRDBAND 0x0200
#define POLLIN (POLLRDNORM | POLLRDBAND)
#define POLLPRI 0x0400
#define POLLWRNORM 0x0010
#define POLLOUT (POLLWRNORM)
#define POLLWRBAND 0x0020
#define POLLERR 0x0001
#define POLLHUP 0x0002
#define POLLNVAL 0x0004

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;
struct WSADATA
{
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA*;

constexpr WORD makeSocketVersion(BYTE low, BYTE high)
{
    return static_cast<WORD>(low | (high << 8));
}

// Versions 1.0 to 2.2 are offered; the answer is the lower of the requested
// one and 2.2. 0 on success, WSAVERNOTSUPPORTED below 1.0, WSAEFAULT for a
// null data pointer (the result is the error, not the last error).
int WSAStartup(WORD versionRequested, LPWSADATA data);
// 0; SOCKET_ERROR with WSANOTINITIALISED when there was no start left.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// AF_INET only; protocol 0 or the type's own (6 for streams, 17 for
// datagrams).
SOCKET socket(int addressFamily, int type, int protocol);
int closesocket(SOCKET socket);
int shutdown(SOCKET socket, int how);
int bind(SOCKET socket, const sockaddr* address, int addressLength);
int listen(SOCKET socket, int backlog);
SOCKET accept(SOCKET socket, sockaddr* address, int* addressLength);
int connect(SOCKET socket, const sockaddr* address, int addressLength);
// flags must be 0. A send never raises a signal for a closed peer: it
// fails with WSAECONNRESET or WSAESHUTDOWN.
int send(SOCKET socket, const char* data, int length, int flags);
int recv(SOCKET socket, char* buffer, int length, int flags);
int sendto(SOCKET socket, const char* data, int length, int flags, const sockaddr* to, int toLength);
int recvfrom(SOCKET socket, char* buffer, int length, int flags, sockaddr* from, int* fromLength);
// The count of ready handles (the sets keep only those), 0 on time-out. A
// null time-out waits without limit. The first argument is ignored.
int select(int ignored, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet, const timeval* timeout);
// Waits for any number of handles (select takes at most FD_SETSIZE). A
// handle that was shut down, closed by its peer or failed reports POLLHUP
// with what it was asked for, so the next call on it tells what happened; a
// handle that is no socket reports POLLNVAL. timeoutMs < 0 waits without
// limit. The count of handles with something in revents, 0 on time-out,
// SOCKET_ERROR on failure.
int WSAPoll(WSAPOLLFD* handles, ULONG count, INT timeoutMs);
int ioctlsocket(SOCKET socket, long command, ULONG* argument);
// The options listed above; an int or DWORD value (a BOOL for the flags).
int setsockopt(SOCKET socket, int level, int option, const char* value, int length);
int getsockopt(SOCKET socket, int level, int option, char* value, int* length);
int getsockname(SOCKET socket, sockaddr* address, int* addressLength);
int getpeername(SOCKET socket, sockaddr* address, int* addressLength);

// Name resolution. The entries live in storage of the calling thread until
// its next call of either function. IPv4 addresses only.
int gethostname(char* name, int length);
hostent* gethostbyname(const char* name);
hostent* gethostbyaddr(const char* address, int length, int type);
// Dotted form to a network-order address; INADDR_NONE when it is none.
ULONG inet_addr(const char* text);
// The dotted form, in storage of the calling thread.
char* inet_ntoa(in_addr address);

u_short htons(u_short value);
u_short ntohs(u_short value);
ULONG htonl(ULONG value);
ULONG ntohl(ULONG value);
