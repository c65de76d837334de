#pragma once

// PSysexChunk: the bytes of one system-exclusive message, normally from 0xF0
// to 0xF7 (a chunk being filled from an input may still lack the 0xF7). A
// PSysexEvent holds one reference to its chunk; its clones share it.
//
// A chunk never holds more than kMaxSize bytes: appends, the binary form and
// the attributes refuse what would make it larger, so no message from a
// device or a file grows without bound.
//
// The binary form, little-endian: int32 n, int32 n again (read and not
// used), then n bytes. The attributes: "ChunkSize0" and "Chunk0"; restoring
// joins "ChunkCounter" numbered pairs ("ChunkSize1"/"Chunk1", ...) into one
// buffer in order.
//
// Threads: not locked; a chunk is filled on one thread before its event is
// sent on.

#include "base/cmbuffer.h"
#include "base/cmobject.h"

#include <cstdint>

class PSysexChunk : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(PSysexChunk, CmObject)

    static constexpr std::int32_t kMaxSize = 64 * 1024;

    PSysexChunk();
    PSysexChunk(const PSysexChunk& other) : CmObject(other), buffer(other.buffer) {}
    PSysexChunk& operator=(const PSysexChunk&) = delete;

    CmObject* clone() const override { return new PSysexChunk(*this); }

    bool writeBinary(FObjectArchive& archive) override;
    // False for a size outside 0 to kMaxSize and for a short read.
    bool readBinary(FObjectArchive& archive) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // False, appending nothing, when the chunk would exceed kMaxSize or
    // memory runs out.
    [[nodiscard]] bool append(const std::uint8_t* bytes, std::int32_t count);

    const std::uint8_t* getBytes() const { return buffer.getData(); }
    std::int32_t getSize() const { return buffer.getFillSize(); }

private:
    CmBuffer buffer;
};
