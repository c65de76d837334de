#pragma once

// The host's MIDI ports through the ALSA sequencer (AlsaSequencer). Every
// port of another client that can be subscribed to is a device: one that
// sends is an input, one that takes events is an output; the system client's
// ports are left out. Opening a device connects a port of ours to it. A
// device keeps its number in the lists for as long as the port exists.

#include "platform/win32/midiprovider.h"

#include <map>
#include <mutex>

class AlsaSequencer;

class AlsaMidiProvider final : public MidiProvider
{
public:
    // A provider over the host's sequencer; null when the host has none or
    // it cannot be opened.
    static std::shared_ptr<AlsaMidiProvider> createIfPresent();

    std::vector<std::shared_ptr<MidiInputDevice>> inputs() override;
    std::vector<std::shared_ptr<MidiOutputDevice>> outputs() override;

private:
    explicit AlsaMidiProvider(std::shared_ptr<AlsaSequencer> sequencer);

    const std::shared_ptr<AlsaSequencer> sequencer;
    std::mutex lock;
    // One device object per host port, so that the MIDI functions see the
    // same device each time they list; guarded by lock.
    std::map<std::pair<int, int>, std::shared_ptr<MidiInputDevice>> knownInputs;
    std::map<std::pair<int, int>, std::shared_ptr<MidiOutputDevice>> knownOutputs;
};
