/*
 * Compresses and decompresses through zlib behind the engine interfaces, and offers that engine
 * through a registry object. The compressor collects deflate's output in a fixed buffer and passes
 * it on to the target stream; the decompressor pulls chunks from its source until the caller's
 * buffer is full or the data end. Both work between open and finish, and they borrow their
 * streams, which must outlive that time. The registry copies its current flags, kind and key into
 * every engine it makes.
 */
#include "tests/files/zlibengine.h"

#include "base/fstream.h"

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
constexpr std::int32_t kChunk = 16384;

class ZlibCompressor : public FCompressor
{
public:
    ~ZlibCompressor() override
    {
        // This only frees zlib's state and writes nothing. A complete compressed stream needs
        // finish to be called first.
        if (opened)
            deflateEnd(&zs);
    }
    bool open(FStream* newTarget, float level) override
    {
        target = newTarget;
        // Maps a level from 0 to 1 onto zlib's 1 to 9: 0 gives 1, 0.5 gives 5 and 1 gives 9. The
        // clamp below catches values outside that range, so zlib's level 0, which stores without
        // compressing, is not used.
        const int zlibLevel = 1 + static_cast<int>(level * 8.0f);
        opened = deflateInit(&zs, zlibLevel < 1 ? 1 : (zlibLevel > 9 ? 9 : zlibLevel)) == Z_OK;
        return opened;
    }
    bool write(const void* bytes, std::int32_t count) override
    {
        // zlib declares its input pointer without const but does not write through it.
        zs.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
        zs.avail_in = static_cast<uInt>(count);
        return pump(Z_NO_FLUSH);
    }
    void finish() override
    {
        if (!opened)
            return;
        zs.avail_in = 0;
        // zlib holds data back between writes. Only Z_FINISH brings out the rest together with the
        // closing checksum.
        pump(Z_FINISH);
        deflateEnd(&zs);
        opened = false;
    }

private:
    bool pump(int mode)
    {
        std::uint8_t out[kChunk];
        // A full buffer means that more output may be waiting, so the loop ends only when room is
        // left. 20000 bytes of output take two rounds, 16384 and then 3616. If the output ends
        // exactly at the buffer's edge, the extra round produces nothing and its Z_BUF_ERROR is
        // not treated as a failure.
        do
        {
            zs.next_out = out;
            zs.avail_out = kChunk;
            const int result = deflate(&zs, mode);
            if (result == Z_STREAM_ERROR)
                return false;
            const std::int64_t produced = kChunk - zs.avail_out;
            if (produced > 0 && target->writeRaw(out, produced) != produced)
                return false;
        } while (zs.avail_out == 0);
        return true;
    }

    z_stream zs{};
    FStream* target = nullptr;
    bool opened = false;
};

class ZlibDecompressor : public FDecompressor
{
public:
    ~ZlibDecompressor() override { finish(); }
    bool open(FStream* newSource) override
    {
        source = newSource;
        // Clearing the state also drops input left over from an earlier source.
        zs = z_stream{};
        ended = false;
        opened = inflateInit(&zs) == Z_OK;
        return opened;
    }
    // Fills the buffer completely unless the compressed data end first. With 30 bytes left, a
    // request for 100 returns 30 and the next one 0; -1 means failure. Input not yet used stays in
    // the members for the next call.
    std::int32_t read(void* buffer, std::int32_t count) override
    {
        if (!opened)
            return -1;
        zs.next_out = static_cast<Bytef*>(buffer);
        zs.avail_out = static_cast<uInt>(count);
        while (zs.avail_out > 0 && !ended)
        {
            if (zs.avail_in == 0)
            {
                // Chunks are read without regard to where the compressed data end, so the source
                // may afterwards stand behind that point.
                const std::int64_t got = source->readRaw(input, kChunk);
                if (got <= 0)
                    return -1; // the data end before the compressed stream does
                zs.next_in = input;
                zs.avail_in = static_cast<uInt>(got);
            }
            const int result = inflate(&zs, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                ended = true;
            else if (result != Z_OK)
                return -1;
        }
        return count - static_cast<std::int32_t>(zs.avail_out);
    }
    void finish() override
    {
        if (opened)
            inflateEnd(&zs);
        opened = false;
    }

private:
    z_stream zs{};
    FStream* source = nullptr;
    std::uint8_t input[kChunk];
    bool opened = false;
    bool ended = false;
};
} // namespace

FCompressor* ZlibEngine::createCompressor()
{
    return new ZlibCompressor;
}

FDecompressor* ZlibEngine::createDecompressor()
{
    return new ZlibDecompressor;
}

EngineRegistry::EngineRegistry()
{
    // Both lookups are process-wide pointers. The destructor sets them to null rather than to an
    // earlier registry, so two of these should not overlap.
    ComponentLookup::setRegistry(this);
    ComponentCategories::set(this);
}

EngineRegistry::~EngineRegistry()
{
    ComponentLookup::setRegistry(nullptr);
    ComponentCategories::set(nullptr);
}

FUnknown* EngineRegistry::queryClassInfo(const FUID& classID)
{
    if (!(classID == ZlibEngine::kClassID))
        return nullptr;
    auto* engine = new ZlibEngine(engineFlags, engineKind);
    engine->key = engineKey;
    ++made;
    return static_cast<FObject*>(engine);
}

std::int32_t EngineRegistry::countCategory(const char* category)
{
    return std::string(category) == FCompressionEngine::kCategory ? 1 : 0;
}

FUnknown* EngineRegistry::createByIndex(const char* category, std::int32_t index)
{
    // Takes the same path as a lookup by class ID, so engines made here are counted in made as
    // well.
    return countCategory(category) == 1 && index == 0 ? queryClassInfo(ZlibEngine::kClassID) : nullptr;
}
