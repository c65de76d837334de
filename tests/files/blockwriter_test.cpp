// The writers' output block: pieces placed across the block's end, long
// puts and numbers in either byte order arrive unchanged, the stream gets
// whole blocks, and a stream that takes less fails the writing.

#include "files/blockwriter.h"

#include "base/sharedref.h"
#include "files/bufferpool.h"

#include "streamtesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string textOf(const FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()),
                       static_cast<std::size_t>(stream.getSize()));
}

// Writes pieces of the given sizes (each byte its running index), then one
// long put of longSize bytes; answers what was written.
std::string writePieces(BlockWriter& out, const std::vector<std::int32_t>& sizes, std::size_t longSize)
{
    std::string expected;
    for (std::int32_t size : sizes)
    {
        char* at = out.room(size);
        for (std::int32_t i = 0; i < size; ++i)
        {
            const char byte = static_cast<char>(expected.size() * 7 + 3);
            *at++ = byte;
            expected += byte;
        }
        out.commit(at);
    }
    std::string longText(longSize, 0);
    for (std::size_t i = 0; i < longSize; ++i)
        longText[i] = static_cast<char>(i * 13 + 1);
    out.put(longText.data(), longText.size());
    return expected + longText;
}

TEST(BlockWriter, TheStreamGetsWholeBlocksAndEveryByteInOrder)
{
    // Pieces that end short of, exactly at and across the block's end, and
    // long puts from a fresh and from a partly filled block.
    const std::int32_t piece = BlockWriter::kMaxPiece;
    const struct
    {
        const char* name;
        std::vector<std::int32_t> sizes;
        std::size_t longSize;
    } cases[] = {
        {"nothing", {}, 0},
        {"a few bytes", {1, 5, 0, 7}, 0},
        {"exactly one block", std::vector<std::int32_t>(16, piece), 0},
        {"across the block's end", std::vector<std::int32_t>(17, piece - 1), 0},
        {"long put from the start", {}, 3 * BlockWriter::kBlockSize + 17},
        {"long put after pieces", {100, piece}, 2 * BlockWriter::kBlockSize},
    };
    BufferPool pool;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<RecordingStream> stream(new RecordingStream);
        std::string expected;
        {
            BlockWriter out(stream, pool);
            expected = writePieces(out, c.sizes, c.longSize);
            EXPECT_TRUE(out.finish());
        }
        EXPECT_EQ(textOf(*stream), expected);
        // Every write but the last is a whole block.
        for (std::size_t i = 0; i + 1 < stream->writes.size(); ++i)
            EXPECT_EQ(stream->writes[i], BlockWriter::kBlockSize) << i;
    }
}

TEST(BlockWriter, NumbersTakeTheStreamsByteOrder)
{
    BufferPool pool;
    for (std::int16_t swap : {0, 1})
    {
        SharedRef<FMemoryStream> stream(new FMemoryStream);
        stream->byteSwap = swap;
        {
            BlockWriter out(stream, pool);
            out.putValue(std::int16_t{0x0102});
            out.putValue(std::int32_t{0x03040506});
            out.putValue(std::int64_t{0x0708090A0B0C0D0E});
            EXPECT_TRUE(out.writeStr8("ab"));
            EXPECT_TRUE(out.finish());
        }
        SharedRef<FMemoryStream> reference(new FMemoryStream);
        reference->byteSwap = swap;
        ASSERT_TRUE(reference->writeInt16(std::int16_t{0x0102}));
        ASSERT_TRUE(reference->writeInt32(std::int32_t{0x03040506}));
        ASSERT_TRUE(reference->writeInt64(std::int64_t{0x0708090A0B0C0D0E}));
        ASSERT_TRUE(reference->writeStr8("ab"));
        EXPECT_EQ(hexOf(*stream), hexOf(*reference)) << swap;
    }
}

TEST(BlockWriter, AStreamThatTakesLessFailsTheWriting)
{
    BufferPool pool;
    for (std::int64_t limit : {std::int64_t{0}, std::int64_t{100}, std::int64_t{BlockWriter::kBlockSize} + 5})
    {
        SCOPED_TRACE(limit);
        SharedRef<LimitedStream> stream(new LimitedStream(limit));
        BlockWriter out(stream, pool);
        writePieces(out, std::vector<std::int32_t>(40, 4000), 1000);
        EXPECT_FALSE(out.finish());
        EXPECT_TRUE(out.hasFailed());
    }
    // Enough room: the same output succeeds.
    SharedRef<LimitedStream> roomy(new LimitedStream(40 * 4000 + 1000));
    BlockWriter out(roomy, pool);
    writePieces(out, std::vector<std::int32_t>(40, 4000), 1000);
    EXPECT_TRUE(out.finish());
}

} // namespace
