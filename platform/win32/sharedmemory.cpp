/*
 * Lets processes share a block of memory and wake each other through counting semaphores, on top
 * of POSIX shared memory and named semaphores. Both classes go through the same life: open gives
 * up what was held before, creates or joins the named object and refuses one of another owner, and
 * close releases this process's hold while the name stays until unlink. Failures in open come back
 * as text, those in signal and wait as false.
 */
#include "platform/win32/sharedmemory.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32
{

namespace
{

// sem_timedwait takes an absolute CLOCK_REALTIME time, so the wait is turned into a point in time.
// The remainder adds less than a second, so one carry is enough: 1500 ms from 10.7 s gives 11 s
// and 1200000000 ns, which becomes 12.2 s.
timespec deadlineAfter(std::int32_t timeoutMs)
{
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

std::string sharedObjectName(const std::string& name, const char* suffix)
{
    std::string host = "/qf-";
    for (char c : name)
    {
        // A slash inside the name would not be portable, so it becomes '_' too: "a/b c" gives
        // "/qf-a_b_c". Different names can thus meet in one, as "a/b" and "a b" do.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        host.push_back(plain ? c : '_');
    }
    if (suffix)
        host += suffix;
    // The host allows names of NAME_MAX characters.
    if (host.size() > 200)
        host.resize(200);
    return host;
}

SharedMemoryBlock::~SharedMemoryBlock()
{
    close();
}

std::string SharedMemoryBlock::open(const std::string& name, std::size_t size)
{
    close();
    // O_EXCL tells the creator from the one who joins: only the creator may size the block.
    int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool created = fd >= 0;
    if (!created)
    {
        if (errno != EEXIST)
            return systemError("cannot create the shared block " + name);
        fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0)
            return systemError("cannot open the shared block " + name);
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0)
    {
        ::close(fd);
        return systemError("cannot inspect the shared block " + name);
    }
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
    {
        ::close(fd);
        return "the shared block " + name + " belongs to someone else";
    }
    // A new object has length 0. If sizing fails its name is removed, or later openers would find
    // a block that never reaches its size.
    if (created && ::ftruncate(fd, static_cast<off_t>(size)) != 0)
    {
        ::close(fd);
        ::shm_unlink(name.c_str());
        return systemError("cannot size the shared block " + name);
    }
    if (!created)
    {
        // The creator may still be sizing it.
        for (int tries = 0; tries < 100 && ::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) != size;
             ++tries)
            ::usleep(1000);
        // After about 100 ms of tries, the size last seen decides.
        if (static_cast<std::size_t>(info.st_size) != size)
        {
            ::close(fd);
            return "the shared block " + name + " has another size";
        }
    }
    // The mapping outlives the descriptor, which is closed whether or not mmap succeeded.
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED)
        return systemError("cannot map the shared block " + name);
    mapping = static_cast<std::uint8_t*>(mapped);
    length = size;
    return {};
}

void SharedMemoryBlock::close()
{
    if (mapping)
        ::munmap(mapping, length);
    mapping = nullptr;
    length = 0;
}

void SharedMemoryBlock::unlink(const std::string& name)
{
    ::shm_unlink(name.c_str());
}

NamedEvent::~NamedEvent()
{
    close();
}

std::string NamedEvent::open(const std::string& name)
{
    close();
    // The mode applies to a new semaphore; one that exists already must be
    // this user's, which opening it without group or other rights ensures.
    sem_t* handle = ::sem_open(name.c_str(), O_CREAT, 0600, 0);
    if (handle == SEM_FAILED)
        return systemError("cannot open the event " + name);
    // glibc on Linux keeps the semaphore "/x" as the file /dev/shm/sem.x, hence the dropped
    // leading slash.
    const std::string path = "/dev/shm/sem." + name.substr(1);
    struct stat info{};
    if (::stat(path.c_str(), &info) == 0 && (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0))
    {
        ::sem_close(handle);
        return "the event " + name + " belongs to someone else";
    }
    semaphore = handle;
    return {};
}

void NamedEvent::close()
{
    if (semaphore)
        ::sem_close(static_cast<sem_t*>(semaphore));
    semaphore = nullptr;
}

void NamedEvent::unlink(const std::string& name)
{
    ::sem_unlink(name.c_str());
}

bool NamedEvent::signal()
{
    // Posts add up: two signals before any wait let two waits through.
    return semaphore && ::sem_post(static_cast<sem_t*>(semaphore)) == 0;
}

bool NamedEvent::wait(std::int32_t timeoutMs)
{
    if (!semaphore)
        return false;
    auto* handle = static_cast<sem_t*>(semaphore);
    if (timeoutMs < 0)
    {
        while (::sem_wait(handle) != 0)
            if (errno != EINTR)
                return false;
        return true;
    }
    // Computed once, so a wait interrupted by a signal handler resumes with the time left, not the
    // full timeout.
    const timespec deadline = deadlineAfter(timeoutMs);
    while (::sem_timedwait(handle, &deadline) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

void NamedEvent::reset()
{
    if (!semaphore)
        return;
    // Counts down until nothing is left to take, without blocking; a signal arriving during the
    // loop is dropped as well.
    while (::sem_trywait(static_cast<sem_t*>(semaphore)) == 0)
    {
    }
}

} // namespace win32
