#include "socketqueues.h"

#include <filesystem>
#include <functional>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace
{

// Calls visit with the descriptor and the peer of each connected socket of
// this process whose local address is the loopback address and port.
void forConnectionsOn(std::uint16_t port, const std::function<void(int, const sockaddr_in&)>& visit)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        int descriptor = -1;
        try
        {
            descriptor = std::stoi(entry.path().filename().string());
        }
        catch (...)
        {
            continue;
        }
        struct stat info
        {
        };
        if (::fstat(descriptor, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t length = sizeof local;
        if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port ||
            ntohl(local.sin_addr.s_addr) != INADDR_LOOPBACK)
            continue;
        // The listening socket has no peer.
        length = sizeof peer;
        if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        visit(descriptor, peer);
    }
}

} // namespace

std::vector<std::int64_t> sendQueuesOfConnectionsOn(std::uint16_t port)
{
    std::vector<std::int64_t> queues;
    forConnectionsOn(port, [&](int descriptor, const sockaddr_in&) {
        int queued = 0;
        if (::ioctl(descriptor, SIOCOUTQ, &queued) == 0)
            queues.push_back(queued);
    });
    return queues;
}

bool holdsConnectionOf(std::uint16_t port, std::uint32_t peerAddress, std::uint16_t peerPort)
{
    bool held = false;
    forConnectionsOn(port, [&](int, const sockaddr_in& peer) {
        held = held || (peer.sin_addr.s_addr == peerAddress && ntohs(peer.sin_port) == peerPort);
    });
    return held;
}
