// The generic operations of FStream (line reading, copies, comparison, wide
// text) and the buffer stream, on the memory streams.

#include "base/buffer.h"
#include "base/fstream.h"
#include "base/sharedref.h"
#include "files/fbufferstream.h"

#include "streamtesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// Only the fill size is taken, so a terminator that readLine stores after the text never shows up
// in the comparison.
std::string textOf(const Buffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.getData()),
                       static_cast<std::size_t>(buffer.getFillSize()));
}

// The modes differ in what happens to blanks around the text and to a leading empty line, while
// the position checks pin down how many line end bytes a call consumes.
TEST(FStream, ReadLine)
{
    struct Case
    {
        const char* what;
        const char* bytes;
        std::int32_t mode;
        const char* text;
        std::int64_t positionAfter;
    };
    // The text line ends at index 7 and all four bytes 0D 0A 0D 0A are consumed with it, so both
    // modes stop at 11, on the 78.
    const char* const kTwoLines = "20 20 61 62 20 63 20 0D 0A 0D 0A 78";
    const Case cases[] = {
        {"trimmed, empty line skipped", kTwoLines, FStream::kTrimBlanks, "ab c", 11},
        {"kept whole", kTwoLines, FStream::kKeepAll, "  ab c ", 11},
        {"other modes keep nothing", kTwoLines, 5, "", 11},
        {"last line without a line end", "61 62 63", FStream::kKeepAll, "abc", 3},
        {"only blanks, trimmed", "20 09 20 0A 61", FStream::kTrimBlanks, "", 4},
        {"empty first line", "0D 0A 0D 0A 78", FStream::kKeepAll, "", 4},
        {"line end at the end", "61 0D", FStream::kKeepAll, "a", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FMemoryStream stream;
        fill(stream, bytesFromHex(c.bytes));
        Buffer out;
        EXPECT_TRUE(stream.readLine(out, c.mode));
        EXPECT_EQ(textOf(out), c.text);
        // This must come before the next check, which reads the byte just past the fill size; the
        // assertion leaves the test if that byte is not allocated.
        ASSERT_GT(out.getSize(), out.getFillSize());
        EXPECT_EQ(out.getData()[out.getFillSize()], 0) << "terminated";
        EXPECT_EQ(stream.tell(), c.positionAfter);
    }

    // The last line has no line end but still counts as a successful read; only the call after it
    // returns false.
    FMemoryStream stream;
    fill(stream, bytesFromHex("61 0A 62"));
    Buffer out;
    EXPECT_TRUE(stream.readLine(out, FStream::kKeepAll));
    EXPECT_TRUE(stream.readLine(out, FStream::kKeepAll));
    EXPECT_EQ(textOf(out), "b");
    EXPECT_FALSE(stream.readLine(out, FStream::kKeepAll)) << "nothing left";
}

TEST(FStream, CopyFromMovesWholeChunks)
{
    struct Case
    {
        std::int64_t size;
        std::vector<std::int64_t> writes;
    };
    const Case cases[] = {
        {2500, {1024, 1024, 452}},
        {2048, {1024, 1024}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        RecordingStream source;
        fill(source, countingBytes(c.size));
        // The copy has to start from byte 0 whatever the source position. Starting at 17 would
        // make the last write for 2500 bytes 435 instead of 452.
        source.seek(17, 0);
        // Drops whatever the setup recorded, so that the count below covers copyFrom alone.
        source.reads.clear();
        RecordingStream target;
        EXPECT_TRUE(target.copyFrom(&source));
        EXPECT_EQ(target.writes, c.writes);
        // Each read asks for a full 1024 bytes and a short one ends the loop: 2500 bytes take
        // three reads, and 2048 also take three, the last returning nothing. This has to be
        // checked before isEqualContent, which reads the source again.
        EXPECT_EQ(source.reads, std::vector<std::int64_t>(c.size / 1024 + 1, 1024));
        EXPECT_TRUE(target.isEqualContent(&source)) << "the source was rewound first";
    }

    // A target that takes fewer bytes than were read.
    FMemoryStream source;
    fill(source, countingBytes(2000));
    // The stream over this block cannot grow. The first chunk of 1024 fits, but the remaining 976
    // bytes meet only 476 free ones, so copyFrom reports failure.
    std::uint8_t block[1500];
    FMemoryStream small(block, sizeof(block));
    EXPECT_FALSE(small.copyFrom(&source));
    FMemoryStream target;
    // The failed copy has already moved the source position, yet all 2000 bytes must arrive.
    EXPECT_TRUE(source.writeTo(&target));
    EXPECT_EQ(target.getSize(), 2000);
}

// The count is split into chunks of 1024 with a smaller last one, so 1100 gives 1024 and 76.
// Asking for 3000 still writes the 2500 bytes that exist and then returns false.
TEST(FStream, CopyToStopsAtTheFirstShortRead)
{
    struct Case
    {
        std::int64_t count;
        bool result;
        std::vector<std::int64_t> writes;
    };
    // From a 2500-byte stream.
    const Case cases[] = {
        {2500, true, {1024, 1024, 452}},
        {1100, true, {1024, 76}},
        {3000, false, {1024, 1024, 452}},
        {0, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        FMemoryStream source;
        fill(source, countingBytes(2500));
        RecordingStream target;
        EXPECT_EQ(source.copyTo(&target, c.count), c.result);
        EXPECT_EQ(target.writes, c.writes);
    }
}

TEST(FStream, IsEqualContent)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> a;
        std::vector<std::uint8_t> b;
        bool equal;
    };
    std::vector<std::uint8_t> lastDiffers = countingBytes(2048);
    // Flips one bit in the final byte, so the difference shows only at the very end of the second
    // chunk.
    lastDiffers.back() ^= 1;
    const Case cases[] = {
        {"equal over two chunks", countingBytes(2048), countingBytes(2048), true},
        {"last byte differs", countingBytes(2048), lastDiffers, false},
        {"one byte longer", countingBytes(1024), countingBytes(1025), false},
        {"both empty", {}, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FMemoryStream a;
        fill(a, c.a);
        FMemoryStream b;
        fill(b, c.b);
        // Puts one stream at its end, so the result must not depend on where either stream stands.
        // Comparing in both directions then catches a length check that works only one way.
        a.seek(0, 2);
        EXPECT_EQ(a.isEqualContent(&b), c.equal);
        EXPECT_EQ(b.isEqualContent(&a), c.equal);
    }
}

TEST(FStream, WriteWideText)
{
    struct Case
    {
        const char16_t* text;
        bool withTerminator;
        // Counts bytes, not characters: two characters and the terminator make 6. A null text
        // writes nothing, not even the terminator asked for.
        std::int64_t result;
        const char* bytes;
    };
    const Case cases[] = {
        {u"ab", true, 6, "61 00 62 00 00 00"},
        {u"ab", false, 4, "61 00 62 00"},
        {u"", true, 2, "00 00"},
        {u"", false, 0, ""},
        {nullptr, true, 0, ""},
    };
    for (const Case& c : cases)
    {
        FMemoryStream stream;
        EXPECT_EQ(stream.writeWideText(c.text, c.withTerminator), c.result);
        EXPECT_EQ(hexOf(stream), c.bytes);
    }
}

TEST(FStream, CopiesKeepFileTypeAndByteSwap)
{
    FMemoryStream stream;
    stream.setFileType(FFileType(u"Text File", u"TXT", u"txt"));
    stream.byteSwap = 1;
    FMemoryStream copy(stream);
    EXPECT_TRUE(copy.getFileType().getExtension().equals16(u"txt"));
    EXPECT_EQ(copy.byteSwap, 1);
    // clone() hands back the base type, so the cast is needed to reach the file type.
    SharedRef<CmObject> clone(stream.clone());
    EXPECT_TRUE(static_cast<FMemoryStream*>(clone.get())->getFileType().isSet());
}

TEST(FBufferStream, SeeksGrowForwardAndCountBackFromTheAllocatedEnd)
{
    struct Case
    {
        std::int64_t offset;
        std::int32_t mode;
        // A refused seek returns the unchanged position, 4. That covers a negative target, an
        // unknown mode, and sums such as 4 + 0x7FFFFFFC, which is one more than a 32-bit signed
        // size can hold; the INT64 extremes would overflow if simply added or subtracted.
        std::int64_t result;
        std::int32_t allocated; // the buffer's size afterwards
    };
    // A buffer of 10 bytes, at position 4.
    const Case cases[] = {
        {8, 0, 8, 10},
        {10, 0, 10, 10},
        {20, 0, 20, 4096}, // grown in the buffer's quantum
        {-1, 0, 4, 10},
        {0x80000000LL, 0, 4, 10}, // beyond the largest buffer
        {-2, 1, 2, 10},
        {100, 1, 104, 4096},
        {-5, 1, 4, 10},
        {0x7FFFFFFCLL, 1, 4, 10},
        {INT64_MAX, 1, 4, 10},
        {3, 2, 7, 10}, // back from the end
        {0, 2, 10, 10},
        {10, 2, 0, 10},
        {11, 2, 4, 10}, // before the start
        {-3, 2, 4, 10}, // past the end: a seek from the end never grows
        {INT64_MIN, 2, 4, 10},
        {3, 9, 4, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " mode " << c.mode);
        Buffer buffer(countingBytes(10).data(), 10);
        // The stream's position is the buffer's fill size, so this places it at 4 before the seek.
        buffer.setFillSize(4);
        FBufferStream stream(&buffer);
        EXPECT_EQ(stream.seek(c.offset, c.mode), c.result);
        EXPECT_EQ(stream.tell(), c.result);
        EXPECT_EQ(buffer.getSize(), c.allocated);
        // The original ten bytes must survive both a growing seek and a refused one.
        EXPECT_EQ(hexOf(buffer.getData(), 10), hexOf(countingBytes(10).data(), 10));
    }
}

TEST(FBufferStream, BytesASeekGrewReadAsZeros)
{
    Buffer buffer(countingBytes(10).data(), 10);
    FBufferStream stream(&buffer);
    // 4196 is past one quantum of 4096, so the buffer grows to two, 8192. The next seek counts
    // back from that allocated end: 8192 - 10 = 8182.
    ASSERT_EQ(stream.seek(4196, 0), 4196);
    ASSERT_EQ(buffer.getSize(), 8192);
    EXPECT_EQ(stream.seek(10, 2), 8182);
    // Prefilled with 0xFF so that the zeros found below can only have come from the stream.
    std::vector<std::uint8_t> rest(8192, 0xFF);
    stream.seek(8, 0);
    EXPECT_EQ(stream.readRaw(rest.data(), 8192), 8192 - 8);
    EXPECT_EQ(hexOf(rest.data(), 4), "08 09 00 00");
    // Skips the two original bytes 08 09 and stops at 8184, the number of bytes read; the rest of
    // the vector still holds 0xFF.
    EXPECT_TRUE(std::all_of(rest.begin() + 2, rest.begin() + (8192 - 8), [](std::uint8_t b) { return b == 0; }));
}

TEST(FBufferStream, ReadsToTheEndAndAppends)
{
    Buffer buffer(countingBytes(10).data(), 10);
    buffer.setFillSize(7);
    FBufferStream stream(&buffer);
    std::uint8_t target[16] = {};
    // Reading runs to the allocated end, not the fill size: from position 7 of 10 bytes, 3 are
    // left. At the end the result is 0, unlike the -1 of a stream without a buffer.
    EXPECT_EQ(stream.readRaw(target, 16), 3);
    EXPECT_EQ(target[0], 7);
    EXPECT_EQ(stream.readRaw(target, 1), 0);

    stream.rewind();
    EXPECT_EQ(buffer.getFillSize(), 0);
    EXPECT_TRUE(stream.writeInt32(std::int32_t{0x04030201}));
    EXPECT_EQ(stream.tell(), 4);
    // Moves to the allocated end, 10, rather than to the 4 bytes just written, so the three
    // appended bytes end at 13 and force the buffer to grow.
    stream.seek(0, 2);
    EXPECT_EQ(stream.writeRaw("xyz", 3), 3);
    EXPECT_EQ(buffer.getFillSize(), 13);
    EXPECT_GE(buffer.getSize(), 13);
    EXPECT_EQ(hexOf(buffer.getData(), 4), "01 02 03 04");

    FBufferStream unbound;
    EXPECT_EQ(unbound.readRaw(target, 1), -1);
    EXPECT_EQ(unbound.writeRaw(target, 1), -1);
    EXPECT_EQ(unbound.seek(0, 0), -1);
    EXPECT_EQ(unbound.tell(), -1);
    // The clone refers to the same buffer instead of duplicating it, so the buffer must outlive
    // both; the temporary stream it came from is gone after this statement.
    SharedRef<CmObject> clone(FBufferStream(&buffer).clone());
    EXPECT_EQ(static_cast<FBufferStream*>(clone.get())->getBuffer(), &buffer);
}

} // namespace
