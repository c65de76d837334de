/*
 * Wraps a reference-counted chunk in an event. The append methods all end in appendBytes, which
 * has makeChunk supply the chunk; the copy constructor and destructor take and give back one
 * reference, so the chunk outlives whichever sharing event goes first.
 */
#include "uploader/psysexevent.h"

MetaClass PSysexEvent::metaClassRecord("PSysexEvent", createObject<PSysexEvent>, nullptr,
                                       &PMidiEvent::metaClassRecord);

static_assert(sizeof(PSysexEvent) <= PMidiEvent::kPoolBlockSize);

PSysexEvent::PSysexEvent() : PMidiEvent(kSysex, 0, 0) {}

PSysexEvent::PSysexEvent(const std::uint8_t* bytes, std::int32_t count) : PSysexEvent()
{
    (void)appendMessage(bytes, count);
}

PSysexEvent::PSysexEvent(const PSysexEvent& other) : PMidiEvent(other)
{
    if (payload)
        payload->addRef();
}

PSysexEvent::~PSysexEvent()
{
    if (payload)
        payload->release();
}

PSysexChunk* PSysexEvent::makeChunk()
{
    if (!payload)
        payload = new PSysexChunk;
    return getChunk();
}

bool PSysexEvent::appendMessage(const std::uint8_t* bytes, std::int32_t count)
{
    if (!bytes || count <= 0)
        return false;
    std::int32_t length = 0;
    // For F0 01 F7 00 the loop stops at length 2, and length + 1 takes 3 bytes, terminator
    // included.
    while (length < count && bytes[length] != kSysexEnd)
        ++length;
    if (length == count)
        return false;
    return appendBytes(bytes, length + 1);
}

bool PSysexEvent::appendByte(std::uint8_t byte)
{
    return appendBytes(&byte, 1);
}

bool PSysexEvent::appendBytes(const std::uint8_t* bytes, std::int32_t count)
{
    // A chunk made here stays even when the append is refused, so getChunk can then return an
    // empty one.
    PSysexChunk* chunk = makeChunk();
    return chunk && chunk->append(bytes, count);
}

const std::uint8_t* PSysexEvent::getBytes() const
{
    return payload ? getChunk()->getBytes() : nullptr;
}

std::int32_t PSysexEvent::getSize() const
{
    return payload ? getChunk()->getSize() : 0;
}
