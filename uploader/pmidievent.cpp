/*
 * Builds MIDI events in blocks from a shared pool and names their kinds. Derived classes inherit
 * the allocation operators, so their objects come from the same pool.
 */
#include "uploader/pmidievent.h"

#include "base/ffreelist.h"
#include "files/translatedtext.h"

MetaClass PMidiEvent::metaClassRecord("PMidiEvent", createObject<PMidiEvent>, nullptr,
                                      &PEvent::metaClassRecord);

static_assert(sizeof(PMidiEvent) <= PMidiEvent::kPoolBlockSize);

PMidiEvent::PMidiEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    : status(status), data1(data1), data2(data2)
{
    // Assigned rather than added, which drops any flags the base constructor set; the copy
    // constructor adds instead.
    flags = kMidiFlag;
}

PMidiEvent::PMidiEvent(const PMidiEvent& other)
    : PEvent(other), status(other.status), data1(other.data1), data2(other.data2),
      releaseVelocity(other.releaseVelocity), payload(other.payload)
{
    addFlags(kMidiFlag);
}

FFreeList& PMidiEvent::eventPool()
{
    static FFreeList pool(kPoolBlocks, static_cast<std::int32_t>(kPoolBlockSize));
    return pool;
}

void* PMidiEvent::operator new(std::size_t size) noexcept
{
    // A derived class may be larger than a block. Because the operator is noexcept, a null result
    // makes the new expression skip the constructor and yield null, which callers must check.
    if (size > kPoolBlockSize)
        return nullptr;
    return eventPool().allocate();
}

void PMidiEvent::operator delete(void* block, std::size_t) noexcept
{
    eventPool().recycle(block);
}

namespace
{
// The kind must be in the form kindOf returns: a channel entry with a non-zero low nibble would
// never match.
struct KindName
{
    std::uint8_t kind;
    TranslatedText name;
};

const KindName kindNames[] = {
    {0x90, TranslatedText("Note On")},      {0x80, TranslatedText("Note Off")},
    {0xA0, TranslatedText("PolyPress")},    {0xB0, TranslatedText("Controller")},
    {0xC0, TranslatedText("PrgChange")},    {0xD0, TranslatedText("Aftertouch")},
    {0xE0, TranslatedText("Pitchbend")},    {0xF0, TranslatedText("SysEx")},
    {0xF1, TranslatedText("QuarterFrame")}, {0xF2, TranslatedText("MIDI SongPtr")},
    {0xF3, TranslatedText("Song Select")},  {0xF5, TranslatedText("Cable Select")},
    {0xF8, TranslatedText("MIDI Clock")},   {0xFA, TranslatedText("MIDI Start")},
    {0xFB, TranslatedText("MIDI Cnt")},     {0xFC, TranslatedText("MIDI Stop")},
    {0xFE, TranslatedText("Active Sensing")},
};
} // namespace

const char16_t* PMidiEvent::kindName(std::uint8_t status)
{
    // Status 0x93 becomes 0x90, "Note On", while 0xF8 stays whole. A kCancelled event is named
    // "Active Sensing", as both use 0xFE.
    const std::uint8_t kind = kindOf(status);
    for (const KindName& entry : kindNames)
    {
        if (entry.kind == kind)
            return entry.name.text();
    }
    return nullptr;
}
