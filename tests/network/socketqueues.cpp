#include "socketqueues.h"

#include <filesystem>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

std::vector<std::int64_t> sendQueuesOfConnectionsOn(std::uint16_t port)
{
    std::vector<std::int64_t> queues;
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
        int queued = 0;
        if (::ioctl(descriptor, SIOCOUTQ, &queued) == 0)
            queues.push_back(queued);
    }
    return queues;
}
