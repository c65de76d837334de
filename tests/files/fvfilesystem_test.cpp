#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "files/ffileiterator.h"
#include "files/fresourcearchive.h"
#include "files/fvfilesystem.h"
#include "tests/files/archivetesting.h"
#include "tests/files/filesystemtesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace
{
std::set<std::string> listed(FFileSystem& fileSystem, const char16_t* folder)
{
    std::set<std::string> names;
    FPath path(ConstString(folder), FPath::kFolder);
    std::unique_ptr<FFileIterator> listing(fileSystem.newIterator(&path, 0));
    while (FPath* item = listing ? listing->next() : nullptr)
    {
        String text;
        item->getFullPath(text);
        names.insert(text.text8());
    }
    return names;
}
} // namespace

TEST(FVFileSystem, ReadsTheSamePathsFromAFolderAndFromItsArchive)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(0)); // the archive kinds register their handlers
    TempFolder folder;
    writeSampleTree(folder);
    {
        FNPath path = pathIn(folder, "x.vqb");
        SharedRef<FResourceArchive> archive(new FResourceArchive(&path));
        FNPath source = pathIn(folder, "src", FPath::kFolder);
        ASSERT_TRUE(archive->createFromFolder(&source, FResourceArchive::kIncludeSubfolders, nullptr));
    }
    FNPath folderPath = pathIn(folder, "src", FPath::kFolder);
    FNPath archivePath = pathIn(folder, "x.vqb");
    SharedRef<FVFileSystem> onFolder(new FVFileSystem(&folderPath, true));
    SharedRef<FVFileSystem> onArchive(new FVFileSystem(&archivePath, true));
    ASSERT_TRUE(onFolder->isOpen());
    ASSERT_TRUE(onArchive->isOpen());

    for (FVFileSystem* fileSystem : {onFolder.get(), onArchive.get()})
    {
        EXPECT_EQ(readAll(*fileSystem, u"a\\b.txt"), "bee contents");
        EXPECT_EQ(readAll(*fileSystem, u"\\c.txt"), "sea contents, longer than the other one");
        FPath b(ConstString(u"a\\b.txt"), FPath::kFile);
        EXPECT_TRUE(fileSystem->exists(&b));
        EXPECT_EQ(fileSystem->getFileSize(&b), 12);
        EXPECT_EQ(listed(*fileSystem, u"a"), std::set<std::string>{"\\a\\b.txt"});
        // Read-only: no changes.
        EXPECT_EQ(fileSystem->openFile(&b, FFileStream::kWrite, nullptr), nullptr);
        EXPECT_FALSE(fileSystem->removeFile(&b));
        EXPECT_TRUE(fileSystem->exists(&b));
    }
}

TEST(FVFileSystem, OnAFolderStaysInsideIt)
{
    TempFolder folder;
    folder.write("root/inside.txt", "in");
    folder.write("outside.txt", "out");
    FNPath rootPath = pathIn(folder, "root", FPath::kFolder);
    SharedRef<FVFileSystem> fileSystem(new FVFileSystem(&rootPath, false));

    FPath relative(ConstString(u"sub\\new.txt"), FPath::kFile);
    SharedRef<FPath> mapped(fileSystem->mapPath(&relative));
    ASSERT_NE(mapped.get(), nullptr);
    String text;
    mapped->getFullPath(text);
    EXPECT_EQ(std::u16string(text.text16()), folder.windows("root/sub/new.txt"));
    SharedRef<FPath> back(fileSystem->unmapPath(mapped));
    back->getFullPath(text);
    EXPECT_STREQ(text.text8(), "\\sub\\new.txt");

    FPath climbing(ConstString(u"..\\outside.txt"), FPath::kFile);
    EXPECT_EQ(fileSystem->mapPath(&climbing), nullptr);
    EXPECT_EQ(readAll(*fileSystem, &climbing), "<none>");
    EXPECT_FALSE(fileSystem->exists(&climbing));
    EXPECT_FALSE(fileSystem->removeFile(&climbing));
    EXPECT_TRUE(folder.exists("outside.txt"));

    // Writable: files are made below the folder.
    FStream* created = fileSystem->openFile(&relative, FFileStream::kWrite, nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->writeRaw("new", 3), 3);
    EXPECT_TRUE(fileSystem->closeStream(created));
    EXPECT_EQ(folder.read("root/sub/new.txt"), "new");
    fileSystem->setWritable(false);
    EXPECT_FALSE(fileSystem->removeFile(&relative));
    fileSystem->setWritable(true);
    EXPECT_TRUE(fileSystem->removeFile(&relative));
}

TEST(FVFileSystem, AFileWithoutHandlerGivesNothing)
{
    TempFolder folder;
    folder.write("notes.txt", "text");
    FNPath path = pathIn(folder, "notes.txt");
    SharedRef<FVFileSystem> fileSystem(new FVFileSystem(&path, true));
    EXPECT_FALSE(fileSystem->isOpen());
    FPath any(ConstString(u"notes.txt"), FPath::kFile);
    EXPECT_FALSE(fileSystem->exists(&any));
    EXPECT_EQ(readAll(*fileSystem, &any), "<none>");
    EXPECT_EQ(fileSystem->getFileSize(&any), 0);
    String volume(u"x");
    EXPECT_FALSE(fileSystem->getVolumeName(&any, volume));
    EXPECT_TRUE(volume.isEmpty());

    // A plain path (no native path) gives no inner file system either.
    FPath plain(ConstString(u"C:\\"), FPath::kFolder);
    SharedRef<FVFileSystem> none(new FVFileSystem(&plain, true));
    EXPECT_FALSE(none->isOpen());
}

TEST(FVFileSystem, CopiesATreeBetweenFileSystems)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(0));
    TempFolder folder;
    writeSampleTree(folder);
    {
        FNPath path = pathIn(folder, "x.vqb");
        SharedRef<FResourceArchive> archive(new FResourceArchive(&path));
        FNPath source = pathIn(folder, "src", FPath::kFolder);
        ASSERT_TRUE(archive->createFromFolder(&source, FResourceArchive::kIncludeSubfolders, nullptr));
    }
    folder.makeFolder("copy");
    FNPath archivePath = pathIn(folder, "x.vqb");
    FNPath copyPath = pathIn(folder, "copy", FPath::kFolder);
    SharedRef<FVFileSystem> from(new FVFileSystem(&archivePath, true));
    SharedRef<FVFileSystem> to(new FVFileSystem(&copyPath, false));
    FPath top(ConstString(u"\\"), FPath::kFolder);
    EXPECT_TRUE(copyTree(from, &top, to, nullptr));
    EXPECT_EQ(folder.read("copy/a/b.txt"), "bee contents");
    EXPECT_EQ(folder.read("copy/c.txt"), "sea contents, longer than the other one");
}
