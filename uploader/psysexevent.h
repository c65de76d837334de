#pragma once

// PSysexEvent: a system-exclusive message as an event (status 0xF0), its
// bytes in a shared PSysexChunk. A clone shares the chunk, so appending
// through one shows in the other; each event holds its own reference.
//
// A message is at most PSysexChunk::kMaxSize bytes; the appends answer false
// when the message would grow beyond it, or when no chunk could be made.
// The uploader builds each message it sends from one complete byte string
// (F0 ... F7); the input parser (PMidiInSocket) fills one byte by byte.
//
// Threads: as every event; a message is filled on one thread.

#include "uploader/pmidievent.h"
#include "uploader/psysexchunk.h"

#include <cstdint>

class PSysexEvent : public PMidiEvent
{
public:
    DECLARE_CMOBJECT_CLASS(PSysexEvent, PMidiEvent)

    // Status 0xF0, no chunk.
    PSysexEvent();
    // PSysexEvent() and appendMessage; when the bytes hold no 0xF7 the event
    // stays without bytes.
    PSysexEvent(const std::uint8_t* bytes, std::int32_t count);
    // Shares the other's chunk.
    PSysexEvent(const PSysexEvent& other);
    PSysexEvent& operator=(const PSysexEvent&) = delete;
    ~PSysexEvent() override;

    CmObject* clone() const override { return new PSysexEvent(*this); }

    // Appends the bytes up to and including the first 0xF7 among the count
    // given; those after it are not taken. A byte string without 0xF7 is
    // no complete message: it is refused and nothing is appended.
    [[nodiscard]] bool appendMessage(const std::uint8_t* bytes, std::int32_t count);
    [[nodiscard]] bool appendByte(std::uint8_t byte);
    [[nodiscard]] bool appendBytes(const std::uint8_t* bytes, std::int32_t count);

    // The chunk, null until the first append; borrowed.
    PSysexChunk* getChunk() const { return static_cast<PSysexChunk*>(payload); }
    const std::uint8_t* getBytes() const;
    std::int32_t getSize() const;

private:
    // The chunk, made on first use; null when memory runs out.
    PSysexChunk* makeChunk();
};
