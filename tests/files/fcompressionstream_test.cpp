/*
 * Packs bytes through an FCompressionEngine, unpacks them again and checks the results, including
 * those for missing engines, damaged data, cancelled copies and seeks. compressed() makes the
 * packed input at level 0.5, and the tests read it back through decompressStream, an
 * FCompressionStream or a StreamSource. Tests that need an engine set up an EngineRegistry first
 * and then ask for the engine. A packed stream has one position that its readers share, so it is
 * rewound before a second reader starts.
 */
#include "base/progressreporter.h"
#include "base/sharedref.h"
#include "files/fcompressionstream.h"
#include "files/fmemorystream.h"
#include "files/fstreamcounter.h"
#include "files/streamsource.h"
#include "tests/files/streamtesting.h"
#include "tests/files/zlibengine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The bytes compressed into a new memory stream (complete: the compression
// stream is gone).
SharedRef<FMemoryStream> compressed(const std::vector<std::uint8_t>& bytes, FCompressionEngine* engine)
{
    auto* target = new FMemoryStream;
    {
        // The inner scope ends the stream before target is rewound, because the last packed bytes
        // may reach target only when the stream goes.
        SharedRef<FCompressionStream> stream(new FCompressionStream(target, engine));
        EXPECT_TRUE(stream->setLevel(0.5f));
        EXPECT_EQ(stream->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())),
                  static_cast<std::int64_t>(bytes.size()));
    }
    target->rewind();
    return SharedRef<FMemoryStream>(target);
}

std::vector<std::uint8_t> textBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    // The text has 18 characters with its closing space, so i % 18 runs from 0 to 17 and never
    // picks the terminator; byte 18 is 'c' again.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>("compressible text "[i % 18]);
    return bytes;
}
} // namespace

TEST(FCompressionStream, WithoutAnEngineNothingIsCompressed)
{
    EXPECT_EQ(findDefaultEngine(), nullptr);
    SharedRef<FMemoryStream> target(new FMemoryStream);
    SharedRef<FCompressionStream> stream(
        new FCompressionStream(target, static_cast<FCompressionEngine*>(nullptr)));
    EXPECT_FALSE(stream->setLevel(0.5f));
    EXPECT_FALSE(stream->startDecompression(10));
    EXPECT_EQ(stream->writeRaw("abc", 3), 0);
    // The buffer is null, so the stream has to refuse with -1 before it stores anything; a refused
    // write reports 0 instead.
    EXPECT_EQ(stream->readRaw(nullptr, 3), -1);
    SharedRef<FMemoryStream> source(new FMemoryStream);
    fill(*source, textBytes(100));
    EXPECT_FLOAT_EQ(probeRatio(source, nullptr, 0.5f), 1.0f);
    EXPECT_FALSE(compressStream(source, target, nullptr, 0.5f, nullptr));
}

TEST(FCompressionStream, DefaultEngineIsTheFirstOfKindOne)
{
    EngineRegistry registry;
    registry.engineKind = 2;
    EXPECT_EQ(findDefaultEngine(), nullptr); // made, not of kind 1, released
    // The kind is learned only from a made engine, so even a search that returns null raises the
    // count to 1.
    EXPECT_EQ(registry.made, 1);
    registry.engineKind = 1;
    SharedRef<FCompressionEngine> engine(findDefaultEngine());
    ASSERT_NE(engine.get(), nullptr);
    EXPECT_EQ(engine->getClassID(), ZlibEngine::kClassID);
}

TEST(FCompressionStream, CompressesAndDecompressesWholeStreamsAndByParts)
{
    EngineRegistry registry;
    SharedRef<FCompressionEngine> engine(FCompressionEngine::create(ZlibEngine::kClassID));
    ASSERT_NE(engine.get(), nullptr);
    const std::vector<std::uint8_t> original = textBytes(200000);
    SharedRef<FMemoryStream> packed = compressed(original, engine);
    EXPECT_LT(packed->getSize(), 10000);

    // Whole, through the copy function with a small buffer.
    SharedRef<FMemoryStream> unpacked(new FMemoryStream);
    ProgressReporter progress;
    // With a buffer of 1000 the copy needs many rounds. The position of 200000 afterwards shows
    // that progress counts unpacked bytes, since packed holds fewer than 10000.
    EXPECT_TRUE(decompressStream(packed, unpacked, engine, &progress, 1000));
    EXPECT_EQ(std::vector<std::uint8_t>(unpacked->getData(), unpacked->getData() + unpacked->getSize()),
              original);
    EXPECT_EQ(progress.getPosition(), 200000);

    // By parts, through a stream that knows the size.
    packed->rewind();
    SharedRef<FCompressionStream> reader(new FCompressionStream(packed, engine));
    ASSERT_TRUE(reader->startDecompression(static_cast<std::int64_t>(original.size())));
    std::vector<std::uint8_t> part(7);
    ASSERT_EQ(reader->readRaw(part.data(), 7), 7);
    EXPECT_EQ(part, std::vector<std::uint8_t>(original.begin(), original.begin() + 7));
    EXPECT_EQ(reader->tell(), 7);
}

TEST(FCompressionStream, DamagedOrCutDataFailTheCopy)
{
    EngineRegistry registry;
    SharedRef<FCompressionEngine> engine(FCompressionEngine::create(ZlibEngine::kClassID));
    SharedRef<FMemoryStream> packed = compressed(textBytes(50000), engine);
    // Half of the packed data starts out valid and then stops, so callers must go by the result
    // and not by what target holds.
    std::vector<std::uint8_t> cut(packed->getData(), packed->getData() + packed->getSize() / 2);
    SharedRef<FMemoryStream> source(new FMemoryStream(cut.data(), static_cast<std::int64_t>(cut.size())));
    SharedRef<FMemoryStream> target(new FMemoryStream);
    EXPECT_FALSE(decompressStream(source, target, engine, nullptr, 0));

    std::vector<std::uint8_t> garbage(100, 0x55);
    SharedRef<FMemoryStream> bad(new FMemoryStream(garbage.data(), 100));
    EXPECT_FALSE(decompressStream(bad, target, engine, nullptr, 0));
}

TEST(FCompressionStream, CancelledProgressStopsTheCopy)
{
    EngineRegistry registry;
    SharedRef<FCompressionEngine> engine(FCompressionEngine::create(ZlibEngine::kClassID));
    SharedRef<FMemoryStream> source(new FMemoryStream);
    fill(*source, textBytes(200000));
    SharedRef<FMemoryStream> target(new FMemoryStream);
    ProgressReporter progress;
    std::uint8_t cancel = 1;
    progress.setAbortFlag(&cancel);
    EXPECT_FALSE(compressStream(source, target, engine, 0.5f, &progress));
    EXPECT_EQ(source->tell(), 65536); // stopped after the first chunk
}

TEST(FCompressionStream, ProbeLooksAtTheFirstBytesOnly)
{
    EngineRegistry registry;
    SharedRef<FCompressionEngine> engine(FCompressionEngine::create(ZlibEngine::kClassID));

    SharedRef<FMemoryStream> small(new FMemoryStream);
    fill(*small, textBytes(100));
    // The ratio is packed size over probed size. It matches compressed() only because both use
    // level 0.5 and the probe takes in all 100 bytes.
    const float smallRatio = probeRatio(small, engine, 0.5f);
    EXPECT_EQ(small->tell(), 100);
    SharedRef<FMemoryStream> smallPacked = compressed(textBytes(100), engine);
    EXPECT_FLOAT_EQ(smallRatio, static_cast<float>(smallPacked->getSize()) / 100.0f);

    SharedRef<FMemoryStream> large(new FMemoryStream);
    fill(*large, textBytes(100000));
    EXPECT_LT(probeRatio(large, engine, 0.5f), 0.2f);
    // The probe reads 8192 bytes at most and leaves the source there, so a caller that then wants
    // to compress the whole stream must move it back first.
    EXPECT_EQ(large->tell(), 8192);

    // Random bytes do not shrink.
    std::vector<std::uint8_t> noise(8192);
    // The fixed seed gives the same noise in each run. The top byte is taken because the low bits
    // of such a generator repeat after short periods; the first step gives state 3554416254 and so
    // the byte 211.
    std::uint32_t state = 12345;
    for (auto& byte : noise)
    {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    SharedRef<FMemoryStream> random(new FMemoryStream(noise.data(), 8192));
    EXPECT_GE(probeRatio(random, engine, 0.5f), 1.0f);
}

TEST(FCompressionStream, SeeksForwardByReadingAndBackwardByStartingAgain)
{
    EngineRegistry registry;
    SharedRef<FCompressionEngine> engine(FCompressionEngine::create(ZlibEngine::kClassID));
    const std::vector<std::uint8_t> original = countingBytes(1000);
    SharedRef<FMemoryStream> packed = compressed(original, engine);
    SharedRef<FCompressionStream> reader(new FCompressionStream(packed, engine));
    ASSERT_TRUE(reader->startDecompression(-1));

    std::uint8_t byte = 0;
    ASSERT_EQ(reader->readRaw(&byte, 1), 1);
    // Mode 1 counts from the current position: 1 + 2 gives 3, then 3 + 5 gives 8. The bytes passed
    // over are unpacked and dropped.
    ASSERT_EQ(reader->seek(2, 1), 3);
    EXPECT_EQ(reader->seek(5, 1), 8);
    ASSERT_EQ(reader->readRaw(&byte, 1), 1);
    EXPECT_EQ(byte, original[8]);

    std::vector<std::uint8_t> twenty(20);
    reader->rewind();
    ASSERT_EQ(reader->readRaw(twenty.data(), 20), 20);
    // Backwards: decompression starts again and reads up to the target.
    EXPECT_EQ(reader->seek(10, 0), 10);
    ASSERT_EQ(reader->readRaw(&byte, 1), 1);
    EXPECT_EQ(byte, original[10]);
    // The read above left the position at 11. A refused seek returns that position and no error
    // value, so callers must compare the result with what they asked for.
    EXPECT_EQ(reader->seek(-4, 1), 11);     // no backward relative seek
    EXPECT_EQ(reader->seek(0, 2), 11);      // nor from the end
    EXPECT_EQ(reader->seek(5000, 0), 1000); // stops at the end of the data
}

TEST(StreamSource, DecompressesAKnownSizeIntoMemory)
{
    EngineRegistry registry;
    SharedRef<FCompressionEngine> engine(FCompressionEngine::create(ZlibEngine::kClassID));
    const std::vector<std::uint8_t> original = countingBytes(1000);
    SharedRef<FMemoryStream> packed = compressed(original, engine);

    SharedRef<FCompressionStream> reader(new FCompressionStream(packed, engine));
    ASSERT_TRUE(reader->startDecompression(1000));
    StreamSource source(reader);
    auto* memory = dynamic_cast<FMemoryStream*>(source.stream());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(memory->getData(), memory->getData() + memory->getSize()), original);

    // A stated size beyond the data holds only what the data deliver.
    packed->rewind();
    SharedRef<FCompressionStream> liar(new FCompressionStream(packed, engine));
    // This size is 2^39 - 1 bytes, so the memory has to grow with the data that arrive and not be
    // reserved from the stated size.
    ASSERT_TRUE(liar->startDecompression(0x7FFFFFFFFFLL));
    StreamSource lied(liar);
    auto* held = dynamic_cast<FMemoryStream*>(lied.stream());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getSize(), 1000);

    SharedRef<FMemoryStream> plain(new FMemoryStream);
    StreamSource passed(plain);
    // A source that is a memory stream already is handed on as the same object, without a copy.
    EXPECT_EQ(passed.stream(), plain.get());
}
