#pragma once

// Named shared memory and named events between processes of this user on
// this machine, as the shared-memory channel of the remote objects uses
// them.
//
// Whoever comes first creates an object and the other side opens it, so
// names are guarded: objects are made readable and writable by this user
// only, and an existing object is used only when it belongs to this user and
// has the expected size; anything else is an error (another user's process
// cannot plant a block or an event under a name this program uses).
//
// Names are 8-bit texts; characters other than letters, digits, '-', '_'
// and '.' are replaced, and the host's names carry a prefix of their own.
//
// Threads: a block may be read and written from several threads and
// processes; its users agree on who writes when (the events). An event may be
// signalled and waited on from any thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace win32
{

class SharedMemoryBlock
{
public:
    SharedMemoryBlock() = default;
    SharedMemoryBlock(const SharedMemoryBlock&) = delete;
    SharedMemoryBlock& operator=(const SharedMemoryBlock&) = delete;
    // Unmaps; the name stays until unlink (the last user should unlink).
    ~SharedMemoryBlock();

    // Creates or opens the block of the name with size bytes (zeroed when
    // created) and maps it. Empty on success, otherwise why not.
    std::string open(const std::string& name, std::size_t size);
    void close();
    // Removes the name (users that have it mapped keep their mapping).
    static void unlink(const std::string& name);

    std::uint8_t* data() const { return mapping; }
    std::size_t size() const { return length; }
    bool isOpen() const { return mapping != nullptr; }

private:
    std::uint8_t* mapping = nullptr;
    std::size_t length = 0;
};

// A counting event: signal wakes one wait (or lets the next one through).
class NamedEvent
{
public:
    NamedEvent() = default;
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;
    ~NamedEvent();

    std::string open(const std::string& name);
    void close();
    static void unlink(const std::string& name);

    bool signal();
    // Waits at most timeoutMs (negative: without limit); whether it was
    // signalled.
    bool wait(std::int32_t timeoutMs);
    // Drops signals that nobody waited for.
    void reset();
    bool isOpen() const { return semaphore != nullptr; }

private:
    void* semaphore = nullptr;
};

// The host's name of an object: the prefix, the cleaned name and the suffix.
std::string sharedObjectName(const std::string& name, const char* suffix);

} // namespace win32
