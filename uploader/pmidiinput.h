#pragma once

// PMidiInput: the port through which a device takes MIDI in (port type
// "midi", several connections). Every event that reaches it goes to its
// receiver (IMidiEventReceiver). The message "Reset MIDI" makes it feed the
// reset messages into itself: with "Channel" 1-16 that channel only, else
// channels 1 to 16; with "Reduced" non-zero only reset-all-controllers and
// all-notes-off. The back-end output sockets derive from it
// (pmidioutsocket.h), so there the reset messages go to the system port.
//
// Threads: receiveEvent runs on the sender's thread (see
// IMidiEventReceiver) and calls the receiver inside the port graph's
// reading; setReceiver (main thread) changes the receiver under the graph's
// change lock, so it returns only once no call into the old receiver is in
// flight.

#include "uploader/pportkinds.h"

class IMidiEventReceiver;

class PMidiInput : public PMultiInput
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiInput, PMultiInput)

    // Takes its index at once.
    PMidiInput();
    PMidiInput(CmObject* owner, const char* name, IMidiEventReceiver* receiver, void* context,
               const char* subType);
    PMidiInput(const PMidiInput& other) = default;

    CmObject* clone() const override { return new PMidiInput(*this); }

    const char* getType() const override { return "midi"; }
    const char* getSubType() const override { return subType; }
    // kNotTaken without receiver; kTakenLast when the receiver took the
    // event (no further connection of the sender sees it), else kTaken.
    std::int32_t receiveEvent(PEvent* event) override;
    // "Reset MIDI" here (answered 1); other messages go to the owner.
    std::int32_t receiveMessage(FMessage* message) override;

    // Main thread; waits for the calls into the old receiver in flight.
    void setReceiver(IMidiEventReceiver* newReceiver, void* newContext);

private:
    void resetMidi(std::int64_t channel, bool reduced);

    IMidiEventReceiver* receiver = nullptr;
    void* context = nullptr;
    const char* subType = nullptr;
};
