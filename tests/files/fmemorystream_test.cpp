// FMemoryStream: growth, seeks, short reads, borrowed blocks, the bounds on
// growth, copies, the binary form and the class registrations.

#include "files/fmemorystream.h"

#include "base/buffer.h"
#include "base/classfactory.h"
#include "base/fattributevalue.h"
#include "base/sharedref.h"
#include "files/fbufferstream.h"

#include "streamtesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

// The allocated size is the smallest multiple of 4096 that holds the data. Exactly 4096 bytes
// still fit one step, and one byte more takes a second, whether it comes with the same write or a
// later one. The last case adds up to 100 + 5000 + 3 = 5103 bytes and so needs 8192.
TEST(FMemoryStream, GrowsInStepsOf4096)
{
    struct Case
    {
        std::vector<std::int64_t> writes;
        std::int64_t allocated;
        std::int64_t size;
    };
    const Case cases[] = {
        {{1}, 4096, 1},          {{4096}, 4096, 4096},         {{4097}, 8192, 4097},
        {{4096, 1}, 8192, 4097}, {{100, 5000, 3}, 8192, 5103},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.writes));
        FMemoryStream stream;
        for (std::int64_t count : c.writes)
        {
            const std::vector<std::uint8_t> bytes = countingBytes(count);
            EXPECT_EQ(stream.writeRaw(bytes.data(), count), count);
        }
        EXPECT_EQ(stream.getAllocatedSize(), c.allocated);
        EXPECT_EQ(stream.getSize(), c.size);
        EXPECT_EQ(stream.tell(), c.size);
        EXPECT_TRUE(stream.isValid());
    }
}

// Modes 0, 1 and 2 count from the start, the position and the end. Only mode 2 stops at the end:
// -10 gives 90, but 10 gives 100. Modes 0 and 1 may land beyond the data or before it, as 200 and
// -5 show, and an unknown mode leaves the position at 50.
TEST(FMemoryStream, SeekModes)
{
    // The extreme offsets guard the addition. From position 50, kMax in mode 1 has no sum that
    // fits int64, so the position stays. In mode 2 it is a positive offset and stops at 100, while
    // -kMax + 100 still fits and is taken as it is.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case
    {
        std::int64_t offset;
        std::int32_t mode;
        std::int64_t result;
    };
    // From position 50 of a 100-byte stream.
    const Case cases[] = {
        {-10, 2, 90}, {10, 2, 100}, {0, 2, 100}, {200, 0, 200}, {-5, 0, -5},    {-30, 1, 20},
        {70, 1, 120}, {5, 7, 50},   {5, -1, 50}, {kMax, 1, 50}, {kMax, 2, 100}, {-kMax, 2, -kMax + 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " mode " << c.mode);
        FMemoryStream stream;
        fill(stream, countingBytes(100));
        stream.seek(50, 0);
        EXPECT_EQ(stream.seek(c.offset, c.mode), c.result);
        EXPECT_EQ(stream.tell(), c.result);
        EXPECT_EQ(stream.getAllocatedSize(), 4096) << "seeks never allocate";
    }
}

// A read returns what lies between the position and the end, so 20 bytes asked at 90 give 10.
// Starting beyond the end moves the position back to it, from 200 to 100, while a negative
// position stays where it is. A negative request counts as zero.
TEST(FMemoryStream, ShortReads)
{
    struct Case
    {
        std::int64_t position;
        std::int64_t request;
        std::int64_t result;
        std::int64_t positionAfter;
    };
    // A 100-byte stream.
    const Case cases[] = {
        {0, 10, 10, 10}, {90, 20, 10, 100}, {100, 1, 0, 100}, {200, 1, 0, 100},
        {-1, 5, 0, -1},  {50, 0, 0, 50},    {50, -4, 0, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "at " << c.position << " read " << c.request);
        FMemoryStream stream;
        fill(stream, countingBytes(100));
        stream.seek(c.position, 0);
        std::uint8_t target[32] = {};
        EXPECT_EQ(stream.readRaw(target, c.request), c.result);
        EXPECT_EQ(stream.tell(), c.positionAfter);
        // Counting bytes hold their own index in the low eight bits, so the first byte read tells
        // where the read began. When nothing was read, the target still holds its zeros and proves
        // nothing.
        if (c.result > 0)
        {
            EXPECT_EQ(target[0], static_cast<std::uint8_t>(c.position));
        }
    }
    // A new stream has no block at all, so a read must find the end before it touches the data.
    FMemoryStream empty;
    std::uint8_t byte = 0;
    EXPECT_EQ(empty.readRaw(&byte, 1), 0);
}

TEST(FMemoryStream, BorrowedBlockIsNeverReallocated)
{
    // The stream is told of 16 bytes out of 20. The four bytes behind them keep the mark 0xEE,
    // which shows a write that runs past the borrowed room.
    std::uint8_t block[20];
    std::memset(block, 0xEE, sizeof(block));
    FMemoryStream stream(block, 16);
    const std::vector<std::uint8_t> bytes = countingBytes(16);

    EXPECT_EQ(stream.writeRaw(bytes.data(), 16), 16);
    EXPECT_EQ(stream.getData(), block);
    // The 17th byte would need a larger block, and a borrowed one can't be exchanged because the
    // stream doesn't own it. The write takes nothing and marks the stream invalid.
    EXPECT_EQ(stream.writeRaw(bytes.data(), 1), 0);
    EXPECT_FALSE(stream.isValid());
    EXPECT_EQ(stream.getData(), block);
    for (std::size_t i = 16; i < sizeof(block); ++i)
        EXPECT_EQ(block[i], 0xEE);

    // Reads still work; every later write fails, also inside the block.
    stream.rewind();
    std::uint8_t first[4] = {};
    EXPECT_EQ(stream.readRaw(first, 4), 4);
    EXPECT_EQ(first[3], 3);
    // The position is 4, so this byte would fit into the block. It is refused because one failed
    // write makes the stream refuse the later ones as well.
    EXPECT_EQ(stream.writeRaw(bytes.data(), 1), 0);
}

// The room of a borrowed block is fixed at the size given, but the data size may move below it. A
// resize to 17 fails, leaves the size at 16 and marks the stream invalid, as a failed write does.
TEST(FMemoryStream, BorrowedDataMayShrinkAndGrowWithinTheBlock)
{
    std::uint8_t block[16] = {};
    FMemoryStream stream(block, 16);
    EXPECT_TRUE(stream.resize(10));
    EXPECT_EQ(stream.getSize(), 10);
    EXPECT_TRUE(stream.resize(16));
    EXPECT_FALSE(stream.resize(17));
    EXPECT_FALSE(stream.isValid());
    EXPECT_EQ(stream.getSize(), 16);
}

TEST(FMemoryStream, WriteBeyondTheEndFillsTheGapWithZeros)
{
    FMemoryStream stream;
    const std::uint8_t x = 'x';
    // Seeking beyond the end changes only the position. The write then extends the data to 11
    // bytes and must clear bytes 0 to 9, since fresh memory has no defined content.
    EXPECT_EQ(stream.seek(10, 0), 10);
    EXPECT_EQ(stream.writeRaw(&x, 1), 1);
    EXPECT_EQ(hexOf(stream), "00 00 00 00 00 00 00 00 00 00 78");

    // Where earlier, longer content lay in the kept block, a gap reads as
    // zeros too, and so do bytes that resizing adds.
    FMemoryStream reused;
    fill(reused, {1, 2, 3, 4, 5});
    // reset drops the data but keeps the block with 1 to 5 still in it. Without clearing the gap,
    // the write at position 3 would bring them back as 01 02 03 78.
    reused.reset();
    reused.seek(3, 0);
    EXPECT_EQ(reused.writeRaw(&x, 1), 1);
    EXPECT_EQ(hexOf(reused), "00 00 00 78");
    reused.reset();
    ASSERT_TRUE(reused.resize(2));
    EXPECT_EQ(hexOf(reused), "00 00");
}

// reserve is the way to a block of an exact size: 20 bytes here, where a write would have taken
// 4096. It never makes the block smaller, and the data size stays 0 until something is written.
TEST(FMemoryStream, ReserveAllocatesExactlyWithoutChangingTheData)
{
    FMemoryStream stream;
    ASSERT_TRUE(stream.reserve(20));
    EXPECT_EQ(stream.getAllocatedSize(), 20);
    EXPECT_EQ(stream.getSize(), 0);
    fill(stream, countingBytes(20));
    EXPECT_EQ(stream.getAllocatedSize(), 20) << "the data fits the room reserved";
    EXPECT_TRUE(stream.reserve(10)) << "a smaller room is there already";
    EXPECT_EQ(stream.getAllocatedSize(), 20);
    const std::uint8_t x = 'x';
    stream.seek(0, 2);
    // The data fills the 20 bytes reserved, so byte 21 needs a new block, and its size is rounded
    // up to a whole step.
    EXPECT_EQ(stream.writeRaw(&x, 1), 1);
    EXPECT_EQ(stream.getAllocatedSize(), 4096) << "writing beyond it grows in steps again";
    EXPECT_EQ(stream.getSize(), 21);

    EXPECT_FALSE(stream.reserve(FMemoryStream::kMaxSize + 1));
    std::uint8_t block[8] = {};
    FMemoryStream borrowed(block, sizeof block);
    // More room would mean another block, which a borrowed stream can't take. The refusal must
    // leave it on the caller's block.
    EXPECT_FALSE(borrowed.reserve(16));
    EXPECT_EQ(borrowed.getData(), block);
}

// A write that would end beyond kMaxSize takes nothing and marks the stream invalid. The ten bytes
// and their block of 4096 must stay as they were, so the bound has to be tested before the block
// is touched.
TEST(FMemoryStream, GrowthIsBoundedByMaxSize)
{
    struct Case
    {
        const char* what;
        std::int64_t position;
        std::int64_t count;
    };
    constexpr std::int64_t kMax = FMemoryStream::kMaxSize;
    // The last case starts one below the top of int64 and asks for 4 bytes. Its end can't be held
    // in int64, so a plain sum would wrap to a negative number and slip under the limit.
    const Case cases[] = {
        {"write that ends one past the limit", kMax, 1},
        {"write far beyond the end", std::int64_t{1} << 50, 1},
        {"position near the top of int64", std::numeric_limits<std::int64_t>::max() - 1, 4},
    };
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FMemoryStream stream;
        fill(stream, countingBytes(10));
        stream.seek(c.position, 0);
        EXPECT_EQ(stream.writeRaw(bytes, c.count), 0);
        EXPECT_FALSE(stream.isValid());
        EXPECT_EQ(stream.getAllocatedSize(), 4096);
        EXPECT_EQ(stream.getSize(), 10);
    }
    FMemoryStream stream;
    EXPECT_FALSE(stream.resize(kMax + 1));
    EXPECT_EQ(stream.getAllocatedSize(), 0);
    FMemoryStream copy;
    // The copy would end at kMax - 5 + 10, five beyond the limit. copyBytes makes room for the
    // whole count before it knows how much the source holds, so the bound must stop it before
    // anything is allocated.
    copy.seek(kMax - 5, 0);
    EXPECT_FALSE(copy.copyBytes(&stream, 10));
    EXPECT_EQ(copy.getAllocatedSize(), 0);
}

// copyBytes sets the size of the target to its position plus the count, even when the source gives
// less, and cuts off what lay behind. With 10 bytes asked from position 96, 4 arrive: the result
// is false, the size 15, the target stands at 9 and the source at 100.
TEST(FMemoryStream, CopyBytesFromAMemoryStream)
{
    struct Case
    {
        std::int64_t sourcePosition;
        std::int64_t count;
        bool result;
        std::int64_t copied;
    };
    // Into position 5 of a 100-byte stream, from a 100-byte source.
    const Case cases[] = {
        {0, 10, true, 10},
        {96, 10, false, 4},
        {100, 10, false, 0},
        {0, 0, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.sourcePosition << " count " << c.count);
        FMemoryStream source;
        fill(source, countingBytes(100));
        source.seek(c.sourcePosition, 0);
        FMemoryStream target;
        fill(target, std::vector<std::uint8_t>(100, 0xAA));
        target.seek(5, 0);

        EXPECT_EQ(target.copyBytes(&source, c.count), c.result);
        // The target held 100 bytes before, so this also proves the cut: a count of 10 leaves 15
        // bytes, and a count of 0 leaves 5.
        EXPECT_EQ(target.getSize(), 5 + c.count);
        EXPECT_EQ(target.tell(), 5 + c.copied);
        EXPECT_EQ(source.tell(), c.sourcePosition + c.copied);
        if (c.copied > 0)
        {
            EXPECT_EQ(std::memcmp(target.getData() + 5, source.getData() + c.sourcePosition, c.copied), 0);
        }
    }
}

// A source that isn't a memory stream has no block to copy from directly and has to be read. The
// results keep the same meaning: false when the source runs short, with the position after the
// bytes that did arrive.
TEST(FMemoryStream, CopyBytesFromOtherStreamsTakesTheGenericCopy)
{
    Buffer buffer(countingBytes(3000).data(), 3000);
    // With the fill size at 0 the source delivers from its first byte, which the value at index
    // 2499 confirms.
    buffer.setFillSize(0);
    FBufferStream source(&buffer);
    FMemoryStream target;
    EXPECT_TRUE(target.copyBytes(&source, 2500));
    EXPECT_EQ(target.getSize(), 2500);
    EXPECT_EQ(target.getData()[2499], static_cast<std::uint8_t>(2499));
    // Only 500 of the 3000 bytes are left, so the copy falls short and the position ends at 2500 +
    // 500 = 3000.
    EXPECT_FALSE(target.copyBytes(&source, 1000));
    EXPECT_EQ(target.tell(), 3000);
}

// The form is the number of bytes as four bytes, lowest first, followed by the bytes themselves.
// Three bytes therefore start with 03 00 00 00, and an empty stream is just four zeros.
TEST(FMemoryStream, BinaryForm)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> data;
        const char* bytes;
    };
    const Case cases[] = {
        {"empty", {}, "00 00 00 00"},
        {"three bytes", {0x61, 0x62, 0x63}, "03 00 00 00 61 62 63"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FMemoryStream stream;
        fill(stream, c.data);
        FMemoryStream out;
        StreamArchive writing(&out, true);
        EXPECT_TRUE(stream.writeBinary(writing));
        EXPECT_EQ(hexOf(out), c.bytes);

        // Read into a stream with other content.
        out.rewind();
        FMemoryStream restored;
        // The old byte tells the two outcomes apart: a form with data replaces it, while an empty
        // form returns success and leaves 7A in place.
        fill(restored, {0x7A});
        StreamArchive reading(&out, false);
        EXPECT_TRUE(restored.readBinary(reading));
        EXPECT_EQ(hexOf(restored), c.data.empty() ? "7A" : hexOf(stream))
            << "an empty form leaves the stream";
        EXPECT_EQ(restored.tell(), 0);
    }
}

// The size in the form is a claim that the bytes after it must bear out. Room is made as data
// arrives, so 0x7FFFFFF0 followed by three bytes fails without taking two gigabytes. A size of -1
// and a size field with two of its four bytes fail as well.
TEST(FMemoryStream, ReadBinaryBelievesASizeOnlyAsFarAsBytesArrive)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"huge size, three bytes", {0xF0, 0xFF, 0xFF, 0x7F, 1, 2, 3}},
        {"negative size", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
        {"size cut short", {0x05, 0x00}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FMemoryStream in;
        fill(in, c.bytes);
        StreamArchive reading(&in, false);
        FMemoryStream restored;
        EXPECT_FALSE(restored.readBinary(reading));
        // The bound holds for the failed read too: whatever size was claimed, at most 65536 bytes
        // were set aside for it.
        EXPECT_LE(restored.getAllocatedSize(), 64 * 1024);
    }

    // A long form arrives whole through the steps.
    const std::vector<std::uint8_t> data = countingBytes(200000);
    FMemoryStream source;
    fill(source, data);
    FMemoryStream form;
    StreamArchive writing(&form, true);
    ASSERT_TRUE(source.writeBinary(writing));
    form.rewind();
    StreamArchive reading(&form, false);
    FMemoryStream restored;
    EXPECT_TRUE(restored.readBinary(reading));
    EXPECT_TRUE(restored.isEqualContent(&source));
}

// truncate cuts at the position and gives back the spare room, so the block is exactly 30 bytes
// afterwards. resize changes the data size and enlarges the block in steps of 4096, but gives room
// back only at size 0.
TEST(FMemoryStream, ResizeShrinkTruncate)
{
    FMemoryStream stream;
    fill(stream, countingBytes(100));

    stream.seek(30, 0);
    EXPECT_TRUE(stream.truncate());
    EXPECT_EQ(stream.getSize(), 30);
    EXPECT_EQ(stream.getAllocatedSize(), 30);

    // Truncating beyond the end cuts nothing.
    stream.seek(500, 0);
    EXPECT_TRUE(stream.truncate());
    EXPECT_EQ(stream.getSize(), 30);

    // Growing again reads back what was kept and zeros after it.
    EXPECT_TRUE(stream.resize(40));
    EXPECT_EQ(stream.getAllocatedSize(), 4096);
    EXPECT_EQ(stream.getData()[29], 29);
    // Byte 39 held 39 before the cut. It must read as zero now, since growing may not bring back
    // old content.
    EXPECT_EQ(stream.getData()[39], 0);

    // The block never shrinks through resize.
    EXPECT_TRUE(stream.resize(5));
    EXPECT_EQ(stream.getAllocatedSize(), 4096);

    // Size 0 is the exception to the rule above: the block is freed and the position returns to 0.
    // reset, by contrast, keeps the block.
    EXPECT_TRUE(stream.resize(0));
    EXPECT_EQ(stream.getData(), nullptr);
    EXPECT_EQ(stream.getAllocatedSize(), 0);
    EXPECT_EQ(stream.tell(), 0);

    std::uint8_t block[8] = {};
    FMemoryStream borrowed(block, 8);
    // Shrinking means exchanging the block, which a borrowed stream can't do, so the call reports
    // failure even though the block has no spare room.
    EXPECT_FALSE(borrowed.shrinkToFit());
}

TEST(FMemoryStream, DetachTakeOverAndCopies)
{
    FMemoryStream stream;
    fill(stream, {1, 2, 3});
    stream.byteSwap = 1;

    FMemoryStream copy(stream);
    EXPECT_EQ(hexOf(copy), "01 02 03");
    EXPECT_NE(copy.getData(), stream.getData());
    // A copy stands at the end of its bytes, not where the source stands: fill leaves a stream at
    // 0, as the ten bytes read straight after it in ByteStreamInterface show.
    EXPECT_EQ(copy.tell(), 3);
    EXPECT_EQ(copy.byteSwap, 1);

    FMemoryStream assigned;
    // The 50 old bytes must be gone after the assignment; a size that isn't reduced would show
    // them behind the three new ones.
    fill(assigned, countingBytes(50));
    assigned = stream;
    EXPECT_EQ(hexOf(assigned), "01 02 03");
    EXPECT_EQ(assigned.byteSwap, 1);
    FMemoryStream& same = assigned;
    // Assigning a stream to itself must not drop the bytes before they are copied.
    assigned = same;
    EXPECT_EQ(hexOf(assigned), "01 02 03");

    FMemoryStream taker;
    fill(taker, {9});
    stream.seek(2, 0);
    std::uint8_t* block = stream.getData();
    // takeOver moves the block itself, together with the position and byteSwap, and replaces what
    // the taker held. The source is left empty, so the block has one owner and is freed once.
    taker.takeOver(stream);
    EXPECT_EQ(taker.getData(), block);
    EXPECT_EQ(taker.tell(), 2);
    EXPECT_EQ(taker.byteSwap, 1);
    EXPECT_EQ(stream.getData(), nullptr);
    EXPECT_EQ(stream.getSize(), 0);

    // The block now belongs to the caller, who must release it with std::free, so owned blocks
    // have to come from the malloc family.
    void* detached = taker.detachData();
    EXPECT_EQ(detached, block);
    EXPECT_EQ(taker.getSize(), 0);
    const std::uint8_t x = 7;
    // A detached stream can be used again and gets a new block. Its position must have returned
    // from 2 to 0, or the result would be 00 00 07.
    EXPECT_EQ(taker.writeRaw(&x, 1), 1);
    EXPECT_EQ(hexOf(taker), "07");
    std::free(detached);
}

namespace
{

// A stream made as readers make binary blocks, in the block of a value that
// owns it; the value goes first here and leaves the stream the block.
FMemoryStream* streamInValueBlock(const void* bytes, std::int64_t count)
{
    // The count given to roomFor must be the one withBytesIn gets below, because the stream and
    // its bytes are both built in the room set aside here.
    FStringIDAttribute* value = FStringIDAttribute::withObjectRoom("data", FMemoryStream::roomFor(count));
    FMemoryStream* stream = FMemoryStream::withBytesIn(*value->objectBlock(), bytes, count);
    // With kShared, the release of the value doesn't end the stream. The pointer returned still
    // carries a reference, which the callers hand to a SharedRef.
    value->setObject(stream, FAttributeValue::kShared);
    value->release();
    return stream;
}

} // namespace

TEST(FMemoryStream, BytesHeldInsideBehaveAsOwnedOnes)
{
    const std::uint8_t bytes[] = {1, 2, 3};
    // Growing moves them to a block of the heap, keeping the data.
    SharedRef<FMemoryStream> grown(streamInValueBlock(bytes, 3));
    EXPECT_EQ(grown->tell(), 0);
    EXPECT_EQ(hexOf(*grown), "01 02 03");
    const std::uint8_t* inside = grown->getData();
    // The seek is needed because a stream built around its bytes starts at 0, and the write would
    // replace 1 and 2 instead of adding to them.
    grown->seek(0, 2);
    const std::uint8_t more[] = {4, 5};
    EXPECT_EQ(grown->writeRaw(more, 2), 2);
    EXPECT_NE(grown->getData(), inside);
    EXPECT_EQ(hexOf(*grown), "01 02 03 04 05");
    EXPECT_TRUE(grown->isValid());

    // Handed out, they are a block the caller frees.
    SharedRef<FMemoryStream> detached(streamInValueBlock(bytes, 3));
    // Bytes that lie inside a larger block can't be passed to std::free, so detachData has to hand
    // out a separate heap block with the data in it.
    auto* block = static_cast<std::uint8_t*>(detached->detachData());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[2], 3);
    EXPECT_EQ(detached->getSize(), 0);
    std::free(block);

    // Taken over, they outlive the stream that held them.
    FMemoryStream taker;
    {
        // The inner scope ends the giving stream, and with it the memory its bytes lay in. The
        // taker must have its own copy by then.
        SharedRef<FMemoryStream> given(streamInValueBlock(bytes, 3));
        taker.takeOver(*given);
        EXPECT_EQ(given->getData(), nullptr);
    }
    EXPECT_EQ(hexOf(taker), "01 02 03");

    // Cut and shrunk, emptied and written again.
    SharedRef<FMemoryStream> cut(streamInValueBlock(bytes, 3));
    cut->seek(1, 0);
    EXPECT_TRUE(cut->truncate());
    EXPECT_EQ(hexOf(*cut), "01");
    EXPECT_EQ(cut->getAllocatedSize(), 1);
    EXPECT_TRUE(cut->resize(0));
    // The position was 1 after the cut. The bytes land at the start because resize(0) put it back
    // to 0.
    EXPECT_EQ(cut->writeRaw(more, 2), 2);
    EXPECT_EQ(hexOf(*cut), "04 05");

    SharedRef<FMemoryStream> empty(streamInValueBlock(nullptr, 0));
    EXPECT_EQ(empty->getData(), nullptr);
    EXPECT_EQ(empty->getSize(), 0);
}

TEST(FMemoryStream, StreamInAValuesBlockEndsBeforeOrAfterTheValue)
{
    const std::uint8_t bytes[] = {1, 2, 3};
    // The value owns its stream and both go together.
    FStringIDAttribute* both = FStringIDAttribute::withObjectRoom("both", FMemoryStream::roomFor(3));
    // With kOwned, the value takes over the stream's reference. The test must not release the
    // stream, and releasing the value ends both.
    both->setObject(FMemoryStream::withBytesIn(*both->objectBlock(), bytes, 3), FAttributeValue::kOwned);
    EXPECT_EQ(hexOf(*static_cast<FMemoryStream*>(both->getCmObject())), "01 02 03");
    both->release();

    // The value takes another object: its stream ends first and the value
    // keeps its name and block.
    FStringIDAttribute* value = FStringIDAttribute::withObjectRoom("kept", FMemoryStream::roomFor(3));
    value->setObject(FMemoryStream::withBytesIn(*value->objectBlock(), bytes, 3), FAttributeValue::kOwned);
    // The first stream ends here while the value lives on in the same block, so ending that stream
    // must not free its memory. The name and number read afterwards would show damage to the
    // value.
    value->setObject(new FMemoryStream, FAttributeValue::kOwned);
    EXPECT_STREQ(value->getName().text8(), "kept");
    value->setInt64(5);
    EXPECT_EQ(value->getInt64(), 5);
    value->release();

    // A stream held elsewhere outlives the value; an empty one too.
    SharedRef<FMemoryStream> held(streamInValueBlock(bytes, 3));
    EXPECT_EQ(hexOf(*held), "01 02 03");
    SharedRef<FMemoryStream> empty(streamInValueBlock(nullptr, 0));
    EXPECT_EQ(empty->getData(), nullptr);

    // A copy of the value, and of its stream, are plain objects of the heap.
    FStringIDAttribute* original = FStringIDAttribute::withObjectRoom("copied", FMemoryStream::roomFor(3));
    original->setObject(FMemoryStream::withBytesIn(*original->objectBlock(), bytes, 3), FAttributeValue::kOwned);
    // The original is released before the clone is read, so the clone's bytes can't lie in the
    // original's block.
    CmObject* copy = original->clone();
    original->release();
    EXPECT_EQ(hexOf(*static_cast<FMemoryStream*>(static_cast<FStringIDAttribute*>(copy)->getCmObject())),
              "01 02 03");
    copy->release();
}

// The file type is held by value: the clone gets its own, and clearing it in the stream later
// leaves the clone's as it was.
TEST(FMemoryStream, FileTypeIsEmptyUntilSetAndGoesWithCopies)
{
    const FFileType text(u"Text", u"TEXT", u"txt");
    FMemoryStream stream;
    EXPECT_FALSE(stream.getFileType().isSet());
    stream.setFileType(text);
    EXPECT_TRUE(stream.getFileType().isEqual(text));
    EXPECT_EQ(std::u16string(stream.getFileType().getName().text16()), u"Text");

    SharedRef<CmObject> clone(stream.clone());
    EXPECT_TRUE(static_cast<FMemoryStream*>(clone.get())->getFileType().isEqual(text));
    stream.setFileType(FFileType());
    EXPECT_FALSE(stream.getFileType().isSet());
    EXPECT_TRUE(static_cast<FMemoryStream*>(clone.get())->getFileType().isEqual(text));
}

// The stream is full at exactly one step, so this write has to move the block while its source
// pointer leads into the old one. The old bytes must stay readable until they are copied. Index
// 300 holds 300 - 256 = 44, in the original and in the copy.
TEST(FMemoryStream, WritingItsOwnBytesWhileGrowing)
{
    FMemoryStream stream;
    fill(stream, countingBytes(4096));
    stream.seek(0, 2);
    EXPECT_EQ(stream.writeRaw(stream.getData(), 4096), 4096);
    EXPECT_EQ(stream.getSize(), 8192);
    EXPECT_EQ(stream.getData()[4096 + 300], static_cast<std::uint8_t>(300));
}

// The interface reports through result codes and leaves the count untouched when nothing is moved.
// The value -7, which no call would return as a count, makes that visible. A short read still
// counts as S_OK: 10 bytes of the 16 asked for.
TEST(FMemoryStream, ByteStreamInterface)
{
    FMemoryStream stream;
    fill(stream, countingBytes(10));
    QueryPtr<IByteStream> bytes(static_cast<FObject*>(&stream));
    ASSERT_TRUE(bytes);

    std::uint8_t target[16] = {};
    std::int32_t count = -7;
    EXPECT_EQ(bytes->read(target, 16, &count), S_OK);
    EXPECT_EQ(count, 10);
    count = -7;
    EXPECT_EQ(bytes->read(target, 1, &count), S_FALSE);
    EXPECT_EQ(count, -7) << "the count is left at the end";

    std::int64_t position = -1;
    // This differs from the stream's own seek, which ignores an unknown mode and keeps its
    // position.
    EXPECT_EQ(bytes->seek(4, 7, &position), S_OK);
    EXPECT_EQ(position, 4) << "unknown modes seek from the start";
    EXPECT_EQ(bytes->seek(-2, 2, &position), S_OK);
    EXPECT_EQ(position, 8);
    // 8 - 20 gives -12. S_FALSE warns of the negative position, but the stream takes it and
    // reports it all the same.
    EXPECT_EQ(bytes->seek(-20, 1, &position), S_FALSE);
    EXPECT_EQ(position, -12);
    EXPECT_EQ(bytes->tell(nullptr), E_INVALIDARG);
    // The position pointer is optional for seek and required for tell, which has nothing else to
    // deliver.
    EXPECT_EQ(bytes->seek(3, 0, nullptr), S_OK);
    EXPECT_EQ(bytes->tell(&position), S_OK);
    EXPECT_EQ(position, 3);

    EXPECT_EQ(bytes->write(target, 4, &count), S_OK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(bytes->write(target, -1, &count), S_FALSE);

    std::uint8_t block[4] = {};
    FMemoryStream borrowed(block, 4);
    QueryPtr<IByteStream> small(static_cast<FObject*>(&borrowed));
    count = -7;
    // Five bytes don't fit the borrowed four, and no part of them is written, so the count keeps
    // its mark.
    EXPECT_EQ(small->write(target, 5, &count), S_FALSE);
    EXPECT_EQ(count, -7);
}

TEST(FMemoryStream, RegisteredByNameAndByClassID)
{
    ClassFactory* factory = ClassFactory::instance();
    SharedRef<FUnknown> byName(factory->createByName("FMemoryStream"));
    CmObject* object = unknownToCmObject(byName);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isTypeOf("FMemoryStream", false));
    // The second argument decides whether base classes count: FStream matches with true and not
    // with false.
    EXPECT_TRUE(object->isTypeOf("FStream", true));
    EXPECT_TRUE(object->isTypeOf("CmObject", true));
    EXPECT_FALSE(object->isTypeOf("FStream", false));
    EXPECT_TRUE(factory->findByName("FMemoryStream")->isKindOf("FStream"));
    // FStream is registered without a create function. Its entry serves the questions about kinds,
    // and no object can be made from it by name.
    EXPECT_EQ(factory->findByName("FStream")->createFunction, nullptr);

    // By class ID: the class-ID face, which leads to the byte stream of the
    // same object.
    SharedRef<FUnknown> byID(factory->createByClassID(IMemoryStream::iid));
    ASSERT_TRUE(byID);
    QueryPtr<IByteStream> bytes(byID);
    ASSERT_TRUE(bytes);
    std::int32_t written = 0;
    EXPECT_EQ(bytes->write("abc", 3, &written), S_OK);
    QueryPtr<IMemoryStream> face(bytes);
    // Asking the byte stream for the class-ID face must lead back to the very pointer the factory
    // returned, as all faces belong to one object.
    EXPECT_EQ(static_cast<FUnknown*>(face.get()), byID.get());
    EXPECT_EQ(static_cast<FMemoryStream*>(unknownToCmObject(byID))->getSize(), 3);
}

} // namespace
