#pragma once

// IDevice: the driver's own interface to its USB device object. The miniport and
// its streams reach the USB side only through it; the adapter creates the object
// and the property handlers use its status operations.

#include "driver/cfunc.h"
#include "driver/vpbuffer.h"
#include "platform/nt/portcls.h"

class CMiniportDMusStream;

inline constexpr IID IID_IDevice = {
    0xD386D870, 0x1F78, 0x45EB, {0x84, 0xC8, 0x58, 0xEF, 0xB8, 0xA1, 0x30, 0x2A}};

namespace nt
{
// In the kernel-mode layer's namespace because the program has a device
// interface of the same name, and tests link the program's layers and the
// driver into one process.
struct IDevice : IUnknown
{
    // The MIDI streaming interface has one endpoint of each direction: pipe 0 is
    // its input pipe and pipe 1 its output pipe.
    static constexpr LONG INPUT_PIPE = 0;
    static constexpr LONG OUTPUT_PIPE = 1;

    virtual NTSTATUS InitDevice(PDEVICE_OBJECT physicalDeviceObject, PDEVICE_OBJECT deviceObject) = 0;
    virtual NTSTATUS GetDeviceDescriptorInfo(PUSHORT idVendor, PUSHORT idProduct, PUSHORT bcdDevice) = 0;
    virtual NTSTATUS SupriseRemoval() = 0;
    // Starts a transfer on pipe 0 (input) or 1 (output).
    virtual NTSTATUS TriggerDevice(LONG pipe) = 0;
    virtual NTSTATUS InsertMasterClock(CMiniportDMusStream* stream, PMASTERCLOCK clock) = 0;
    virtual NTSTATUS RemoveMasterClock(CMiniportDMusStream* stream, PMASTERCLOCK clock) = 0;
    virtual NTSTATUS StartOutput(LONG streamId, CVpOutBuffer* ring, CMiniportDMusStream* stream) = 0;
    virtual NTSTATUS StopOutput(LONG streamId, CVpOutBuffer* ring) = 0;
    virtual NTSTATUS StartInput(LONG streamId, CVpInBuffer* ring, CMiniportDMusStream* stream) = 0;
    virtual NTSTATUS StopInput(LONG streamId, CVpInBuffer* ring) = 0;
    // Forgets every stream and aborts the pipes.
    virtual NTSTATUS Reset() = 0;
    // STATUS_SUCCESS while the device runs, else STATUS_INVALID_DEVICE_STATE.
    virtual NTSTATUS Lock() = 0;
    virtual NTSTATUS Unlock() = 0;
    virtual NTSTATUS GetNumPipes(PLONG count) = 0;
    // Writes count pipe records (usbstat.h).
    virtual NTSTATUS GetPipeInfo(LONG count, PVOID records) = 0;
    // A raw transfer described by a pipe-call record (usbstat.h) of recordSize bytes.
    // With useCallerBuffer the record is first taken from callerBuffer, which the
    // caller has checked to hold recordSize readable bytes.
    virtual NTSTATUS CallPipe(PVOID record, ULONG recordSize, PVOID callerBuffer,
                              BOOLEAN useCallerBuffer) = 0;
    // Moves up to 64 bytes of status text into a device status record (usbstat.h).
    virtual NTSTATUS GetDevStatus(PVOID record) = 0;
    virtual NTSTATUS GetDevStatusMode(PLONG mode) = 0;
    virtual NTSTATUS SetDevStatusMode(LONG mode) = 0;
    // Appends text to the status text; dropped when it does not fit.
    virtual NTSTATUS SetDevStatusData(const char* text, LONG length) = 0;
    virtual NTSTATUS AbortUsbPipes() = 0;

protected:
    ~IDevice() = default;
};
} // namespace nt
using PDEVICE = nt::IDevice*;
