#pragma once

// A receiver for events that arrive on a back-end's input thread: it keeps
// what reaches it and lets the test wait (with a generous bound that only
// guards against hanging) until enough has come.

#include "uploader/imidieventreceiver.h"
#include "uploader/psysexevent.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct ReceivedMidi
{
    std::vector<std::uint8_t> bytes; // a short message's status and data, or a message's bytes
    std::uint16_t flags = 0;
    double time = 0.0;
};

class WaitingReceiver : public IMidiEventReceiver
{
public:
    std::int32_t onMidiEvent(void*, PEvent* event) override
    {
        auto* midi = static_cast<PMidiEvent*>(event);
        ReceivedMidi received;
        if (auto* sysex = dynamic_cast<PSysexEvent*>(event))
            received.bytes.assign(sysex->getBytes(), sysex->getBytes() + sysex->getSize());
        else
            received.bytes = {midi->getStatus(), midi->getData1(), midi->getData2()};
        received.flags = midi->getFlags();
        received.time = midi->getStartTime();
        std::lock_guard guard(lock);
        events.push_back(std::move(received));
        changed.notify_all();
        return 1;
    }

    // What came, once count events are there or the bound ran out.
    std::vector<ReceivedMidi> waitFor(std::size_t count)
    {
        std::unique_lock guard(lock);
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return events.size() >= count; });
        return events;
    }

    std::vector<ReceivedMidi> received()
    {
        std::lock_guard guard(lock);
        return events;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<ReceivedMidi> events;
};

// A system-exclusive message of size bytes from F0 to F7 with data that
// shows where each byte came from.
inline std::vector<std::uint8_t> sysexMessage(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 0x7F);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}
