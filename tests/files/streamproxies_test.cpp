/*
 * Checks streams that wrap another stream, as a window on it or as a block buffer before it, and a
 * counter that tracks how far was written. Sources are filled with bytes equal to their offset mod
 * 256, so a byte read back tells where it came from. Recording subclasses of the memory stream
 * show how often, and in what sizes, a wrapper went to its inner stream. Where a buffered stream
 * has a scope of its own, it is destroyed before the inner stream is closed or released, and the
 * final contents are compared after that.
 */
#include "files/bufferpool.h"
#include "files/fblockstreamreader.h"
#include "files/fbufferedstream.h"
#include "files/fstreamcounter.h"
#include "files/fstreamproxy.h"
#include "tests/files/filesystemtesting.h"
#include "tests/files/streamtesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// A memory stream that remembers the size of every read asked of it.
class CountingStream : public FMemoryStream
{
public:
    std::int64_t readRaw(void* buffer, std::int64_t size) override
    {
        // Noted is the size asked for, not the count returned: an expected 904 means the caller
        // itself asked for 904.
        reads.push_back(size);
        return FMemoryStream::readRaw(buffer, size);
    }
    std::vector<std::int64_t> reads;
};

// A memory stream that counts the seeks and tells asked of it.
class PositionCountingStream : public RecordingStream
{
public:
    // Declaring this override hides the base overloads of the same name; the using lines below
    // make them callable again.
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override
    {
        ++seeks;
        return RecordingStream::seek(offset, mode);
    }
    std::int64_t tell() override
    {
        ++tells;
        return RecordingStream::tell();
    }
    using FMemoryStream::seek;
    using FMemoryStream::tell;

    int seeks = 0;
    int tells = 0;
};
} // namespace

TEST(FStreamProxy, StaysInsideItsWindow)
{
    FMemoryStream source;
    fill(source, countingBytes(100));
    // The window covers source bytes 10 to 29, so its position 0 reads the value 10.
    FStreamProxy bounded(&source, 10, 20);
    EXPECT_EQ(bounded.tell(), 0);
    std::uint8_t buffer[50];
    EXPECT_EQ(bounded.readRaw(buffer, 50), 20);
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(bounded.readRaw(buffer, 50), 0);
    // Targets outside the window are clamped, not refused: 20 + 5 becomes 20, and -5 becomes 0.
    EXPECT_EQ(bounded.seek(5, 2), 20);
    EXPECT_EQ(bounded.seek(-5, 0), 0);
    EXPECT_EQ(bounded.writeRaw(buffer, 50), 20); // never past the window
    EXPECT_EQ(source.getSize(), 100);

    // Length 0 means up to the end of the source: 100 - 90 leaves 10 bytes, and four back from
    // that end is 6.
    FStreamProxy open(&source, 90, 0);
    EXPECT_EQ(open.readRaw(buffer, 50), 10);
    EXPECT_EQ(open.seek(-4, 2), 6);

    FStreamProxy none(nullptr, 0, 0);
    EXPECT_EQ(none.readRaw(buffer, 1), -1);
    EXPECT_EQ(none.seek(0, 0), -1);
    EXPECT_EQ(none.tell(), -1);
}

TEST(FStreamCounter, CountsTheHighestPositionWritten)
{
    FStreamCounter counter;
    const std::uint8_t bytes[10] = {};
    EXPECT_EQ(counter.writeRaw(bytes, 10), 10);
    EXPECT_EQ(counter.seek(2, 0), 2);
    EXPECT_EQ(counter.writeRaw(bytes, 3), 3);
    EXPECT_EQ(counter.getSize(), 10);
    EXPECT_EQ(counter.tell(), 5);
    // From the end, the counter subtracts the offset: 10 - 4 is 6, where the proxy above needs -4
    // to go back. The next seek, 6 - 20, is clamped to 0.
    EXPECT_EQ(counter.seek(4, 2), 6);
    EXPECT_EQ(counter.seek(-20, 1), 0);
    EXPECT_EQ(counter.seek(0, 7), -1);
    // Rewinding clears the counted size as well as the position.
    counter.rewind();
    EXPECT_EQ(counter.getSize(), 0);
    EXPECT_EQ(counter.tell(), 0);
}

TEST(FBufferedStream, ReadsTheInnerStreamInWholeBlocks)
{
    auto* inner = new CountingStream;
    fill(*inner, countingBytes(5000));
    inner->reads.clear();
    {
        FBufferedStream buffered(inner, 4096, false);
        std::uint8_t byte = 0;
        std::int64_t total = 0;
        while (buffered.readRaw(&byte, 1) == 1)
            ++total;
        EXPECT_EQ(total, 5000);
        // The failing read at the end leaves the byte alone, so it still holds the last value,
        // 4999 mod 256 = 135.
        EXPECT_EQ(byte, static_cast<std::uint8_t>(4999));
        EXPECT_EQ(buffered.writeRaw(&byte, 1), -1); // read-only
    }
    // 5000 single-byte reads cost two inner reads. The second asks only for the remaining 5000 -
    // 4096 = 904 bytes, and meeting the end causes no third.
    EXPECT_EQ(inner->reads, (std::vector<std::int64_t>{4096, 904}));
    inner->release();
}

TEST(FBufferedStream, RoundsTheBlockSizeAndWritesOnlyTheData)
{
    TempFolder folder;
    FNPath path = pathIn(folder, "out.bin");
    FStream* file =
        FNFileSystem::instance()->openFile(&path, FFileStream::kWrite | FFileStream::kRead, nullptr);
    ASSERT_NE(file, nullptr);
    {
        FBufferedStream buffered(file, 10240, true);
        // 10240 is two and a half times 4096 and is rounded up to three times, 12288.
        EXPECT_EQ(buffered.getBlockSize(), 12288);
        const auto bytes = countingBytes(100);
        EXPECT_EQ(buffered.writeRaw(bytes.data(), 100), 100);
    }
    // The buffered stream must be gone before its file is closed. The file then holds the 100
    // bytes written, not a block of 12288.
    FNFileSystem::instance()->closeStream(file);
    EXPECT_EQ(folder.read("out.bin").size(), 100u);

    // A memory stream gets no padding either.
    auto* memory = new FMemoryStream;
    {
        FBufferedStream buffered(memory, 4096, true);
        const auto bytes = countingBytes(10);
        EXPECT_EQ(buffered.writeRaw(bytes.data(), 10), 10);
    }
    EXPECT_EQ(memory->getSize(), 10);
    memory->release();
}

TEST(FBufferedStream, WritesKeepTheBytesAroundThemAndReadBack)
{
    auto* memory = new FMemoryStream;
    fill(*memory, countingBytes(9000));
    // Declared outside the scope so that the pool outlives the stream that uses it.
    BufferPool pool;
    {
        FBufferedStream buffered(memory, 4096, true, &pool);
        ASSERT_EQ(buffered.seek(4090, 0), 4090);
        const std::uint8_t marks[12] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                        0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        // Offsets 4090 to 4101 are marked, six bytes on each side of the border at 4096. Reading
        // from 4088 puts them at back[2] to back[13], between untouched neighbours.
        EXPECT_EQ(buffered.writeRaw(marks, 12), 12); // across a block border
        ASSERT_EQ(buffered.seek(4088, 0), 4088);
        std::uint8_t back[16];
        EXPECT_EQ(buffered.readRaw(back, 16), 16);
        EXPECT_EQ(back[0], static_cast<std::uint8_t>(4088));
        EXPECT_EQ(back[2], 0xEE);
        EXPECT_EQ(back[13], 0xEE);
        EXPECT_EQ(back[14], static_cast<std::uint8_t>(4102));
        // Writing at the end grows the data, and reading sees it at once.
        ASSERT_EQ(buffered.seek(0, 2), 9000);
        EXPECT_EQ(buffered.writeRaw(marks, 4), 4);
        ASSERT_EQ(buffered.seek(8998, 0), 8998);
        // The data now ends at 9004, so only 6 of the 16 bytes asked for are left after 8998.
        EXPECT_EQ(buffered.readRaw(back, 16), 6);
    }
    EXPECT_EQ(memory->getSize(), 9004);
    EXPECT_EQ(memory->getData()[4089], static_cast<std::uint8_t>(4089));
    EXPECT_EQ(memory->getData()[4101], 0xEE);
    EXPECT_EQ(memory->getData()[4102], static_cast<std::uint8_t>(4102));
    memory->release();
}

TEST(FBufferedStream, AGapBeforeAWriteReadsAsZerosAfterTheBlockHeldData)
{
    // The block is used again for the next block of the stream: what the
    // first one held must not show in a gap the next one leaves.
    auto* memory = new FMemoryStream;
    {
        FBufferedStream buffered(memory, 4096, true);
        const std::vector<std::uint8_t> marks(4096, 0xEE);
        EXPECT_EQ(buffered.writeRaw(marks.data(), 4096), 4096);
        // Seeking past the end is allowed. The gap runs from 4096 to 8291: one whole block never
        // written, then the first 100 bytes of the block that takes the marks.
        ASSERT_EQ(buffered.seek(8192 + 100, 0), 8292);
        EXPECT_EQ(buffered.writeRaw(marks.data(), 4), 4);
    }
    ASSERT_EQ(memory->getSize(), 8296);
    for (std::int64_t i = 4096; i < 8292; ++i)
        ASSERT_EQ(memory->getData()[i], 0) << i;
    EXPECT_EQ(memory->getData()[8292], 0xEE);
    memory->release();
}

TEST(FBufferedStream, WholeBlocksFollowOnWithoutMovingTheInnerStream)
{
    auto* inner = new PositionCountingStream;
    const auto bytes = countingBytes(3 * 4096);
    {
        FBufferedStream buffered(inner, 4096, true);
        // Reset after construction, so that only calls caused by the writes are counted.
        inner->seeks = inner->tells = 0;
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(buffered.writeRaw(bytes.data() + i * 4096, 4096), 4096);
        // Checked while the buffered stream is still alive: whole blocks reach the inner stream
        // during the write itself.
        EXPECT_EQ(inner->writes, (std::vector<std::int64_t>{4096, 4096, 4096}));
        // The first block places the inner stream; the others follow on.
        EXPECT_EQ(inner->seeks, 1);
        EXPECT_EQ(inner->tells, 0);

        // A write inside the first block reads it and writes it back; the
        // whole block after that still lands at the end.
        const std::uint8_t marks[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        ASSERT_EQ(buffered.seek(100, 0), 100);
        ASSERT_EQ(buffered.writeRaw(marks, 4), 4);
        ASSERT_EQ(buffered.seek(0, 2), 3 * 4096);
        ASSERT_EQ(buffered.writeRaw(bytes.data(), 4096), 4096);
    }
    std::vector<std::uint8_t> expected = bytes;
    std::fill(expected.begin() + 100, expected.begin() + 104, 0xEE);
    // The appended block comes from the unmarked source, so the marks appear only at 100 to 103
    // and not again in the fourth block.
    expected.insert(expected.end(), bytes.begin(), bytes.begin() + 4096);
    EXPECT_EQ(std::vector<std::uint8_t>(inner->getData(), inner->getData() + inner->getSize()), expected);
    inner->release();
}

TEST(FBufferedStream, AFailingInnerWriteMakesTheStreamInvalid)
{
    FNPath full(u"C:\\dev\\full", FPath::kFile);
    FStream* device = FNFileSystem::instance()->openStream(
        &full, FFileStream::kWrite | FFileStream::kShareRead | FFileStream::kShareWrite, nullptr);
    if (!device)
        GTEST_SKIP() << "no /dev/full on this host";
    FBufferedStream buffered(device, 4096, true);
    const auto bytes = countingBytes(4096);
    // A full block is written so that the device is reached within this call; fewer bytes could
    // wait in the buffer and hide the failure.
    EXPECT_NE(buffered.writeRaw(bytes.data(), 4096), 4096);
    EXPECT_FALSE(buffered.isValid());
    FNFileSystem::instance()->closeStream(device);
}

TEST(FBlockStreamReader, ServesSmallReadsFromItsBlock)
{
    auto* inner = new CountingStream;
    fill(*inner, countingBytes(5000));
    inner->reads.clear();
    FBlockStreamReader reader(inner, 1024);
    std::uint8_t buffer[3000];
    EXPECT_EQ(reader.readRaw(buffer, 10), 10);
    EXPECT_EQ(inner->reads, (std::vector<std::int64_t>{1024}));
    // 10 - 5 is still inside the block held, so the next read needs no inner read and the count
    // stays at one.
    EXPECT_EQ(reader.seek(-5, 1), 5);
    EXPECT_EQ(reader.readRaw(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(inner->reads.size(), 1u);
    // This reader refuses to seek from the end, and the refusal leaves the position at 6, where
    // the next read starts.
    EXPECT_EQ(reader.seek(0, 2), -1);

    // A large read passes whole blocks straight through.
    EXPECT_EQ(reader.readRaw(buffer, 3000), 3000);
    EXPECT_EQ(buffer[0], 6);
    EXPECT_EQ(buffer[2999], static_cast<std::uint8_t>(3005));
    EXPECT_EQ(reader.tell(), 3006);
    EXPECT_EQ(reader.seek(4990, 0), 4990);
    EXPECT_EQ(reader.readRaw(buffer, 100), 10);
    // A refused write returns 0 here, whereas the read-only buffered stream returns -1.
    EXPECT_EQ(reader.writeRaw(buffer, 1), 0);
    inner->release();
}
