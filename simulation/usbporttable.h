#pragma once

// The ports of a simulated USB bus (usbbus.h) and what the host controller
// knows of the device in each: its descriptors, its configuration and the
// state of its bulk and interrupt endpoints. The bus plugs devices in and out
// of the table; the URB dispatcher (urbdispatcher.h) reads and configures
// them. One lock guards the table, and the bus thread waits on one condition
// for any change to it or to the dispatcher's queues.

#include "platform/nt/irp.h"
#include "simulation/usbfunction.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sim
{
struct UsbEndpoint
{
    UCHAR address = 0;
    UCHAR type = 0;
    USHORT maxPacketSize = 0;
    UCHAR interval = 0;
    bool halted = false;
    bool needsService = false; // the head transfer should be offered to the device
};

struct UsbPort
{
    int number = 0;
    // Unique for the bus's lifetime: port numbers are reused, and a request
    // or device object of a device that left must not reach its successor.
    ULONG_PTR instance = 0;
    std::shared_ptr<UsbFunction> device;
    std::vector<std::uint8_t> deviceDescriptor;
    std::vector<std::uint8_t> configuration;
    PDEVICE_OBJECT pdo = nullptr;
    bool reported = false; // the PnP manager was told of pdo
    bool gone = false;
    UCHAR configurationValue = 0; // 0: not configured
    UCHAR generation = 0;         // changes with every configuration
    std::map<UCHAR, UsbEndpoint> endpoints;
    std::optional<std::chrono::steady_clock::time_point> wakeAt;
    unsigned wakeCount = 0; // changes whenever the device asks to be served
};

// The functions ending in Locked expect the caller to hold lock.
struct UsbPortTable
{
    std::mutex lock;
    // Notified whenever a port or a queued request changed: the bus thread
    // looks for work again.
    std::condition_variable changed;
    std::map<int, std::shared_ptr<UsbPort>> ports; // by port number; guarded by lock
    ULONG_PTR nextInstance = 1;                    // guarded by lock

    // The port with that instance number, or null once it was removed.
    std::shared_ptr<UsbPort> findLocked(ULONG_PTR instance) const;
    // The device asked to be served: every endpoint's head transfer is
    // offered to it again.
    void serveAllLocked(UsbPort& port);
    // Leaves the port unconfigured. Transfers queued under the old
    // configuration fail on the bus thread: their handles name the old
    // generation.
    void unconfigureLocked(UsbPort& port);
};
} // namespace sim
