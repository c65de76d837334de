#pragma once

// FStream: the abstract stream of the framework, a reference-counted object
// that is at the same time an FStreamer, so every stream reads and writes
// typed values directly, and an IByteStream, so code that knows only
// interfaces (plug-ins, components) finds it through queryInterface. The
// concrete streams (memory, file, buffered and the proxies, in files/) derive
// from it, supply the streamer's four raw operations and their own clone.
//
// Streams count bytes in signed 64 bits and report failure by short counts;
// -1 means cancelled or no underlying stream. Seek modes: 0 from the start,
// 1 from the current position, 2 from the end.
//
// The object archives (FObjectArchive) read and write through an FStream.

#include "base/cmobject.h"
#include "base/ffiletype.h"
#include "base/fstreamer.h"
#include "base/ibytestream.h"

#include <cstdint>

class Buffer;
class ProgressReporter;

class FStream : public CmObject, public FStreamer, public virtual IByteStream
{
public:
    DECLARE_CMOBJECT_CLASS(FStream, CmObject)

    // The IByteStream face counts on the stream object itself.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // Returns to position 0; the streams that can do better than a seek
    // override it.
    virtual void rewind() { seek(0, 0); }
    // Hands buffered bytes on to where they go; nothing to do here.
    virtual void flush() {}
    // False once the stream can no longer be used, for instance after a
    // memory stream could not grow.
    virtual bool isValid() { return true; }
    // Moves count bytes from source to this stream (the generic copy through
    // a 1024-byte work area); true only when all of them were written.
    [[nodiscard]] virtual bool copyBytes(FStream* source, std::int64_t count);
    // Writes this stream's bytes to target: target's copyFrom with this
    // stream as the source.
    [[nodiscard]] virtual bool writeTo(FStream* target);
    // The progress record of a dialog that long transfers drive; streams that
    // move many bytes keep it. The stream neither counts nor frees it.
    virtual void setProgress(ProgressReporter* progress) { (void)progress; }

    // IByteStream over the streamer's raw operations. Results: 0 success,
    // 1 failure, E_INVALIDARG for a missing out pointer (tell).
    [[nodiscard]] std::int32_t read(void* buffer, std::int32_t size, std::int32_t* bytesRead) override;
    [[nodiscard]] std::int32_t write(const void* buffer, std::int32_t size,
                                     std::int32_t* bytesWritten) override;
    // Modes other than 0, 1 and 2 seek from the start. 1 when the new
    // position is negative.
    std::int32_t seek(std::int64_t position, std::int32_t mode, std::int64_t* newPosition) override;
    std::int32_t tell(std::int64_t* position) override;
    // The streamer's own seek and tell, which the IByteStream ones hide.
    using FStreamer::seek;
    using FStreamer::tell;

    // What kind of file the stream carries; empty unless someone sets it.
    // Only a stream whose type was set holds one of its own: trees hold
    // memory streams by the thousand (their binary blocks), and a file type
    // is most of what such a stream would weigh.
    const FFileType& getFileType() const;
    void setFileType(const FFileType& type);

    // Rewinds the source when it is not at 0 and moves all its bytes here in
    // chunks of 1024 bytes, until a read delivers less than a whole chunk.
    // False as soon as a write moves fewer bytes than its read delivered.
    [[nodiscard]] bool copyFrom(FStream* source);
    // Moves count bytes from this stream to target in chunks of 1024 bytes;
    // stops at the first short read. True only when count bytes were written.
    [[nodiscard]] bool copyTo(FStream* target, std::int64_t count);
    // Rewinds both streams (each only when it is not at 0) and compares them
    // chunk by chunk; true when both end together with equal bytes.
    bool isEqualContent(FStream* other);
    // The 16-bit characters of text in the stream's memory order, with the
    // 16-bit terminator when asked; returns the bytes written. Null writes
    // nothing.
    [[nodiscard]] std::int64_t writeWideText(const char16_t* text, bool withTerminator);

    // Line modes of readLine.
    static constexpr std::int32_t kKeepAll = 0;
    static constexpr std::int32_t kTrimBlanks = 1;
    // Reads one line of 8-bit text into out, zero-terminated, its fill size
    // the text's length. A line ends at a carriage return or line feed; that
    // character and every directly following one are consumed, so empty
    // lines are skipped. kKeepAll keeps every character, kTrimBlanks drops
    // blanks and tabs at both ends, any other mode keeps nothing. False when
    // not a single byte could be read (or, after consuming it, when a line
    // is too long for a Buffer).
    [[nodiscard]] bool readLine(Buffer& out, std::int32_t mode);

protected:
    FStream() = default;
    // Copies the file type and the byteSwap flag; a copy is a new object.
    FStream(const FStream& other);
    FStream& operator=(const FStream& other);
    ~FStream() override;

    // The chunk size of the generic copies and comparisons.
    static constexpr std::int64_t kCopyChunk = 1024;

    // Moves up to count bytes from source to target through a work area on
    // the stack; stops at the first short read or short write. True when all
    // count bytes arrived.
    static bool copyChunks(FStream& source, FStream& target, std::int64_t count);

private:
    // Null until a type is set.
    FFileType* fileType = nullptr;
};
