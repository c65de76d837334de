#pragma once

// What a USB function driver does with a physical device object, for the
// tests: read descriptors, select the configuration, and send transfers
// either waiting for them or with a completion routine that records how they
// completed.

#include "platform/nt/kernel.h"

#include <atomic>
#include <thread>
#include <vector>

namespace simtest
{
// Sends the URB and waits for it; returns the request's status.
NTSTATUS submitAndWait(PDEVICE_OBJECT pdo, URB& urb);

// Reads the whole configuration and selects it; the pipes of every interface
// in endpoint order.
struct Configuration
{
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    std::vector<UCHAR> descriptor;
    USBD_CONFIGURATION_HANDLE handle = nullptr;
    std::vector<USBD_PIPE_INFORMATION> pipes;
};
Configuration selectConfiguration(PDEVICE_OBJECT pdo);
USBD_PIPE_HANDLE pipeFor(const Configuration& configuration, UCHAR endpointAddress);

// A transfer with its own request, as a driver's pipe keeps one.
struct Transfer
{
    explicit Transfer(PDEVICE_OBJECT pdo);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Sends a bulk transfer on pipe; returns what IoCallDriver returned.
    NTSTATUS bulk(USBD_PIPE_HANDLE pipe, bool in, ULONG length, bool shortOk = true);
    // Sends data on an OUT pipe.
    NTSTATUS bulkOut(USBD_PIPE_HANDLE pipe, const std::vector<UCHAR>& data);
    // Sends an abort of pipe (a URB_PIPE_REQUEST) the same way.
    NTSTATUS abort(USBD_PIPE_HANDLE pipe);
    // Waits for the completion routine (false when it did not run in time).
    bool waitDone(int milliseconds = 5000);
    bool isDone() const { return done.load(); }

    PDEVICE_OBJECT pdo;
    PIRP irp;
    URB urb{};
    std::vector<UCHAR> buffer;
    // Seen by the completion routine.
    std::atomic<bool> done{false};
    std::atomic<bool> calling{false};
    std::thread::id caller;
    bool completedInsideCall = false;
    std::thread::id thread;
    KIRQL irql = PASSIVE_LEVEL;
    NTSTATUS status = STATUS_PENDING;
    int order = 0; // position among completions (completionCounter)
    static std::atomic<int> completionCounter;
    KEVENT finished;

private:
    NTSTATUS send();
};
} // namespace simtest
