#pragma once

// Helpers of the archive tests: resource archives written byte by byte, so
// that tests can make archives the writer never would (damaged, hostile),
// and the folder tree most tests pack.

#include "files/ffilestream.h"
#include "files/ffilesystem.h"
#include "files/fmemorystream.h"
#include "files/fpath.h"
#include "tests/platform/tempfolder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct RawRecord
{
    std::int32_t flags;
    std::int64_t offset = 0;
    std::int64_t size = 0;
    std::int64_t uncompressed = 0;
    std::string name; // the stored bytes, without the terminator
};

inline RawRecord rawFolder(const std::string& name)
{
    return RawRecord{0x1, 0, 0, 0, name};
}

inline RawRecord rawFile(const std::string& name, std::int64_t offset, std::int64_t size)
{
    return RawRecord{0x2, offset, size, 0, name};
}

class RawArchive
{
public:
    explicit RawArchive(std::int32_t version) : version(version) {}

    // Entry bytes go after the header: the offset of the first byte added.
    std::int64_t addData(const std::string& data)
    {
        const std::int64_t offset = 25 + static_cast<std::int64_t>(this->data.size());
        this->data += data;
        return offset;
    }
    void add(const RawRecord& record) { records.push_back(record); }

    std::vector<std::uint8_t> bytes(std::int32_t countOverride = -1, const char* engineID = nullptr) const
    {
        // The header line, then the entries' bytes.
        std::string front = "Velmorant Resource File\r\n";
        front += data;
        std::vector<std::uint8_t> out(front.begin(), front.end());
        std::vector<std::uint8_t> directory;
        for (const RawRecord& record : records)
        {
            put32(directory, record.flags);
            putSize(directory, record.offset);
            putSize(directory, record.size);
            if (record.flags & 0x4)
                putSize(directory, record.uncompressed);
            directory.insert(directory.end(), record.name.begin(), record.name.end());
            directory.push_back(0);
        }
        out.insert(out.end(), directory.begin(), directory.end());
        if (version >= 2)
        {
            char id[33] = {};
            if (engineID)
                std::memcpy(id, engineID, 32);
            out.insert(out.end(), id, id + 32);
        }
        put32(out, static_cast<std::int32_t>(directory.size()));
        put32(out, countOverride >= 0 ? countOverride : static_cast<std::int32_t>(records.size()));
        put32(out, version >= 2 ? 48 : 16);
        const char* magic = version >= 3 ? "VQB3" : (version == 2 ? "VQB2" : "VQBF");
        out.insert(out.end(), magic, magic + 4);
        return out;
    }

private:
    static void put32(std::vector<std::uint8_t>& out, std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    }
    void putSize(std::vector<std::uint8_t>& out, std::int64_t value) const
    {
        const int width = version >= 3 ? 8 : 4;
        for (int i = 0; i < width; ++i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    }

    std::int32_t version;
    std::string data;
    std::vector<RawRecord> records;
};

// a/b.txt, c.txt (and, for the flag that leaves out folders without files,
// an empty file and folders holding nothing but an empty folder).
inline void writeSampleTree(const TempFolder& folder)
{
    folder.write("src/a/b.txt", "bee contents");
    folder.write("src/c.txt", "sea contents, longer than the other one");
    folder.write("src/empty.txt", "");
    folder.makeFolder("src/e/f");
}

// A little-endian 32-bit value of a byte vector.
inline std::int32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The whole content of a file of the file system; "<none>" when it does not
// open.
inline std::string readAll(FFileSystem& fileSystem, FPath* path)
{
    FStream* stream = fileSystem.openStream(path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return "<none>";
    std::string content;
    char buffer[4096];
    std::int64_t got = 0;
    while ((got = stream->readRaw(buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(got));
    fileSystem.closeStream(stream);
    return content;
}

inline std::string readAll(FFileSystem& fileSystem, const char16_t* path)
{
    FPath inner(ConstString(path), FPath::kFile);
    return readAll(fileSystem, &inner);
}
