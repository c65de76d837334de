/*
 * Runs a stream's bytes through an engine's compressor or decompressor, while position counts
 * uncompressed bytes in either direction. setLevel or startDecompression has to succeed before
 * writeRaw or readRaw moves data, and each stream holds one of the two objects at most. Releasing
 * the stream finishes the compressor, so the helpers below release it before they return or use
 * the result. They read in chunks and report progress after each one.
 */
#include "files/fcompressionstream.h"

#include "base/componentcategories.h"
#include "base/progressreporter.h"
#include "files/fcompressionengine.h"
#include "files/fstreamcounter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr std::int32_t kProbeBytes = 8192;
constexpr std::int32_t kCopyBuffer = 65536;
// Bytes read and dropped per step when a seek skips forward.
constexpr std::int32_t kSkipChunk = 4096;

// Progress after a chunk; false when the user cancelled.
bool reportProgress(ProgressReporter* progress, std::int64_t done)
{
    if (!progress)
        return true;
    // A step count of 0 would divide by zero, so at least 1 is used. With 1024 steps, 131072 bytes
    // done give position 128.
    const std::int32_t steps = std::max(progress->getStepCount(), 1);
    progress->setPosition(static_cast<std::int32_t>(done / steps));
    return !progress->isAborted();
}
} // namespace

FCompressionStream::FCompressionStream(FStream* inner, FCompressionEngine* engine)
    : inner(inner), engine(engine)
{
    if (inner)
        inner->addRef();
    // A caller's engine gets a reference of its own here, while findDefaultEngine returns one that
    // already belongs to this stream. The destructor releases once in both cases.
    if (engine)
        engine->addRef();
    else
        this->engine = findDefaultEngine();
}

FCompressionStream::FCompressionStream(FStream* inner, const FUID& engineID)
    : inner(inner), engine(FCompressionEngine::create(engineID))
{
    if (inner)
        inner->addRef();
}

FCompressionStream::~FCompressionStream()
{
    // finish may still write to the inner stream, so both objects go before the engine and the
    // inner stream are released.
    if (compressor)
    {
        compressor->finish();
        delete compressor;
    }
    if (decompressor)
    {
        decompressor->finish();
        delete decompressor;
    }
    if (engine)
        engine->release();
    if (inner)
        inner->release();
}

bool FCompressionStream::setLevel(float level)
{
    // A second start in either direction is refused and leaves the running one as it is.
    if (!engine || !inner || compressor || decompressor)
        return false;
    compressor = engine->createCompressor();
    if (compressor && compressor->open(inner, level))
        return true;
    // Reached when the engine made no compressor, where delete does nothing, or when open refused.
    // The null pointer makes writeRaw answer 0 and allows another try.
    delete compressor;
    compressor = nullptr;
    return false;
}

bool FCompressionStream::startDecompression(std::int64_t size)
{
    // Kept only for getUncompressedSize; no read is limited by it.
    uncompressedSize = size;
    if (!engine || !inner || compressor || decompressor)
        return false;
    decompressor = engine->createDecompressor();
    if (decompressor && decompressor->open(inner))
        return true;
    delete decompressor;
    decompressor = nullptr;
    return false;
}

std::int64_t FCompressionStream::writeRaw(const void* buffer, std::int64_t size)
{
    if (!compressor || size < 0 || (!buffer && size > 0))
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < size)
    {
        // The compressor counts in 32 bits, so a write of 3221225472 bytes goes out in three steps
        // of 1073741824.
        const auto step = static_cast<std::int32_t>(std::min<std::int64_t>(size - done, 0x40000000));
        if (!compressor->write(bytes + done, step))
            return 0;
        done += step;
    }
    // Moves only once all steps were taken; after a refusal the position stays, even if earlier
    // steps went through.
    position += size;
    return size;
}

std::int64_t FCompressionStream::readRaw(void* buffer, std::int64_t size)
{
    if (!decompressor)
        return -1;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < size)
    {
        const auto step = static_cast<std::int32_t>(std::min<std::int64_t>(size - done, 0x40000000));
        const std::int32_t got = decompressor->read(bytes + done, step);
        // Bytes delivered before the damage are returned first; -1 is answered only when this call
        // got none.
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        // The count is held to what was asked for, so that neither done nor the position can run
        // past the request.
        done += std::min(got, step);
        position += std::min(got, step);
    }
    return done;
}

void FCompressionStream::skipTo(std::int64_t target)
{
    std::uint8_t scratch[kSkipChunk];
    while (position < target)
    {
        // readRaw moves the position, so the rest is worked out anew each time: from 1000 to 10000
        // the steps are 4096, 4096 and 808. At the end of the data, or without a decompressor, the
        // loop stops short of the target.
        const std::int64_t step = std::min<std::int64_t>(target - position, kSkipChunk);
        if (readRaw(scratch, step) <= 0)
            break;
    }
}

std::int64_t FCompressionStream::seek(std::int64_t offset, std::int32_t mode)
{
    if (decompressor && decompressor->canSeek())
    {
        const std::int64_t moved = decompressor->seek(offset, mode);
        if (moved >= 0)
            position = moved;
        return position;
    }
    if (mode == 1 && offset > 0)
    {
        skipTo(position + offset);
    }
    else if (mode == 0 && offset >= 0)
    {
        // From position 5000, a seek to 3000 starts again at 0 and drops 3000 bytes. If the
        // restart fails, skipTo cannot read and the position stays 0.
        if (offset < position)
            rewind();
        skipTo(offset);
    }
    return position;
}

void FCompressionStream::rewind()
{
    if (position == 0 || !decompressor)
        return;
    // The decompressor's own seek is tried first. Otherwise it is finished and opened again on the
    // rewound inner stream, so the compressed data must begin at that stream's start.
    if (!decompressor->canSeek() || decompressor->seek(0, 0) != 0)
    {
        decompressor->finish();
        inner->rewind();
        if (!decompressor->open(inner))
        {
            // Without a decompressor, later reads answer -1.
            delete decompressor;
            decompressor = nullptr;
        }
    }
    position = 0;
}

FCompressionEngine* findDefaultEngine()
{
    ComponentCategories* registry = ComponentCategories::get();
    if (!registry)
        return nullptr;
    const std::int32_t count = registry->countCategory(FCompressionEngine::kCategory);
    for (std::int32_t index = 0; index < count; ++index)
    {
        FCompressionEngine* engine =
            FCompressionEngine::fromComponent(registry->createByIndex(FCompressionEngine::kCategory, index));
        // The reference goes to the caller with the engine; engines of another kind are released
        // before the next is made.
        if (engine && engine->kind() == 1)
            return engine;
        if (engine)
            engine->release();
    }
    return nullptr;
}

float probeRatio(FStream* source, FCompressionEngine* engine, float level)
{
    if (!source || !engine)
        return 1.0f;
    auto* counter = new FStreamCounter;
    auto* stream = new FCompressionStream(counter, engine);
    bool written = stream->setLevel(level);
    std::int64_t bytesRead = 0;
    std::vector<std::uint8_t> chunk(kProbeBytes);
    while (written && bytesRead < kProbeBytes)
    {
        const std::int64_t got = source->readRaw(chunk.data(), kProbeBytes);
        if (got <= 0)
            break;
        bytesRead += got;
        written = stream->writeRaw(chunk.data(), got) == got;
    }
    stream->release(); // finishes the compressor into the counter
    // The counter is still alive here: the stream released only its own reference, and the one
    // from new is given up below.
    const std::int64_t compressed = counter->getSize();
    counter->release();
    if (!written || bytesRead <= 0)
        return 1.0f;
    // 8192 bytes that compress to 2048 give 0.25; the smaller the ratio, the better the source
    // compresses.
    return static_cast<float>(compressed) / static_cast<float>(bytesRead);
}

bool compressStream(FStream* source, FStream* target, FCompressionEngine* engine, float level,
                    ProgressReporter* progress)
{
    // A null engine is turned away here, because the stream's constructor would put the default
    // one in its place.
    if (!source || !target || !engine)
        return false;
    auto* stream = new FCompressionStream(target, engine);
    bool result = stream->setLevel(level);
    std::vector<std::uint8_t> buffer(kCopyBuffer);
    std::int64_t done = 0;
    while (result)
    {
        const std::int64_t got = source->readRaw(buffer.data(), kCopyBuffer);
        if (got <= 0)
            break;
        if (stream->writeRaw(buffer.data(), got) != got)
            result = false;
        done += got;
        if (result && !reportProgress(progress, done))
            result = false;
    }
    // Released after a failure or cancel too, so the target may hold partial output when the
    // result is false.
    stream->release();
    return result;
}

bool decompressStream(FStream* source, FStream* target, FCompressionEngine* engine,
                      ProgressReporter* progress, std::int32_t bufferSize)
{
    if (!source || !target || !engine)
        return false;
    if (bufferSize <= 0)
        bufferSize = kCopyBuffer;
    auto* stream = new FCompressionStream(source, engine);
    bool result = stream->startDecompression(-1);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bufferSize));
    std::int64_t done = 0;
    while (result)
    {
        const std::int64_t got = stream->readRaw(buffer.data(), bufferSize);
        // Zero is the regular end and keeps the result true, while a negative count means failure.
        // With the default buffer, 150000 bytes arrive as 65536, 65536 and 18928, then 0.
        if (got == 0)
            break;
        if (got < 0 || target->writeRaw(buffer.data(), got) != got)
            result = false;
        done += got;
        if (result && !reportProgress(progress, done))
            result = false;
    }
    stream->release();
    return result;
}
