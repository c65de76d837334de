/*
 * Looks up and changes ports for callers that hold the table's lock, notifying the bus thread
 * after a change.
 */
#include "simulation/usbporttable.h"

namespace sim
{
std::shared_ptr<UsbPort> UsbPortTable::findLocked(ULONG_PTR instance) const
{
    // Searches linearly, as the map is keyed by port number and not by instance.
    for (const auto& [number, port] : ports)
        if (port->instance == instance)
            return port;
    return nullptr;
}

void UsbPortTable::serveAllLocked(UsbPort& port)
{
    port.wakeCount++;
    for (auto& [address, endpoint] : port.endpoints)
        endpoint.needsService = true;
    changed.notify_all();
}

void UsbPortTable::unconfigureLocked(UsbPort& port)
{
    port.generation++;
    port.configurationValue = 0;
    port.endpoints.clear();
    changed.notify_all();
}
} // namespace sim
