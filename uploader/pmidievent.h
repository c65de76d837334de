#pragma once

// PMidiEvent: a MIDI message as an event (status, two data bytes) and the
// base of the other pooled event kinds (system-exclusive messages, MIDI
// strings, score events).
//
// MIDI events are made very often and on several threads (the loader thread,
// the back-ends' input threads and callbacks), so every class of this family
// takes its memory from one process-wide pool of fixed-size blocks instead of
// the general heap: a freed block is kept for reuse while the pool holds
// fewer than kPoolBlocks, else returned to the heap. Every pooled class fits
// a block (each checks its size where it is defined). When neither the pool
// nor the heap has a block, `new` of a pooled class answers null.
//
// Threads: the pool locks itself; an event is not locked (see PEvent).

#include "uploader/pevent.h"

#include <cstddef>
#include <cstdint>

class FFreeList;

class PMidiEvent : public PEvent
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiEvent, PEvent)

    static constexpr std::int32_t kPoolBlocks = 2000;
    static constexpr std::size_t kPoolBlockSize = 120;

    // Status bytes and kinds used by the sockets and the reset messages.
    static constexpr std::uint8_t kNoteOff = 0x80;
    static constexpr std::uint8_t kNoteOn = 0x90;
    static constexpr std::uint8_t kController = 0xB0;
    static constexpr std::uint8_t kSysex = 0xF0;
    static constexpr std::uint8_t kSysexEnd = 0xF7;
    // A status that is no MIDI message: a note-off turned into it is no
    // longer sent (see PMidiOutSocket::allNotesOff).
    static constexpr std::uint8_t kCancelled = 0xFE;
    static constexpr std::uint8_t kAllNotesOff = 0x7B;

    // Start time -1.0 (now), no source, flags exactly kMidiFlag.
    explicit PMidiEvent(std::uint8_t status = 0, std::uint8_t data1 = 0, std::uint8_t data2 = 0);
    // The event part, then the MIDI bytes and the payload pointer; the copy
    // always carries kMidiFlag.
    PMidiEvent(const PMidiEvent& other);
    PMidiEvent& operator=(const PMidiEvent&) = delete;

    CmObject* clone() const override { return new PMidiEvent(*this); }

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    // The process-wide pool, made on first use and destroyed at exit.
    static FFreeList& eventPool();

    std::uint8_t getStatus() const { return status; }
    void setStatus(std::uint8_t value) { status = value; }
    std::uint8_t getData1() const { return data1; }
    void setData1(std::uint8_t value) { data1 = value; }
    std::uint8_t getData2() const { return data2; }
    void setData2(std::uint8_t value) { data2 = value; }
    std::uint8_t getReleaseVelocity() const { return releaseVelocity; }
    void setReleaseVelocity(std::uint8_t value) { releaseVelocity = value; }
    // Channel messages: the high nibble; system messages: the whole status.
    std::uint8_t getKind() const { return kindOf(status); }
    std::uint8_t getChannel() const { return static_cast<std::uint8_t>(status & 0x0F); }
    static std::uint8_t kindOf(std::uint8_t status)
    {
        return status < 0xF0 ? static_cast<std::uint8_t>(status & 0xF0) : status;
    }
    // The translated display name of the kind of a status ("Note On",
    // "SysEx", "MIDI Clock", ...); null for a status that names no kind.
    static const char16_t* kindName(std::uint8_t status);
    // The display name of the event's kind; the score events answer their
    // own.
    virtual const char16_t* getKindName() const { return kindName(status); }

protected:
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
    std::uint8_t releaseVelocity = 0;
    // What a derived kind keeps beside its bytes (a MIDI string's list, a
    // system-exclusive message's chunk); a plain event leaves it empty.
    CmObject* payload = nullptr;
};
