#pragma once

// MIDI devices that exist only in this process, for tests: a test makes a
// provider, adds the devices it wants and installs it (installMidiProvider).
//
// - addLoopback: "Loopback Out" and "Loopback In"; what goes out of the one
//   comes in on the other.
// - addRecorder: an output (by default "Vesperine") whose recorder keeps what
//   it is sent.
// - addInput and addOutput: a simulated instrument that speaks back is an
//   input and an output, usually of one name, whose responder gets what the
//   output is sent and answers through the input (SimulatedMidiInput::send).
// Devices are listed in the order they were added. Any thread.

#include "platform/win32/simulatedmidiinput.h"
#include "platform/win32/simulatedmidioutput.h"
#include "platform/win32/simulatedmidirecorder.h"

#include <mutex>

class SimulatedMidiProvider final : public MidiProvider
{
public:
    std::vector<std::shared_ptr<MidiInputDevice>> inputs() override;
    std::vector<std::shared_ptr<MidiOutputDevice>> outputs() override;

    void addLoopback();
    std::shared_ptr<SimulatedMidiRecorder> addRecorder(std::u16string name = u"Vesperine");
    std::shared_ptr<SimulatedMidiInput> addInput(std::u16string name);
    void addOutput(std::u16string name, std::shared_ptr<SimulatedMidiResponder> responder);

private:
    std::mutex lock;
    std::vector<std::shared_ptr<MidiInputDevice>> inputDevices;   // guarded by lock
    std::vector<std::shared_ptr<MidiOutputDevice>> outputDevices; // guarded by lock
};
