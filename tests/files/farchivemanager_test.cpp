/*
 * Checks paths that name a place inside a mounted archive, from plain text parsing up to file
 * access. The first two tests only take texts and path objects apart. The other two mount file
 * systems in the FArchiveManager that instance() returns, under a name and an ID, and the last one
 * reaches its archive through FNFileSystem. Both unmount before they end; the final count of zero
 * in one and the single listed volume in the other rely on nothing else being mounted.
 */
#include "base/cmlinkedlist.h"
#include "base/fuid.h"
#include "base/sharedref.h"
#include "files/archivepaths.h"
#include "files/farchivemanager.h"
#include "files/ffileiterator.h"
#include "files/fresourcearchive.h"
#include "tests/files/archivetesting.h"
#include "tests/files/filesystemtesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Converts a temporary copy, so the const argument is left alone. The returned std::string owns
// its characters, which matters because the temporary is gone once the statement ends.
std::string text8(const String& text)
{
    return String(text).text8();
}

constexpr const char16_t* kID = u"0123456789ABCDEF0123456789ABCDEF";
} // namespace

TEST(ArchivePaths, TextsAreTakenApart)
{
    struct Case
    {
        const char16_t* text;
        // Index of the colon in ":\", or -1 for none: "vqb:\ABC" gives 3. A backslash before the
        // colon rules it out, as the "\\server\a:\b" row shows.
        std::int32_t separator;
        // Null expects archiveIDTextOf to return false, while "" expects true with an empty ID.
        // IDs come back in upper case, so "abc" is expected as "ABC".
        const char* id; // null: none
        // True when an ID is present and nothing but an optional closing backslash follows it. It
        // does not depend on the scheme: "VQB:\ABC" is a root text without being a scheme text.
        bool root;
        bool scheme;
    };
    const Case cases[] = {
        {u"vqb:\\ABC", 3, "ABC", true, true},
        {u"vqb:\\abc\\", 3, "ABC", true, true},
        {u"vqb:\\ABC\\x", 3, "ABC", false, true},
        {u"vqb:\\", 3, nullptr, false, true},
        {u"vqb:\\\\x", 3, "", false, true},        // an empty ID counts before a "\"
        {u"C:\\Data\\x", 1, "DATA", false, false}, // a drive has the same shape
        {u"\\\\server\\a:\\b", -1, nullptr, false, false},
        {u":\\x", 0, nullptr, false, false}, // no name before the separator
        {u"qpxsound:\\1\\a", 8, "1", false, true},
        {u"tunemantle:\\2", 10, "2", true, true},
        {u"VQB:\\ABC", 3, "ABC", true, false}, // schemes are case-sensitive
        {u"plain", -1, nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        const ConstString text(c.text);
        const std::string label = text8(String(text));
        EXPECT_EQ(findArchiveSeparator(text), c.separator) << label;
        String id;
        EXPECT_EQ(archiveIDTextOf(text, id), c.id != nullptr) << label;
        if (c.id)
        {
            EXPECT_EQ(text8(id), c.id) << label;
        }
        EXPECT_EQ(isArchiveRootText(text), c.root) << label;
        EXPECT_EQ(isArchiveSchemeText(text), c.scheme) << label;
    }
}

TEST(ArchivePaths, PathsGiveTheirRootAndTheirPathInside)
{
    struct Case
    {
        const char16_t* text;
        std::uint16_t type;
        const char* name;
        const char* root;
        // The path inside starts with a backslash, and the archive's root becomes a lone "\". The
        // path keeps its type, so a folder stays a folder.
        const char* inner;
    };
    const Case cases[] = {
        {u"vqb:\\abcd\\Folder\\File.ext", FPath::kFile, "vqb", "vqb:\\ABCD", "\\Folder\\File.ext"},
        {u"vqb:\\ABCD\\Folder", FPath::kFolder, "vqb", "vqb:\\ABCD", "\\Folder"},
        {u"vqb:\\ABCD", FPath::kFolder, "vqb", "vqb:\\ABCD", "\\"},
        {u"file:\\x\\y.txt", FPath::kFile, "file", "file:\\", "\\x\\y.txt"},
    };
    for (const Case& c : cases)
    {
        FNPath path(ConstString(c.text), c.type);
        String name;
        ASSERT_TRUE(archiveNameOf(&path, name)) << c.name;
        EXPECT_EQ(text8(name), c.name);
        String root;
        ASSERT_TRUE(archiveRootOf(&path, root));
        EXPECT_EQ(text8(root), c.root);
        SharedRef<FPath> inner(innerPathOf(&path));
        ASSERT_NE(inner.get(), nullptr);
        String innerText;
        inner->getFullPath(innerText);
        EXPECT_EQ(text8(innerText), c.inner);
        EXPECT_EQ(inner->getPathType(), c.type);
    }
    // A drive path has the same "name:\" shape as an archive path, so the name before the colon
    // has to decide.
    FNPath plain(ConstString(u"C:\\Data\\x.txt"), FPath::kFile);
    EXPECT_FALSE(isArchiveSchemePath(&plain));
}

TEST(FArchiveManager, MountsCountAndIDsMatchInEitherCase)
{
    FArchiveManager* manager = FArchiveManager::instance();
    // No file is read in this test, so an archive over a null stream will do; the manager just has
    // to hold the pointer and find it again.
    SharedRef<FFileSystem> fileSystem(new FResourceArchive(static_cast<FStream*>(nullptr)));
    const ConstString upper(kID);
    const ConstString lower(u"0123456789abcdef0123456789abcdef");

    // Refused mounts: an empty name, a default-made FUID, an ID text that is too short, and one of
    // full length ending in "G", which is no hex digit.
    EXPECT_FALSE(manager->addArchive(fileSystem, ConstString(u""), FUID(1, 2, 3, 4)));
    EXPECT_FALSE(manager->addArchive(fileSystem, ConstString(u"vqb"), FUID()));
    EXPECT_FALSE(manager->addArchiveByIDText(fileSystem, ConstString(u"vqb"), ConstString(u"0123")));
    EXPECT_FALSE(manager->addArchiveByIDText(fileSystem, ConstString(u"vqb"),
                                             ConstString(u"0123456789ABCDEF0123456789ABCDEG")));

    ASSERT_TRUE(manager->addArchiveByIDText(fileSystem, ConstString(u"vqb"), lower));
    EXPECT_TRUE(manager->hasArchive(upper));
    EXPECT_TRUE(manager->hasArchive(lower));
    EXPECT_EQ(manager->findEntry(lower)->fileSystem, fileSystem.get());
    // The same name and ID in the other case raise the count of the existing entry to 2.
    ASSERT_TRUE(manager->addArchiveByIDText(fileSystem, ConstString(u"vqb"), upper));
    EXPECT_EQ(manager->findEntry(upper)->mountCount, 2);

    // The result tells whether the entry is gone, not whether a mount was taken off. From a count
    // of 2, the wrong name changes nothing, the next call leaves 1 and returns false, and the one
    // after reaches 0 and returns true.
    EXPECT_FALSE(manager->removeArchiveByIDText(ConstString(u"VQB"), upper, true));  // names are exact
    EXPECT_FALSE(manager->removeArchiveByIDText(ConstString(u"vqb"), upper, false)); // one mount left
    EXPECT_TRUE(manager->hasArchive(upper));
    EXPECT_TRUE(manager->removeArchiveByIDText(ConstString(u"vqb"), lower, false));
    EXPECT_FALSE(manager->hasArchive(upper));
    EXPECT_FALSE(manager->removeArchiveByIDText(ConstString(u"vqb"), upper, true));

    ASSERT_TRUE(manager->addArchiveByIDText(fileSystem, ConstString(u"vqb"), upper));
    ASSERT_TRUE(manager->addArchiveByIDText(fileSystem, ConstString(u"vqb"), upper));
    // With true as the last argument, one call drops both mounts.
    EXPECT_TRUE(manager->removeArchiveByIDText(ConstString(u"vqb"), upper, true));
    EXPECT_EQ(manager->count(), 0);
}

TEST(FArchiveManager, NativeFileSystemReachesMountedArchivesThroughArchivePaths)
{
    TempFolder folder;
    writeSampleTree(folder);
    FNPath path = pathIn(folder, "x.vqb");
    SharedRef<FResourceArchive> archive(new FResourceArchive(&path));
    FNPath source = pathIn(folder, "src", FPath::kFolder);
    ASSERT_TRUE(archive->createFromFolder(&source, FResourceArchive::kIncludeSubfolders, nullptr));
    ASSERT_TRUE(archive->open());
    FArchiveManager* manager = FArchiveManager::instance();
    ASSERT_TRUE(manager->addArchiveByIDText(archive, ConstString(u"vqb"), ConstString(kID)));
    FNFileSystem* native = FNFileSystem::instance();

    // The ID is in lower case here although kID is in upper case; the volume name below still
    // comes back in upper case.
    FNPath file(ConstString(u"vqb:\\0123456789abcdef0123456789abcdef\\a\\b.txt"), FPath::kFile);
    EXPECT_TRUE(manager->isArchivePath(&file));
    EXPECT_TRUE(native->exists(&file));
    EXPECT_EQ(native->getFileSize(&file), 12);
    EXPECT_EQ(readAll(*native, &file), "bee contents");
    EXPECT_EQ(native->openFile(&file, FFileStream::kWrite, nullptr), nullptr); // not through here
    EXPECT_FALSE(native->removeFile(&file));
    String volume;
    ASSERT_TRUE(native->getVolumeName(&file, volume));
    EXPECT_EQ(text8(volume), "vqb:\\0123456789ABCDEF0123456789ABCDEF");

    FNPath folderPath(ConstString(u"vqb:\\0123456789ABCDEF0123456789ABCDEF\\a"), FPath::kFolder);
    EXPECT_TRUE(native->folderExists(&folderPath));
    std::unique_ptr<FFileIterator> listing(native->newIterator(&folderPath, 0));
    ASSERT_NE(listing, nullptr);
    FPath* item = listing->next();
    ASSERT_NE(item, nullptr);
    String itemText;
    item->getFullPath(itemText);
    // Items carry the whole archive path rather than the path inside, so they can be handed back
    // to the native file system as they are.
    EXPECT_EQ(text8(itemText), "vqb:\\0123456789ABCDEF0123456789ABCDEF\\a\\b.txt");
    EXPECT_EQ(listing->next(), nullptr);

    // The root of an archive path is the archive's.
    FNPath root(ConstString(u"vqb:\\0123456789ABCDEF0123456789ABCDEF"), FPath::kFolder);
    EXPECT_TRUE(root.isRoot());
    CmLinkedList roots;
    // The list owns the path objects that listVolumes puts into it, so the test releases none of
    // them.
    roots.setOwnership(CmContainer::kOwning);
    native->listVolumes(roots, FNFileSystem::kArchive);
    ASSERT_EQ(roots.count(), 1);
    String rootText;
    static_cast<FPath*>(roots.at(0))->getFullPath(rootText);
    EXPECT_EQ(text8(rootText), "vqb:\\0123456789ABCDEF0123456789ABCDEF");

    // Unmounted, the same paths lead nowhere.
    EXPECT_TRUE(manager->removeArchiveByIDText(ConstString(u"vqb"), ConstString(kID), true));
    // The path objects are the ones used above: they are looked up again at each call and keep no
    // link to the mount.
    EXPECT_FALSE(native->exists(&file));
    EXPECT_EQ(readAll(*native, &file), "<none>");
    EXPECT_EQ(native->newIterator(&folderPath, 0), nullptr);
}
