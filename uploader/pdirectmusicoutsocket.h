#pragma once

// PDirectMusicOutSocket: the DirectMusic back-end's socket for one output
// port. Events are packed into an 8,192-byte DirectMusic buffer with
// reference times and played at once: an untimed event 100 units after the
// previous untimed one, a timed one at its time on DirectMusic's clock but
// never before 100 units after the previous timed one. A system-exclusive
// message goes out whole, in parts of at most 256 bytes each played at once
// (a message without its 0xF0 gets one in front); a part that fails ends
// the message, which is then not sent.
//
// Threads: sendNow and flushOutput run on the sender's thread inside the
// queue lock (PMidiOutSocket) and take the port lock. Opening and closing
// take the back-end's output lock, then the queue lock, then the port lock.

#include "platform/win32.h"
#include "uploader/pmidioutsocket.h"

class PDirectMusicBackend;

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
    void sendNow(PMidiEvent* event) override;
    void flushOutput() override;

    // Write into the buffer; failure without a buffer.
    virtual HRESULT packStructured(REFERENCE_TIME time, DWORD channelGroup, DWORD message);
    virtual HRESULT packUnstructured(REFERENCE_TIME time, DWORD channelGroup, DWORD size, const BYTE* bytes);

    // Borrowed; null while closed.
    IDirectMusicPort* getPort() const { return port; }
    const GUID& getPortGuid() const { return portGuid; }

private:
    // Port lock held.
    void writeEvent(PMidiEvent* event);
    // Answers the stamp of its last part.
    REFERENCE_TIME writeSysex(PMidiEvent* event, REFERENCE_TIME time);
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
};
