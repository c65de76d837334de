/*
 * Passes incoming events to a receiver and produces reset messages on request. The reset goes
 * through the virtual receiveEvent, so a derived port handles these messages like any others.
 * Receiver and context are read and changed under the port graph's lock.
 */
#include "uploader/pmidiinput.h"

#include "base/fmessage.h"
#include "uploader/imidieventreceiver.h"
#include "uploader/pmidievent.h"
#include "uploader/pportgraphlock.h"

MetaClass PMidiInput::metaClassRecord("PMidiInput", createObject<PMidiInput>, nullptr,
                                      &PMultiInput::metaClassRecord);

namespace
{
// The status has a zero channel nibble, so the channel can be merged in with OR.
struct ResetEntry
{
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};

// Modulation, breath, sustain, reset all controllers, all notes off,
// channel pressure 0 (its one data byte carried as data2), pitch bend centre.
constexpr ResetEntry kResetTable[] = {
    {0xB0, 0x01, 0x00}, {0xB0, 0x02, 0x00}, {0xB0, 0x40, 0x00}, {0xB0, 0x79, 0x00},
    {0xB0, 0x7B, 0x00}, {0xD0, 0x00, 0x7F}, {0xE0, 0x00, 0x40},
};
} // namespace

PMidiInput::PMidiInput()
{
    setIndex(takeNextIndex());
}

PMidiInput::PMidiInput(CmObject* owner, const char* name, IMidiEventReceiver* receiver, void* context,
                       const char* subType)
    : PMultiInput(owner, name), receiver(receiver), context(context), subType(subType)
{
    setIndex(takeNextIndex());
}

void PMidiInput::setReceiver(IMidiEventReceiver* newReceiver, void* newContext)
{
    // Waits for the deliveries in flight: none calls the old receiver after.
    const PPortGraphLock::Changing changing;
    // Both change under one lock, so no delivery pairs the new receiver with the old context.
    receiver = newReceiver;
    context = newContext;
}

std::int32_t PMidiInput::receiveEvent(PEvent* event)
{
    const PPortGraphLock::Reading reading;
    if (!receiver)
        return kNotTaken;
    return receiver->onMidiEvent(context, event) == 1 ? kTakenLast : kTaken;
}

std::int32_t PMidiInput::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Reset MIDI"))
    {
        resetMidi(message->getInt("Channel"), message->getInt("Reduced") != 0);
        return 1;
    }
    return message && getOwner() ? getOwner()->receiveMessage(message) : 0;
}

void PMidiInput::resetMidi(std::int64_t channel, bool reduced)
{
    // Channel 3 gives first = last = 2; 0 or 17 gives 0 to 15. The range is tested before the
    // value is narrowed to 32 bits.
    const bool oneChannel = channel >= 1 && channel <= 16;
    const std::int32_t first = oneChannel ? static_cast<std::int32_t>(channel) - 1 : 0;
    const std::int32_t last = oneChannel ? first : 15;
    for (std::int32_t c = first; c <= last; ++c)
    {
        for (const ResetEntry& entry : kResetTable)
        {
            // Selecting by data1 alone works because no other table entry has 0x79 or 0x7B there.
            // A reduced reset sends two messages per channel, a full one seven.
            if (reduced && entry.data1 != 0x79 && entry.data1 != 0x7B)
                continue;
            auto* event =
                new PMidiEvent(static_cast<std::uint8_t>(entry.status | c), entry.data1, entry.data2);
            // The event pool can answer null; the rest of the reset is then dropped.
            if (!event)
                return;
            event->addFlags(PEvent::kNoZeroLengthNoteOff | PEvent::kStampAfterPrevious);
            receiveEvent(event);
            // Drops the creator's reference, so a receiver that keeps the event beyond the call
            // needs its own.
            event->release();
        }
    }
}
