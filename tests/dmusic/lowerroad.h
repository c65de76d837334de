#pragma once

// The whole lower road on this machine: the PnP manager with a USB bus, the
// driver quellbridge loaded for the Quellbridge's IDs, a simulated
// Quellbridge attached, and user-mode DirectMusic with the driver's ports
// "Quellbridge Out 1" and "Quellbridge In 1" open and active. For the
// end-to-end tests and the benchmarks; a test of a DirectMusic client
// closes the road's own ports and hands the client the road's DirectMusic.

#include "platform/nt/pnpmanager.h"
#include "platform/win32.h"
#include "simulation/quellbridgedevice.h"
#include "simulation/usbbus.h"

#include <memory>
#include <string>

class LowerRoad
{
public:
    LowerRoad();
    // Closes the ports, unplugs the device and unloads the driver.
    ~LowerRoad();
    LowerRoad(const LowerRoad&) = delete;
    LowerRoad& operator=(const LowerRoad&) = delete;

    // Empty when everything came up, else what failed.
    const std::string& failure() const { return problem; }
    sim::QuellbridgeDevice& device() { return *quellbridge; }
    sim::UsbBus& usbBus() { return *bus; }
    // Null when DirectMusic did not come up; the road keeps its reference.
    IDirectMusic* directMusicObject() { return directMusic; }

    // Sends one system-exclusive message (its bytes from F0 to F7) as the
    // DirectMusic back-end does: one untimed event on channel group 0.
    HRESULT send(const BYTE* message, DWORD size);
    // The next complete system-exclusive message from the input port, copied
    // into message; its length, or 0 when none came within timeoutMs (or it
    // did not fit). Other input is skipped.
    DWORD receive(BYTE* message, DWORD capacity, DWORD timeoutMs);

    // Closes the road's own ports (send fails and receive finds nothing after), so that
    // another client may open the driver's ports; the rest stays up.
    void closePorts();
    // Shuts the road down before destruction, for checks afterwards.
    void close();

private:
    IDirectMusicPort* openPort(const std::u16string& name);

    std::string problem;
    std::unique_ptr<nt::PnpManager> pnp;
    std::unique_ptr<sim::UsbBus> bus;
    std::shared_ptr<sim::QuellbridgeDevice> quellbridge;
    PDRIVER_OBJECT driver = nullptr;
    bool comEntered = false;
    IDirectMusic* directMusic = nullptr;
    IDirectMusicPort* output = nullptr;
    IDirectMusicPort* input = nullptr;
    IDirectMusicBuffer* outBuffer = nullptr;
    IDirectMusicBuffer* inBuffer = nullptr;
    HANDLE readEvent = nullptr;
    REFERENCE_TIME untimedStamp = 10000000;
    BYTE pending[512];
    DWORD pendingSize = 0;
};
