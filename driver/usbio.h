#pragma once

// Submission of URBs to the USB stack below the driver. Every URB goes straight
// to the physical device object; request packets are sized for the stack of the
// driver's own device object.

#include "driver/drvtools.h"

class CUsbDeviceIO
{
public:
    CUsbDeviceIO() = default;
    ~CUsbDeviceIO();

    CUsbDeviceIO(const CUsbDeviceIO&) = delete;
    CUsbDeviceIO& operator=(const CUsbDeviceIO&) = delete;

    // Sets the target and the stack source (a null argument keeps the earlier one)
    // and allocates the request and URB used for aborts at dispatch level.
    NTSTATUS init(PDEVICE_OBJECT target, PDEVICE_OBJECT stackSource);

    // Submits the URB and waits for it, without limit or up to timeoutMs
    // milliseconds; a request that does not come back in time is cancelled and
    // waited for, and gives STATUS_IO_TIMEOUT. Below dispatch level only.
    static constexpr LONG NO_TIMEOUT = -1;
    NTSTATUS callUSBD(PURB urb, LONG timeoutMs = NO_TIMEOUT);

    // Aborts every transfer pending on the pipe. Below dispatch level the abort is
    // waited for; at dispatch level it is sent with the preallocated request.
    NTSTATUS AbortPipe(USBD_PIPE_HANDLE pipeHandle);

    PDEVICE_OBJECT getTarget() const { return target; }
    PDEVICE_OBJECT getStackSource() const { return stackSource; }

private:
    static NTSTATUS callCompletion(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID context);
    static NTSTATUS abortCompletion(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID context);

    PDEVICE_OBJECT target = nullptr;
    PDEVICE_OBJECT stackSource = nullptr;
    PIRP abortRequest = nullptr;
    PURB abortUrb = nullptr;
    volatile LONG abortInFlight = 0; // the preallocated abort request is with the USB stack
    bool ready = false;
};
