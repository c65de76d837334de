/*
 * Compares raw byte buffers and moves them to and from an archive's stream. Writing puts two sizes
 * ahead of the bytes; reading checks the first size, grows the block while bytes arrive, and sets
 * the fill size last, so a read that breaks off leaves no bytes counted as filled.
 */
#include "base/cmbuffer.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"

#include <algorithm>
#include <cstring>
#include <limits>

MetaClass CmBuffer::metaClassRecord("CmBuffer", createObject<CmBuffer>, nullptr, &CmObject::metaClassRecord);

namespace
{
// The first step of reading the bytes; each further step doubles the block.
constexpr std::int32_t kReadStep = 64 * 1024;
} // namespace

bool CmBuffer::isEqual(const CmObject* other) const
{
    if (other == this)
        return true;
    if (!other || !other->isTypeOf("CmBuffer", true))
        return false;
    const auto* buffer = static_cast<const CmBuffer*>(other);
    // Two empty buffers are equal without a call to memcmp, so their data pointers are not looked
    // at.
    return getFillSize() == buffer->getFillSize() &&
           (getFillSize() == 0 ||
            std::memcmp(getData(), buffer->getData(), static_cast<std::size_t>(getFillSize())) == 0);
}

bool CmBuffer::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !stream->writeInt32(static_cast<std::uint32_t>(getSize())) ||
        !stream->writeInt32(static_cast<std::uint32_t>(getFillSize())))
        return false;
    return getSize() == 0 || stream->writeRaw(getData(), getSize()) == getSize();
}

bool CmBuffer::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::uint32_t size = 0;
    std::uint32_t used = 0;
    if (!stream || !stream->readInt32(size) || !stream->readInt32(used) ||
        size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    const auto total = static_cast<std::int32_t>(size);
    setFillSize(0);
    std::int32_t room = std::min(total, kReadStep);
    std::int32_t received = 0;
    for (;;)
    {
        if (!setSize(room))
            return false;
        while (received < room)
        {
            // A read may bring fewer bytes than asked for, so the loop goes on from received; 0 or
            // a negative result ends it.
            const std::int64_t read = stream->readRaw(getData() + received, room - received);
            if (read <= 0)
                return false;
            received += static_cast<std::int32_t>(read);
        }
        if (received == total)
            break;
        // A total of 200000 is reached in blocks of 65536, 131072 and 200000. Doubling in 64 bits
        // keeps a room of 2^30 or more from overflowing.
        room = static_cast<std::int32_t>(std::min<std::int64_t>(total, std::int64_t{room} * 2));
    }
    setFillSize(static_cast<std::int32_t>(std::min(used, size)));
    return true;
}
