#pragma once

// ResourceStreamReference: data the program carries as a resource of a
// module (translation tables, descriptions, pictures, cursors), addressed by
// kind, a numeric identifier or a name, and the module (null: the program).
// A data reference answers its size and opens its bytes as a memory stream
// of their own, so that no reader can change what the others read; a cursor
// reference loads the cursor.
//
// Threads: any; the resource table of the platform has its own lock.

#include "platform/win32/user32cursor.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class FMemoryStream;

class ResourceStreamReference
{
public:
    static constexpr std::int32_t kCursor = 1;
    static constexpr std::int32_t kData = 2;

    ResourceStreamReference(std::int32_t kind, std::int32_t identifier, HMODULE module = nullptr)
        : kind(kind), identifier(identifier), module(module)
    {
    }
    // name is not copied and must outlive the reference.
    ResourceStreamReference(std::int32_t kind, const char16_t* name, HMODULE module = nullptr)
        : kind(kind), name(name), module(module)
    {
    }
    virtual ~ResourceStreamReference() = default;

    // The data's size; 0 for a missing resource and for cursors.
    std::int32_t getSize();
    // A copy of the data as a new stream at its start (the caller's
    // reference), or null.
    [[nodiscard]] FMemoryStream* openStream();
    // The cursor, or null for another kind or a missing one.
    HCURSOR loadCursor() const;

private:
    LPCWSTR resourceName() const;
    std::int32_t kindBits() const { return kind & 0xFFFF; }

    std::int32_t kind;
    std::int32_t identifier = -1;
    const char16_t* name = nullptr;
    HMODULE module;
    std::int32_t size = 0;
};
