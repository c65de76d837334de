#pragma once

// PMmeMidiInSocket: the multimedia MIDI back-end's socket for one system
// MIDI input device (midiIn*). Input arrives on the system's callback thread
// through four 8,192-byte buffers: short messages become PMidiEvents (Active
// Sensing is dropped), system-exclusive bytes are joined into PSysexEvents
// (PMidiInSocket::parseSysexBytes), and both leave the socket on that
// thread. Events are stamped with the system's time of the message or of
// the buffer that held the 0xF0, on the system millisecond timer; short
// messages with the time of arrival instead when the back-end asks for it.
//
// Threads: open and close on the main thread; the callback on the system's
// thread, never after closeSystemPort returned. The callback thread joins
// the scheduler task "Pro Audio" on its first callback once the main thread
// has found it: the handle is the main thread's, and the callback sees only
// the atomic word that says it was found.

#include "base/fuid.h"
#include "platform/win32.h"
#include "uploader/pmidiinsocket.h"

#include <atomic>

class PMmeMidiBackend;

class PMmeMidiInSocket : public PMidiInSocket
{
public:
    DECLARE_CMOBJECT_CLASS(PMmeMidiInSocket, PMidiInSocket)

    static constexpr std::int32_t kBufferCount = 4;
    static constexpr DWORD kBufferSize = 8192;

    PMmeMidiInSocket();
    // The backend, not counted, outlives the socket; it may be null.
    PMmeMidiInSocket(CmObject* owner, const char16_t* name, UINT deviceId, PMmeMidiBackend* backend);
    // A closed socket of the same device.
    PMmeMidiInSocket(const PMmeMidiInSocket& other);
    ~PMmeMidiInSocket() override;

    CmObject* clone() const override { return new PMmeMidiInSocket(*this); }

    bool getSystemID(FUID& id) const override;
    // False when the device does not open or its buffers cannot be had.
    bool openSystemPort() override;
    bool closeSystemPort() override;

    UINT getDeviceId() const { return deviceId; }
    // The priority of the callback thread, when it is known (UpdatePriority).
    void applyThreadPriority(bool high);

private:
    struct Buffer
    {
        MIDIHDR header;
        char data[kBufferSize];
    };

    static void inputCallback(HMIDIIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2);
    void received(UINT message, DWORD_PTR param1, DWORD_PTR param2);
    // The event time of a system time stamp (ms since the start).
    double stampTime(DWORD stamp) const;
    // Unprepares and frees the buffers and closes the device.
    void releaseDevice();

    UINT deviceId = 0;
    PMmeMidiBackend* backend = nullptr;
    FUID portUid;
    HMIDIIN handle = nullptr;
    Buffer* buffers[kBufferCount] = {};
    DWORD startTime = 0;
    // Main thread only.
    HANDLE callbackThread = nullptr;
    // Whether callbackThread is known, for the callback.
    std::atomic<bool> callbackThreadFound{false};
    // Set by the first callback of a known callback thread, never cleared;
    // that callback alone writes mmcssTask.
    std::atomic<bool> callbackThreadRegistered{false};
    HANDLE mmcssTask = nullptr;
};
