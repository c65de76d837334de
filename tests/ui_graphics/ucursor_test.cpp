/*
 * Checks how names, kinds, cursor files, images and resources become Win32 cursor handles. A name
 * is looked up among registered cursors before the standard ones, while files and resources are
 * parsed and answered with null when their contents do not hold up. Results are judged by handle,
 * against LoadCursorW for the system's cursors and GetCursor for the current one. Registered names
 * and resources are shared state, so the tests that add them also remove them.
 */
#include "ui/graphics/ucursor.h"

#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "files/resourcestreamreference.h"
#include "platform/win32.h"
#include "tests/ui_graphics/cursorfilewriter.h"
#include "ui/graphics/platformcursor.h"
#include "ui/graphics/udibitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Answers null for a missing cursor or one without a platform cursor, so a failed lookup shows up
// as a wrong handle in the comparison instead of a crash.
HCURSOR handleOf(UCursor* cursor)
{
    return cursor && cursor->getPlatformCursor() ? cursor->getPlatformCursor()->getHandle() : nullptr;
}

// Wraps the caller's bytes in a stream and loads from it. The vector is not const because the
// stream is handed a writable pointer. With typed false the stream is never marked as a cursor
// file, which is one of the grounds for refusal. The caller owns the cursor returned.
UCursor* load(std::vector<std::uint8_t>& bytes, bool typed = true)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size())));
    if (typed)
        stream->setFileType(UCursor::cursorFileType());
    return UCursor::loadCursorFile(stream);
}
} // namespace

// Standard names give the platform's cursors, made once; names compare
// exactly.
TEST(UCursorTest, StandardNames)
{
    const struct
    {
        const char* name;
        LPCWSTR system;
    } cases[] = {{"arrow", IDC_ARROW},  {"copy", IDC_ARROW},
                 {"beam", IDC_IBEAM},   {"wait", IDC_WAIT},
                 {"no", IDC_NO},        {"size-sw-ne", IDC_SIZENESW},
                 {"pencil", IDC_HAND},  {"split-vertical", IDC_SIZENS},
                 {"movehand", IDC_HAND}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UCursor* cursor = UCursor::getCursor(c.name);
        ASSERT_NE(cursor, nullptr);
        // Without a module LoadCursorW gives the system's shared handle, the same one for each
        // call, so handles can be compared directly.
        EXPECT_EQ(handleOf(cursor), LoadCursorW(nullptr, c.system));
        // A second lookup must give the same object, not just one with an equal handle.
        EXPECT_EQ(UCursor::getCursor(c.name), cursor);
    }
    // Near misses of standard names: a capital letter, and a trailing space.
    EXPECT_EQ(UCursor::getCursor("Beam"), nullptr);
    EXPECT_EQ(UCursor::getCursor("pencil "), nullptr);

    UCursor::setNamedCursor("cross");
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_CROSS));
}

// The platform's cursors by kind: the two hands share one picture, and
// kinds without a cursor of their own are the arrow.
TEST(UCursorTest, SystemCursorsByKind)
{
    // Kind 11 lies between kinds that have cursors of their own, so the fallback to the arrow has
    // to cover gaps and not just values such as -1.
    const struct
    {
        std::int32_t kind;
        LPCWSTR system;
    } cases[] = {{0, IDC_ARROW},    {1, IDC_CROSS},   {2, IDC_NO},     {3, IDC_HELP},
                 {4, IDC_IBEAM},    {5, IDC_SIZEWE},  {6, IDC_SIZENS}, {7, IDC_SIZENWSE},
                 {8, IDC_SIZENESW}, {9, IDC_SIZEALL}, {10, IDC_WAIT},  {11, IDC_ARROW},
                 {12, IDC_HAND},    {13, IDC_HAND},   {14, IDC_ARROW}, {-1, IDC_ARROW}};
    for (const auto& c : cases)
    {
        SharedRef<PlatformCursor> cursor(PlatformCursor::createSystemCursor(c.kind));
        ASSERT_NE(cursor.get(), nullptr) << c.kind;
        EXPECT_EQ(cursor->getHandle(), LoadCursorW(nullptr, c.system)) << c.kind;
    }
}

// Registered cursors take precedence over standard ones, until removed.
TEST(UCursorTest, RegisteredCursors)
{
    // Each entry given to cursorFile is a width, a height and the hotspot's x and y.
    std::vector<std::uint8_t> bytes = cursorFile({{32, 32, 3, 4}});
    SharedRef<UCursor> own(load(bytes));
    ASSERT_NE(own.get(), nullptr);
    // With its capital, "Beam" is not a standard name, whereas "size-all" is one: the first
    // registration adds a name and the second hides an existing one.
    UCursor::registerCursor(own, "Beam");
    UCursor::registerCursor(own, "size-all");
    EXPECT_EQ(UCursor::getCursor("Beam"), own.get());
    EXPECT_EQ(UCursor::getCursor("size-all"), own.get());
    UCursor::setNamedCursor("size-all");
    EXPECT_EQ(GetCursor(), handleOf(own));

    // Registering null under a name removes it. A leftover "Beam" would break StandardNames, which
    // expects no cursor for it.
    UCursor::registerCursor(nullptr, "Beam");
    UCursor::registerCursor(nullptr, "size-all");
    EXPECT_EQ(UCursor::getCursor("Beam"), nullptr);
    EXPECT_EQ(handleOf(UCursor::getCursor("size-all")), LoadCursorW(nullptr, IDC_SIZEALL));
    // A clone answers with the same platform handle as the cursor it came from.
    SharedRef<CmObject> copy(own->clone());
    EXPECT_EQ(handleOf(static_cast<UCursor*>(copy.get())), handleOf(own));
}

// The first 32 by 32 image of a file is taken; everything the file says is
// checked against its size.
TEST(UCursorTest, CursorFiles)
{
    {
        // The 16 by 16 image comes first and has to be passed over. The hotspots differ, so (7, 9)
        // proves that the second image was taken.
        std::vector<std::uint8_t> bytes = cursorFile({{16, 16, 1, 1}, {32, 32, 7, 9}});
        SharedRef<UCursor> cursor(load(bytes));
        ASSERT_NE(cursor.get(), nullptr);
        EXPECT_EQ(cursor->getPlatformCursor()->getHotspot(), Point(7, 9));
    }
    // The first four cases each differ from a loadable file in one respect: the image size, the
    // file's own type, the stream's type, or a hotspot at x 40 where the columns run from 0 to 31.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool typed;
    } refused[] = {
        {"only 48 by 48", cursorFile({{48, 48, 0, 0}}), true},
        {"icon file", cursorFile({{32, 32, 0, 0}}, 1), true},
        {"not typed as a cursor file", cursorFile({{32, 32, 0, 0}}), false},
        {"hotspot outside", cursorFile({{32, 32, 40, 0}}), true},
        {"empty", {}, true},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.name);
        // The table is const and load wants a vector it can write to, so each case works on a
        // copy.
        std::vector<std::uint8_t> bytes = c.bytes;
        EXPECT_EQ(load(bytes, c.typed), nullptr);
    }

    struct Cut
    {
        const char* name;
        void (*change)(std::vector<std::uint8_t>& bytes);
    };
    // A cursor file starts with a 6-byte header, whose bytes 4 and 5 count the entries, followed
    // by 16-byte entries with the image offset in their bytes 12 to 15. A count of 0xFFFF claims
    // 1,048,560 bytes of entries. An offset of 0xFFFFFFFF would also wrap around if a size were
    // added to it in 32 bits.
    const Cut cuts[] = {
        {"image cut short", [](std::vector<std::uint8_t>& b) { b.pop_back(); }},
        {"directory beyond the file", [](std::vector<std::uint8_t>& b) { b[4] = b[5] = 0xFF; }},
        {"offset beyond the file",
         [](std::vector<std::uint8_t>& b) { b[6 + 12] = b[6 + 13] = b[6 + 14] = b[6 + 15] = 0xFF; }},
    };
    for (const Cut& c : cuts)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = cursorFile({{32, 32, 0, 0}});
        c.change(bytes);
        EXPECT_EQ(load(bytes), nullptr);
    }
}

TEST(UCursorTest, CursorsFromImages)
{
    // A 32-bit image carries an alpha channel from which the cursor's shape can come; the 24-bit
    // one further down has none and is refused.
    SharedRef<UDIBitmap> image(new UDIBitmap(Point(16, 16), 32, nullptr));
    SharedRef<UCursor> cursor(UCursor::createCursorObject(image, Point(2, 3)));
    ASSERT_NE(cursor.get(), nullptr);
    cursor->set();
    EXPECT_EQ(GetCursor(), handleOf(cursor));
    SharedRef<UDIBitmap> opaque(new UDIBitmap(Point(16, 16), 24, nullptr));
    EXPECT_EQ(UCursor::createCursorObject(opaque, Point()), nullptr);
    EXPECT_EQ(UCursor::createCursorObject(nullptr, Point()), nullptr);
}

// A cursor resource holds a cursor file: a reference to it loads a cursor
// of its own, which the caller destroys; without a module an identifier
// also names the system's cursors. A missing resource, one that is no
// cursor file or one of another type gives none.
TEST(UCursorTest, CursorsFromResources)
{
    // The handle is made from a number, not from a loaded module. It serves to tell these
    // resources apart from the one registered with a null module.
    const HMODULE module = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x7100));
    const std::vector<std::uint8_t> grab = cursorFile({{16, 16, 1, 1}, {32, 32, 7, 9}});
    const std::vector<std::uint8_t> wrongSize = cursorFile({{48, 48, 0, 0}});
    const std::uint8_t notACursor[] = "not a cursor";
    const LPCWSTR type = ResourceStreamReference::kCursorResourceType;
    ASSERT_TRUE(win32::registerResource(module, type, u"Grab", grab.data(), static_cast<DWORD>(grab.size())));
    // The same file again under number 7 and no module, for the reference built from a number
    // alone.
    ASSERT_TRUE(win32::registerResource(nullptr, type, MAKEINTRESOURCEW(7), grab.data(),
                                        static_cast<DWORD>(grab.size())));
    ASSERT_TRUE(win32::registerResource(module, type, u"Large", wrongSize.data(),
                                        static_cast<DWORD>(wrongSize.size())));
    ASSERT_TRUE(win32::registerResource(module, type, u"Broken", notACursor, sizeof notACursor));
    // These are good cursor bytes under the raw data type, so a refusal can only come from the
    // type.
    ASSERT_TRUE(
        win32::registerResource(module, RT_RCDATA, u"Data", grab.data(), static_cast<DWORD>(grab.size())));

    for (const ResourceStreamReference& made :
         {ResourceStreamReference(ResourceStreamReference::kCursor, u"Grab", module),
          ResourceStreamReference(ResourceStreamReference::kCursor, 7)})
    {
        SCOPED_TRACE(made.getIdentifier());
        const HCURSOR cursor = made.loadCursor();
        ASSERT_NE(cursor, nullptr);
        // The arrow here would mean a fallback had stepped in for the resource.
        EXPECT_NE(cursor, LoadCursorW(nullptr, IDC_ARROW));
        EXPECT_NE(made.loadCursor(), cursor) << "each load makes a cursor of its own";
        SetCursor(cursor);
        EXPECT_EQ(GetCursor(), cursor);
        // Windows does not allow the current cursor to be destroyed, so it is taken down first.
        SetCursor(nullptr);
        EXPECT_TRUE(DestroyCursor(cursor));
    }
    // 32512 is the number behind IDC_ARROW, and no resource was registered under it, so the answer
    // comes from the system.
    EXPECT_EQ(ResourceStreamReference(ResourceStreamReference::kCursor, 32512).loadCursor(),
              LoadCursorW(nullptr, IDC_ARROW));

    // "Data" and the kData reference to "Grab" mismatch the type from opposite sides. The last
    // case shows that a number stands for a system cursor only when no module is given.
    const ResourceStreamReference none[] = {
        {ResourceStreamReference::kCursor, u"Absent", module},
        {ResourceStreamReference::kCursor, u"Large", module},
        {ResourceStreamReference::kCursor, u"Broken", module},
        {ResourceStreamReference::kCursor, u"Data", module},
        {ResourceStreamReference::kData, u"Grab", module},
        {ResourceStreamReference::kCursor, 32512, module},
    };
    for (std::size_t i = 0; i < std::size(none); ++i)
        EXPECT_EQ(none[i].loadCursor(), nullptr) << i;

    // Each removal repeats the module, type and name of its registration: five were made and five
    // are taken back.
    for (const char16_t* name : {u"Grab", u"Large", u"Broken"})
        win32::unregisterResource(module, type, name);
    win32::unregisterResource(nullptr, type, MAKEINTRESOURCEW(7));
    win32::unregisterResource(module, RT_RCDATA, u"Data");
}
