#include "socketqueues.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

// The inodes of this process's sockets, read from the names of its
// descriptors' links. Only the links are read: no descriptor is touched,
// so a descriptor that another thread closes (and the system gives out
// again) meanwhile is never mistaken for the socket it was.
std::set<unsigned long> socketsOfThisProcess()
{
    std::set<unsigned long> inodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        char target[64] = {};
        const ssize_t length = ::readlink(entry.path().c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        const std::string name(target, static_cast<std::size_t>(length));
        if (name.rfind("socket:[", 0) == 0)
            inodes.insert(std::strtoul(name.c_str() + 8, nullptr, 10));
    }
    return inodes;
}

// Address and port of the system's table of TCP sockets, "0100007F:1F90":
// the address in the host's byte order, the port in hex.
bool parseEndpoint(const std::string& text, std::uint32_t& hostOrderAddress, std::uint16_t& port)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    hostOrderAddress = static_cast<std::uint32_t>(std::strtoul(text.substr(0, colon).c_str(), nullptr, 16));
    port = static_cast<std::uint16_t>(std::strtoul(text.substr(colon + 1).c_str(), nullptr, 16));
    return true;
}

// Calls visit with the send queue and the peer of each connected socket of
// this process whose local address is the loopback address and port, as
// the system's table of TCP sockets has them (its send queue is what
// SIOCOUTQ answers: unsent and unacknowledged bytes).
void forConnectionsOn(std::uint16_t port,
                      const std::function<void(std::int64_t, std::uint32_t, std::uint16_t)>& visit)
{
    const std::set<unsigned long> own = socketsOfThisProcess();
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
        unsigned long inode = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
              inode))
            continue;
        std::uint32_t localAddress = 0, peerAddress = 0;
        std::uint16_t localPort = 0, peerPort = 0;
        // 0A: listening, with no peer.
        if (state == "0A" || !own.count(inode) || !parseEndpoint(local, localAddress, localPort) ||
            !parseEndpoint(remote, peerAddress, peerPort))
            continue;
        // The table's address is the address's bytes read as a number of
        // the host, as in_addr holds them.
        if (localPort != port || localAddress != htonl(INADDR_LOOPBACK))
            continue;
        const std::int64_t sendQueue = std::strtoll(queues.substr(0, queues.find(':')).c_str(), nullptr, 16);
        visit(sendQueue, peerAddress, peerPort);
    }
}

} // namespace

std::vector<std::int64_t> sendQueuesOfConnectionsOn(std::uint16_t port)
{
    std::vector<std::int64_t> queues;
    forConnectionsOn(port, [&](std::int64_t queued, std::uint32_t, std::uint16_t) { queues.push_back(queued); });
    return queues;
}

bool holdsConnectionOf(std::uint16_t port, std::uint32_t peerAddress, std::uint16_t peerPort)
{
    bool held = false;
    forConnectionsOn(port,
                     [&](std::int64_t, std::uint32_t address, std::uint16_t fromPort)
                     { held = held || (address == peerAddress && fromPort == peerPort); });
    return held;
}
