#pragma once

// A MIDI output that exists only in this process (for tests). What the
// program sends it goes, as the bytes a cable would carry, to its responder
// on the sending thread; the responder may answer through an input (a
// loopback, a simulated device) or keep what it got (a recorder). A
// responder that takes its time holds the sender, as a slow device does.

#include "platform/win32/midiprovider.h"

#include <memory>

class SimulatedMidiResponder
{
public:
    virtual ~SimulatedMidiResponder() = default;

    // One short message or one piece of system exclusive, as sent. Called
    // one at a time per output.
    virtual void receive(const std::vector<BYTE>& bytes) = 0;
};

class SimulatedMidiOutput final : public MidiOutputDevice
{
public:
    SimulatedMidiOutput(std::u16string name, std::shared_ptr<SimulatedMidiResponder> responder);

    std::u16string name() const override;
    [[nodiscard]] bool open() override;
    void close() override;
    [[nodiscard]] bool sendShort(DWORD message) override;
    [[nodiscard]] bool sendSysex(const BYTE* data, std::size_t size) override;

private:
    const std::u16string deviceName;
    const std::shared_ptr<SimulatedMidiResponder> responder;
};
