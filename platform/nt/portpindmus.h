#pragma once

// An open DirectMusic pin of a CPortDMus: one miniport stream. A render pin
// turns the records of user-mode DirectMusic buffers into kernel events and
// puts them to its stream; a capture pin is the sink its stream sends
// captured events to and keeps them (parsed into messages) until user mode
// reads them. The pin stays in its port's list, with a reference, from open
// until close; closing waits for calls in progress and releases the stream.

#include "platform/nt/portcapturequeue.h"
#include "platform/nt/portdmusic.h"
#include "platform/nt/portrundown.h"
#include "platform/nt/portunknown.h"
#include "platform/win32/dmusickernel.h"

class CPortDMus;

class CPortPinDMus : public CUnknown, public IMXF, public IDMusKernelPin
{
public:
    DECLARE_STD_UNKNOWN()
    CPortPinDMus(PUNKNOWN outer, CPortDMus* port, ULONG pinId, bool capture, IDMusKernelPinClient* client);
    ~CPortPinDMus() override;

    NTSTATUS initialize();
    // Takes over the stream the miniport made for the pin and the service
    // group it named for it.
    NTSTATUS attach(PMXF stream, PSERVICEGROUP streamGroup);

    PMXF stream() const { return miniportStream; }
    ULONG pinId() const { return pin; }
    bool isCapture() const { return capture; }

    // The pin's place in its port's list of pins.
    struct ListLink
    {
        LIST_ENTRY entry;
        CPortPinDMus* pin;
    } link;
    bool serviced = false; // capture pins that RequestService feeds (guarded by the port's lock)

    // IDMusKernelPin
    void close() override;
    HRESULT setRunning(bool running) override;
    HRESULT write(const BYTE* records, DWORD size, REFERENCE_TIME startTime) override;
    DWORD read(BYTE* dest, DWORD size) override;

    // IMXF: the capture stream's sink.
    NTSTATUS SetState(KSSTATE state) override;
    NTSTATUS PutMessage(PDMUS_KERNEL_EVENT events) override;
    NTSTATUS ConnectOutput(PMXF sink) override;
    NTSTATUS DisconnectOutput(PMXF sink) override;

private:
    PDMUS_KERNEL_EVENT takeEvent(PDMUS_KERNEL_EVENT* chain);
    PBYTE takeBuffer(PDMUS_KERNEL_EVENT* chain);
    void submit(PDMUS_KERNEL_EVENT* chain);
    void changeState(KSSTATE target);

    enum class Phase
    {
        open,
        closing,
        closed
    };

    CPortDMus* port;
    ULONG pin;
    bool capture;
    IDMusKernelPinClient* client;
    PMXF miniportStream = nullptr;
    PSERVICEGROUP extraGroup = nullptr;
    KSSTATE state = KSSTATE_STOP;
    CPortRundown rundown;
    KSPIN_LOCK phaseLock;
    Phase phase = Phase::open;
    KEVENT closed;
    CPortCaptureQueue captured;
};
