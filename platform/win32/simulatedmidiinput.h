#pragma once

// A MIDI input that exists only in this process (for tests): what a simulated
// device or a test hands it comes out of it as a cable's bytes would, on a
// thread of its own while it is open, as a real input's data comes on the
// system's thread. Bytes handed to it while it is closed are lost, and so
// are bytes beyond queueLimit that wait while nobody takes them (as an
// overrun on a real port), so its memory is bounded.

#include "platform/win32/midibyteparser.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class SimulatedMidiInput final : public MidiInputDevice
{
public:
    static constexpr std::size_t queueLimit = 64 * 1024;

    explicit SimulatedMidiInput(std::u16string name);
    ~SimulatedMidiInput() override;

    std::u16string name() const override;
    [[nodiscard]] bool open(MidiInputSink& sink) override;
    void close() override;

    // Hands bytes to the input as if they came down the cable. Any thread,
    // also from inside a sink's call.
    void send(const BYTE* data, std::size_t size);
    void send(const std::vector<BYTE>& bytes);

    // Bytes lost so far because the queue was full.
    [[nodiscard]] std::size_t lostBytes() const;

private:
    void run(MidiInputSink& sink);

    const std::u16string deviceName;
    mutable std::mutex lock;
    std::condition_variable changed; // with lock
    std::deque<BYTE> queue;          // guarded by lock
    bool isOpen = false;             // guarded by lock
    std::size_t lost = 0;            // guarded by lock
    std::thread delivery;            // runs while open
};
