#pragma once

// The plug-and-play manager: the part of the kernel that loads drivers and
// builds device stacks. Buses report the devices present on them (their
// physical device objects with hardware IDs); when a device appears whose
// hardware ID a loaded driver was registered for, the manager runs the
// driver's AddDevice and sends the start request, then asks for the device's
// capabilities. When a device leaves its bus the manager sends the surprise
// removal (if the device was started) and the remove request. See pnp.h for
// the requests.
//
// Everything runs on the manager's own thread at passive level, in the order
// it was asked for; buses may report changes from any thread at any level.
// Calls that load or unload drivers and the orderly device operations return
// once done; waitForIdle waits for the reported changes to be handled.

#include "platform/nt/drivermodule.h"
#include "platform/nt/pnp.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nt
{
// The hardware ID a USB device reports: "USB\VID_xxxx&PID_yyyy" in upper-case
// hexadecimal.
std::string usbHardwareId(std::uint16_t vendorId, std::uint16_t productId);

// A bus driver as the PnP manager sees it.
class PnpBus
{
public:
    struct Child
    {
        PDEVICE_OBJECT physicalDeviceObject;
        std::vector<std::string> hardwareIds;
    };

    // The devices on the bus now; called on the PnP thread at passive level.
    // A device that was reported before and is missing now has left the bus:
    // it gets its removal requests, after which the bus deletes its
    // physical device object.
    virtual std::vector<Child> queryChildren() = 0;

protected:
    ~PnpBus() = default;
};

class PnpManager
{
public:
    enum class DeviceState
    {
        NoDriver,    // no driver loaded for it, or its driver was unloaded
        Started,     // started and running
        StartFailed, // AddDevice or the start request failed; removed again
        Stopped,     // stopped by stopDevice
        Removed,     // removed by removeDevice while still on the bus
    };

    PnpManager();
    // Removes every device and unloads every driver. Buses must have been
    // removed first.
    ~PnpManager();
    PnpManager(const PnpManager&) = delete;
    PnpManager& operator=(const PnpManager&) = delete;

    // Loads a driver (a library, or an entry linked into the program) and
    // gives it every present and future device with one of the hardware IDs.
    // Returns the status of loading and DriverEntry; the driver object goes
    // to driverObject when given.
    NTSTATUS loadDriver(const std::string& modulePath, const std::u16string& name,
                        const std::vector<std::string>& hardwareIds, PDRIVER_OBJECT* driverObject = nullptr);
    NTSTATUS loadDriver(PDRIVER_INITIALIZE entry, const std::u16string& name,
                        const std::vector<std::string>& hardwareIds, PDRIVER_OBJECT* driverObject = nullptr);
    // Removes the driver's devices in order and unloads it.
    void unloadDriver(PDRIVER_OBJECT driverObject);

    void addBus(PnpBus& bus);
    // Handles the bus's devices as gone and forgets the bus.
    void removeBus(PnpBus& bus);
    // Asks for a new look at the bus's devices (any thread, any level).
    void invalidateBusRelations(PnpBus& bus);

    // Orderly operations on a device known by its physical device object.
    // removeDevice: query remove and remove; the device stays on the bus
    // without a driver (startDevice gives it one again). stopDevice: query
    // stop and stop; startDevice starts it again. They return the status of
    // the last request sent, or STATUS_NO_SUCH_DEVICE / STATUS_INVALID_DEVICE_STATE.
    NTSTATUS removeDevice(PDEVICE_OBJECT physicalDeviceObject);
    NTSTATUS stopDevice(PDEVICE_OBJECT physicalDeviceObject);
    NTSTATUS startDevice(PDEVICE_OBJECT physicalDeviceObject);

    // Waits until every change reported so far has been handled.
    void waitForIdle();

    // State and capabilities (from the last capabilities request) of a
    // device the manager knows; nothing for an unknown device.
    std::optional<DeviceState> deviceState(PDEVICE_OBJECT physicalDeviceObject) const;
    std::optional<DEVICE_CAPABILITIES> capabilities(PDEVICE_OBJECT physicalDeviceObject) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace nt
