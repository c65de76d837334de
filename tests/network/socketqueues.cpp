#include "socketqueues.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// The inode of the socket a descriptor's link names; 0 when the
// descriptor is no socket (or is gone).
unsigned long socketInode(const std::filesystem::path& link)
{
    char target[64] = {};
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return 0;
    const std::string name(target, static_cast<std::size_t>(length));
    return name.rfind("socket:[", 0) == 0 ? std::strtoul(name.c_str() + 8, nullptr, 10) : 0;
}

// Calls visit with the send queue (SIOCOUTQ: unsent and unacknowledged
// bytes) and the peer of each connected socket of this process whose local
// address is the loopback address and port.
//
// The server's threads open and close sockets meanwhile, and the system
// gives a closed descriptor's number out again: a descriptor counts only
// when its link names the same socket before and after it was asked, and it
// is asked through the system calls themselves, which the thread checker
// does not take for the test using a descriptor that other threads own.
void forConnectionsOn(std::uint16_t port, const std::function<void(std::int64_t, const sockaddr_in&)>& visit)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        const unsigned long inode = socketInode(entry.path());
        if (inode == 0)
            continue;
        int descriptor = -1;
        try
        {
            descriptor = std::stoi(entry.path().filename().string());
        }
        catch (...)
        {
            continue;
        }
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t length = sizeof local;
        if (::syscall(SYS_getsockname, descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port ||
            ntohl(local.sin_addr.s_addr) != INADDR_LOOPBACK)
            continue;
        // The listening socket has no peer.
        length = sizeof peer;
        if (::syscall(SYS_getpeername, descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        int queued = 0;
        if (::syscall(SYS_ioctl, descriptor, SIOCOUTQ, &queued) != 0)
            continue;
        if (socketInode(entry.path()) != inode)
            continue;
        visit(queued, peer);
    }
}

} // namespace

std::vector<std::int64_t> sendQueuesOfConnectionsOn(std::uint16_t port)
{
    std::vector<std::int64_t> queues;
    forConnectionsOn(port, [&](std::int64_t queued, const sockaddr_in&) { queues.push_back(queued); });
    return queues;
}

bool holdsConnectionOf(std::uint16_t port, std::uint32_t peerAddress, std::uint16_t peerPort)
{
    bool held = false;
    forConnectionsOn(port,
                     [&](std::int64_t, const sockaddr_in& peer)
                     { held = held || (peer.sin_addr.s_addr == peerAddress && ntohs(peer.sin_port) == peerPort); });
    return held;
}
