/*
 * Holds the device's end of its link to the bus: bus and port are used under linkLock, so
 * attaching or detaching cannot change them midway.
 */
#include "simulation/usbfunction.h"

#include "simulation/usbbus.h"

namespace sim
{
UsbFunction::~UsbFunction() = default;

void UsbFunction::setConfiguration(std::uint8_t) {}

void UsbFunction::clearHalt(std::uint8_t) {}

bool UsbFunction::isAttached() const
{
    std::lock_guard<std::mutex> guard(linkLock);
    return bus != nullptr;
}

void UsbFunction::wakeBus()
{
    std::lock_guard<std::mutex> guard(linkLock);
    if (bus != nullptr)
        bus->wake(port, false, {});
}

void UsbFunction::wakeBusAt(std::chrono::steady_clock::time_point when)
{
    std::lock_guard<std::mutex> guard(linkLock);
    if (bus != nullptr)
        bus->wake(port, true, when);
}

void UsbFunction::unplug()
{
    std::lock_guard<std::mutex> guard(linkLock);
    if (bus == nullptr)
        return;
    // The link is cleared afterwards, so a second unplug or a later wake does nothing.
    bus->detachPort(port);
    bus = nullptr;
    port = 0;
}
} // namespace sim
