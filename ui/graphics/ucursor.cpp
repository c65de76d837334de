#include "ui/graphics/ucursor.h"

#include "base/fstream.h"
#include "files/resourcestreamreference.h"
#include "ui/graphics/platformcursor.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
struct StandardCursor
{
    const char* name;
    std::int32_t index;
};

// "copy" has no cursor of its own; the split and pencil cursors reuse the
// sizing and hand cursors.
const StandardCursor standardCursors[] = {
    {"arrow", 0},          {"cross", 1},      {"no", 2},
    {"help", 3},           {"beam", 4},       {"size-horizontal", 5},
    {"size-vertical", 6},  {"size-nw-se", 7}, {"size-sw-ne", 8},
    {"size-all", 9},       {"wait", 10},      {"copy", 11},
    {"pointhand", 12},     {"movehand", 13},  {"split-horizontal", 5},
    {"split-vertical", 6}, {"pencil", 12},
};

class CursorList
{
public:
    CursorList() = default;
    CursorList(const CursorList&) = delete;
    CursorList& operator=(const CursorList&) = delete;
    ~CursorList()
    {
        for (auto& entry : cursors)
            entry.second->release();
    }

    std::map<std::string, UCursor*> cursors;
};

CursorList& list()
{
    // The platform's cursor table must outlive the list, whose cursors
    // destroy their platform cursors at exit: touching it first makes it
    // the older static.
    (void)GetCursor();
    static CursorList names;
    return names;
}

// A cursor file's directory entry.
struct Entry
{
    std::uint8_t width, height;
    std::uint16_t hotspotX, hotspotY;
    std::uint32_t offset;
};

constexpr std::int32_t kPlaneBytes = 128; // 32 rows of 4 bytes
// The image header and the two-colour palette before the planes.
constexpr std::int64_t kPlanesOffset = 48;

std::uint16_t get16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t get32(const std::uint8_t* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Files store the bottom row first.
void flipRows(std::uint8_t* plane)
{
    for (int row = 0; row < 16; ++row)
        std::swap_ranges(plane + 4 * row, plane + 4 * row + 4, plane + 4 * (31 - row));
}

// Hands the planes (top row first) and the hotspot of each 32 by 32 image of
// a cursor file to take, in the file's order, until take accepts one. The
// whole directory is read first (it must lie in the file), since reading an
// image moves the stream away from it.
template <class Take> void readCursorImages(FStream& stream, Take take)
{
    const std::int64_t end = stream.seek(0, 2);
    if (end < 6 || stream.seek(0, 0) != 0)
        return;
    std::uint8_t header[6];
    if (stream.readRaw(header, 6) != 6 || get16(header) != 0 || get16(header + 2) != 2)
        return;
    const std::uint16_t count = get16(header + 4);
    if (6 + std::int64_t{16} * count > end)
        return;
    std::vector<Entry> entries;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        std::uint8_t bytes[16];
        if (stream.readRaw(bytes, 16) != 16)
            return;
        entries.push_back(Entry{bytes[0], bytes[1], get16(bytes + 4), get16(bytes + 6), get32(bytes + 12)});
    }
    for (const Entry& entry : entries)
    {
        if (entry.width != 32 || entry.height != 32)
            continue;
        const std::int64_t planes = std::int64_t{entry.offset} + kPlanesOffset;
        if (planes + 2 * kPlaneBytes > end || stream.seek(planes, 0) != planes)
            continue;
        std::uint8_t xorPlane[kPlaneBytes];
        std::uint8_t andPlane[kPlaneBytes];
        if (stream.readRaw(xorPlane, kPlaneBytes) != kPlaneBytes ||
            stream.readRaw(andPlane, kPlaneBytes) != kPlaneBytes)
            continue;
        flipRows(xorPlane);
        flipRows(andPlane);
        if (take(Point(entry.hotspotX, entry.hotspotY), andPlane, xorPlane))
            return;
    }
}

// Cursor resources hold cursor files; the cursor made of one is the
// caller's.
HCURSOR readCursorResource(FStream& file)
{
    HCURSOR made = nullptr;
    readCursorImages(file,
                     [&made](const Point& hotspot, const std::uint8_t* andPlane, const std::uint8_t* xorPlane)
                     {
                         made = CreateCursor(nullptr, hotspot.x, hotspot.y, 32, 32, andPlane, xorPlane);
                         return made != nullptr;
                     });
    return made;
}

[[maybe_unused]] const bool cursorResourcesRead =
    (ResourceStreamReference::setCursorReader(readCursorResource), true);
} // namespace

UCursor::UCursor(const UCursor& other) : CmObject(), platform(other.platform)
{
    if (platform)
        platform->addRef();
}

UCursor::~UCursor()
{
    if (platform)
        platform->release();
}

const FFileType& UCursor::cursorFileType()
{
    static const FFileType type(nullptr, u"curs", u"cur");
    return type;
}

UCursor* UCursor::getCursor(const char* name)
{
    if (!name)
        return nullptr;
    CursorList& names = list();
    auto found = names.cursors.find(name);
    if (found != names.cursors.end())
        return found->second;
    for (const StandardCursor& standard : standardCursors)
    {
        if (std::strcmp(standard.name, name) != 0)
            continue;
        PlatformCursor* platform = PlatformCursor::createSystemCursor(standard.index);
        if (!platform)
            return nullptr;
        auto* cursor = new UCursor(platform);
        names.cursors.emplace(name, cursor);
        return cursor;
    }
    return nullptr;
}

void UCursor::registerCursor(UCursor* cursor, const char* name)
{
    if (!name)
        return;
    CursorList& names = list();
    if (cursor)
        cursor->addRef();
    auto found = names.cursors.find(name);
    if (found != names.cursors.end())
    {
        found->second->release();
        names.cursors.erase(found);
    }
    if (cursor)
        names.cursors.emplace(name, cursor);
}

void UCursor::setNamedCursor(const char* name)
{
    if (UCursor* cursor = getCursor(name))
        cursor->set();
}

void UCursor::showCursor(bool show)
{
    ShowCursor(show ? TRUE : FALSE);
}

void UCursor::set()
{
    if (platform)
        platform->activate();
}

UCursor* UCursor::loadCursorFile(FStream* stream)
{
    if (!stream || !stream->getFileType().isEqual(cursorFileType()))
        return nullptr;
    UCursor* made = nullptr;
    readCursorImages(*stream,
                     [&made](const Point& hotspot, const std::uint8_t* andPlane, const std::uint8_t* xorPlane)
                     {
                         if (PlatformCursor* platform =
                                 PlatformCursor::createFromPlanes(Point(32, 32), andPlane, xorPlane, hotspot))
                             made = new UCursor(platform);
                         return made != nullptr;
                     });
    return made;
}

UCursor* UCursor::createCursorObject(UDIBitmap* image, const Point& hotspot)
{
    PlatformCursor* platform = image ? PlatformCursor::createFromBitmap(*image, hotspot) : nullptr;
    return platform ? new UCursor(platform) : nullptr;
}
