/*
 * Feeds captured MIDI bytes to CPortCaptureQueue and checks how it cuts them into messages, what
 * it does when full and how much a read hands out. readAll turns the queue's packed records back
 * into Message values, which the table of cases compares with what it expects. The queue keeps
 * parser state between addBytes calls, so the way the bytes are split over events is part of each
 * case.
 */
#include "platform/nt/portcapturequeue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct Message
{
    std::vector<BYTE> bytes;
    bool structured;
    REFERENCE_TIME time;
    bool operator==(const Message&) const = default;
};

// GoogleTest uses this to print a failed comparison, for example S[90 3c 40 ]@10 for a structured
// message.
std::ostream& operator<<(std::ostream& out, const Message& message)
{
    out << (message.structured ? "S[" : "U[");
    for (BYTE b : message.bytes)
        out << std::hex << int(b) << ' ';
    return out << "]@" << std::dec << message.time;
}

std::vector<Message> readAll(CPortCaptureQueue& queue)
{
    BYTE records[4096];
    const ULONG size = queue.read(records, sizeof(records));
    std::vector<Message> messages;
    for (ULONG offset = 0; offset < size;)
    {
        // Copied out, because the byte array gives no alignment for the header's fields.
        DMUS_EVENTHEADER header;
        std::memcpy(&header, records + offset, sizeof(header));
        const BYTE* data = records + offset + sizeof(header);
        messages.push_back({std::vector<BYTE>(data, data + header.cbEvent),
                            (header.dwFlags & DMUS_EVENT_STRUCTURED) != 0, header.rtDelta});
        EXPECT_EQ(header.dwChannelGroup, 1u);
        // Steps over the padding too: 3 bytes of data give 20 + 3 = 23, rounded up to 24.
        offset += DMUS_EVENT_SIZE(header.cbEvent);
    }
    return messages;
}
} // namespace

TEST(PortCaptureQueue, ParsesCapturedBytesIntoMessages)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<BYTE>> events; // captured events, at times 10, 20, ...
        std::vector<Message> expected;
    };
    // A message carries the time of the event that held its first byte: 90 3C at 10 and 40 at 20
    // give one note at 10. Running status then starts the next note from 3E alone, at 20. Only
    // system-exclusive parts are unstructured.
    const Case cases[] = {
        {"an acknowledgement in two packets arrives as two system-exclusive parts",
         {{0xF0, 0x7E, 0x00}, {0x7F, 0xF7}},
         {{{0xF0, 0x7E, 0x00}, false, 10}, {{0x7F, 0xF7}, false, 20}}},
        {"a clock byte inside a system-exclusive message stands on its own",
         {{0xF0, 0x01, 0x02}, {0xF8}, {0x03, 0xF7}},
         {{{0xF0, 0x01, 0x02}, false, 10}, {{0xF8}, true, 20}, {{0x03, 0xF7}, false, 30}}},
        {"channel messages are whole, also split over events and with running status",
         {{0x90, 0x3C}, {0x40, 0x3E, 0x41}, {0xC5, 0x10}},
         {{{0x90, 0x3C, 0x40}, true, 10}, {{0x90, 0x3E, 0x41}, true, 20}, {{0xC5, 0x10}, true, 30}}},
        {"system common messages take their own lengths",
         {{0xF2, 0x10, 0x20}, {0xF1, 0x05}, {0xF6}},
         {{{0xF2, 0x10, 0x20}, true, 10}, {{0xF1, 0x05}, true, 20}, {{0xF6}, true, 30}}},
        {"an end without a start, stray data and undefined bytes give nothing",
         {{0xF7}, {0x12, 0x34}, {0xF4, 0xF5}},
         {}},
        {"running status does not outlive a system-exclusive message",
         {{0x90, 0x3C, 0x40}, {0xF0, 0x01, 0xF7}, {0x3E, 0x41}},
         {{{0x90, 0x3C, 0x40}, true, 10}, {{0xF0, 0x01, 0xF7}, false, 20}}},
        {"a status byte ends a system-exclusive message",
         {{0xF0, 0x01, 0x90}, {0x3C, 0x40}},
         {{{0xF0, 0x01}, false, 10}, {{0x90, 0x3C, 0x40}, true, 10}}},
    };
    for (const Case& c : cases)
    {
        // A new queue for each case, so that no unfinished message or running status carries over.
        CPortCaptureQueue queue;
        ASSERT_EQ(queue.initialize(64), STATUS_SUCCESS);
        REFERENCE_TIME time = 10;
        for (const auto& event : c.events)
        {
            queue.addBytes(event.data(), static_cast<ULONG>(event.size()), 1, time);
            time += 10;
        }
        EXPECT_EQ(readAll(queue), c.expected) << c.what;
    }
}

TEST(PortCaptureQueue, SplitsLongSystemExclusivePartsAndDropsWhenFull)
{
    CPortCaptureQueue queue;
    ASSERT_EQ(queue.initialize(2), STATUS_SUCCESS);
    std::vector<BYTE> longMessage(CPortCaptureQueue::maxPartSize * 2 + 1, 0x11);
    longMessage.front() = 0xF0;
    // The call reports success although the third part, a single byte, finds no room; the earlier
    // parts are kept.
    EXPECT_TRUE(queue.addBytes(longMessage.data(), static_cast<ULONG>(longMessage.size()), 1, 5));
    EXPECT_EQ(queue.droppedCount(), 1u) << "three parts, room for two";
    const std::vector<Message> messages = readAll(queue);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].bytes.size(), CPortCaptureQueue::maxPartSize);
    EXPECT_EQ(messages[1].bytes.size(), CPortCaptureQueue::maxPartSize);
}

TEST(PortCaptureQueue, ReadsOnlyWholeRecords)
{
    CPortCaptureQueue queue;
    ASSERT_EQ(queue.initialize(8), STATUS_SUCCESS);
    const BYTE note[] = {0x90, 0x3C, 0x40, 0x80, 0x3C, 0x00};
    queue.addBytes(note, sizeof(note), 1, 7);
    const BYTE sysEx[] = {0xF0, 0x01, 0x02, 0x03, 0xF7};
    queue.addBytes(sysEx, sizeof(sysEx), 1, 8);
    // A record is the 20-byte header and the bytes, padded to a multiple of 8.
    BYTE records[64];
    // 28 bytes hold the first note's 24 but not the second's, which stays queued; a buffer of 23
    // then gets nothing and removes nothing, so the read with 24 still finds it.
    EXPECT_EQ(queue.read(records, 28), 24u);
    EXPECT_EQ(queue.read(records, 23), 0u);
    EXPECT_EQ(queue.read(records, 24), 24u);
    EXPECT_EQ(queue.read(records, 31), 0u) << "the five bytes of the system-exclusive message";
    EXPECT_EQ(queue.read(records, sizeof(records)), 32u);
}
