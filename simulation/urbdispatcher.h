#pragma once

// The URB side of the simulated USB bus: what the host controller does with
// the URBs that arrive at a port's physical device object. Standard requests
// (descriptors, configuration, pipe reset) complete at once; bulk and
// interrupt transfers and pipe aborts queue and are worked on by the bus
// thread at DISPATCH_LEVEL, which also completes every request that does not
// complete at once (a transfer never completes inside IoCallDriver, so a
// driver may resubmit from its completion routine). Each endpoint works on
// its oldest transfer; a transfer the device answers with NAK waits until the
// device wakes the bus.
//
// A device's stall halts its endpoint: every transfer on it then fails with
// USBD_STATUS_ENDPOINT_HALTED until the driver resets the pipe
// (URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL), as the driver's pipes do
// before they retry. An IN device may always send a whole packet: a transfer
// with room for less takes a shorter packet and fails a longer one as babble
// (USBD_STATUS_BUFFER_OVERRUN).
//
// Threads: submit and cancel may be called from any thread at any level up
// to DISPATCH_LEVEL; the device's receiveOut and sendIn are called on the bus
// thread only, outside the lock.

#include "platform/nt/usbdi.h"
#include "simulation/usbporttable.h"

#include <chrono>
#include <thread>

namespace sim
{
class UrbDispatcher
{
public:
    // Starts the bus thread. The bus's driver sets cancelRoutine as the
    // cancel routine of queued requests, and it calls cancel.
    UrbDispatcher(UsbPortTable& table, PDRIVER_CANCEL cancelRoutine);
    // Finishes the requests still queued (every device has left by then, so
    // they fail) and stops the bus thread.
    ~UrbDispatcher();
    UrbDispatcher(const UrbDispatcher&) = delete;
    UrbDispatcher& operator=(const UrbDispatcher&) = delete;

    // Takes an IOCTL_INTERNAL_USB_SUBMIT_URB request for the port with that
    // instance number.
    NTSTATUS submit(ULONG_PTR port, PIRP irp);
    // The cancel routine of a queued request, after it released the cancel
    // spin lock: the request completes cancelled on the bus thread.
    void cancel(PIRP irp);
    // On: requests complete at the start of the 1-ms frame after the one in
    // which they finished, as a full-speed host controller reports them.
    // Off (the default): as soon as they finished.
    void setFrameTiming(bool on);
    // The number of the frame a time falls in, counted from the bus's start.
    ULONG_PTR frameAt(std::chrono::steady_clock::time_point time) const;

private:
    NTSTATUS completeNow(PIRP irp, USBD_STATUS status);
    NTSTATUS completeLater(PIRP irp, USBD_STATUS status);
    NTSTATUS queue(PIRP irp, ULONG_PTR port, UCHAR endpoint, ULONG_PTR flags);
    USBD_STATUS getDescriptor(UsbPort& port, URB_CONTROL_DESCRIPTOR_REQUEST& request);
    USBD_STATUS selectConfiguration(UsbPort& port, URB_SELECT_CONFIGURATION& request, ULONG urbLength);
    UsbEndpoint* pipeLocked(UsbPort& port, USBD_PIPE_HANDLE handle);

    // Work of the bus thread; called with the lock held.
    void run();
    PIRP findWorkLocked();
    void serviceLocked(std::unique_lock<std::mutex>& guard, PIRP irp);
    void transferLocked(std::unique_lock<std::mutex>& guard, PIRP irp, UsbPort& port, UsbEndpoint& endpoint);
    void abortLocked(PIRP abort);
    void finishLocked(PIRP irp, USBD_STATUS status);
    // Queues a request whose result is set for completion on the bus thread.
    void queueCompletionLocked(PIRP irp);
    bool takeCancelRoutineLocked(PIRP irp);
    void requeueLocked(PIRP irp);

    UsbPortTable& table;
    const PDRIVER_CANCEL cancelRoutine;
    // Guarded by the table's lock, as the bus thread waits for ports and
    // requests alike on the table's condition.
    LIST_ENTRY pending;     // queued transfers and aborts, in arrival order
    LIST_ENTRY completions; // requests whose result is set, to complete on the bus thread
    bool stopping = false;
    bool frameTiming = false;
    const std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
    std::thread thread;
};
} // namespace sim
