#pragma once

// PDirectMusicOutSocket: the DirectMusic back-end's socket for one output
// port. Events are packed into an 8,192-byte DirectMusic buffer with
// reference times and played at once: an untimed event 100 units after the
// previous untimed one, a timed one at its time on DirectMusic's clock but
// never before 100 units after the previous timed one.
//
// A system-exclusive message leaves in parts of at most 256 bytes, one part
// per sendNow, each played at once (a message without its 0xF0 gets one in
// front). While a message is current, other events wait in the wait queue,
// ordered by start time, so that nothing lands inside the message; the
// back-end's output thread (PDirectMusicBackend) continues the message and
// then sends what waits, through processQueue, and is woken for it by
// scheduleEvent. A part that fails ends its message: the rest is not sent,
// so the device sees a cut message rather than one with a hole.
//
// Threads: sendNow and flushOutput run on the sender's thread inside the
// queue lock (PMidiOutSocket) and take the port lock, then the wait lock;
// processQueue and allNotesOff take the queue lock first, too. Opening and
// closing take the back-end's output lock, then the queue lock, then the
// port lock. isIdle may be asked on any thread.

#include "platform/win32.h"
#include "uploader/pmidioutsocket.h"

class PDirectMusicBackend;
class PSysexEvent;

class PDirectMusicOutSocket : public PMidiOutSocket
{
public:
    DECLARE_CMOBJECT_CLASS(PDirectMusicOutSocket, PMidiOutSocket)

    static constexpr DWORD kBufferSize = 8192;
    static constexpr DWORD kPartSize = 256;

    PDirectMusicOutSocket();
    // The backend, not counted, outlives the socket; it may be null.
    PDirectMusicOutSocket(CmObject* owner, const GUID& portGuid, const char16_t* name,
                          PDirectMusicBackend* backend);
    // A closed socket of the same port.
    PDirectMusicOutSocket(const PDirectMusicOutSocket& other);
    ~PDirectMusicOutSocket() override;

    CmObject* clone() const override { return new PDirectMusicOutSocket(*this); }

    // The port GUID.
    bool getSystemID(FUID& id) const override;
    bool openSystemPort() override;
    bool closeSystemPort() override;
    // Writes the event, or the next part of the current message (the event
    // then waits); with no event, continues the current message or writes
    // the first waiting event (a waiting system-exclusive message is then
    // dropped instead).
    void sendNow(PMidiEvent* event) override;
    void flushOutput() override;
    // Wakes the back-end's output thread when something is left for it.
    void scheduleEvent(PMidiEvent* event) override;
    // Writes the next part of the current message (answers 0.0), else the
    // first waiting event (answers its start time), else serves the time
    // queue as every socket does.
    double processQueue(double now) override;
    // Sends what waits, short events only, then ends the notes as every
    // socket does; a current message goes on.
    void allNotesOff() override;
    // False while a message is current or an event waits.
    bool isIdle() override;
    // For inspection: the number of waiting events.
    std::int32_t countWaiting();

    // Write into the buffer; failure without a buffer.
    virtual HRESULT packStructured(REFERENCE_TIME time, DWORD channelGroup, DWORD message);
    virtual HRESULT packUnstructured(REFERENCE_TIME time, DWORD channelGroup, DWORD size, const BYTE* bytes);

    // Borrowed; null while closed.
    IDirectMusicPort* getPort() const { return port; }
    const GUID& getPortGuid() const { return portGuid; }

private:
    // Port lock held.
    void writeEvent(PMidiEvent* event);
    // Makes the message current when none is and writes its next part.
    void writeSysexPart(PMidiEvent* event, REFERENCE_TIME time);
    void endCurrentMessage();
    // Takes the first waiting event out for the caller, who gets a
    // reference; null when none waits. Wait lock held.
    PMidiEvent* takeWaiting();
    // Plays and empties the buffer; port lock held.
    HRESULT playBuffer();
    DWORD usedBytes() const;

    GUID portGuid{};
    PDirectMusicBackend* backend = nullptr;
    FLock portLock{"PDirectMusicOutSocket port"};
    IDirectMusicPort* port = nullptr;     // guarded by portLock
    IDirectMusicBuffer* buffer = nullptr; // guarded by portLock
    REFERENCE_TIME untimedStamp = 0;      // guarded by portLock
    REFERENCE_TIME lastStamp = 0;         // guarded by portLock
    PSysexEvent* currentMessage = nullptr; // guarded by portLock; one reference
    DWORD bytesSent = 0;                   // guarded by portLock
    FLock waitLock{"PDirectMusicOutSocket wait"};
    PEventQueue waitQueue; // guarded by waitLock; shares its events
};
