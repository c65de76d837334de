#pragma once

// The simulated Quellbridge without its USB bus, reached as a MIDI device:
// the responder of a simulated multimedia MIDI output (or of any code that
// hands it MIDI bytes). What it is sent goes to the device as USB MIDI event
// packets; what the device answers goes, as whole system-exclusive messages,
// to a delivery function on the responder's own thread, as a system's MIDI
// input delivers on its thread: through a simulated MIDI input
// (answeringThrough), or to whatever a test gives. The thread also picks up
// answers that the device holds back (turnaround, late acknowledgements,
// silence after a reset). Other MIDI the device sends (clock) is not passed
// on.
//
// A system-exclusive message may come in pieces, as a multimedia output
// sends it; the pieces are gathered until its F7, up to kMaxMessage bytes
// (a longer message is dropped, in either direction).
//
// Threads: receive one call at a time (any thread); delivery on the
// responder's thread, which ends with stop or the responder; stop on the
// owner's thread.

#include "platform/win32/simulatedmidiinput.h"
#include "platform/win32/simulatedmidioutput.h"
#include "simulation/quellbridgedevice.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sim
{
class QuellbridgeMidiResponder final : public SimulatedMidiResponder
{
public:
    using Bytes = std::vector<std::uint8_t>;
    using Delivery = std::function<void(const Bytes& message)>;

    static constexpr std::size_t kMaxMessage = 64 * 1024;

    // A new device whose answers go to deliver. Its silence after a reset is
    // 0 (a test sets another).
    explicit QuellbridgeMidiResponder(Delivery deliver);
    // A responder whose answers come in on input.
    static std::shared_ptr<QuellbridgeMidiResponder>
    answeringThrough(std::shared_ptr<SimulatedMidiInput> input);
    // Stops the responder's thread.
    ~QuellbridgeMidiResponder() override;
    QuellbridgeMidiResponder(const QuellbridgeMidiResponder&) = delete;
    QuellbridgeMidiResponder& operator=(const QuellbridgeMidiResponder&) = delete;

    // MIDI bytes for the device: a short message or a piece of a
    // system-exclusive one.
    void receive(const std::vector<BYTE>& bytes) override;

    // Ends the responder's thread, as a system's input stops when its port
    // closes: no answer is delivered once it returned (what the device is
    // sent still reaches it). It does not start again.
    void stop();

    QuellbridgeDevice& device() { return *quellbridge; }

private:
    void take(const Bytes& messages);
    void run();
    // Everything the device has ready, cut into messages.
    void drain();
    void takeByte(std::uint8_t byte);

    const std::shared_ptr<QuellbridgeDevice> quellbridge;
    const Delivery deliver;
    Bytes piece;  // receive only: a system-exclusive message still without its F7
    Bytes answer; // responder thread only: the answer being gathered
    std::mutex lock;
    std::condition_variable wake; // with lock
    bool ending = false;          // guarded by lock
    bool poked = false;           // guarded by lock
    std::thread pump;
};
} // namespace sim
