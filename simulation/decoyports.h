#pragma once

// A second MIDI port pair beside the simulated Quellbridge, as a desk has
// another interface plugged in: the input "USB MIDI Interface" never says
// anything and the output of that name swallows what it is sent. A person
// who picks them by mistake meets what a wrong port choice brings: no
// version reply and no acknowledgement.
//
// The pair is among the process's MIDI devices (midiprovider.h) while the
// object lives.
//
// Threads: made and destroyed on any thread.

#include "platform/win32/simulatedmidiprovider.h"

#include <memory>

namespace sim
{
class DecoyPorts
{
public:
    static constexpr const char16_t* kName = u"USB MIDI Interface";

    DecoyPorts();
    ~DecoyPorts();
    DecoyPorts(const DecoyPorts&) = delete;
    DecoyPorts& operator=(const DecoyPorts&) = delete;

private:
    std::shared_ptr<SimulatedMidiProvider> provider;
};
} // namespace sim
