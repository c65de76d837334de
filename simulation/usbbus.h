#pragma once

// A USB bus with a host controller and pluggable devices. Each attached
// device gets a physical device object (created when the PnP manager
// enumerates the bus) that takes URBs (platform/nt/usbdi.h) in
// IOCTL_INTERNAL_USB_SUBMIT_URB requests. Standard requests complete at
// once; bulk and interrupt transfers queue per endpoint and complete on the
// bus thread at DISPATCH_LEVEL, as a host controller's would. Devices may be
// attached and detached at any time from any thread; a detached device's
// transfers fail with USBD_STATUS_DEVICE_GONE and the PnP manager sends its
// removal requests, after which its physical device object is deleted.
//
// Timing is a knob (setTiming): by default a transfer completes as soon as
// the device answered it; with the frame model it completes at the next 1-ms
// frame boundary, as a full-speed host controller reports completions, so a
// driver that resubmits from its completion moves one transfer per frame and
// pipe. Data move at once either way; only the completions wait.
//
// The bus keeps the ports (usbporttable.h) and the physical device objects
// and answers their PnP requests; the URBs go to its URB dispatcher
// (urbdispatcher.h), which runs the bus thread.

#include "platform/nt/pnpmanager.h"
#include "simulation/usbfunction.h"

#include <memory>

namespace sim
{
class UsbBus final : public nt::PnpBus
{
public:
    explicit UsbBus(nt::PnpManager& pnpManager);
    // Detaches every device, waits for the PnP manager to remove them and
    // leaves the PnP manager.
    ~UsbBus();
    UsbBus(const UsbBus&) = delete;
    UsbBus& operator=(const UsbBus&) = delete;

    // Plugs the device into a free port and tells the PnP manager. Returns
    // the port number (1 to 127), or 0 when the device is already attached
    // somewhere or every port is taken.
    int attach(std::shared_ptr<UsbFunction> device);
    // Unplugs the device (nothing when it is not attached to this bus).
    void detach(UsbFunction& device);

    enum class Timing
    {
        Immediate, // transfers complete as soon as the device answered
        Frames,    // they complete at the next 1-ms frame boundary
    };
    // Any time, from any thread; completions already waiting for their frame
    // come at once when the frame model is switched off.
    void setTiming(Timing timing);
    // The number of the current 1-ms frame, counted from the bus's start.
    ULONG frameNumber() const;

    // The physical device object of an attached device once the PnP manager
    // has enumerated it; null before, and after it was detached.
    PDEVICE_OBJECT physicalDeviceObject(const UsbFunction& device) const;

    std::vector<Child> queryChildren() override;

    struct Impl;

private:
    friend class UsbFunction;
    void wake(int port, bool atTime, std::chrono::steady_clock::time_point when);
    void detachPort(int port);

    std::unique_ptr<Impl> impl;
};
} // namespace sim
