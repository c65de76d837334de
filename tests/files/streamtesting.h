#pragma once

// Helpers of the stream tests: memory streams made from and read as hex
// bytes (with the hex helpers of the base tests), an archive that carries
// only a stream (for the binary forms of single objects), and a memory stream
// that records the size of every transfer asked of it.

#include "base/fobjectarchive.h"
#include "files/fmemorystream.h"
#include "tests/base/memorystream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The stream's data as hex pairs, as hexBytes writes them.
inline std::string hexOf(const std::uint8_t* bytes, std::int64_t count)
{
    return hexBytes(std::vector<std::uint8_t>(bytes, bytes + count));
}

inline std::string hexOf(const FMemoryStream& stream)
{
    return hexOf(stream.getData(), stream.getSize());
}

// Fills the stream with bytes and rewinds it.
inline void fill(FMemoryStream& stream, const std::vector<std::uint8_t>& bytes)
{
    EXPECT_EQ(stream.writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())),
              static_cast<std::int64_t>(bytes.size()));
    stream.rewind();
}

// count bytes 0, 1, 2, ... (mod 256).
inline std::vector<std::uint8_t> countingBytes(std::int64_t count)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Objects write their own fields to the stream; nothing in these tests
// writes member objects.
class StreamArchive : public FObjectArchive
{
public:
    using FObjectArchive::FObjectArchive;
    using FObjectArchive::readObject;
    using FObjectArchive::writeObject;
    bool writeObject(CmObject*, bool) override { return false; }
    CmObject* readObject(const char*, bool) override { return nullptr; }
    bool writeClassRecord(const MetaClass*) override { return false; }
    const MetaClass* readClassRecord() override { return nullptr; }
};

class RecordingStream : public FMemoryStream
{
public:
    std::int64_t readRaw(void* buffer, std::int64_t size) override
    {
        reads.push_back(size);
        return FMemoryStream::readRaw(buffer, size);
    }
    std::int64_t writeRaw(const void* buffer, std::int64_t size) override
    {
        writes.push_back(size);
        return FMemoryStream::writeRaw(buffer, size);
    }

    std::vector<std::int64_t> reads;
    std::vector<std::int64_t> writes;
};

// A memory stream that takes at most limit bytes: a write beyond it stores
// what still fits and reports the short count, as a full disk does.
class LimitedStream : public FMemoryStream
{
public:
    explicit LimitedStream(std::int64_t limit) : limit(limit) {}

    std::int64_t writeRaw(const void* buffer, std::int64_t size) override
    {
        const std::int64_t room = limit - getSize();
        const std::int64_t accepted = room <= 0 ? 0 : (size < room ? size : room);
        return accepted > 0 ? FMemoryStream::writeRaw(buffer, accepted) : 0;
    }

private:
    std::int64_t limit;
};
