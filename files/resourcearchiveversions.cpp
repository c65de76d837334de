/*
 * Translates between archive versions and magics, with registered records searched in order of
 * registration, so the first match wins. The records and the current version are function-local
 * statics, created on first use, so a registration made during another file's static
 * initialisation finds them ready.
 */
#include "files/resourcearchiveversions.h"

#include <cstring>
#include <vector>

namespace
{
struct VersionRecord
{
    char magic[4];
    std::int32_t version;
    bool enabled;
};

std::vector<VersionRecord>& registered()
{
    static std::vector<VersionRecord> records;
    return records;
}

std::int32_t& currentVersion()
{
    static std::int32_t version = 3;
    return version;
}
} // namespace

void magicForVersion(std::int32_t version, char magic[4])
{
    for (const VersionRecord& record : registered())
    {
        // A disabled record is passed over for writing only; versionOfMagic ignores the flag.
        if (record.enabled && record.version == version)
        {
            std::memcpy(magic, record.magic, 4);
            return;
        }
    }
    // Versions without an enabled record take the nearest built-in magic: 5 gives VQB3, 0 gives
    // VQBF. Copying 4 bytes leaves out the literal's terminator.
    std::memcpy(magic, version >= 3 ? "VQB3" : (version == 2 ? "VQB2" : "VQBF"), 4);
}

std::int32_t versionOfMagic(const char magic[4])
{
    for (const VersionRecord& record : registered())
        if (std::memcmp(record.magic, magic, 4) == 0)
            return record.version;
    if (std::memcmp(magic, "VQBF", 4) == 0)
        return 1;
    if (std::memcmp(magic, "VQB2", 4) == 0)
        return 2;
    if (std::memcmp(magic, "VQB3", 4) == 0)
        return 3;
    return 0;
}

void registerArchiveVersion(const char magic[4], std::int32_t version, bool enabled)
{
    VersionRecord record{};
    std::memcpy(record.magic, magic, 4);
    record.version = version;
    record.enabled = enabled;
    registered().push_back(record);
}

std::int32_t currentArchiveVersion()
{
    return currentVersion();
}

void setCurrentArchiveVersion(std::int32_t version)
{
    currentVersion() = version;
}
