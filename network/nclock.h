#pragma once

// NClock: a tick source the network messenger stamps its messages with, so
// that programs exchanging messages can relate them in time: what a program
// sends carries "oTcK" (its clock when the message left), what it receives
// carries "iTcK" (its clock when the message arrived). The ticks are the
// owner's unit (samples, milliseconds, pulses); the messenger only copies
// them.
//
// Threads: getTicks is called on the messenger's receiver and delivery
// threads, so an implementation must answer from any thread.

#include "base/cmobject.h"

#include <cstdint>

class NClock : public CmObject
{
public:
    DECLARE_CLASS_NAMES(NClock, CmObject)

    // The count now; false when the clock has none (stopped, not yet set).
    [[nodiscard]] virtual bool getTicks(std::int64_t& ticks) = 0;
    CmObject* clone() const override { return nullptr; }
};
