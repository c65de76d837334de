#pragma once

// PDirectMusicBackend: what the DirectMusic back-end's sockets share apart
// from their device node: DirectMusic itself and its master clock, the
// offset between that clock and the system millisecond timer, the lock
// under which output ports open and close, whether incoming events are
// stamped with the time of arrival, the priority choice, and the input
// thread.
//
// The input thread waits on a control event and on the read event of every
// open input socket, and converts what DirectMusic delivers into events
// (PDirectMusicInSocket::convertInput) under the input lock. Input sockets
// are opened on that thread: openInput hands the request over through the
// control event and waits for the thread's acknowledgement. One wait takes
// at most 64 handles, the control event among them, so at most 63 input
// sockets are open at a time; a further one is refused.
//
// The output thread serves the device's output sockets: it continues the
// system-exclusive messages that leave in parts, sends what waited behind
// them and the timed events when they are due. It sleeps until a socket
// wakes it (PDirectMusicOutSocket::scheduleEvent); while a socket has timed
// events queued it looks every 2 ms, while a message is left unfinished at
// once again.
//
// Threads: startInput, stopInput, openInput, closeInput, startOutput and
// stopOutput belong to the main thread; wakeOutput, the flags and the
// clock offset may be used on any thread.

#include "base/flock.h"
#include "platform/win32.h"
#include "uploader/poutputthread.h"

#include <atomic>
#include <cstdint>

class PDirectMusicInSocket;
class PPortOwner;

class PDirectMusicBackend
{
public:
    // The control event and one read event per open input socket.
    static constexpr std::int32_t kMaxOpenInputs = static_cast<std::int32_t>(MAXIMUM_WAIT_OBJECTS) - 1;

    // Takes a reference to DirectMusic (which may be null: nothing opens)
    // and fetches its master clock.
    explicit PDirectMusicBackend(IDirectMusic* directMusic);
    PDirectMusicBackend(const PDirectMusicBackend&) = delete;
    PDirectMusicBackend& operator=(const PDirectMusicBackend&) = delete;
    // Stops the input thread; releases the clock and DirectMusic.
    ~PDirectMusicBackend();

    // Borrowed; null when there is none.
    IDirectMusic* getDirectMusic() const { return directMusic; }

    // Starts the input thread and measures the clock offset. False when
    // there is no DirectMusic or no thread was had.
    [[nodiscard]] bool startInput();
    // Asks the thread to end and waits for it. False when it did not end in
    // time: it is then left running with what it uses, and reported.
    bool stopInput();
    bool isInputRunning() const;

    // Opens the socket's port on the input thread and adds its read event to
    // the wait; false when the thread does not run, the port does not open
    // or kMaxOpenInputs are open.
    [[nodiscard]] bool openInput(PDirectMusicInSocket* socket);
    // Takes the socket out of the wait. True when the thread no longer waits
    // on its read event, which may then be closed; false when the thread did
    // not acknowledge in time, and the event must then stay open.
    bool closeInput(PDirectMusicInSocket* socket);
    std::int32_t countOpenInputs() const;

    // Starts the output thread over the device's sink ports; the device
    // outlives the thread. False when it runs already or no thread was had.
    [[nodiscard]] bool startOutput(PPortOwner* device);
    // Asks the thread to end and waits for it. False when it did not end in
    // time: it is then left running with what it uses.
    bool stopOutput();
    bool isOutputRunning() const;
    // Lets the output thread look at the sockets again.
    void wakeOutput();

    // Seconds to add to a DirectMusic time in seconds for the time on the
    // system millisecond timer's scale.
    double getClockOffset() const { return clockOffset.load(); }
    void measureClockOffset();

    bool usesSystemTimestamp() const { return useSystemTimestamp.load(); }
    void setUseSystemTimestamp(bool use) { useSystemTimestamp.store(use); }

    bool isHighPriority() const { return highPriority.load(); }
    // Applies the priority to the input thread and the port threads.
    void setHighPriority(bool high);
    static int systemPriorityFor(bool high);
    // What every port of the back-end asks of DirectMusic: one channel group.
    static DMUS_PORTPARAMS portParameters();

    // Taken while an output socket opens or closes its port.
    FLock& getOutputLock() { return outputLock; }

private:
    class InputThread;
    class OutputThread;
    // What the input thread does for its control event: an open request.
    void serveRequest();
    // The input of the socket whose read event that is; input lock held.
    void convertInputOf(HANDLE readEvent);
    // Empties the acknowledgements a timed-out request may have left.
    void drainAcknowledgements();
    // Wakes the thread and waits for its acknowledgement.
    bool handshake();

    IDirectMusic* directMusic = nullptr;
    IReferenceClock* masterClock = nullptr;
    std::atomic<double> clockOffset{0.0};
    std::atomic<bool> useSystemTimestamp{false};
    std::atomic<bool> highPriority{true};
    FLock outputLock{"PDirectMusicBackend output"};

    // The input side: the tables of the wait, the open request and the
    // thread's objects.
    mutable FLock inputLock{"PDirectMusicBackend input"};
    HANDLE handles[MAXIMUM_WAIT_OBJECTS] = {};                // guarded by inputLock; 0 the control event
    PDirectMusicInSocket* sockets[MAXIMUM_WAIT_OBJECTS] = {}; // guarded by inputLock; parallel to handles
    std::int32_t count = 0;                                   // guarded by inputLock
    PDirectMusicInSocket* openRequest = nullptr;              // guarded by inputLock
    HANDLE controlEvent = nullptr;
    HANDLE acknowledgement = nullptr; // semaphore
    InputThread* thread = nullptr;    // main thread only

    POutputThreadSlot outputThread{"PDirectMusicBackend output thread"};
};
