#pragma once

// PDirectMusicInSocket: the DirectMusic back-end's socket for one input port.
// The port is opened on the back-end's input thread (openSystemPort hands
// the request over and waits); DirectMusic then sets the socket's read event
// when input waits, and the input thread converts it: short messages become
// PMidiEvents, system-exclusive parts are joined into PSysexEvents
// (PMidiInSocket::parseSysexBytes), and both leave the socket on that
// thread. Event times are DirectMusic's reference times on the system
// millisecond timer's scale, or the time of arrival when the back-end asks
// for it.
//
// Threads: open, close and thru on the main thread; convertInput on the
// input thread under the back-end's input lock.

#include "platform/win32.h"
#include "uploader/pmidiinsocket.h"

class PDirectMusicBackend;

class PDirectMusicInSocket : public PMidiInSocket
{
public:
    DECLARE_CMOBJECT_CLASS(PDirectMusicInSocket, PMidiInSocket)

    static constexpr DWORD kBufferSize = 8192;

    PDirectMusicInSocket();
    // The backend, not counted, outlives the socket; it may be null.
    PDirectMusicInSocket(CmObject* owner, const char16_t* name, const GUID& portGuid,
                         PDirectMusicBackend* backend);
    // A closed socket of the same port.
    PDirectMusicInSocket(const PDirectMusicInSocket& other);
    ~PDirectMusicInSocket() override;

    CmObject* clone() const override { return new PDirectMusicInSocket(*this); }

    // The port GUID.
    bool getSystemID(FUID& id) const override;
    bool openSystemPort() override;
    bool closeSystemPort() override;
    // Channel messages of the source channel (-1: each of the 16) pass
    // through to the output socket's port on the destination channel.
    bool connectThru(PMidiOutSocket* output, std::int32_t sourceChannel,
                     std::int32_t destinationChannel) override;
    bool disconnectThru(PMidiOutSocket* output, std::int32_t sourceChannel,
                        std::int32_t destinationChannel) override;

    // On the input thread: opens the port and its read event. False when
    // the port cannot be created, activated or given a buffer.
    [[nodiscard]] bool openPort();
    HANDLE getReadEvent() const { return readEvent; }
    HANDLE getPortThread() const { return portThread; }
    // On the input thread: reads and sends everything that waits. A read
    // that fails ends the round; the next read event tries again.
    void convertInput();

    const GUID& getPortGuid() const { return portGuid; }

private:
    bool thru(PMidiOutSocket* output, std::int32_t sourceChannel, std::int32_t destinationChannel,
              bool connect);
    void convertEvent(REFERENCE_TIME time, const BYTE* bytes, DWORD size);
    // Releases the port and its buffer.
    void releasePort();

    GUID portGuid{};
    PDirectMusicBackend* backend = nullptr;
    HANDLE readEvent = nullptr;
    IDirectMusicPort* port = nullptr;
    IDirectMusicBuffer* buffer = nullptr;
    HANDLE portThread = nullptr;
};
