#pragma once

// FCompressionEngine: what a compression component offers the streams that
// compress and decompress through it (FCompressionStream). Engines are
// plug-in components of the category "Compression Engine"; the program
// ships none, and without one nothing is compressed. An engine makes one
// compressor or decompressor per stream; the stream owns it and deletes it.
//
// An engine may also hold a key (FEncryptionKey) for its format; archives
// hand it from one engine to another when they rewrite themselves.
//
// Threads: one stream, and so its compressor or decompressor, on one thread
// at a time; engines themselves are shared and keep no per-stream state.

#include "base/cmobject.h"
#include "base/fuid.h"

#include <cstdint>

class FEncryptionKey;
class FStream;
class FUnknown;

// Writes compressed bytes into a target stream.
class FCompressor
{
public:
    virtual ~FCompressor() = default;
    // True when it accepts the target (borrowed for the compressor's life).
    virtual bool open(FStream* target, float level) = 0;
    // True when all count bytes were taken.
    virtual bool write(const void* bytes, std::int32_t count) = 0;
    // Writes whatever is still pending into the target.
    virtual void finish() = 0;
};

// Reads uncompressed bytes out of a source stream of compressed ones.
class FDecompressor
{
public:
    virtual ~FDecompressor() = default;
    // True when it can read the source (borrowed for the decompressor's life).
    virtual bool open(FStream* source) = 0;
    // Uncompressed bytes delivered, 0 at the end of the data, negative when
    // the data are damaged.
    virtual std::int32_t read(void* buffer, std::int32_t count) = 0;
    virtual void finish() = 0;
    // True when it can seek in the uncompressed data itself.
    virtual bool canSeek() const { return false; }
    // The new uncompressed position (modes 0, 1, 2 as streams).
    virtual std::int64_t seek(std::int64_t offset, std::int32_t mode)
    {
        (void)offset;
        (void)mode;
        return -1;
    }
};

class FCompressionEngine : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FCompressionEngine, CmObject)

    // The component category of engines.
    static constexpr const char* kCategory = "Compression Engine";
    // Flag: compress every entry, also one that would not shrink (an engine
    // that encrypts as it compresses wants every entry).
    static constexpr std::int32_t kAlwaysCompress = 0x2;

    // New objects owned by the caller, or null.
    [[nodiscard]] virtual FCompressor* createCompressor() = 0;
    [[nodiscard]] virtual FDecompressor* createDecompressor() = 0;
    // Only an engine of kind 1 is picked by default.
    virtual std::int32_t kind() const = 0;
    // The component's class ID, written into archives it compressed.
    virtual FUID getClassID() const = 0;
    virtual std::int32_t getFlags() const { return 0; }
    // The engine's key; false when it has none.
    virtual bool getKey(FEncryptionKey& key) const
    {
        (void)key;
        return false;
    }
    virtual bool setKey(const FEncryptionKey& key)
    {
        (void)key;
        return false;
    }

    // The component as an engine, keeping the caller's reference; a
    // component of another kind is released and null returned.
    static FCompressionEngine* fromComponent(FUnknown* component);
    // A new engine made by the component registry from its class ID, or
    // null (no registry, no such component, not an engine).
    static FCompressionEngine* create(const FUID& classID);
    // The first engine of the category, whatever its kind, or null.
    static FCompressionEngine* createFirst();

    CmObject* clone() const override { return nullptr; }

protected:
    FCompressionEngine() = default;
};
