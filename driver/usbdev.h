#pragma once

// The USB device object behind IDevice: descriptors and configuration, one URB
// cycling per pipe, OUT transfers filled from the render streams' rings, IN
// transfers spread into the capture streams' rings with time stamps, and the
// 1-millisecond timer that drives output.

#include "driver/usbconfig.h"
#include "driver/usbidev.h"
#include "driver/usbpipe.h"

// Creates a device object with one reference (STATUS_INSUFFICIENT_RESOURCES
// without memory). The interface ID is not examined.
NTSTATUS CreateUsbDevice(PUNKNOWN* unknown, REFCLSID classId, PUNKNOWN outer, POOL_TYPE poolType);

// The render or capture streams registered with the device. The table is kept
// compact: entries 0 to count - 1 are in use.
template <class Ring> struct CStreamTable
{
    static constexpr LONG MAX_STREAMS = 32;

    struct Entry
    {
        LONG streamId;
        Ring* ring;
        CMiniportDMusStream* stream;
    };

    void clear();
    // Records the stream in the first free entry; false when the table is full.
    bool add(LONG streamId, Ring* ring, CMiniportDMusStream* stream);
    // Removes the entry of the ring, moving the later ones down; false when absent.
    bool remove(Ring* ring);

    // One spare entry that is always free ends a full table.
    Entry entries[MAX_STREAMS + 1];
    LONG count;
};

class CUsbDevice : public nt::IDevice, public CUnknown
{
public:
    static constexpr LONG MAX_PIPES = 16;
    static constexpr LONG STATUS_RING_SIZE = 4096;
    // How long a raw pipe call waits for its transfer before it cancels it.
    static constexpr LONG PIPE_CALL_TIMEOUT_MS = 1000;

    explicit CUsbDevice(PUNKNOWN outer);
    ~CUsbDevice() override;

    DECLARE_STD_UNKNOWN()

    // IDevice (usbidev.cpp; the status operations in usbstat.cpp)
    NTSTATUS InitDevice(PDEVICE_OBJECT physicalDeviceObject, PDEVICE_OBJECT deviceObject) override;
    NTSTATUS GetDeviceDescriptorInfo(PUSHORT idVendor, PUSHORT idProduct, PUSHORT bcdDevice) override;
    NTSTATUS SupriseRemoval() override;
    NTSTATUS TriggerDevice(LONG pipe) override;
    NTSTATUS InsertMasterClock(CMiniportDMusStream* stream, PMASTERCLOCK clock) override;
    NTSTATUS RemoveMasterClock(CMiniportDMusStream* stream, PMASTERCLOCK clock) override;
    NTSTATUS StartOutput(LONG streamId, CVpOutBuffer* ring, CMiniportDMusStream* stream) override;
    NTSTATUS StopOutput(LONG streamId, CVpOutBuffer* ring) override;
    NTSTATUS StartInput(LONG streamId, CVpInBuffer* ring, CMiniportDMusStream* stream) override;
    NTSTATUS StopInput(LONG streamId, CVpInBuffer* ring) override;
    NTSTATUS Reset() override;
    NTSTATUS Lock() override;
    NTSTATUS Unlock() override;
    NTSTATUS GetNumPipes(PLONG count) override;
    NTSTATUS GetPipeInfo(LONG count, PVOID records) override;
    NTSTATUS CallPipe(PVOID record, ULONG recordSize, PVOID callerBuffer, BOOLEAN useCallerBuffer) override;
    NTSTATUS GetDevStatus(PVOID record) override;
    NTSTATUS GetDevStatusMode(PLONG mode) override;
    NTSTATUS SetDevStatusMode(LONG mode) override;
    NTSTATUS SetDevStatusData(const char* text, LONG length) override;
    NTSTATUS AbortUsbPipes() override;

    // Used by the pipes.
    LONG prepareUsbTransfer(bool isIn, BYTE* buffer, LONG length);
    NTSTATUS completeUsbTransfer(bool isIn, const BYTE* data, LONG length);
    LONG getStatusMode() const { return interlockedRead(&statusMode); }

    // Time stamp for input: the first registered master clock, else the tick count
    // (100-ns units).
    void getRefTime(LONGLONG* time);
    // Calls the callback of every stream of a table (index < 0) or of one entry.
    void triggerMidiStreams(bool isInput, LONG index);

private:
    struct mclock
    {
        mclock* next;
        CMiniportDMusStream* stream;
        PMASTERCLOCK clock;
    };

    NTSTATUS createUsbPipe(LONG index, LONG number, bool isIn);
    void evaluateMidiIn(const BYTE* data, LONG length);
    void TerminateDevice();
    void startTimer(LONG milliseconds);
    void stopTimer();
    // Runs the callbacks of streams picked under the lock; callbacksActive was raised for them.
    void runStreamCallbacks(CMiniportDMusStream* const* streams, LONG count);
    // Below dispatch level: waits until no stream callback picked earlier is running.
    void waitForStreamCallbacks();
    static void UsbTimerDPC(PKDPC dpc, PVOID context, PVOID argument1, PVOID argument2);

    CUsbConfiguration configuration;
    CStreamTable<CVpOutBuffer> outStreams;
    CStreamTable<CVpInBuffer> inStreams;
    LONGLONG timeIncrement = 0;
    mclock* masterClocks = nullptr;
    KDPC timerDpc;
    KTIMER timer;
    CDevStatusBuffer* statusRing = nullptr;
    volatile LONG statusMode = 0;
    KSPIN_LOCK lock;
    CUsbPipe* pipes[MAX_PIPES] = {};
    volatile LONG running = 0;
    volatile LONG callbacksActive = 0; // stream callbacks running outside the lock
};
