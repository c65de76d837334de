#pragma once

// PMidiDevice: a device reached through one MIDI input and one MIDI output
// port of the system. It remembers which system ports its first input and
// first output are connected to, in the defaults group named by its node ID
// (version 0):
//
//   "InputDevice"   path of the device that owns the chosen source port
//                   (the node IDs below the tree's root, joined with "\")
//   "InputPort"     name of that port
//   "OutputDevice"  the same for the chosen sink port
//   "OutputPort"
//
// each a string object, "Not Connected" when nothing is chosen. Activation
// connects the first input and output to the stored ports that the port
// registry knows; a direction whose stored port is not there is left as it
// is. Deactivation disconnects them. The uploader's loader device is a MIDI
// device.
//
// Threads: main thread, like every device.

#include "uploader/pdevice.h"

class PPort;

class PMidiDevice : public PDevice
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiDevice, PDevice)

    static constexpr const char* kNotConnected = "Not Connected";

    // Named "MIDI Device".
    PMidiDevice();
    PMidiDevice(const char* name, const char16_t* title);

    bool activate() override;
    bool deactivate() override;
    // Kind 100: the MIDI setup view (PMidiSetupView); else null.
    CmObject* createView(std::int32_t kind) override;

    // The registered port stored for the direction in the group of the node
    // ID: a source port for the device's input, a sink port for its output.
    // Null when a key is missing or no registered port has that ID.
    static PPort* findStoredPort(bool input, const ConstString& nodeID);
    // Stores the chosen source port (for the input) and sink port (for the
    // output) in the group of the device's node ID; null stores "Not
    // Connected".
    void storePortChoice(PPort* input, PPort* output);

private:
    // Joins the device's first port of the direction to the stored port.
    void connectStoredPort(bool input);
};
