#pragma once

// The seam between the multimedia MIDI functions (winmmmidi.h) and the MIDI
// devices that exist on this host. A provider lists devices; the MIDI
// functions number the devices of all installed providers in the order the
// providers were installed and, within one provider, in its own order.
//
// Providers: the host's sequencer ports (AlsaMidiProvider, installed on first
// use when the host has a sequencer) and devices simulated inside the process
// for tests (SimulatedMidiProvider, installed by the test that wants them).
// Nothing here depends on what a device is: the seam takes provider objects.

#include "platform/win32/wintypes.h"

#include <memory>
#include <string>
#include <vector>

// Receives what an open input device hears. Calls come on a thread of the
// provider, one at a time per device, never after the device's close()
// returned.
class MidiInputSink
{
public:
    // One complete message other than system exclusive, packed as
    // status | data1 << 8 | data2 << 16.
    virtual void receiveShort(DWORD message) = 0;
    // Bytes of a system-exclusive message, in order, from its 0xF0 to its
    // 0xF7; one message may arrive in several pieces.
    virtual void receiveSysex(const BYTE* data, std::size_t size) = 0;

protected:
    ~MidiInputSink() = default;
};

class MidiInputDevice
{
public:
    virtual ~MidiInputDevice() = default;

    virtual std::u16string name() const = 0;
    // Starts handing what the device hears to sink until close(). The MIDI
    // functions open a device at most once at a time.
    [[nodiscard]] virtual bool open(MidiInputSink& sink) = 0;
    // Stops; when it returns no call of the sink runs or will come. Not to be
    // called from inside a call of the sink.
    virtual void close() = 0;
};

class MidiOutputDevice
{
public:
    virtual ~MidiOutputDevice() = default;

    virtual std::u16string name() const = 0;
    [[nodiscard]] virtual bool open() = 0;
    virtual void close() = 0;
    // Sends one message packed as in MidiInputSink::receiveShort. The MIDI
    // functions make one send at a time per device, from any thread.
    [[nodiscard]] virtual bool sendShort(DWORD message) = 0;
    // Sends bytes of a system-exclusive message (a whole message or a piece
    // of one); returns when the device no longer needs them.
    [[nodiscard]] virtual bool sendSysex(const BYTE* data, std::size_t size) = 0;
};

class MidiProvider
{
public:
    virtual ~MidiProvider() = default;

    // The devices at this moment. Any thread.
    virtual std::vector<std::shared_ptr<MidiInputDevice>> inputs() = 0;
    virtual std::vector<std::shared_ptr<MidiOutputDevice>> outputs() = 0;
};

// Installs a provider after those already installed; its devices get the
// numbers after theirs. Any thread.
void installMidiProvider(std::shared_ptr<MidiProvider> provider);
// Removes a provider; devices already open stay usable until closed.
void removeMidiProvider(const MidiProvider* provider);

// The devices of all providers, numbered as the MIDI functions number them.
// The first call installs the host's sequencer provider when the host has one.
std::vector<std::shared_ptr<MidiInputDevice>> listMidiInputs();
std::vector<std::shared_ptr<MidiOutputDevice>> listMidiOutputs();
