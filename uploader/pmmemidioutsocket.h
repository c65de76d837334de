#pragma once

// PMmeMidiOutSocket: the multimedia MIDI back-end's socket for one system
// MIDI output device (midiOut*).
//
// Short messages are written at once. A system-exclusive message goes out in
// segments of at most 128 bytes through ten prepared buffers used in turn
// (a message without its 0xF0 gets one in front of its first segment); the
// first segment leaves on the sender's thread, the next ones one per pass of
// the back-end's output thread, each when its buffer is back from the
// system. While a message is being written, and until the system has
// handed back every buffer of it, later messages wait in the pending queue
// and leave in the order they came; only real-time bytes (0xF8 and above)
// pass it. A buffer still held by the system delays the
// message to the next pass: nothing waits for it. A segment the system
// refuses ends its message, which is then not sent.
//
// Closing waits a little for the buffers still with the system (and takes
// them back when they do not come), unprepares them and closes the device;
// a message in progress and the waiting messages are dropped.
//
// Threads: receiveEvent on the sender's thread, processQueue on the output
// thread, open and close on the main thread. The queue lock (PMidiOutSocket)
// is taken first and the pending lock inside it; both guard the device
// handle's use for writing. The system's output callback only sets the
// events of returned buffers.

#include "base/fuid.h"
#include "platform/win32.h"
#include "uploader/pmidioutsocket.h"

class PMmeMidiBackend;
class PSysexEvent;

class PMmeMidiOutSocket : public PMidiOutSocket
{
public:
    DECLARE_CMOBJECT_CLASS(PMmeMidiOutSocket, PMidiOutSocket)

    static constexpr std::int32_t kBufferCount = 10;
    static constexpr DWORD kBufferSize = 128;

    PMmeMidiOutSocket();
    // The backend, not counted, outlives the socket; it may be null.
    PMmeMidiOutSocket(CmObject* owner, const char16_t* name, UINT deviceId, PMmeMidiBackend* backend);
    // A closed socket of the same device.
    PMmeMidiOutSocket(const PMmeMidiOutSocket& other);
    ~PMmeMidiOutSocket() override;

    CmObject* clone() const override { return new PMmeMidiOutSocket(*this); }

    bool getSystemID(FUID& id) const override;
    // Wakes the output thread for an event due before it would look.
    std::int32_t receiveEvent(PEvent* event) override;
    // Drops the queued events of the source (all when null); the note-offs
    // among them go out at once.
    std::int32_t receiveFlush(CmObject* source) override;

    // False when the device does not open or its buffers cannot be had.
    bool openSystemPort() override;
    bool closeSystemPort() override;
    void sendNow(PMidiEvent* event) override;
    // One waiting message or one segment, then the due events.
    double processQueue(double now) override;
    // Drops the waiting messages, sends the queued note-offs 0.1 s after the
    // last sent event and empties the queue; a message in progress goes on.
    void allNotesOff() override;

    virtual MMRESULT writeLong(MIDIHDR* header);
    // status | data1 << 8 | data2 << 16.
    virtual MMRESULT writeShort(DWORD message);

    UINT getDeviceId() const { return deviceId; }
    // For inspection: a message is being written or messages wait.
    bool hasPendingOutput();

private:
    struct Buffer
    {
        MIDIHDR header;
        char data[kBufferSize];
    };

    static void outputCallback(HMIDIOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                               DWORD_PTR param2);
    // Writes the next segment of the current message; pending lock held.
    void sendSegment();
    void writeShortOf(const PMidiEvent* event);
    // No buffer is with the system: what is written now cannot overtake
    // the segments of a message still being sent.
    bool buffersIdle() const;
    // Ends the current message; pending lock held.
    void dropCurrent();
    // Unprepares and frees the buffers and closes the device.
    void releaseDevice();

    UINT deviceId = 0;
    PMmeMidiBackend* backend = nullptr;
    FUID portUid;
    HMIDIOUT handle = nullptr;
    Buffer* buffers[kBufferCount] = {};
    // Set while buffer i is not with the system (manual reset).
    HANDLE bufferEvents[kBufferCount] = {};
    std::int32_t nextBuffer = 0;

    FLock pendingLock{"PMmeMidiOutSocket pending"};
    PEventQueue pending;            // guarded by pendingLock
    PSysexEvent* current = nullptr; // guarded by pendingLock
    std::int32_t bytesSent = 0;     // guarded by pendingLock: of current, without an added 0xF0
};
