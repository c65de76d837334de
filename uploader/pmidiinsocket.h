#pragma once

// PMidiInSocket: a back-end's socket for one system MIDI input. It is a
// source port of the back-end device (sub-type "system", no pass-through of
// flush requests): the events made from what arrives come out of it to the
// ports connected to it. The back-ends open the system port and its input
// path in openSystemPort and close them in closeSystemPort.
//
// System-exclusive input is joined by parseSysexBytes: a message that spans
// several calls becomes one PSysexEvent with the time of the call that held
// its 0xF0 and the socket as its source object. A message is sent only when its 0xF7 arrives, and one that
// grows beyond PSysexChunk::kMaxSize is dropped, so no input makes it grow without bound.
//
// Threads: parseSysexBytes and sendEvent run on the back-end's input thread
// or the system's callback thread, and the connected ports' receivers get
// the events on that thread. The pending message is guarded by its lock, so
// closeSystemPort may release it from the main thread.

#include "base/flock.h"
#include "uploader/pmidioutput.h"
#include "uploader/pmidisocket.h"

#include <cstdint>

class PMidiOutSocket;
class PSysexEvent;

class PMidiInSocket : public PMidiSocket<PMidiOutput>
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiInSocket, PMidiOutput)

    PMidiInSocket();
    PMidiInSocket(CmObject* owner, const char* systemPortName);
    // Nothing of the copied socket's system port or pending message.
    PMidiInSocket(const PMidiInSocket& other);
    ~PMidiInSocket() override;

    CmObject* clone() const override { return new PMidiInSocket(*this); }

    bool openSystemPort() override;
    // Drops a message still pending.
    bool closeSystemPort() override;
    // MIDI thru from this input to an output socket (source channel -1: all
    // 16); no back-end of this system offers it.
    virtual bool connectThru(PMidiOutSocket* output, std::int32_t sourceChannel,
                             std::int32_t destinationChannel);
    virtual bool disconnectThru(PMidiOutSocket* output, std::int32_t sourceChannel,
                                std::int32_t destinationChannel);

    // Joins system-exclusive bytes into messages and sends each complete
    // one; bytes outside a message and other status bytes are ignored.
    void parseSysexBytes(const std::uint8_t* bytes, std::int32_t count, double time);

protected:
    // Drops a message still being joined (the back-ends, when they close).
    void releasePendingMessage();

private:
    // Takes the pending message away; the caller holds the lock.
    void dropPending();

    FLock pendingLock{"PMidiInSocket pending"};
    PSysexEvent* pending = nullptr;
};
