#include "ui/graphics/shelliconcache.h"

#include "base/cmstring.h"
#include "base/ffiletype.h"
#include "base/sharedref.h"
#include "files/fnpath.h"
#include "files/furl.h"
#include "files/standardfolders.h"
#include "platform/win32.h"
#include "platform/win32/pngfile.h"
#include "platform/win32/shell32icons.h"
#include "tests/platform/tempfolder.h"
#include "ui/graphics/uiconbitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A cache that records what it asks the shell, and answers a plain bitmap.
class RecordingCache : public ShellIconCache
{
public:
    std::vector<std::u16string> asked;
    std::vector<int> askedSpecial;

protected:
    UBitmap* askShell(const char16_t* nativeText, bool folder, bool open, std::int32_t index) override
    {
        asked.emplace_back(nativeText);
        return ShellIconCache::askShell(nativeText, folder, open, index);
    }
    UBitmap* askShellSpecial(int folder, std::int32_t index) override
    {
        askedSpecial.push_back(folder);
        return ShellIconCache::askShellSpecial(folder, index);
    }
};

// The references the object holds.
std::int32_t refsOf(UBitmap* object)
{
    const auto count = static_cast<std::int32_t>(object->addRef());
    object->release();
    return count - 1;
}

UBitmap* plainIcon()
{
    return new UIconBitmap(0);
}
} // namespace

// The first cache made is the global one, until it goes.
TEST(ShellIconCacheTest, FirstCacheIsTheGlobalOne)
{
    ASSERT_EQ(ShellIconCache::getGlobal(), nullptr);
    {
        ShellIconCache first;
        ShellIconCache second;
        EXPECT_EQ(ShellIconCache::getGlobal(), &first);
    }
    EXPECT_EQ(ShellIconCache::getGlobal(), nullptr);
}

// Two files of a type share one icon, asked of the shell once; a folder
// shows the folder icons, open or closed.
TEST(ShellIconCacheTest, FilesOfOneTypeShareTheIconAskedOnce)
{
    // The folder icons are those of the program's folder.
    HomeEnvironment home;
    ASSERT_TRUE(setUpStandardFolders(ConstString(u"Icon Test")));
    RecordingCache cache;
    tearDownStandardFolders();
    FNPath one(ConstString(u"C:\\music\\one.wav"), FPath::kFile);
    FNPath two(ConstString(u"C:\\other\\two.wav"), FPath::kFile);
    UBitmap* first = cache.getIconFor(&one, false, ShellIconCache::kSmall);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.getIconFor(&two, false, ShellIconCache::kSmall), first);
    ASSERT_EQ(cache.asked.size(), 1u);
    EXPECT_EQ(cache.asked[0], u"C:\\music\\one.wav");
    // The large size is a second icon of the same entry.
    UBitmap* large = cache.getIconFor(&two, false, ShellIconCache::kLarge);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(large, first);
    EXPECT_EQ(large->getWidth(), 32);
    EXPECT_EQ(first->getWidth(), 16);
    EXPECT_EQ(cache.getIcon(&one.getFileType(), ShellIconCache::kSmall), first);

    FNPath folder(ConstString(u"C:\\music"), FPath::kFolder);
    EXPECT_NE(cache.getIconFor(&folder, false, 0), nullptr);
    EXPECT_NE(cache.getIconFor(&folder, true, 0), cache.getIconFor(&folder, false, 0));
}

// Programs and links carry icons of their own: they are never kept by type,
// and getIconForPath asks the shell for the very file.
TEST(ShellIconCacheTest, ProgramsAndLinksAreNotKeptByType)
{
    RecordingCache cache;
    for (const char16_t* text : {u"C:\\bin\\tool.exe", u"C:\\desk\\tool.lnk"})
    {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        FNPath path{ConstString(text), FPath::kFile};
        cache.asked.clear();
        EXPECT_EQ(cache.getIconFor(&path, false, 0), nullptr);
        EXPECT_TRUE(cache.asked.empty());
        EXPECT_EQ(cache.findEntry(&path.getFileType()), nullptr);
        SharedRef<UBitmap> own(ShellIconCache::getIconForPath(&path, 0));
        ASSERT_NE(own.get(), nullptr);
        ASSERT_EQ(cache.asked.size(), 1u);
        EXPECT_EQ(cache.asked[0], text);
    }
}

// getIconForPath hands the caller a reference of its own to a kept icon.
TEST(ShellIconCacheTest, IconForPathCarriesAReference)
{
    RecordingCache cache;
    FNPath path(ConstString(u"C:\\a\\song.mid"), FPath::kFile);
    UBitmap* icon = ShellIconCache::getIconForPath(&path, 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, cache.getIconFor(&path, false, 0));
    const std::int32_t before = refsOf(icon);
    icon->release();
    EXPECT_EQ(refsOf(icon), before - 1);
}

// A drive of a letter and a colon is asked of the shell as its root.
TEST(ShellIconCacheTest, BareDriveIsAskedWithABackslash)
{
    RecordingCache cache;
    FNPath drive(ConstString(u"C:"), FPath::kFolder);
    SharedRef<UBitmap> icon(ShellIconCache::getIconForPath(&drive, 0));
    ASSERT_FALSE(cache.asked.empty());
    EXPECT_EQ(cache.asked[0], u"C:\\");
    EXPECT_NE(icon.get(), nullptr);
}

// Icons by name and type: an icon set again replaces the one at its index;
// without adopt the cache takes a reference of its own.
TEST(ShellIconCacheTest, SettingAnIconReplacesTheOneAtItsIndex)
{
    ShellIconCache cache;
    SharedRef<UBitmap> first(plainIcon());
    SharedRef<UBitmap> second(plainIcon());
    cache.setIconByName(u"Harddisk", first.get(), false, 0);
    EXPECT_EQ(refsOf(first.get()), 2);
    cache.setIconByName(u"Harddisk", second.get(), false, 0);
    EXPECT_EQ(refsOf(first.get()), 1);
    EXPECT_EQ(cache.getIconByName(u"Harddisk", 0), second.get());
    EXPECT_EQ(cache.getIconByName(u"Harddisk", 1), nullptr);

    const FFileType type(u"Wave", u"WAVE", u"wav", u"audio/wav");
    cache.setIconForType(type, plainIcon(), true, 1);
    const FFileType same(u"Wave", u"WAVE", u"wav", u"audio/wav");
    EXPECT_NE(cache.getIcon(&same, 1), nullptr);
    // A name does not answer for a type nor the other way round.
    const CmString name(u"wav");
    EXPECT_EQ(cache.getIcon(&name, 1), nullptr);
}

// Kinds without an icon of their own show the hard disk's.
TEST(ShellIconCacheTest, VolumeIconsByKind)
{
    ShellIconCache cache;
    const struct
    {
        std::int32_t kind;
        const char16_t* name;
    } cases[] = {{2, u"Harddisk"},      {16, u"Harddisk"}, {0, u"Harddisk"},
                 {4, u"Floppy"},        {8, u"CD-ROM"},    {32, u"Network Drive"}};
    for (const char16_t* name : {u"Harddisk", u"Floppy", u"CD-ROM", u"Network Drive"})
        cache.setIconByName(name, plainIcon(), true, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(cache.getVolumeIcon(c.kind, 0), cache.getIconByName(c.name, 0));
    }
}

// The standard icons: the three special places and the drives there are.
TEST(ShellIconCacheTest, StandardIconsCoverSpecialPlacesAndDrives)
{
    RecordingCache cache;
    cache.loadStandardIcons();
    EXPECT_EQ(cache.askedSpecial, (std::vector<int>{CSIDL_DESKTOP, CSIDL_DRIVES, CSIDL_BITBUCKET}));
    for (const char16_t* name : {u"Desktop", u"My Computer", u"Recycle Bin", u"Harddisk"})
        EXPECT_NE(cache.getIconByName(name, 0), nullptr);
    EXPECT_EQ(cache.getVolumeIcon(2, 0), cache.getIconByName(u"Harddisk", 0));
}

// An address shows the icon of its protocol, else that of its file's type.
TEST(ShellIconCacheTest, AddressByProtocolThenByFileType)
{
    RecordingCache cache;
    FUrl page(ConstString(u"http://example.org/docs/page.txt"));
    FUrl bare(ConstString(u"ftp://example.org/"));
    EXPECT_EQ(cache.getIconFor(&bare, false, 0), nullptr);
    UBitmap* byType = cache.getIconFor(&page, false, 0);
    ASSERT_NE(byType, nullptr);
    FNPath local(ConstString(u"C:\\notes.txt"), FPath::kFile);
    EXPECT_EQ(cache.getIconFor(&local, false, 0), byType);
    cache.setIconByName(u"http", plainIcon(), true, 0);
    EXPECT_EQ(cache.getIconFor(&page, false, 0), cache.getIconByName(u"http", 0));
}

// The layer's pictures: written to "shell_icons.png" in the working folder
// for a person to look at; files of one type look alike, of two types apart.
TEST(ShellIconCacheTest, PicturesOfTheShell)
{
    struct Item
    {
        const char16_t* path;
        DWORD attributes;
        UINT flags;
    };
    PIDLIST_ABSOLUTE places[3] = {};
    const int ids[3] = {CSIDL_DESKTOP, CSIDL_DRIVES, CSIDL_BITBUCKET};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, ids[i], &places[i]), S_OK);
    const Item items[] = {
        {u"C:\\a.txt", FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES},
        {u"C:\\b.txt", FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES},
        {u"C:\\c.wav", FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES},
        {u"C:\\d.syx", FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES},
        {u"C:\\e", FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES},
        {u"C:\\e", FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES | SHGFI_OPENICON},
        {u"C:\\", 0, 0},
        {reinterpret_cast<const char16_t*>(places[0]), 0, SHGFI_PIDL},
        {reinterpret_cast<const char16_t*>(places[1]), 0, SHGFI_PIDL},
        {reinterpret_cast<const char16_t*>(places[2]), 0, SHGFI_PIDL},
    };
    constexpr int kCount = sizeof(items) / sizeof(items[0]);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP sheet = CreateBitmap(kCount * 40, 56, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, sheet);
    PatBlt(dc, 0, 0, kCount * 40, 56, WHITENESS);
    std::vector<COLORREF> bands;
    for (int i = 0; i < kCount; ++i)
    {
        for (UINT size : {SHGFI_SMALLICON, SHGFI_LARGEICON})
        {
            SHFILEINFOW info{};
            ASSERT_NE(SHGetFileInfoW(reinterpret_cast<LPCWSTR>(items[i].path), items[i].attributes, &info,
                                     sizeof(info), items[i].flags | size | SHGFI_ICON),
                      0u)
                << i;
            const int edge = size == SHGFI_SMALLICON ? 16 : 32;
            EXPECT_TRUE(DrawIconEx(dc, i * 40 + 4, size == SHGFI_SMALLICON ? 2 : 20, info.hIcon, 0, 0, 0, nullptr,
                                   DI_NORMAL));
            ICONINFO parts{};
            ASSERT_TRUE(GetIconInfo(info.hIcon, &parts));
            BITMAP record{};
            GetObjectW(parts.hbmColor, sizeof(record), &record);
            EXPECT_EQ(record.bmWidth, edge);
            DeleteObject(parts.hbmMask);
            DeleteObject(parts.hbmColor);
            DestroyIcon(info.hIcon);
        }
        // The band of a file's page, in the large icon.
        bands.push_back(GetPixel(dc, i * 40 + 4 + 16, 20 + 22));
    }
    EXPECT_EQ(bands[0], bands[1]);
    EXPECT_NE(bands[0], bands[2]);
    // Corners outside the pictures stay transparent.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(win32::saveBitmapAsPng(sheet, reinterpret_cast<LPCWSTR>(u"shell_icons.png")));
    DeleteObject(sheet);
    for (PIDLIST_ABSOLUTE list : places)
        ILFree(list);
}

// A missing file is asked only with the type's attributes; requests without
// an icon wanted answer nothing.
TEST(ShellIconCacheTest, ShellAnswersOnlyIconsOfWhatIsThere)
{
    SHFILEINFOW info{};
    EXPECT_EQ(SHGetFileInfoW(reinterpret_cast<LPCWSTR>(u"C:\\no\\such\\file.txt"), FILE_ATTRIBUTE_NORMAL, &info,
                             sizeof(info), SHGFI_ICON),
              0u);
    EXPECT_EQ(info.hIcon, nullptr);
    EXPECT_EQ(SHGetFileInfoW(reinterpret_cast<LPCWSTR>(u"C:\\a.txt"), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                             SHGFI_USEFILEATTRIBUTES),
              0u);
    EXPECT_EQ(SHGetFileInfoW(reinterpret_cast<LPCWSTR>(u"C:\\a.txt"), FILE_ATTRIBUTE_NORMAL, &info,
                             sizeof(info) - 1, SHGFI_USEFILEATTRIBUTES | SHGFI_ICON),
              0u);
    EXPECT_EQ(SHGetFileInfoW(reinterpret_cast<LPCWSTR>(u"Q:\\"), 0, &info, sizeof(info), SHGFI_ICON), 0u);
}
