#pragma once

// CmBuffer: a Buffer that is also a CmObject, so that raw bytes can be held
// in containers, compared and stored. Everything but equality and the binary
// form is Buffer's.

#include "base/buffer.h"
#include "base/cmobject.h"

#include <cstdint>

class CmBuffer : public Buffer, public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmBuffer, CmObject)

    CmBuffer() = default;
    // size bytes, contents undefined / all set to value.
    explicit CmBuffer(std::int32_t size) : Buffer(size) {}
    CmBuffer(std::int32_t size, std::uint8_t value) : Buffer(size, value) {}
    // A copy of the bytes.
    CmBuffer(const void* bytes, std::int32_t size) : Buffer(bytes, size) {}
    explicit CmBuffer(const Buffer& other) : Buffer(other) {}
    CmBuffer(const CmBuffer& other) : Buffer(other), CmObject(other) {}
    CmBuffer& operator=(const CmBuffer& other)
    {
        Buffer::operator=(other);
        return *this;
    }

    // The reference count's release, not the buffer's memory.
    using CmObject::release;

    // True for another CmBuffer with the same filled bytes (the allocated
    // sizes may differ).
    bool isEqual(const CmObject* other) const override;
    // The 32-bit allocated size N, the 32-bit fill size, then all N bytes.
    bool writeBinary(FObjectArchive& archive) override;
    // Reads that form into a buffer of exactly N bytes, the fill size
    // clamped to N. The memory grows in steps as the bytes arrive, so a
    // damaged size cannot make it take more than about twice what the stream
    // holds; false, with the fill size 0, when the stream ends first.
    bool readBinary(FObjectArchive& archive) override;

    CmObject* clone() const override { return new CmBuffer(*this); }
};
