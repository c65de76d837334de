#pragma once

// A stand-in for the USB stack below the driver, for tests that need to steer
// every transfer: a physical device object whose driver answers descriptor and
// configuration requests from a described device and keeps bulk transfers
// queued until the test completes them (at dispatch level, as a host
// controller would). A function device object on top gives the driver its
// stack size.

#include "platform/nt/drivermodule.h"
#include "platform/nt/kernel.h"
#include "platform/nt/quellbridgeids.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class FakeUsbTarget
{
public:
    struct Endpoint
    {
        UCHAR address;
        USHORT maxPacketSize = 64;
        UCHAR type = USB_ENDPOINT_TYPE_BULK;
        UCHAR interval = 0;
    };
    struct Interface
    {
        std::vector<Endpoint> endpoints;
    };
    struct Description
    {
        USHORT vendorId = QB_USB_VENDOR_ID;
        USHORT productId = QB_USB_PRODUCT_ID;
        USHORT bcdDevice = 0x0102;
        std::vector<Interface> interfaces;
        // Class-specific bytes after the last endpoint (makes the configuration longer).
        USHORT extraBytes = 0;
    };

    // Audio control interface without endpoints, MIDI streaming interface with
    // bulk OUT 0x01 and bulk IN 0x81 of 64 bytes.
    static Description quellbridge();

    explicit FakeUsbTarget(const Description& description = quellbridge());
    ~FakeUsbTarget();
    FakeUsbTarget(const FakeUsbTarget&) = delete;
    FakeUsbTarget& operator=(const FakeUsbTarget&) = delete;

    PDEVICE_OBJECT physicalDevice() const { return pdo; }
    PDEVICE_OBJECT functionDevice() const { return fdo; }

    // Buffer lengths of the descriptor requests of a type, in order.
    std::vector<ULONG> descriptorReads(UCHAR type) const;
    static USBD_PIPE_HANDLE pipeHandle(UCHAR endpointAddress);

    // Transfers waiting on an endpoint.
    size_t queued(UCHAR endpoint) const;
    // Waits (up to 5 s) until at least count transfers wait on the endpoint.
    bool waitForQueued(UCHAR endpoint, size_t count) const;
    // Length the oldest waiting transfer asks for or carries.
    ULONG queuedLength(UCHAR endpoint) const;

    // Completes the oldest transfer on the endpoint at dispatch level: an IN
    // transfer receives data, an OUT transfer's bytes are returned.
    std::vector<BYTE> complete(UCHAR endpoint, NTSTATUS status = STATUS_SUCCESS,
                               const std::vector<BYTE>& data = {});

    // The device leaves: waiting transfers end with STATUS_NO_SUCH_DEVICE, and
    // so does every new one.
    void unplug();
    // Aborts and cancels then leave the transfers they should end waiting; the
    // test completes them later, as a slow host controller may.
    void setSlowAbort(bool slow);
    int aborts() const;

private:
    struct Transfer
    {
        PIRP irp;
        PURB urb;
        bool cancelled; // cancelled while aborts are slow: waits for complete()
    };

    static NTSTATUS dispatchInternal(PDEVICE_OBJECT device, PIRP irp);
    static void cancelTransfer(PDEVICE_OBJECT device, PIRP irp);
    NTSTATUS handleUrb(PIRP irp, PURB urb);
    void selectConfiguration(PURB urb);
    void finish(PIRP irp, PURB urb, NTSTATUS status, USBD_STATUS usbdStatus);
    std::vector<BYTE> configurationBytes() const;
    std::vector<BYTE> deviceBytes() const;

    Description description;
    std::unique_ptr<nt::DriverModule> driver;
    PDEVICE_OBJECT pdo = nullptr;
    PDEVICE_OBJECT fdo = nullptr;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<UCHAR, std::deque<Transfer>> transfers;
    std::map<UCHAR, std::vector<ULONG>> reads;
    bool gone = false;
    bool slowAbort = false;
    int abortCount = 0;
};
