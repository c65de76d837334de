/*
 * Checks the driver's ring buffers and the MIDI parser that fills the output ring. A table of byte
 * sequences is fed through a new CVpOutBuffer for each case, so no parser state carries over, and
 * the popped packets are compared whole. Other tests call the parser directly for its consumed
 * count and cable nibble, then take the packet, event and byte rings through full, wrapped, empty
 * and storage-less states. A ring holds data only after createBuffer has returned 0, and its
 * storage goes back to the pool when the ring is destroyed.
 */
#include "driver/vpbuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;
using Packets = std::vector<std::vector<BYTE>>;

// Parses the bytes through a fresh output ring and returns the packets it holds.
Packets parse(const Bytes& bytes)
{
    CVpOutBuffer ring;
    // The longest case yields six packets, so with 64 elements a missing packet points to the
    // parser and not to a full ring.
    EXPECT_EQ(0, ring.createBuffer(64, 4));
    ring.evaluateMidiOutData(bytes.data(), LONG(bytes.size()));
    Packets packets;
    ULONG packet;
    while (ring.popData(&packet))
    {
        // Copying the memory gives the bytes in stored order: raw[0] is the header with cable and
        // message code, which is the low byte of the ULONG on a little-endian machine.
        BYTE raw[4];
        std::memcpy(raw, &packet, 4);
        packets.push_back(Bytes(raw, raw + 4));
    }
    return packets;
}

struct ParserCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Bytes input;
    // Packets in the order they leave the ring, four bytes each: a header, then one to three MIDI
    // bytes padded with zeros. An empty list means that the input produces no output.
    Packets expected;
};

class MidiParserTest : public testing::TestWithParam<ParserCase>
{
};

TEST_P(MidiParserTest, PacksMidiBytesIntoUsbMidiEventPackets)
{
    EXPECT_EQ(GetParam().expected, parse(GetParam().input));
}

// In the first case ten bytes split into F0 01 02, 03 04 05 and 06 07 08, each under code 4, which
// leaves F7 alone under code 5. An end with two or three bytes takes code 6 or 7, as the next two
// cases show. Order matters as well: in the real-time case FE arrives while only F0 01 is waiting,
// so its packet comes out before the SysEx packet that 02 completes.
const ParserCase parserCases[] = {
    {"SysExInThreeByteChunks",
     {0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF7},
     {{0x04, 0xF0, 0x01, 0x02},
      {0x04, 0x03, 0x04, 0x05},
      {0x04, 0x06, 0x07, 0x08},
      {0x05, 0xF7, 0x00, 0x00}}},
    {"EmptySysEx", {0xF0, 0xF7}, {{0x06, 0xF0, 0xF7, 0x00}}},
    {"SysExEndingWithThreeBytes", {0xF0, 0x01, 0xF7}, {{0x07, 0xF0, 0x01, 0xF7}}},
    {"RealTimeInsideSysExGoesOutAtOnce",
     {0xF0, 0x01, 0xFE, 0x02, 0xF7},
     {{0x0F, 0xFE, 0x00, 0x00}, {0x04, 0xF0, 0x01, 0x02}, {0x05, 0xF7, 0x00, 0x00}}},
    {"RunningStatusIsDropped", {0x90, 0x3C, 0x40, 0x3D, 0x40}, {{0x09, 0x90, 0x3C, 0x40}}},
    {"NewStatusSupersedesUnfinishedMessage", {0x90, 0x80, 0x3C, 0x40}, {{0x08, 0x80, 0x3C, 0x40}}},
    {"QuarterFrameBetweenDataBytes",
     {0x90, 0x3C, 0xF1, 0x05, 0x40},
     {{0x02, 0xF1, 0x05, 0x00}, {0x09, 0x90, 0x3C, 0x40}}},
    {"ProgramChange", {0xC5, 0x10}, {{0x0C, 0xC5, 0x10, 0x00}}},
    {"SongSelect", {0xF3, 0x07}, {{0x02, 0xF3, 0x07, 0x00}}},
    {"SongPosition", {0xF2, 0x10, 0x20}, {{0x03, 0xF2, 0x10, 0x20}}},
    {"TuneRequest", {0xF6}, {{0x05, 0xF6, 0x00, 0x00}}},
    {"UndefinedF4", {0xF4}, {{0x05, 0xF4, 0x00, 0x00}}},
    {"StrayEndOfSysExAndUndefinedBytesProduceNothing", {0xF7, 0xF5, 0xF9, 0xFD}, {}},
    {"ChannelStatusDoesNotEndSysEx",
     {0xF0, 0x01, 0x90, 0x3C, 0x40, 0xF7},
     {{0x09, 0x90, 0x3C, 0x40}, {0x07, 0xF0, 0x01, 0xF7}}},
    {"RealTimeBytes",
     {0xF8, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF},
     {{0x0F, 0xF8, 0, 0},
      {0x0F, 0xFA, 0, 0},
      {0x0F, 0xFB, 0, 0},
      {0x0F, 0xFC, 0, 0},
      {0x0F, 0xFE, 0, 0},
      {0x0F, 0xFF, 0, 0}}},
    {"ThreeByteChannelMessages",
     {0x80, 1, 2, 0x90, 3, 4, 0xA0, 5, 6, 0xB0, 7, 8, 0xE0, 9, 10},
     {{0x08, 0x80, 1, 2}, {0x09, 0x90, 3, 4}, {0x0A, 0xA0, 5, 6}, {0x0B, 0xB0, 7, 8}, {0x0E, 0xE0, 9, 10}}},
    {"ChannelPressure", {0xD3, 0x7F}, {{0x0D, 0xD3, 0x7F, 0x00}}},
    {"DataBytesWithoutStatusAreDropped", {0x10, 0x20, 0x30}, {}},
    // A system message ends a channel message still waiting for data bytes.
    {"DataAfterTuneRequestIsDropped", {0xC1, 0xF6, 0x05}, {{0x05, 0xF6, 0x00, 0x00}}},
    {"DataAfterEndOfSysExIsDropped", {0xC1, 0xF0, 0x01, 0xF7, 0x05}, {{0x07, 0xF0, 0x01, 0xF7}}},
    {"SysExEndsUnfinishedChannelMessage", {0x90, 0x3C, 0xF0, 0xF7, 0x40}, {{0x06, 0xF0, 0xF7, 0x00}}},
    {"ChannelStatusInsideSysExEndsWithIt", {0xF0, 0x01, 0xD1, 0xF7, 0x11}, {{0x07, 0xF0, 0x01, 0xF7}}},
};

// The name function labels each test with its case name, so a failure shows the sequence by name
// instead of by index.
INSTANTIATE_TEST_SUITE_P(Vectors, MidiParserTest, testing::ValuesIn(parserCases),
                         [](const testing::TestParamInfo<ParserCase>& info)
                         { return std::string(info.param.name); });

TEST(MidiParser, MessageSplitAcrossCallsCompletesWithItsLastByte)
{
    CVpOutBuffer ring;
    ASSERT_EQ(0, ring.createBuffer(16, 4));
    const BYTE first[] = {0x90, 0x3C};
    const BYTE second[] = {0x40};
    ring.evaluateMidiOutData(first, 2);
    // Two of three bytes are in, so nothing is in the ring yet; the parser has to remember them
    // until the next call.
    EXPECT_EQ(0, ring.getFill());
    ring.evaluateMidiOutData(second, 1);
    ULONG packet = 0;
    ASSERT_EQ(1, ring.popData(&packet));
    // Stored as 09 90 3C 40: the header for a note-on on cable 0, then the message, read back as a
    // little-endian number.
    EXPECT_EQ(0x403C9009u, packet);
}

TEST(MidiParser, ConsumedCountIncludesTheCompletingByte)
{
    CVpOutBuffer ring;
    // The same client goes into both calls and has to start zeroed, with no message in progress.
    midimsgclient client = {};
    const BYTE bytes[] = {0x90, 0x3C, 0x40, 0xC0, 0x01};
    BYTE packet[4] = {};
    LONG consumed = 0;
    LONG sysex = 0;
    // The parser stops at the first complete packet although C0 01 is still to come. It reports
    // three bytes consumed, so the caller continues at bytes + 3.
    EXPECT_EQ(1, ring.midiParser(&client, 0, bytes, 5, packet, &consumed, &sysex));
    EXPECT_EQ(3, consumed);
    EXPECT_EQ(0, sysex);
    EXPECT_EQ(1, ring.midiParser(&client, 0, bytes + 3, 2, packet, &consumed, &sysex));
    // The count covers this call alone: 2, not 3 + 2.
    EXPECT_EQ(2, consumed);
}

TEST(MidiParser, CableNumberGoesIntoTheHighNibble)
{
    CVpOutBuffer ring;
    midimsgclient client = {};
    const BYTE bytes[] = {0xF0, 0xF7};
    BYTE packet[4] = {};
    LONG consumed = 0;
    LONG sysex = 0;
    EXPECT_EQ(1, ring.midiParser(&client, 3, bytes, 2, packet, &consumed, &sysex));
    // Cable 3 shifted into the high nibble gives 0x30, and code 6, a SysEx ending with two bytes,
    // makes it 0x36.
    EXPECT_EQ(0x36, packet[0]);
    EXPECT_EQ(1, sysex);
}

TEST(VpOutBuffer, FullRingLosesThePacketAndKeepsTheOthers)
{
    CVpOutBuffer ring;
    ASSERT_EQ(0, ring.createBuffer(2, 4));
    EXPECT_EQ(1, ring.pushData(0x11111111));
    EXPECT_EQ(1, ring.pushData(0x22222222));
    // Both elements can be filled, so no slot is kept free to tell full from empty; the third
    // packet is refused and the stored ones stay as they are.
    EXPECT_EQ(0, ring.pushData(0x33333333));
    ULONG packet = 0;
    ASSERT_EQ(1, ring.popData(&packet));
    EXPECT_EQ(0x11111111u, packet);
    // The ring wraps: the next push goes to the element just freed.
    EXPECT_EQ(1, ring.pushData(0x44444444));
    ASSERT_EQ(1, ring.popData(&packet));
    EXPECT_EQ(0x22222222u, packet);
    ASSERT_EQ(1, ring.popData(&packet));
    EXPECT_EQ(0x44444444u, packet);
    EXPECT_EQ(0, ring.popData(&packet));
    // The ring is empty here, so this covers a null destination only when there is nothing to
    // copy.
    EXPECT_EQ(0, ring.popData(nullptr));
}

TEST(VpOutBuffer, RingWithoutStorageTakesAndGivesNothing)
{
    // createBuffer is not called, so every call below has to cope with missing storage, including
    // the reset and the delete.
    CVpOutBuffer ring;
    ULONG packet = 0;
    EXPECT_EQ(0, ring.pushData(1));
    EXPECT_EQ(0, ring.popData(&packet));
    ring.resetBuffer();
    ring.deleteBuffer();
}

TEST(VpInBuffer, KeepsUpToFourBytesWithTheirTime)
{
    CVpInBuffer ring;
    ASSERT_EQ(0, ring.createBuffer(2, sizeof(VpInEvent)));
    const BYTE bytes[] = {0x90, 0x3C, 0x40, 0x11, 0x22};
    // The result counts events, not bytes: five bytes are offered, the first four are kept and
    // 0x22 is cut off.
    EXPECT_EQ(1, ring.pushData(bytes, 5, 1234));
    EXPECT_EQ(1, ring.pushData(bytes, 1, 5678));
    EXPECT_EQ(0, ring.pushData(bytes, 2, 9999)); // full: this event is lost

    VpInEvent* peeked = ring.getNextEvent();
    ASSERT_NE(nullptr, peeked);
    VpInEvent first = *ring.popData();
    // Equal times show that getNextEvent returned the oldest event without taking it out of the
    // ring.
    EXPECT_EQ(peeked->time, first.time);
    EXPECT_EQ(4, first.length);
    EXPECT_EQ(0, std::memcmp(first.data, bytes, 4));
    EXPECT_EQ(1234, first.time);

    VpInEvent second = *ring.popData();
    EXPECT_EQ(1, second.length);
    EXPECT_EQ(0x90, second.data[0]);
    EXPECT_EQ(5678, second.time);
    EXPECT_EQ(nullptr, ring.popData());
    EXPECT_EQ(nullptr, ring.getNextEvent());
}

TEST(DevStatusBuffer, PushIsAllOrNothingAndPopReturnsWhatIsStored)
{
    CDevStatusBuffer ring;
    ASSERT_EQ(0, ring.createBuffer(8, 1));
    const BYTE text[] = "abcdefghij";
    EXPECT_EQ(0, ring.pushData(text, 9)); // larger than the free space: nothing stored
    EXPECT_EQ(0, ring.getFill());
    EXPECT_EQ(5, ring.pushData(text, 5));
    // Five of eight bytes are used and three are free. Four do not fit, so none is stored, rather
    // than the three that would.
    EXPECT_EQ(0, ring.pushData(text, 4));

    BYTE out[16] = {};
    EXPECT_EQ(3, ring.popData(out, 3));
    EXPECT_EQ(0, std::memcmp(out, "abc", 3));
    // Two bytes, "de", are left and six are free. Writing goes on at index 5, so "efg" fills the
    // end and "hij" starts again at index 0.
    EXPECT_EQ(6, ring.pushData(text + 4, 6)); // wraps around the end
    EXPECT_EQ(8, ring.popData(out, 16));
    // The letter e appears twice because the second push started at text + 4, which is again the
    // e.
    EXPECT_EQ(0, std::memcmp(out, "deefghij", 8));
    EXPECT_EQ(0, ring.popData(out, 16));
}

TEST(DevStatusBuffer, ResetEmptiesTheRing)
{
    CDevStatusBuffer ring;
    ASSERT_EQ(0, ring.createBuffer(4, 1));
    const BYTE text[] = "abcd";
    ring.pushData(text, 4);
    ring.resetBuffer();
    EXPECT_EQ(0, ring.getFill());
    // Only the contents go: all four bytes are free again, so the storage is still there.
    EXPECT_EQ(4, ring.getFree());
    BYTE out[4];
    EXPECT_EQ(0, ring.popData(out, 4));
}

TEST(SimpleBuffer, StorageComesFromThePoolAndGoesBack)
{
    // The counter covers more than this ring, so the test compares differences and not absolute
    // values.
    const LONG before = exAllocatedBytes();
    {
        CVpOutBuffer ring;
        ASSERT_EQ(0, ring.createBuffer(4096, 4));
        EXPECT_EQ(before + 4096 * 4, exAllocatedBytes());
        // A second createBuffer is refused while storage exists; the ring has to be deleted first
        // to change its size.
        EXPECT_EQ(-1, ring.createBuffer(16, 4)); // storage exists already
    }
    EXPECT_EQ(before, exAllocatedBytes());
}

TEST(SimpleBuffer, FailedAllocationLeavesARingWithoutStorage)
{
    // The failure is set for the pool tag before createBuffer and cleared right after it, so that
    // it does not reach later allocations.
    nt::failPoolAllocation(POOLTAG_WDM);
    CVpInBuffer ring;
    EXPECT_EQ(-1, ring.createBuffer(16, sizeof(VpInEvent)));
    nt::clearPoolFailure();
    EXPECT_FALSE(ring.hasStorage());
    const BYTE byte = 0xF8;
    EXPECT_EQ(0, ring.pushData(&byte, 1, 0));
}
} // namespace
