#include "platform/win32/sessionwindows.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/usersession.h"
#include "platform/win32/user32message.h"
#include "platform/win32/windowclass.h"
#include "platform/win32/windowobject.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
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
constexpr std::uint32_t kAnswerMagic = 0x51465341;
// Handles of other processes' windows are odd, the process's own even.
constexpr std::uintptr_t kFirstRemoteHandle = 0x40000001;
constexpr std::size_t kMaximumRemoteHandles = 4096;
// Messages sent for an answer wait on threads of their own for the window;
// beyond these many at once a sender is answered 0 at once.
constexpr int kMaximumAnswering = 8;

struct Datagram
{
    std::uint32_t magic;
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
    // Not 0: the sender waits at its address for the answer of this number.
    std::uint64_t serial;
};

struct Answer
{
    std::uint32_t magic;
    std::uint32_t unused;
    std::uint64_t serial;
    std::int64_t result;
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

// The lock file beside the socket, under which the class's claim is chosen.
std::string choicePath(const std::string& socket)
{
    return socket + ".lock";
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

// Reads one datagram of a process of this user into data (at most size
// bytes) and its sender's address into from, when given: the datagram's
// size, 0 for one of another user or without credentials (dropped), -1 when
// none waits. The socket must have SO_PASSCRED set.
ssize_t receiveFromUser(int socket, void* data, std::size_t size, sockaddr_un* from, socklen_t* fromLength)
{
    iovec buffer{data, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr header{};
    header.msg_name = from;
    header.msg_namelen = from ? sizeof *from : 0;
    header.msg_iov = &buffer;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t received = recvmsg(socket, &header, MSG_DONTWAIT);
    if (received < 0)
        return -1;
    if (fromLength)
        *fromLength = header.msg_namelen;
    const cmsghdr* credentials = CMSG_FIRSTHDR(&header);
    if (!credentials || credentials->cmsg_level != SOL_SOCKET || credentials->cmsg_type != SCM_CREDENTIALS)
        return 0;
    ucred sender{};
    std::memcpy(&sender, CMSG_DATA(credentials), sizeof sender);
    if (sender.uid != getuid() || (header.msg_flags & MSG_TRUNC))
        return 0;
    return received;
}

// Opens the lock file at the path and locks it, waiting while another
// process holds it (it does so only while it chooses, or until it ends); -1
// when it cannot. A holder removes the file as it lets go, so a lock got on
// a file no longer at the path is let go and taken on the file there now.
int lockChoiceFile(const std::string& path)
{
    for (;;)
    {
        const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0)
            return -1;
        int locked = 0;
        while ((locked = flock(file, LOCK_EX)) != 0 && errno == EINTR)
        {
        }
        struct stat opened{};
        struct stat there{};
        const bool atPath = locked == 0 && fstat(file, &opened) == 0 && lstat(path.c_str(), &there) == 0;
        if (atPath && opened.st_dev == there.st_dev && opened.st_ino == there.st_ino)
            return file;
        const bool removed = locked == 0 && errno == ENOENT;
        close(file);
        if (!atPath && !removed)
            return -1;
    }
}

// A message sent for an answer: the window's answer goes back to the
// sender's address from a thread of its own, so that the watcher hears
// other messages meanwhile.
void answerFromWindow(HWND window, const Datagram& datagram, const sockaddr_un& to, socklen_t toLength)
{
    static std::atomic<int> answering{0};
    const auto reply = [to, toLength, serial = datagram.serial](LRESULT result)
    {
        const Answer answer{kAnswerMagic, 0, serial, static_cast<std::int64_t>(result)};
        const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return;
        static_cast<void>(sendto(socket, &answer, sizeof answer, MSG_DONTWAIT,
                                 reinterpret_cast<const sockaddr*>(&to), toLength));
        close(socket);
    };
    if (answering.fetch_add(1) >= kMaximumAnswering)
    {
        answering.fetch_sub(1);
        reply(0);
        return;
    }
    std::thread(
        [window, datagram, reply]
        {
            reply(SendMessageW(window, datagram.message, static_cast<WPARAM>(datagram.wParam),
                               static_cast<LPARAM>(datagram.lParam)));
            answering.fetch_sub(1);
        })
        .detach();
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
        // Looking at the socket, taking over a dead one and binding are one
        // step for the session.
        const SessionClassChoice choice(className);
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

    bool takeChoice(const std::u16string& className)
    {
        {
            std::lock_guard<std::mutex> scope(lock);
            auto held = choices.find(className);
            if (held != choices.end())
            {
                ++held->second.holders;
                return true;
            }
        }
        const std::string session = sessionFolder(false);
        const std::string socket = session.empty() ? std::string() : socketPath(session, className);
        if (socket.empty())
            return false;
        const std::string path = choicePath(socket);
        const int file = lockChoiceFile(path);
        if (file < 0)
            return false;
        std::lock_guard<std::mutex> scope(lock);
        // Another thread of the process held it until now and gave it up:
        // no entry is left, this one is the holder.
        choices[className] = Choice{file, 1, path};
        return true;
    }

    void giveUpChoice(const std::u16string& className)
    {
        std::lock_guard<std::mutex> scope(lock);
        auto held = choices.find(className);
        if (held == choices.end() || --held->second.holders > 0)
            return;
        // Removed while still held, so that no lock file is left behind;
        // who waits for it meanwhile takes the lock on a new one.
        unlink(held->second.path.c_str());
        close(held->second.file);
        choices.erase(held);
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
            std::vector<Arrival> arrived;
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
            for (const Arrival& arrival : arrived)
            {
                const Datagram& datagram = arrival.datagram;
                if (datagram.serial == 0)
                    PostMessageW(arrival.window, datagram.message, static_cast<WPARAM>(datagram.wParam),
                                 static_cast<LPARAM>(datagram.lParam));
                else
                    answerFromWindow(arrival.window, datagram, arrival.sender, arrival.senderLength);
            }
        }
    }

    struct Arrival
    {
        HWND window;
        Datagram datagram;
        sockaddr_un sender;
        socklen_t senderLength;
    };

    // Takes what waits on the claim's socket: well-formed application
    // messages from processes of this user; one sent for an answer only
    // with the address to answer at.
    static void receive(const Claim& claim, std::vector<Arrival>& out)
    {
        for (;;)
        {
            Arrival arrival{claim.window, {}, {}, 0};
            const ssize_t size = receiveFromUser(claim.socket, &arrival.datagram, sizeof arrival.datagram,
                                                 &arrival.sender, &arrival.senderLength);
            if (size < 0)
                return;
            const Datagram& datagram = arrival.datagram;
            if (size != static_cast<ssize_t>(sizeof datagram) || datagram.magic != kMagic ||
                datagram.message < WM_USER)
                continue;
            if (datagram.serial != 0 && arrival.senderLength <= offsetof(sockaddr_un, sun_path))
                continue;
            out.push_back(arrival);
        }
    }

    struct Choice
    {
        int file; // holds the lock while open
        int holders;
        std::string path;
    };

    std::mutex lock; // guards everything below
    std::vector<Claim> claims;
    std::uint64_t nextId = 1;
    std::vector<std::string> remote; // the socket paths of the remote handles, by index
    std::map<std::u16string, Choice> choices; // the classes whose choice the process holds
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

namespace
{
// Checks the window and the message; the socket path of the window's
// process, empty with the last error set when the message cannot go.
std::string sessionTarget(HWND window, UINT message)
{
    std::string name;
    if (!Registry::instance().isRemote(window, &name))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return {};
    }
    if (message < WM_USER)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    return name;
}

bool sendDatagram(int socket, const std::string& name, const Datagram& datagram)
{
    sockaddr_un address{};
    const socklen_t length = socketAddress(name, address);
    const bool sent =
        sendto(socket, &datagram, sizeof datagram, 0, reinterpret_cast<const sockaddr*>(&address), length) ==
        static_cast<ssize_t>(sizeof datagram);
    if (!sent)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return sent;
}
} // namespace

bool postToSessionWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::string name = sessionTarget(window, message);
    if (name.empty())
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    const bool sent = sendDatagram(
        socket, name,
        Datagram{kMagic, message, static_cast<std::uint64_t>(wParam), static_cast<std::int64_t>(lParam), 0});
    close(socket);
    return sent;
}

bool sendToSessionWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                         LRESULT& answer)
{
    const std::string name = sessionTarget(window, message);
    if (name.empty())
        return false;
    // The answer comes to an address of the kernel's choosing (autobind),
    // with its sender's credentials: only this user's answer is taken.
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_un own{};
    own.sun_family = AF_UNIX;
    if (socket < 0 || setsockopt(socket, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        bind(socket, reinterpret_cast<const sockaddr*>(&own), sizeof(sa_family_t)) != 0)
    {
        if (socket >= 0)
            close(socket);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Never 0 (the process number is not): 0 marks a posted message.
    static std::atomic<std::uint32_t> lastSerial{0};
    const std::uint64_t serial = (static_cast<std::uint64_t>(getpid()) << 32) | ++lastSerial;
    if (!sendDatagram(socket, name,
                      Datagram{kMagic, message, static_cast<std::uint64_t>(wParam),
                               static_cast<std::int64_t>(lParam), serial}))
    {
        close(socket);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{socket, POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&waiting, 1, static_cast<int>(left.count())) : 0;
        if (ready == 0 || (ready < 0 && errno != EINTR))
            break;
        Answer received{};
        const ssize_t size = receiveFromUser(socket, &received, sizeof received, nullptr, nullptr);
        if (size == static_cast<ssize_t>(sizeof received) && received.magic == kAnswerMagic &&
            received.serial == serial)
        {
            close(socket);
            answer = static_cast<LRESULT>(received.result);
            return true;
        }
    }
    close(socket);
    SetLastError(ERROR_TIMEOUT);
    return false;
}

SessionClassChoice::SessionClassChoice(const std::u16string& className)
    : className(className), held(Registry::instance().takeChoice(className))
{
}

SessionClassChoice::~SessionClassChoice()
{
    if (held)
        Registry::instance().giveUpChoice(className);
}

} // namespace win32
