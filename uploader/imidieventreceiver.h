#pragma once

// IMidiEventReceiver: the object behind a PMidiInput that takes the events
// reaching that port. Not counted: the receiver owns the port and outlives
// its use.
//
// Threads: onMidiEvent runs on the thread that delivers the event; for
// events from a system MIDI input that is a back-end's input thread or the
// system's MIDI callback thread, never the main thread. A receiver that
// touches shared state guards it itself.

#include <cstdint>

class PEvent;

class IMidiEventReceiver
{
public:
    // 1: the receiver took the event.
    virtual std::int32_t onMidiEvent(void* context, PEvent* event) = 0;

protected:
    ~IMidiEventReceiver() = default;
};
