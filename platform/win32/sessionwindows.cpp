#include "platform/win32/sessionwindows.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/usersession.h"
#include "platform/win32/user32message.h"
#include "platform/win32/windowclass.h"
#include "platform/win32/windowobject.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace win32
{
namespace
{
constexpr std::uint32_t kMagic = 0x51465357;
// Handles of other processes' windows are odd, the process's own even.
constexpr std::uintptr_t kFirstRemoteHandle = 0x40000001;
constexpr std::size_t kMaximumRemoteHandles = 4096;

struct Datagram
{
    std::uint32_t magic;
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
};

struct Claim
{
    std::uint64_t id;
    int socket;
    HWND window;
    std::u16string className;
    std::string path; // of the socket, removed with the claim
};

// The socket of a class in the session, in the user's runtime folder (which
// no other user may enter, so no other user's socket can stand there): named
// after a hash of both, so that any class name fits. Empty when the user
// has no runtime folder or the path would not fit a socket address.
std::string socketPath(const std::string& session, const std::u16string& className)
{
    const std::string folder = userRuntimeFolder();
    if (folder.empty())
        return {};
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto mix = [&hash](unsigned char byte)
    {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (char c : session)
        mix(static_cast<unsigned char>(c));
    mix(0);
    for (char16_t c : className)
    {
        mix(static_cast<unsigned char>(c & 0xFF));
        mix(static_cast<unsigned char>(c >> 8));
    }
    char name[64];
    std::snprintf(name, sizeof name, "/qf-session-window-%016llx", static_cast<unsigned long long>(hash));
    const std::string path = folder + name;
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
}

socklen_t socketAddress(const std::string& path, sockaddr_un& out)
{
    out = sockaddr_un{};
    out.sun_family = AF_UNIX;
    std::memcpy(out.sun_path, path.data(), path.size()); // checked to fit, with its terminating null
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

enum class Holder
{
    Nobody,  // no socket there, or one whose process ended
    Process, // a process of this user listens there
};

// Who holds the socket at the path. A socket is taken only when it is this
// user's (the folder is already theirs alone; this holds if it ever is not).
Holder holderOf(const std::string& path)
{
    struct stat status{};
    if (lstat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != geteuid())
        return Holder::Nobody;
    const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return Holder::Nobody;
    sockaddr_un address{};
    const socklen_t length = socketAddress(path, address);
    const bool listening = connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(probe);
    return listening ? Holder::Process : Holder::Nobody;
}

class Registry
{
public:
    static Registry& instance()
    {
        static Registry* registry = new Registry; // its thread outlives static destruction
        return *registry;
    }

    void publish(HWND window, const std::u16string& className)
    {
        // Most windows are of a class the process claimed already.
        if (isClaimed(className))
            return;
        const std::string session = sessionFolder(false);
        if (session.empty())
            return;
        std::lock_guard<std::mutex> scope(lock);
        if (isClaimedLocked(className))
            return;
        if (!startWatcher())
            return;
        const std::string path = socketPath(session, className);
        if (path.empty())
            return;
        const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0)
            return;
        const int on = 1;
        sockaddr_un address{};
        const socklen_t length = socketAddress(path, address);
        const auto bindSocket = [&]
        { return bind(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0; };
        bool bound = setsockopt(socket, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0 && bindSocket();
        // A process that ended without giving up its claim left its socket:
        // it is taken over. A live one keeps the class.
        if (!bound && errno == EADDRINUSE && holderOf(path) == Holder::Nobody && unlink(path.c_str()) == 0)
            bound = bindSocket();
        if (!bound)
        {
            close(socket);
            return;
        }
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = nextId;
        if (epoll_ctl(epoll, EPOLL_CTL_ADD, socket, &event) != 0)
        {
            close(socket);
            unlink(path.c_str());
            return;
        }
        claims.push_back(Claim{nextId++, socket, window, className, path});
    }

    // The class whose claim the window gave up, empty when it held none.
    std::u16string withdraw(HWND window)
    {
        std::lock_guard<std::mutex> scope(lock);
        auto claim = std::find_if(claims.begin(), claims.end(), [window](const Claim& c) { return c.window == window; });
        if (claim == claims.end())
            return {};
        std::u16string className = claim->className;
        epoll_ctl(epoll, EPOLL_CTL_DEL, claim->socket, nullptr);
        close(claim->socket);
        unlink(claim->path.c_str());
        claims.erase(claim);
        return className;
    }

    HWND find(const std::u16string& className)
    {
        const std::string session = sessionFolder(false);
        if (session.empty())
            return nullptr;
        const std::string name = socketPath(session, className);
        if (name.empty() || holderOf(name) != Holder::Process)
            return nullptr;
        std::lock_guard<std::mutex> scope(lock);
        auto known = std::find(remote.begin(), remote.end(), name);
        if (known == remote.end())
        {
            if (remote.size() >= kMaximumRemoteHandles)
                return nullptr;
            known = remote.insert(remote.end(), name);
        }
        return reinterpret_cast<HWND>(kFirstRemoteHandle + 2 * static_cast<std::uintptr_t>(known - remote.begin()));
    }

    bool isRemote(HWND window, std::string* name)
    {
        const auto value = reinterpret_cast<std::uintptr_t>(window);
        if (value < kFirstRemoteHandle || (value - kFirstRemoteHandle) % 2 != 0)
            return false;
        const std::size_t index = (value - kFirstRemoteHandle) / 2;
        std::lock_guard<std::mutex> scope(lock);
        if (index >= remote.size())
            return false;
        if (name)
            *name = remote[index];
        return true;
    }

private:
    Registry() = default;

    bool isClaimed(const std::u16string& className)
    {
        std::lock_guard<std::mutex> scope(lock);
        return isClaimedLocked(className);
    }
    bool isClaimedLocked(const std::u16string& className) const
    {
        return std::any_of(claims.begin(), claims.end(), [&](const Claim& c) { return c.className == className; });
    }

    // Lock held.
    bool startWatcher()
    {
        if (epoll >= 0)
            return true;
        epoll = epoll_create1(EPOLL_CLOEXEC);
        if (epoll < 0)
            return false;
        std::thread([this] { watch(); }).detach();
        return true;
    }

    void watch()
    {
        for (;;)
        {
            epoll_event events[8];
            const int count = epoll_wait(epoll, events, 8, -1);
            if (count < 0 && errno != EINTR)
                return;
            std::vector<std::pair<HWND, Datagram>> arrived;
            {
                std::lock_guard<std::mutex> scope(lock);
                for (int i = 0; i < count; ++i)
                {
                    auto claim = std::find_if(claims.begin(), claims.end(),
                                              [&](const Claim& c) { return c.id == events[i].data.u64; });
                    if (claim != claims.end())
                        receive(*claim, arrived);
                }
            }
            for (const auto& [window, datagram] : arrived)
                PostMessageW(window, datagram.message, static_cast<WPARAM>(datagram.wParam),
                             static_cast<LPARAM>(datagram.lParam));
        }
    }

    // Takes what waits on the claim's socket: well-formed application
    // messages from processes of this user.
    static void receive(const Claim& claim, std::vector<std::pair<HWND, Datagram>>& out)
    {
        for (;;)
        {
            Datagram datagram{};
            iovec data{&datagram, sizeof datagram};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
            msghdr header{};
            header.msg_iov = &data;
            header.msg_iovlen = 1;
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            const ssize_t size = recvmsg(claim.socket, &header, MSG_DONTWAIT);
            if (size < 0)
                return;
            const cmsghdr* credentials = CMSG_FIRSTHDR(&header);
            if (!credentials || credentials->cmsg_level != SOL_SOCKET || credentials->cmsg_type != SCM_CREDENTIALS)
                continue;
            ucred sender{};
            std::memcpy(&sender, CMSG_DATA(credentials), sizeof sender);
            if (sender.uid != getuid() || size != static_cast<ssize_t>(sizeof datagram) ||
                (header.msg_flags & MSG_TRUNC) || datagram.magic != kMagic || datagram.message < WM_USER)
                continue;
            out.emplace_back(claim.window, datagram);
        }
    }

    std::mutex lock; // guards everything below
    std::vector<Claim> claims;
    std::uint64_t nextId = 1;
    std::vector<std::string> remote; // the socket paths of the remote handles, by index
    int epoll = -1;
};

// Another top-level window of the class in this process, not being
// destroyed; null when there is none.
HWND anotherWindowOfClass(HWND leaving, const std::u16string& className)
{
    WindowLock lock;
    for (HWND top : lock.table().topLevels())
    {
        Window* window = lock.table().find(top);
        if (top != leaving && window && !window->destroying && !window->messageOnly &&
            window->windowClass->name == className)
            return top;
    }
    return nullptr;
}
} // namespace

void publishSessionWindow(HWND window, const std::u16string& className)
{
    Registry::instance().publish(window, className);
}

void withdrawSessionWindow(HWND window)
{
    const std::u16string className = Registry::instance().withdraw(window);
    if (className.empty())
        return;
    if (HWND successor = anotherWindowOfClass(window, className))
        Registry::instance().publish(successor, className);
}

HWND findSessionWindow(const std::u16string& className)
{
    return Registry::instance().find(className);
}

bool isSessionWindowHandle(HWND window)
{
    return Registry::instance().isRemote(window, nullptr);
}

bool postToSessionWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::string name;
    if (!Registry::instance().isRemote(window, &name))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (message < WM_USER)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    sockaddr_un address{};
    const socklen_t length = socketAddress(name, address);
    const Datagram datagram{kMagic, message, static_cast<std::uint64_t>(wParam), static_cast<std::int64_t>(lParam)};
    const bool sent = sendto(socket, &datagram, sizeof datagram, 0, reinterpret_cast<const sockaddr*>(&address),
                             length) == static_cast<ssize_t>(sizeof datagram);
    close(socket);
    if (!sent)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return sent;
}

} // namespace win32
