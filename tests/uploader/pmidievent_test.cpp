// MIDI events: the event pool, clones, system-exclusive messages and their
// chunks (bounded, complete messages only), and MIDI strings.

#include "uploader/pmidievent.h"

#include "base/classfactory.h"
#include "base/ffreelist.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "uploader/pmidistring.h"
#include "uploader/pscoreevents.h"
#include "uploader/psmfevent.h"
#include "uploader/psysexevent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes out, so that two events can be compared by content even where they share one
// chunk.
Bytes bytesOf(const PSysexEvent& event)
{
    return Bytes(event.getBytes(), event.getBytes() + event.getSize());
}

// Both event classes take their blocks from this one pool, so the test mixes them. The counts hold
// only if no other events are made or released in between.
TEST(EventPool, KeepsAtMostItsMaximumOfFreedBlocks)
{
    FFreeList& pool = PMidiEvent::eventPool();
    EXPECT_EQ(pool.getMaximum(), 2000);
    EXPECT_EQ(pool.getBlockSize(), 120);

    // Enough events to take every kept block, then one more than the pool keeps.
    std::vector<PMidiEvent*> events;
    // Even turns make a plain event and odd turns a system-exclusive one. Going one past the
    // maximum also uses up blocks that earlier tests left in the pool, which is why the count
    // below can be expected to be 0.
    for (std::int32_t i = 0; i < PMidiEvent::kPoolBlocks + 1; ++i)
        events.push_back(i % 2 ? new PSysexEvent : new PMidiEvent(0x90, 60, 100));
    ASSERT_EQ(pool.countKept(), 0);
    for (PMidiEvent* event : events)
        event->release();
    // One more event was released than the pool keeps, so the last block freed does not raise the
    // count.
    EXPECT_EQ(pool.countKept(), 2000);

    // A new event reuses a kept block.
    PMidiEvent* reused = new PMidiEvent;
    EXPECT_EQ(pool.countKept(), 1999);
    reused->release();
}

TEST(MidiEvent, NewEventsSendNowAndClonesCarryTheMidiFlag)
{
    // Status 0x92 splits into the kind 0x90 in its upper four bits and the channel 2 in its lower
    // four. From 0xF0 up there is no channel, so kindOf leaves 0xF8 whole.
    SharedRef<PMidiEvent> event(new PMidiEvent(0x92, 64, 90));
    // A start time of -1.0 marks an event without a time of its own, which is sent at once.
    EXPECT_EQ(event->getStartTime(), -1.0);
    EXPECT_EQ(event->getFlags(), PEvent::kMidiFlag);
    EXPECT_EQ(event->getKind(), 0x90);
    EXPECT_EQ(event->getChannel(), 2);
    EXPECT_EQ(PMidiEvent::kindOf(0xF8), 0xF8);

    // kMidiFlag is left out on purpose: the clone must have it as well as the flag set here.
    event->setFlags(PEvent::kNoNoteOff);
    event->setReleaseVelocity(33);
    event->setStartTime(4.0);
    SharedRef<PMidiEvent> copy(static_cast<PMidiEvent*>(event->clone()));
    EXPECT_EQ(copy->getFlags(), PEvent::kNoNoteOff | PEvent::kMidiFlag);
    EXPECT_EQ(copy->getStatus(), 0x92);
    EXPECT_EQ(copy->getData1(), 64);
    EXPECT_EQ(copy->getData2(), 90);
    EXPECT_EQ(copy->getReleaseVelocity(), 33);
    EXPECT_EQ(copy->getStartTime(), 4.0);

    // The class records make each kind by name, with its base chain.
    SharedRef<FUnknown> made(ClassFactory::instance()->createByName("PSysexEvent"));
    // The dynamic_cast gives null if the factory made some other class, so a wrong class record
    // fails the check below instead of being read as a PSysexEvent.
    auto* sysex = dynamic_cast<PSysexEvent*>(static_cast<FObject*>(made.get()));
    ASSERT_NE(sysex, nullptr);
    EXPECT_EQ(sysex->getStatus(), 0xF0);
    EXPECT_TRUE(sysex->isTypeOf("PEvent", true));
    EXPECT_TRUE(sysex->isTypeOf("CmIDLink", true));
    // This class cannot be made by name, and the factory answers null for it.
    EXPECT_EQ(ClassFactory::instance()->createByName("PMidiStringBase"), nullptr);
}

TEST(SysexEvent, TakesCompleteMessagesUpToTheirEnd)
{
    // The end byte 0xF7 is the sixth of seven bytes, so six are taken and the trailing 0x55 is
    // dropped.
    const Bytes withTail{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7, 0x55};
    PSysexEvent* event = new PSysexEvent(withTail.data(), static_cast<std::int32_t>(withTail.size()));
    EXPECT_EQ(bytesOf(*event), (Bytes{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}));
    event->release();

    // Without 0xF7 within the bytes given there is no message to take.
    const Bytes open{0xF0, 0x01, 0x02};
    SharedRef<PSysexEvent> unfinished(new PSysexEvent);
    // The end must be found before anything is stored: a refused message leaves the event empty
    // and not half filled.
    EXPECT_FALSE(unfinished->appendMessage(open.data(), static_cast<std::int32_t>(open.size())));
    EXPECT_EQ(unfinished->getSize(), 0);
}

TEST(SysexEvent, RefusesToGrowBeyondTheBound)
{
    SharedRef<PSysexEvent> event(new PSysexEvent);
    // One byte short of the bound, so the next byte fills the event exactly and the one after it
    // is the first to be refused. The refusal leaves the size at kMaxSize.
    const Bytes block(PSysexChunk::kMaxSize - 1, 0x01);
    ASSERT_TRUE(event->appendBytes(block.data(), static_cast<std::int32_t>(block.size())));
    EXPECT_TRUE(event->appendByte(0xF7));
    EXPECT_FALSE(event->appendByte(0x01));
    EXPECT_EQ(event->getSize(), PSysexChunk::kMaxSize);
}

TEST(SysexEvent, ClonesShareTheChunk)
{
    const Bytes message{0xF0, 0x01, 0xF7};
    PSysexEvent* original = new PSysexEvent(message.data(), 3);
    SharedRef<PSysexEvent> copy(static_cast<PSysexEvent*>(original->clone()));
    // The clone refers to the same chunk object and has no bytes of its own. A byte appended
    // through one event therefore shows up in the other, which matters to code that edits an event
    // after cloning it.
    EXPECT_EQ(copy->getChunk(), original->getChunk());
    ASSERT_TRUE(original->appendByte(0x42));
    EXPECT_EQ(bytesOf(*copy), (Bytes{0xF0, 0x01, 0xF7, 0x42}));
    // The chunk must outlive the event that created it, for as long as the clone still refers to
    // it.
    original->release();
    EXPECT_EQ(bytesOf(*copy), (Bytes{0xF0, 0x01, 0xF7, 0x42}));
}

TEST(SysexChunk, RestoresNumberedChunksInOrder)
{
    // One four-byte message cut in two, so neither half is complete and only the right order gives
    // a valid whole.
    const Bytes first{0xF0, 0x01};
    const Bytes second{0x02, 0xF7};
    struct Case
    {
        const char* name;
        std::int64_t counter; // -1: no "ChunkCounter"
        Bytes expected;
    };
    // The counter is the number of chunks to read, starting at number 0: with 2, "Chunk0" and
    // "Chunk1" are joined. A missing counter is not the same as 0, since it still reads chunk 0.
    const Case cases[] = {
        {"without counter reads chunk 0", -1, first},
        {"counter 0 reads nothing", 0, {}},
        {"counter 2 joins both", 2, {0xF0, 0x01, 0x02, 0xF7}},
    };
    for (const Case& c : cases)
    {
        SharedRef<FAttributes> attributes(new FAttributes);
        attributes->setInt64("ChunkSize0", 2);
        attributes->setBinary("Chunk0", first.data(), 2, true);
        attributes->setInt64("ChunkSize1", 2);
        attributes->setBinary("Chunk1", second.data(), 2, true);
        // Both chunks are stored in each case, so the results differ through the counter alone.
        if (c.counter >= 0)
            attributes->setInt64("ChunkCounter", c.counter);
        SharedRef<PSysexChunk> chunk(new PSysexChunk);
        // Reading nothing because the counter is 0 still counts as success.
        EXPECT_TRUE(chunk->restoreAttributes(attributes)) << c.name;
        EXPECT_EQ(Bytes(chunk->getBytes(), chunk->getBytes() + chunk->getSize()), c.expected) << c.name;
    }

    // A stored size beyond the bound is refused, not allocated.
    SharedRef<FAttributes> huge(new FAttributes);
    // There is no "Chunk0" beside this size, so the size alone has to lead to the refusal.
    huge->setInt64("ChunkSize0", 0x7FFFFFFF);
    SharedRef<PSysexChunk> chunk(new PSysexChunk);
    EXPECT_FALSE(chunk->restoreAttributes(huge));
    EXPECT_EQ(chunk->getSize(), 0);
}

TEST(SysexChunk, StoresItsBytesAsChunkZero)
{
    SharedRef<PSysexChunk> chunk(new PSysexChunk);
    const Bytes bytes{0xF0, 0x05, 0xF7};
    ASSERT_TRUE(chunk->append(bytes.data(), 3));
    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(chunk->storeAttributes(attributes));
    // The size is stored under the numbered key that restoring reads, so a stored chunk can be
    // read back as the check below does.
    EXPECT_EQ(attributes->getInt64Value("ChunkSize0"), 3);
    SharedRef<PSysexChunk> restored(new PSysexChunk);
    ASSERT_TRUE(restored->restoreAttributes(attributes));
    EXPECT_EQ(Bytes(restored->getBytes(), restored->getBytes() + 3), bytes);
}

TEST(MidiString, CloneHoldsClonesOfTheElementsButNotTheTime)
{
    SharedRef<PMidiString> text(new PMidiString);
    // The new events are handed over to the string; the test keeps no reference of its own to
    // release.
    ASSERT_TRUE(text->append(new PMidiEvent(0x90, 60, 1)));
    ASSERT_TRUE(text->append(new PMidiEvent(0x80, 60, 0)));
    text->setStartTime(3.0);
    text->setStatus(0x90);
    SharedRef<PMidiString> copy(static_cast<PMidiString*>(text->clone()));
    ASSERT_EQ(copy->count(), 2);
    // Different pointers show that the elements were cloned too, so a change to an element of the
    // copy does not reach the original.
    EXPECT_NE(copy->at(0), text->at(0));
    EXPECT_EQ(static_cast<PMidiEvent*>(copy->at(1))->getStatus(), 0x80);
    // Start time and status go back to what a new string has, although both were set on the
    // original. Code that clones a string has to set them again if it needs them.
    EXPECT_EQ(copy->getStartTime(), -1.0);
    EXPECT_EQ(copy->getStatus(), 0);
    // An index one past the end answers null, so a loop may run until the first null.
    EXPECT_EQ(copy->at(2), nullptr);
}

TEST(OtherEvents, CopiesKeepTheirOwnFields)
{
    SharedRef<PCrescendo> crescendo(new PCrescendo);
    EXPECT_EQ(crescendo->startLevel, 100);
    crescendo->firstValue = 1.5;
    crescendo->endLevel = 60;
    SharedRef<PCrescendo> crescendoCopy(static_cast<PCrescendo*>(crescendo->clone()));
    EXPECT_EQ(crescendoCopy->firstValue, 1.5);
    EXPECT_EQ(crescendoCopy->endLevel, 60);

    SharedRef<PSmfEvent> meta(new PSmfEvent);
    EXPECT_EQ(meta->metaType, 0x2F);
    const Bytes text{'a', 'b'};
    ASSERT_TRUE(meta->setData(text.data(), 2));
    meta->setLength(5.0);
    // A meta event has no duration: setLength is accepted without effect and the length stays 0.0.
    EXPECT_EQ(meta->getLength(), 0.0);
    SharedRef<PSmfEvent> metaCopy(static_cast<PSmfEvent*>(meta->clone()));
    ASSERT_EQ(metaCopy->getDataLength(), 2);
    // Unlike system-exclusive clones, which share their chunk, the copy has a data block of its
    // own with the same content.
    EXPECT_NE(metaCopy->getData(), meta->getData());
    EXPECT_EQ(metaCopy->getData()[1], 'b');
}

TEST(MidiEvent, KindsHaveDisplayNames)
{
    const struct
    {
        // For kinds below 0xF0 the lower four bits are a channel and must not affect the name, so
        // 0x93 is still "Note On" and 0xAF still "PolyPress". From 0xF0 up the whole byte counts,
        // and 0xF1 and 0xF2 have different names.
        std::uint8_t status;
        const char16_t* name;
    } cases[] = {
        {0x93, u"Note On"},     {0x80, u"Note Off"},      {0xAF, u"PolyPress"},   {0xB0, u"Controller"},
        {0xC1, u"PrgChange"},   {0xD2, u"Aftertouch"},    {0xE3, u"Pitchbend"},   {0xF0, u"SysEx"},
        {0xF1, u"QuarterFrame"}, {0xF2, u"MIDI SongPtr"}, {0xF3, u"Song Select"}, {0xF5, u"Cable Select"},
        {0xF8, u"MIDI Clock"},  {0xFA, u"MIDI Start"},    {0xFB, u"MIDI Cnt"},    {0xFC, u"MIDI Stop"},
        {0xFE, u"Active Sensing"},
    };
    for (const auto& c : cases)
    {
        SharedRef<PMidiEvent> event(new PMidiEvent(c.status, 0, 0));
        // Stops before the line below would build a string from null. The status is cast to int
        // because a std::uint8_t would be printed as a character.
        ASSERT_NE(event->getKindName(), nullptr) << int(c.status);
        EXPECT_EQ(std::u16string(event->getKindName()), c.name) << int(c.status);
    }
    // 0x00 and 0x7F lack the high bit and are data bytes, not statuses; the others are system
    // statuses without a display name. The answer is null, not an empty text.
    for (const std::uint8_t status : {0x00, 0x7F, 0xF4, 0xF6, 0xF7, 0xF9, 0xFD, 0xFF})
        EXPECT_EQ(PMidiEvent::kindName(status), nullptr) << int(status);
    // Held as plain PMidiEvent pointers, so the names must come from the class of the object
    // through a virtual call and not from its status byte.
    SharedRef<PMidiEvent> dynamic(new PCrescendo);
    SharedRef<PMidiEvent> direction(new PDirection);
    EXPECT_EQ(std::u16string(dynamic->getKindName()), u"Score Dynamic");
    EXPECT_EQ(std::u16string(direction->getKindName()), u"Score Direction");
    EXPECT_EQ(std::u16string(chordSymbolKindName()), u"Chord Symbol");
}

} // namespace
