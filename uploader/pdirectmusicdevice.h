#pragma once

// PDirectMusicDevice: the DirectMusic back-end in the studio, the device
// "DirectMusic". It holds a PDirectMusicOutSocket for every output port and
// a PDirectMusicInSocket for every input port it takes
// (pdirectmusicportlist.h): always the kernel-mode ports, among them the
// Quellbridge driver's "Quellbridge In 1" and "Quellbridge Out 1"; the
// other ports only when the program's folder holds an entry named
// "enableemulated" (then without duplicates of ports already taken) or
// "ignoreportfilter" (then with them). Without DirectMusic, or when it does
// not activate, the device has no sockets.
//
// Activation starts the input thread (input sockets open on it) and
// measures the clock offset; deactivation closes the sockets and stops it.
// Defaults group "Direct Music": "Use System Timestamp" (0 or 1).
//
// Threads: main thread, like every device. Incoming MIDI reaches the
// receivers connected to the input sockets on the input thread.

#include "uploader/pdirectmusicbackend.h"
#include "uploader/pmidiinterface.h"

class FNPath;

class PDirectMusicDevice : public PMidiInterface
{
public:
    DECLARE_CMOBJECT_CLASS(PDirectMusicDevice, PMidiInterface)

    static constexpr const char* kName = "DirectMusic";
    static constexpr const char* kDefaultsGroup = "Direct Music";

    // Uses the DirectMusic given (which gains a reference), else makes one
    // through COM; "DirectMusic is not installed!" is shown when COM does
    // not offer it.
    explicit PDirectMusicDevice(IDirectMusic* directMusic = nullptr);
    // Deactivates, so that every socket is closed before the thread goes.
    ~PDirectMusicDevice() override;

    // False without DirectMusic.
    bool activate() override;
    bool deactivate() override;
    // "UpdatePriority" with "level" (above 0: high), answered 1;
    // "ConnectMidiThru" is not offered (0); the rest goes to the interface.
    std::int32_t receiveMessage(FMessage* message) override;

    // The switch entry "ignoreportfilter" was found.
    bool ignoresPortFilter() const { return ignorePortFilter; }
    PDirectMusicBackend& getBackend() { return *backend; }

    // The start-up procedure "PDirectMusic": adds the DirectMusic back-end to
    // the studio when COM offers DirectMusic, and the multimedia back-end on
    // systems of the NT family or without DirectMusic. False without a
    // studio, which ends the start-up.
    static bool createBackEnds();

    // The switches in a folder: "ignoreportfilter" takes every port and
    // duplicates; "enableemulated" takes the ports that are not kernel-mode
    // ports. Names compare with case.
    static void readPortSwitches(const FNPath& folder, bool& ignorePortFilter, bool& skipNonKernelPorts);

protected:
    void useSystemTimestampChanged(bool use) override { backend->setUseSystemTimestamp(use); }

private:
    // Null when there is no DirectMusic or it did not activate.
    static IDirectMusic* activatedDirectMusic(IDirectMusic* given);

    PDirectMusicBackend* backend = nullptr;
    bool ignorePortFilter = false;
};
