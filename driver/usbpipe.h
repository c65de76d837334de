#pragma once

// One USB pipe with one URB cycling on it: an input pipe resubmits after every
// completion so the device is always being read; an output pipe submits while
// the render streams have packets and goes idle when they are empty.
//
// A failed transfer is retried after a short pause instead of ending the cycle
// for good, and the pipe gives up only when the device is gone. A stalled
// endpoint stays halted until the host resets the pipe, so a stall first sends
// a pipe reset (with a request of its own, allocated at start) and retries
// once that has come back. Before a pipe is freed it waits until its URB and
// its reset have come back and no retry is left, so no completion ever
// reaches freed memory.
//
// Threads: StartUrb, StopUrb, disable and setStopped may be called from any
// thread at or below dispatch level; completions arrive at dispatch level on
// the USB stack's thread. The request, URB and buffer belong to the thread
// that set pending until it clears it again.

#include "driver/cfunc.h"

class CUsbDevice;

class CUsbPipe : public CPoolObject
{
public:
    CUsbPipe();
    ~CUsbPipe();

    CUsbPipe(const CUsbPipe&) = delete;
    CUsbPipe& operator=(const CUsbPipe&) = delete;

    // Allocates the request packet (stack size of stackSource), the URB and a
    // transfer buffer of bufferLength bytes.
    NTSTATUS initPipe(PDEVICE_OBJECT target, PDEVICE_OBJECT stackSource, USBD_PIPE_HANDLE pipeHandle,
                      LONG bufferLength, bool isIn, LONG number, CUsbDevice* device);

    // Submits a transfer unless one is in flight, a retry is waiting or the
    // device is gone (STATUS_DEVICE_BUSY); STATUS_SUCCESS when there was nothing to send.
    NTSTATUS StartUrb();
    // Cancels the pending input transfer (the cycle ends with it when the pipe is stopped).
    void StopUrb();
    // Ends the cycle for good: marks the pipe stopped and disabled and cancels its URB.
    void disable();
    // Disables the pipe, waits until nothing of it is in flight and frees its
    // request, URB and buffer. Below dispatch level only.
    void termPipe();

    // Marks the pipe stopped (completions end the cycle) or lets it cycle again.
    void setStopped(bool value);

    USBD_PIPE_HANDLE getPipeHandle() const { return pipeHandle; }

    static NTSTATUS UsbCompletionRoutine(PDEVICE_OBJECT deviceObject, PIRP request, PVOID context);

private:
    void completeUrb(PIRP request);
    // After a failed transfer: submits again at once (errors still within the
    // limit), else after a pause.
    void retryAfterError(bool atOnce);
    // Sends the pipe reset that clears a halted endpoint; the retry follows its
    // completion. pending stays set meanwhile, so nothing else is submitted.
    void resetPipe();
    static NTSTATUS resetCompletion(PDEVICE_OBJECT deviceObject, PIRP request, PVOID context);
    void scheduleRetry();
    static void retryDpc(PKDPC dpc, PVOID context, PVOID argument1, PVOID argument2);
    // Milliseconds since the previous traced event of this pipe; updates the time.
    LONG millisecondsSinceLastTrace();

    PDEVICE_OBJECT target = nullptr;
    USBD_PIPE_HANDLE pipeHandle = nullptr;
    PIRP request = nullptr;
    PURB urb = nullptr;
    PIRP resetRequest = nullptr;
    PURB resetUrb = nullptr;
    LONG bufferLength = 0;
    BYTE* buffer = nullptr;
    CUsbDevice* device = nullptr;
    KSPIN_LOCK lock;      // guards pending, stopped, disabled, gone and retryWaiting
    bool pending = false; // a URB (or the reset after its stall) is in flight
    bool isIn = false;
    bool stopped = false;  // completions end the cycle
    bool disabled = false; // terminated: nothing is submitted any more
    bool gone = false;     // the device was removed
    bool retryWaiting = false;
    LONG number = 0;
    LONG errorCount = 0; // consecutive failed completions
    LONG errorLimit = 0; // failures retried at once before the pipe pauses
    LONGLONG lastTime = 0;
    volatile LONG inFlight = 0; // requests with the USB stack; termPipe waits for 0
    KTIMER retryTimer;
    KDPC retryTimerDpc;
};
