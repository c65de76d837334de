/*
 * Keeps the lists of simulated devices under one lock and wires up ready-made ones. A loopback is
 * an output whose responder sends into an input; a recorder is an output whose responder the
 * caller also holds.
 */
#include "platform/win32/simulatedmidiprovider.h"

namespace
{
// Passes what an output is sent into an input.
class LoopbackResponder final : public SimulatedMidiResponder
{
public:
    explicit LoopbackResponder(std::shared_ptr<SimulatedMidiInput> input) : input(std::move(input)) {}

    // Nothing is kept here: while the input is closed, it drops the bytes.
    void receive(const std::vector<BYTE>& bytes) override { input->send(bytes); }

private:
    const std::shared_ptr<SimulatedMidiInput> input;
};
} // namespace

std::vector<std::shared_ptr<MidiInputDevice>> SimulatedMidiProvider::inputs()
{
    std::lock_guard guard(lock);
    // Returns a copy of the list, so the caller can walk it unlocked while devices are added; the
    // devices themselves are shared.
    return inputDevices;
}

std::vector<std::shared_ptr<MidiOutputDevice>> SimulatedMidiProvider::outputs()
{
    std::lock_guard guard(lock);
    return outputDevices;
}

void SimulatedMidiProvider::addLoopback()
{
    // The input comes first because the responder needs it. Both calls take the lock themselves,
    // so it is not held here.
    auto input = addInput(u"Loopback In");
    addOutput(u"Loopback Out", std::make_shared<LoopbackResponder>(input));
}

std::shared_ptr<SimulatedMidiRecorder> SimulatedMidiProvider::addRecorder(std::u16string name)
{
    auto recorder = std::make_shared<SimulatedMidiRecorder>();
    addOutput(std::move(name), recorder);
    return recorder;
}

std::shared_ptr<SimulatedMidiInput> SimulatedMidiProvider::addInput(std::u16string name)
{
    auto input = std::make_shared<SimulatedMidiInput>(std::move(name));
    std::lock_guard guard(lock);
    inputDevices.push_back(input);
    return input;
}

void SimulatedMidiProvider::addOutput(std::u16string name, std::shared_ptr<SimulatedMidiResponder> responder)
{
    auto output = std::make_shared<SimulatedMidiOutput>(std::move(name), std::move(responder));
    std::lock_guard guard(lock);
    outputDevices.push_back(std::move(output));
}
