// Cursor files read from crafted bytes by the framework's reader of skin
// cursors. It must neither read beyond the file nor trust its directory:
// a cursor comes only from a 32 by 32 image whose planes lie in the file,
// with its hotspot on the cursor, and it can be made the current cursor.

#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "ui/graphics/platformcursor.h"
#include "ui/graphics/ucursor.h"

#include <vector>

namespace
{
// The image header with its palette and the two planes: an image may begin
// anywhere in the file, also over the header and the directory, as long as
// its planes end within the file.
constexpr std::size_t kSmallestCursorFile = 48 + 2 * 128;
} // namespace

void fuzzCursorFile(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(size)));
    stream->setFileType(UCursor::cursorFileType());
    UCursor* cursor = UCursor::loadCursorFile(stream);
    if (!cursor)
        return;
    FUZZ_CHECK(size >= kSmallestCursorFile);
    const PlatformCursor* platform = cursor->getPlatformCursor();
    FUZZ_CHECK(platform && platform->getHandle());
    const Point& hotspot = platform->getHotspot();
    FUZZ_CHECK(hotspot.x >= 0 && hotspot.x < 32 && hotspot.y >= 0 && hotspot.y < 32);
    cursor->set();
    SetCursor(nullptr);
    cursor->release();
}
