#pragma once

// PEvent: the time-stamped base of everything that travels through ports
// (the MIDI events, pmidievent.h). An event carries its own list links
// (CmIDLink), so the output sockets queue it in a PEventQueue without
// allocating.
//
// Times are seconds on the scale of the system millisecond timer divided by
// 1000. A start time below 0 (every new event has -1.0) means "now": output
// sockets send such an event at once instead of queueing it.
//
// Threads: an event is not locked. It is built on one thread and handed on
// through ports and the sockets' queues, whose owners lock them.

#include "base/cmidlink.h"
#include "uploader/iplaybackobject.h"

#include <cstdint>

class PEvent : public CmIDLink, public IPlaybackObject
{
public:
    DECLARE_CMOBJECT_CLASS(PEvent, CmIDLink)

    // Bits of the flag word that the MIDI part of the system gives a meaning.
    static constexpr std::uint16_t kMidiFlag = 0x0004;
    // A note-on of length 0 gets no automatic note-off ("Reset MIDI").
    static constexpr std::uint16_t kNoZeroLengthNoteOff = 0x0010;
    // Made from what arrived at a system MIDI input.
    static constexpr std::uint16_t kReceivedFlag = 0x0080;
    // The DirectMusic output stamps it right after the previous event.
    static constexpr std::uint16_t kStampAfterPrevious = 0x0100;
    // A note-on that gets no automatic note-off at all.
    static constexpr std::uint16_t kNoNoteOff = 0x0200;

    PEvent() = default;
    // Source, flags and times; the attached object gains a reference.
    PEvent(const PEvent& other);
    PEvent& operator=(const PEvent&) = delete;
    ~PEvent() override;

    CmObject* clone() const override { return new PEvent(*this); }
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmIDLink::addRef(); }
    std::uint32_t release() override { return CmIDLink::release(); }

    // The setters are virtual so that derived kinds can react to each change;
    // the compound operations go through them.
    virtual void setStartTime(double seconds) { startTime = seconds; }
    double getStartTime() override { return startTime; }
    virtual void setLength(double seconds) { length = seconds; }
    double getLength() override { return length; }
    // The length up to the time, or 0 when the time lies before the start.
    virtual void setEndTime(double seconds);
    double getEndTime() override { return startTime + length; }
    virtual void setOffset(double seconds) { offset = seconds; }
    double getOffset() override { return offset; }
    // Moves the start by delta and the offset with it; the end stays where it
    // was (the length is not clamped).
    virtual void trimStart(double delta);
    // Shortens the length by delta, not below 0.
    virtual void trimEnd(double delta);

    // IPlaybackObject.
    FUnknown* getSource() override;
    IPlaybackObject* getNext(FUnknown* listElement) override;
    // The following element of the event's queue.
    using CmIDLink::getNext;
    bool isPlaybackOf(FUnknown*) override { return false; }

    // The object that produced the event; not counted. The output sockets
    // drop queued events by source.
    CmObject* getSourceObject() const { return source; }
    void setSourceObject(CmObject* object) { source = object; }
    // An object that travels with the event, held with a reference.
    CmObject* getAttachedObject() const { return attached; }
    void setAttachedObject(CmObject* object);

    std::uint16_t getFlags() const { return flags; }
    void setFlags(std::uint16_t value) { flags = value; }
    bool hasFlag(std::uint16_t flag) const { return (flags & flag) != 0; }
    void addFlags(std::uint16_t bits) { flags = static_cast<std::uint16_t>(flags | bits); }

protected:
    CmObject* source = nullptr;
    CmObject* attached = nullptr;
    double startTime = -1.0;
    double length = 0.0;
    double offset = 0.0;
    // Last, so that the MIDI events' bytes fill the padding behind it and
    // every pooled event fits its pool block.
    std::uint16_t flags = 0;
};
