#pragma once

// PMidiOutput: the port through which a device gives MIDI out (port type
// "midi", several connections). sendEvent offers each event to the
// connected ports, normally a back-end's output socket. The back-end input
// sockets derive from it (pmidiinsocket.h).
//
// Threads: events are sent on the sender's thread (see PPort).

#include "uploader/pportkinds.h"

class PMidiOutput : public PMultiOutput
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiOutput, PMultiOutput)

    // Takes its index at once.
    PMidiOutput();
    PMidiOutput(CmObject* owner, const char* name, const char* subType);
    PMidiOutput(const PMidiOutput& other) = default;

    CmObject* clone() const override { return new PMidiOutput(*this); }

    const char* getType() const override { return "midi"; }
    const char* getSubType() const override { return subType; }
    // Passed to the owner; 0 without owner or message.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    // A literal of the caller's, or null.
    const char* subType = nullptr;
};
