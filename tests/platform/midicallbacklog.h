#pragma once

// Collects the callbacks of an open MIDI device for a test, and waits (with a
// generous bound that only guards against hanging) for what is expected.

#include "platform/win32.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

struct MidiCallback
{
    UINT message = 0;
    DWORD_PTR param1 = 0;
    DWORD_PTR param2 = 0;
};

class MidiCallbackLog
{
public:
    static void inputProc(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
    {
        reinterpret_cast<MidiCallbackLog*>(instance)->add({message, param1, param2});
    }

    static void outputProc(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
    {
        reinterpret_cast<MidiCallbackLog*>(instance)->add({message, param1, param2});
    }

    DWORD_PTR instance() { return reinterpret_cast<DWORD_PTR>(this); }

    void add(const MidiCallback& callback)
    {
        std::lock_guard guard(lock);
        calls.push_back(callback);
        changed.notify_all();
    }

    // The callbacks with that message, once there are at least count of them
    // (fewer when they do not come).
    std::vector<MidiCallback> waitFor(UINT message, std::size_t count)
    {
        std::unique_lock guard(lock);
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return matching(message).size() >= count; });
        return matching(message);
    }

    std::vector<MidiCallback> all()
    {
        std::lock_guard guard(lock);
        return calls;
    }

private:
    std::vector<MidiCallback> matching(UINT message) const
    {
        std::vector<MidiCallback> found;
        for (const auto& call : calls)
            if (call.message == message)
                found.push_back(call);
        return found;
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<MidiCallback> calls; // guarded by lock
};

// A prepared-to-be buffer with storage of its own.
struct MidiBuffer
{
    explicit MidiBuffer(std::size_t size) : data(size)
    {
        header.lpData = data.data();
        header.dwBufferLength = static_cast<DWORD>(size);
    }
    explicit MidiBuffer(const std::vector<BYTE>& bytes) : MidiBuffer(bytes.size())
    {
        std::copy(bytes.begin(), bytes.end(), data.begin());
    }

    // The header points into data.
    MidiBuffer(const MidiBuffer&) = delete;
    MidiBuffer& operator=(const MidiBuffer&) = delete;

    std::vector<BYTE> recorded() const { return {data.begin(), data.begin() + header.dwBytesRecorded}; }

    std::vector<char> data;
    MIDIHDR header{};
};
