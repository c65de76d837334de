#pragma once

// PMmeMidiBackend: what the multimedia MIDI back-end's sockets share apart
// from their device node: the output thread that serves the output sockets'
// queues, the choice of thread priority, and whether incoming events are
// stamped with the time of arrival.
//
// The output thread wakes every 2 ms, or sooner when a socket is given an
// event due before the next due time it knows of, and lets every output
// socket of the device (its sink ports that are PMmeMidiOutSockets, in list
// order) send what is due: queued events, a waiting message, or the next
// segment of a system-exclusive message. It joins the scheduler task "Pro
// Audio"; where the scheduler is missing it runs time-critical (high
// priority) or at the highest normal priority.
//
// Threads: startOutput, stopOutput and setHighPriority belong to the main
// thread; wake and the flags may be used on any thread.

#include "base/flock.h"
#include "platform/win32.h"
#include "uploader/poutputthread.h"

#include <atomic>
#include <cstdint>

class FUID;
class PPort;
class PPortOwner;

class PMmeMidiBackend
{
public:
    PMmeMidiBackend();
    PMmeMidiBackend(const PMmeMidiBackend&) = delete;
    PMmeMidiBackend& operator=(const PMmeMidiBackend&) = delete;
    // Stops the output thread.
    ~PMmeMidiBackend();

    // Starts the output thread over the device's sink ports; the device
    // outlives the thread. False when it runs already or no thread was had.
    [[nodiscard]] bool startOutput(PPortOwner* device);
    // Asks the thread to end and waits for it. False when it did not end in
    // time: it is then left running with what it uses, and reported.
    bool stopOutput();
    bool isRunning() const;

    // Wakes the output thread when an event due at startTime comes before
    // the next due time it knows of.
    void wake(double startTime);

    bool isHighPriority() const { return highPriority.load(); }
    // Applies the priority to the output thread when the scheduler is missing.
    void setHighPriority(bool high);
    // The thread priority index (FThread) that the flag chooses.
    static std::int32_t threadPriorityFor(bool high);

    bool usesSystemTimestamp() const { return useSystemTimestamp.load(); }
    void setUseSystemTimestamp(bool use) { useSystemTimestamp.store(use); }

    // The persistent ID of a socket's system port, kept in the defaults
    // group named after its device under "PortUID " + direction + port
    // name; made and stored there the first time. Nothing without device
    // name, port name or studio.
    static void loadPortUid(const PPort& port, const char* direction, FUID& uid);

private:
    class OutputThread;

    POutputThreadSlot outputThread{"PMmeMidiBackend output thread"};
    std::atomic<double> nextDue;
    std::atomic<bool> highPriority{true};
    std::atomic<bool> useSystemTimestamp{false};
};
