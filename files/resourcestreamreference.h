#pragma once

// ResourceStreamReference: data the program carries as a resource of a
// module (translation tables, descriptions, pictures, cursors), addressed by
// kind, a numeric identifier or a name, and the module (null: the program).
// A data reference answers its size and opens its bytes as a memory stream
// of their own, so that no reader can change what the others read; a cursor
// reference loads the cursor.
//
// Programs here register their resources themselves (kernel32resource.h).
// A cursor resource, of type kCursorResourceType, holds a cursor file
// whole; reading one is the graphics layer's work, which it hands in with
// setCursorReader while the program starts. Until then only the system's
// standard cursors load.
//
// Threads: any; the resource table of the platform has its own lock. The
// cursor reader is set during static initialisation, before other threads
// run.

#include "platform/win32/kernel32resource.h"
#include "platform/win32/user32cursor.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class FMemoryStream;
class FStream;

class ResourceStreamReference
{
public:
    static constexpr std::int32_t kCursor = 1;
    static constexpr std::int32_t kData = 2;
    // The type of cursor resources: a group of cursor images, as a cursor
    // file holds them.
    static inline const LPCWSTR kCursorResourceType = MAKEINTRESOURCEW(12);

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

    // -1 for a named reference.
    std::int32_t getIdentifier() const { return identifier; }

    // The data's size; 0 for a missing resource and for cursors.
    std::int32_t getSize();
    // A copy of the data as a new stream at its start (the caller's
    // reference), or null.
    [[nodiscard]] FMemoryStream* openStream() { return openStream(RT_RCDATA); }
    // The same for a resource of another type (bitmaps are RT_BITMAP).
    [[nodiscard]] FMemoryStream* openStream(LPCWSTR type);
    // The cursor, or null for another kind or a missing or unreadable one:
    // with no module, a standard cursor of that identifier (shared), else
    // the cursor resource, made into a cursor that the caller destroys
    // (DestroyCursor, which leaves standard cursors alone).
    [[nodiscard]] HCURSOR loadCursor() const;

    // A new cursor of the first usable image of a cursor file, or null.
    using CursorReader = HCURSOR (*)(FStream& cursorFile);
    static void setCursorReader(CursorReader reader);

private:
    LPCWSTR resourceName() const;
    // The resource's bytes as a new stream, or null.
    [[nodiscard]] FMemoryStream* copyResource(LPCWSTR type) const;
    std::int32_t kindBits() const { return kind & 0xFFFF; }

    std::int32_t kind;
    std::int32_t identifier = -1;
    const char16_t* name = nullptr;
    HMODULE module;
    std::int32_t size = 0;
};
