#pragma once

// FCompressionStream: compresses what is written to it into an inner
// stream, or decompresses what is read from it out of an inner stream,
// through a compression engine (files/fcompressionengine.h). A stream is
// used in one direction: setLevel starts writing, startDecompression
// reading. Compressed output is complete only when the stream goes (its
// last release finishes the compressor), so writers release it before they
// use the compressed bytes.
//
// Beside the stream: the default engine, a ratio probe and whole-stream
// copies through an engine, used by the resource archives.
//
// One thread at a time, like every stream.

#include "base/fstream.h"

#include <cstdint>

class FCompressionEngine;
class FCompressor;
class FDecompressor;
class FUID;

class FCompressionStream : public FStream
{
public:
    DECLARE_CLASS_NAMES(FCompressionStream, FStream)

    // Counts the inner stream; counts the engine, or takes the default one
    // (findDefaultEngine) when it is null.
    FCompressionStream(FStream* inner, FCompressionEngine* engine);
    // The engine made by class ID through the component registry; none when
    // the component is no engine.
    FCompressionStream(FStream* inner, const FUID& engineID);
    ~FCompressionStream() override;
    FCompressionStream(const FCompressionStream&) = delete;
    FCompressionStream& operator=(const FCompressionStream&) = delete;

    // Starts compressing into the inner stream; false without an engine or
    // when the engine's compressor refuses.
    bool setLevel(float level);
    // Starts decompressing from the inner stream, with the uncompressed size
    // when known (-1 otherwise); false without an engine or when the
    // decompressor refuses.
    bool startDecompression(std::int64_t uncompressedSize);

    // Passes the bytes to the compressor: size, or 0 when it refused them or
    // compression has not started.
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;
    // Uncompressed bytes delivered; 0 at the end of the data, -1 before
    // decompression has started or when the data are damaged.
    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    // Seeks through the decompressor when it can; otherwise forwards by
    // reading and backwards by rewinding and reading forward again. Mode 2
    // does nothing. Returns the position.
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;
    std::int64_t tell() override { return position; }
    using FStream::seek;
    using FStream::tell;
    // Restarts decompression from the beginning of the inner stream.
    void rewind() override;

    // The size the reader gave, -1 when unknown.
    std::int64_t getUncompressedSize() const { return uncompressedSize; }
    FStream* getInnerStream() const { return inner; }
    FCompressionEngine* getEngine() const { return engine; }

    // Not offered: a copy cannot share the compressor or decompressor.
    CmObject* clone() const override { return nullptr; }

private:
    // Reads and drops bytes until the position reaches target or the data
    // end.
    void skipTo(std::int64_t target);

    FStream* inner;             // counted
    FCompressionEngine* engine; // counted, may be null
    FCompressor* compressor = nullptr;
    FDecompressor* decompressor = nullptr;
    std::int64_t uncompressedSize = -1;
    std::int64_t position = 0;
};

class ProgressReporter;

// The first engine of the category "Compression Engine" whose kind is 1,
// with a reference for the caller; null when there is none.
FCompressionEngine* findDefaultEngine();
// How well the source compresses: the compressed size of its first 8192
// bytes (or fewer, when it has fewer) divided by the bytes read. 1.0 when
// nothing could be compressed or read. The source is left after the bytes
// read.
float probeRatio(FStream* source, FCompressionEngine* engine, float level);
// Compresses the whole source into the target; false when a write fails,
// there is no engine or the progress was cancelled. Progress positions are
// bytes divided by the reporter's step count.
bool compressStream(FStream* source, FStream* target, FCompressionEngine* engine, float level,
                    ProgressReporter* progress);
// Decompresses the whole source into the target through a buffer of
// bufferSize bytes (65536 when 0 or less); false when a write falls short,
// the data are damaged, there is no engine or the progress was cancelled.
bool decompressStream(FStream* source, FStream* target, FCompressionEngine* engine,
                      ProgressReporter* progress, std::int32_t bufferSize);
