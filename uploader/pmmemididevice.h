#pragma once

// PMmeMidiDevice: the multimedia MIDI back-end in the studio, the device
// "Windows MIDI". It holds a PMmeMidiOutSocket for every system MIDI output
// device and a PMmeMidiInSocket for every input device it serves
// (pmmemididevicelist.h); sockets of the Quellbridge's own devices and of
// "Vesperine" are not registered with the port registry. Activation starts
// the output thread when there is an output socket.
//
// Defaults group "Windows MIDI": "Use System Timestamp" (0 or 1), read at
// construction and written by storeSettings, and the sockets' port IDs.
//
// Threads: main thread, like every device. Incoming MIDI reaches the
// receivers connected to the input sockets on the system's callback threads.

#include "uploader/pmidiinterface.h"
#include "uploader/pmmemidibackend.h"

class PMmeMidiDevice : public PMidiInterface
{
public:
    DECLARE_CMOBJECT_CLASS(PMmeMidiDevice, PMidiInterface)

    static constexpr const char* kName = "Windows MIDI";

    // Serves the system devices that the DirectMusic back-end of the studio
    // (the device "DirectMusic" under the tree's root) does not present
    // already.
    PMmeMidiDevice();
    // Stops the output thread before the sockets go.
    ~PMmeMidiDevice() override;

    bool activate() override;
    bool deactivate() override;
    // "UpdatePriority" with "level" (above 0: high), answered 1; the rest
    // goes to the interface.
    std::int32_t receiveMessage(FMessage* message) override;
    void storeSettings() override;

    PMmeMidiBackend& getBackend() { return backend; }

protected:
    void useSystemTimestampChanged(bool use) override { backend.setUseSystemTimestamp(use); }

private:
    PMmeMidiBackend backend;
};
