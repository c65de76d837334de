/*
 * Packs events into a DirectMusic buffer and reads them back, checking times, groups, bytes and
 * record sizes. Each event is stored as a header with an offset from the buffer's start time,
 * followed by its bytes and padding. Reading follows those records from the front after
 * ResetReadPtr. The tests also cover full buffers, refused messages and times at the limits of 64
 * bits.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The caller owns the returned reference. A failed creation is only recorded as a test failure,
// and the null pointer is still returned.
IDirectMusicBuffer* makeBuffer(IDirectMusic* directMusic, DWORD size)
{
    DMUS_BUFFERDESC description{sizeof(DMUS_BUFFERDESC), 0, GUID_NULL, size};
    IDirectMusicBuffer* buffer = nullptr;
    EXPECT_EQ(directMusic->CreateMusicBuffer(&description, &buffer, nullptr), S_OK);
    return buffer;
}

class DirectMusicBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                                   reinterpret_cast<void**>(&directMusic)),
                  S_OK);
    }
    // The object is released while the thread is still in COM, the reverse of the order in SetUp.
    void TearDown() override
    {
        directMusic->Release();
        CoUninitialize();
    }
    IDirectMusic* directMusic = nullptr;
};
} // namespace

TEST_F(DirectMusicBufferTest, PacksAndReadsEventsWithTheirTimesAndLengths)
{
    IDirectMusicBuffer* buffer = makeBuffer(directMusic, 256);
    BYTE sysEx[] = {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
    // The lowest byte of the number is the status and comes first, so 0x403C90 is read back as 90,
    // 3C, 40. The status also decides the length: C5 takes one data byte and F8 none.
    ASSERT_EQ(buffer->PackStructured(10000100, 0, 0x403C90), S_OK);
    ASSERT_EQ(buffer->PackStructured(10000200, 0, 0x0010C5), S_OK);
    ASSERT_EQ(buffer->PackStructured(10000300, 0, 0x0000F8), S_OK);
    ASSERT_EQ(buffer->PackUnstructured(10000400, 2, sizeof(sysEx), sysEx), S_OK);
    DWORD used = 0;
    buffer->GetUsedBytes(&used);
    // Three bytes make 20 + 3 = 23, padded to 24; the six-byte message makes 26, padded to 32.
    EXPECT_EQ(used, 24u + 24u + 24u + 32u) << "a 20-byte header and the bytes, padded to 8";

    struct Expected
    {
        REFERENCE_TIME time;
        DWORD group;
        std::vector<BYTE> bytes;
    };
    const Expected expected[] = {{10000100, 0, {0x90, 0x3C, 0x40}},
                                 {10000200, 0, {0xC5, 0x10}},
                                 {10000300, 0, {0xF8}},
                                 {10000400, 2, {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}}};
    buffer->ResetReadPtr();
    for (const Expected& e : expected)
    {
        REFERENCE_TIME time = 0;
        // No expected event has group 99, so a group that was not filled in would be noticed.
        DWORD group = 99, size = 0;
        LPBYTE data = nullptr;
        ASSERT_EQ(buffer->GetNextEvent(&time, &group, &size, &data), S_OK);
        EXPECT_EQ(time, e.time);
        EXPECT_EQ(group, e.group);
        EXPECT_EQ(std::vector<BYTE>(data, data + size), e.bytes);
    }
    // The end is reported as S_FALSE, and a caller may leave out every output.
    EXPECT_EQ(buffer->GetNextEvent(nullptr, nullptr, nullptr, nullptr), S_FALSE);
    buffer->Release();
}

TEST(DirectMusicEventRecord, IsTheHeaderAndTheBytesPaddedToEight)
{
    // Both sides of the kernel road and every buffer walk records by this
    // size, so it is pinned here by value.
    EXPECT_EQ(sizeof(DMUS_EVENTHEADER), 20u);
    // The size is 20 plus the bytes, rounded up to a multiple of 8. Four bytes give exactly 24,
    // while five give 25 and so 32.
    const struct
    {
        DWORD bytes;
        DWORD recordSize;
    } cases[] = {{0, 24}, {1, 24}, {4, 24}, {5, 32}, {12, 32}, {13, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(DMUS_EVENT_SIZE(c.bytes), c.recordSize) << c.bytes << " bytes";
}

TEST_F(DirectMusicBufferTest, RefusesWhatDoesNotFitOrIsNoMessage)
{
    IDirectMusicBuffer* buffer = makeBuffer(directMusic, 32);
    BYTE bytes[16] = {0xF0};
    EXPECT_EQ(buffer->PackStructured(0, 0, 0x000040), E_INVALIDARG) << "a data byte is no status";
    EXPECT_EQ(buffer->PackUnstructured(0, 0, 0, bytes), E_INVALIDARG);
    // This record takes 24 of the 32 bytes. The 8 left cannot hold even a one-byte event, which
    // needs 24 as well.
    ASSERT_EQ(buffer->PackUnstructured(0, 0, 4, bytes), S_OK);
    EXPECT_EQ(buffer->PackUnstructured(0, 0, 1, bytes), DMUS_E_BUFFER_FULL);
    // In 32 bits this length plus the header would wrap round to 4 and pad to 8, just the room
    // that is left, so the check must not wrap.
    EXPECT_EQ(buffer->PackUnstructured(0, 0, 0xFFFFFFF0u, bytes), DMUS_E_BUFFER_FULL);
    ASSERT_EQ(buffer->Flush(), S_OK);
    EXPECT_EQ(buffer->PackUnstructured(0, 0, 12, bytes), S_OK) << "a flushed buffer is empty again";
    EXPECT_EQ(buffer->SetUsedBytes(33), DMUS_E_BUFFER_FULL);
    buffer->Release();

    DMUS_BUFFERDESC description{sizeof(DMUS_BUFFERDESC), 0, GUID_NULL, 0};
    IDirectMusicBuffer* none = nullptr;
    EXPECT_EQ(directMusic->CreateMusicBuffer(&description, &none, nullptr), E_INVALIDARG);
    // The structure's stated size of 20 is not its real one, so it is refused although 64 would be
    // a valid buffer size.
    description = {20, 0, GUID_NULL, 64};
    EXPECT_EQ(directMusic->CreateMusicBuffer(&description, &none, nullptr), E_INVALIDARG);
}

TEST_F(DirectMusicBufferTest, TimesAtTheEndsOfTheRangeNeverOverflow)
{
    constexpr REFERENCE_TIME earliest = std::numeric_limits<REFERENCE_TIME>::min();
    constexpr REFERENCE_TIME latest = std::numeric_limits<REFERENCE_TIME>::max();
    IDirectMusicBuffer* buffer = makeBuffer(directMusic, 128);
    // The first event sets the start time that later offsets are measured from.
    ASSERT_EQ(buffer->PackStructured(earliest, 0, 0x403C90), S_OK);
    // The distance between the two limits is 2^64 - 1, more than a signed 64-bit offset can hold.
    EXPECT_EQ(buffer->PackStructured(latest, 0, 0x403C90), E_INVALIDARG)
        << "further from the first event than a record's offset can say";
    DWORD used = 0;
    buffer->GetUsedBytes(&used);
    EXPECT_EQ(used, 24u) << "a refused event leaves the buffer as it was";
    ASSERT_EQ(buffer->PackStructured(earliest + 5, 0, 0x403C80), S_OK);

    // A record written straight into the buffer with an offset the start
    // time cannot take reads with its time held at the end of the range.
    LPBYTE raw = nullptr;
    ASSERT_EQ(buffer->GetRawBufferPtr(&raw), S_OK);
    ASSERT_EQ(buffer->SetStartTime(latest), S_OK);
    REFERENCE_TIME offset = 10;
    // The raw pointer is the start of the first record, so this replaces that event's offset and
    // leaves the second record alone.
    std::memcpy(raw + offsetof(DMUS_EVENTHEADER, rtDelta), &offset, sizeof offset);
    REFERENCE_TIME time = 0;
    buffer->ResetReadPtr();
    ASSERT_EQ(buffer->GetNextEvent(&time, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(time, latest);
    ASSERT_EQ(buffer->SetStartTime(earliest), S_OK);
    offset = -10;
    std::memcpy(raw + offsetof(DMUS_EVENTHEADER, rtDelta), &offset, sizeof offset);
    buffer->ResetReadPtr();
    ASSERT_EQ(buffer->GetNextEvent(&time, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(time, earliest);
    // The second record still has its offset of 5, so holding the first time at the limit has not
    // affected it.
    ASSERT_EQ(buffer->GetNextEvent(&time, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(time, earliest + 5);
    buffer->Release();
}
