/*
 * Runs the shared file system object against real files in temporary folders, and compares what it
 * reports with what the disk then holds. The tests cover opening, finding, renaming, copying,
 * counting and removing, then names, sizes and times, and finally volume messages and the
 * component interface. Looking a path up may change the path object itself, to the spelling and
 * kind found on disk, so some tests make a fresh path for a second call. Streams opened through
 * the file system are given back through closeStream.
 */
#include "base/classfactory.h"
#include "base/cmlinkedlist.h"
#include "base/cmtime.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/progressreporter.h"
#include "files/ffileiterator.h"
#include "files/fileerror.h"
#include "tests/files/filesystemtesting.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace
{
FNFileSystem& fileSystem()
{
    return *FNFileSystem::instance();
}

std::string contentOf(FNPath& path)
{
    FStream* stream = fileSystem().openStream(&path, FFileStream::kRead, nullptr);
    if (!stream)
        return "<none>";
    std::string content;
    char buffer[64];
    // The loop ends on 0 at the end of the file and also on a negative result.
    for (std::int64_t read; (read = stream->readRaw(buffer, sizeof buffer)) > 0;)
        content.append(buffer, static_cast<std::size_t>(read));
    fileSystem().closeStream(stream);
    return content;
}

// openFile makes the folders that are missing on the way, so callers needn't prepare them. A short
// write counts as failure, but the stream is closed either way.
bool writeFile(FNPath& path, const std::string& content)
{
    FStream* stream = fileSystem().openFile(&path, FFileStream::kWrite, nullptr);
    if (!stream)
        return false;
    const bool written = stream->writeRaw(content.data(), static_cast<std::int64_t>(content.size())) ==
                         static_cast<std::int64_t>(content.size());
    fileSystem().closeStream(stream);
    return written;
}

// Asks for an abort at the position with the given number and records the positions it was told.
// With 2, the first call passes and the second sets the flag; a number larger than the count of
// calls just watches.
class CancellingReporter : public ProgressReporter
{
public:
    explicit CancellingReporter(std::int32_t afterPositions) : remaining(afterPositions) {}
    void setPosition(std::int32_t value) override
    {
        ProgressReporter::setPosition(value);
        // The flag exists only while someone has lent one to the reporter, so the pointer is
        // tested before it is written through.
        if (--remaining <= 0 && getAbortFlag())
            *getAbortFlag() = 1;
        positions.push_back(value);
    }
    std::int32_t remaining;
    std::vector<std::int32_t> positions;
};
} // namespace

TEST(FNFileSystem, OpenFileCreatesTheFolderAndTruncates)
{
    TempFolder folder;
    FNPath path = pathIn(folder, "a/b/c.txt");
    ASSERT_TRUE(writeFile(path, "first text"));
    // The second text is shorter on purpose. If the old file weren't cut first, its tail would
    // remain and the result would be "secondtext".
    ASSERT_TRUE(writeFile(path, "second"));
    EXPECT_EQ(folder.read("a/b/c.txt"), "second");
    EXPECT_EQ(contentOf(path), "second");
    EXPECT_FALSE(path.isFolder());
}

TEST(FNFileSystem, FailedOpensReportTheSystemError)
{
    TempFolder folder;
    FNPath missing = pathIn(folder, "missing.txt");
    std::int32_t error = 0;
    EXPECT_EQ(fileSystem().openStream(&missing, FFileStream::kRead, &error), nullptr);
    EXPECT_EQ(error, static_cast<std::int32_t>(ERROR_FILE_NOT_FOUND));
    // The system's error number goes through fileErrorFromSystem before a text is chosen, since
    // fileErrorText knows only the FileError codes.
    EXPECT_EQ(fileErrorFromSystem(error), FileError::kNotFound);
    EXPECT_EQ(std::u16string(fileErrorText(fileErrorFromSystem(error))),
              u"The file/folder could not be found at this location.");

    // kNativeSize characters: no native text, so nothing is opened, tested
    // or removed. Folders of 100 characters lead there (a name of the host
    // holds at most 255).
    std::string longName;
    // Each turn adds 100 characters while more than 200 remain after the separator. The last name
    // then gets between 101 and 200 characters, which stays below the host's limit of 255 for one
    // name.
    while (folder.windows().size() + 1 + longName.size() + 200 < FNPath::kNativeSize)
        longName += std::string(99, 'n') + "/";
    longName += std::string(FNPath::kNativeSize - 1 - folder.windows().size() - longName.size(), 'n');
    ASSERT_EQ(folder.windows(longName).size(), std::size_t(FNPath::kNativeSize));
    // A file whose name is one character shorter does exist. If the text were cut to fit instead
    // of refused, the calls below would open or remove this one.
    folder.write(longName.substr(0, longName.size() - 1), "x");
    FNPath tooLong = pathIn(folder, longName);
    EXPECT_EQ(fileSystem().openFile(&tooLong, FFileStream::kWrite, nullptr), nullptr);
    EXPECT_FALSE(fileSystem().exists(&tooLong));
    EXPECT_FALSE(fileSystem().removeFile(&tooLong));
}

// Paths as long as the host's (4095 bytes; its PATH_MAX takes in the
// terminator) are found and opened, typed in the host's form or in the
// program's, which adds the drive: a path one byte longer is refused.
TEST(FNFileSystem, PathsAsLongAsTheHostsAreOpened)
{
    TempFolder folder;
    // The lengths lie on both sides of the limit: 4095 is the last that can be reached, and 4096
    // must fail both to be found and to be opened.
    for (const std::size_t length : {4093u, 4094u, 4095u, 4096u})
    {
        SCOPED_TRACE(length);
        const std::string name = folder.writeAtLength(length, ".txt", "long");
        ASSERT_FALSE(name.empty());
        const std::string host = folder.host(name);
        ASSERT_EQ(host.size(), length);
        const bool reachable = length < 4096;
        for (const FNPath& path : {FNPath(ConstString(host.c_str()), FPath::kFile), pathIn(folder, name)})
        {
            // The calls need a path they may change, and the loop hands out const ones, so each
            // round works on a copy.
            FNPath probe(path);
            EXPECT_EQ(fileSystem().exists(&probe), reachable);
            EXPECT_EQ(contentOf(probe), reachable ? "long" : "<none>");
        }
    }
}

TEST(FNFileSystem, EveryFileErrorHasItsText)
{
    const struct
    {
        std::int32_t code;
        const char16_t* text;
    } cases[] = {
        {FileError::kNone, u"No error occurred."},
        {FileError::kReadWrite, u"A reading/writing error occurred. This disk is not working normaly."},
        {FileError::kNotFound, u"The file/folder could not be found at this location."},
        {FileError::kInvalidName, u"This name is too long."},
        {FileError::kDiskFull, u"This disk is full."},
        {FileError::kReadOnly, u"This disk is read only."},
        {FileError::kNotAllowed, u"This operation is not allowed."},
        {FileError::kUnexpected, u"An unexpected error occurred. The system's description is: "},
        {-1234, u"An unexpected error occurred. The system's description is: "},
    };
    // An unknown code such as -1234 falls back to the text for kUnexpected, so callers get a text
    // for codes outside the list too.
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(fileErrorText(c.code)), c.text) << c.code;
}

TEST(FNFileSystem, ExistenceFoldersAndCaseInsensitiveLookup)
{
    TempFolder folder;
    folder.write("Song.wav", "x");
    folder.makeFolder("Sub");
    FNPath otherCase = pathIn(folder, "SONG.WAV");
    EXPECT_TRUE(fileSystem().exists(&otherCase));
    EXPECT_FALSE(fileSystem().folderExists(&otherCase));
    FNPath sub = pathIn(folder, "sub");
    EXPECT_TRUE(fileSystem().folderExists(&sub));
    // The path was made without saying that it is a folder. The lookup found one on disk and noted
    // that in the path.
    EXPECT_TRUE(sub.isFolder());
    FNPath none = pathIn(folder, "none");
    EXPECT_FALSE(fileSystem().exists(&none));

    // A file directly in the drive root is found by listing the root.
    FNPath tmp(u"C:\\TMP", FPath::kFile);
    // This relies on the host: the drive root must hold an entry that matches TMP without regard
    // to case.
    EXPECT_TRUE(fileSystem().exists(&tmp));
}

TEST(FNFileSystem, ADecomposedNameFindsThePrecomposedFile)
{
    TempFolder folder;
    folder.write("caf\xC3\xA9.txt", "x"); // precomposed e acute on disk
    // The letter is spelt as a plain e followed by the combining accent U+0301, while the file on
    // disk has the single character U+00E9. A comparison unit by unit would not match them.
    std::u16string decomposed = folder.windows() + u"\\cafe\u0301.txt";
    FNPath path(ConstString(decomposed.c_str()), FPath::kFile);
    EXPECT_TRUE(fileSystem().exists(&path));
    EXPECT_EQ(std::u16string(String(path.name()).text16()), u"caf\u00E9.txt");
    // The first path already carries the name as found on disk, so opening is tested with a fresh
    // one that still has the decomposed spelling.
    FNPath again(ConstString(decomposed.c_str()), FPath::kFile);
    EXPECT_EQ(contentOf(again), "x");
    EXPECT_EQ(std::u16string(String(again.name()).text16()), u"caf\u00E9.txt");
}

// For a file path, the last part is taken as the file's name and left out: a and a/b are made,
// c.txt is not.
TEST(FNFileSystem, CreateFolderOfAFilePathCreatesItsParents)
{
    TempFolder folder;
    FNPath file = pathIn(folder, "a/b/c.txt");
    ASSERT_TRUE(fileSystem().createFolder(&file));
    EXPECT_TRUE(folder.exists("a/b"));
    EXPECT_FALSE(folder.exists("a/b/c.txt"));
    FNPath root(u"C:\\", FPath::kFolder);
    EXPECT_TRUE(fileSystem().createFolder(&root)); // exists already
}

TEST(FNFileSystem, RemovingAReadOnlyFileClearsTheAttributeFirst)
{
    TempFolder folder;
    folder.makeFolder("sub");
    folder.write("sub/r.txt", "x");
    FNPath path = pathIn(folder, "sub/r.txt");
    // The result says whether something was changed, so the second call returns false although the
    // file is read-only as wanted.
    ASSERT_TRUE(fileSystem().setWritable(&path, false));
    EXPECT_FALSE(fileSystem().setWritable(&path, false)); // already so
    struct stat before;
    ASSERT_EQ(::stat(folder.host("sub").c_str(), &before), 0);
    EXPECT_TRUE(fileSystem().removeFile(&path));
    EXPECT_FALSE(folder.exists("sub/r.txt"));
    struct stat after;
    ASSERT_EQ(::stat(folder.host("sub").c_str(), &after), 0);
    // Removing the file may clear the attribute on the file itself, but the folder's mode must
    // come out unchanged.
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST(FNFileSystem, SetWritableNeverTouchesTheFolders)
{
    TempFolder folder;
    folder.makeFolder("locked");
    folder.write("locked/f.txt", "x");
    ::chmod(folder.host("locked").c_str(), 0555);
    FNPath path = pathIn(folder, "locked/f.txt");
    ASSERT_TRUE(fileSystem().setWritable(&path, false));
    EXPECT_TRUE(fileSystem().setWritable(&path, true));
    struct stat info;
    ASSERT_EQ(::stat(folder.host("locked").c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also holds. A folder opened for writing
    // along the way and left so would show 0755 or similar instead of 0555.
    EXPECT_EQ(info.st_mode & 0777, 0555u);
}

TEST(FNFileSystem, RenameKeepsTheFolderAndRefusesNamesThatLeaveIt)
{
    TempFolder folder;
    folder.makeFolder("sub");
    folder.write("sub/a.txt", "x");
    FNPath path = pathIn(folder, "sub/a.txt");
    // A bare name renames within the file's own folder, and the path object follows to the new
    // name, so it can be used for the next call.
    ASSERT_TRUE(fileSystem().rename(&path, u"b.txt"));
    EXPECT_TRUE(folder.exists("sub/b.txt"));
    EXPECT_EQ(std::u16string(String(path.name()).text16()), u"b.txt");
    // A name that climbs out of the folder is refused, though the target would be free.
    EXPECT_FALSE(fileSystem().rename(&path, u"..\\escaped.txt"));
    EXPECT_FALSE(folder.exists("escaped.txt"));

    // A full path is accepted, in contrast to the relative one above, and moves the file to
    // another folder.
    ASSERT_TRUE(fileSystem().rename(&path, ConstString(folder.windows("moved.txt").c_str())));
    EXPECT_TRUE(folder.exists("moved.txt"));

    FNPath other = pathIn(folder, "other.txt");
    folder.write("other.txt", "o");
    // An existing target stops the move, and its content must still be there afterwards.
    EXPECT_FALSE(fileSystem().moveFile(&path, &other, true));
    EXPECT_EQ(folder.read("other.txt"), "o");
}

TEST(FNFileSystem, CopyNeverOverwritesAndCopiesIntoFolders)
{
    TempFolder folder;
    folder.write("src.txt", "source");
    folder.write("dst.txt", "target");
    folder.makeFolder("into");
    FNPath source = pathIn(folder, "src.txt");
    FNPath target = pathIn(folder, "dst.txt");
    // Null is the sign of failure here; on success the copy returns the target path it was given.
    EXPECT_EQ(fileSystem().copyFile(&source, &target, nullptr, nullptr), nullptr);
    EXPECT_EQ(folder.read("dst.txt"), "target");
    EXPECT_EQ(folder.read("src.txt"), "source");

    FNPath into = pathIn(folder, "into");
    // A target that is an existing folder receives the file under the source's own name, and the
    // path returned is still the folder's.
    EXPECT_EQ(fileSystem().copyFile(&source, &into, nullptr, nullptr), &into);
    EXPECT_EQ(folder.read("into/src.txt"), "source");

    // A target folder that doesn't exist is not made by the copy, unlike the parents that openFile
    // creates.
    FNPath missingFolder = pathIn(folder, "nowhere", FPath::kFolder);
    EXPECT_EQ(fileSystem().copyFile(&source, &missingFolder, nullptr, nullptr), nullptr);
}

TEST(FNFileSystem, CopyProgressAndCancellation)
{
    TempFolder folder;
    // Three full blocks and 10 bytes make the copy run through several rounds, the last with a
    // part of a block, so it can be stopped midway.
    const std::string big(3 * FFileSystem::kCopyBlock + 10, 'b');
    folder.write("big.bin", big);
    folder.write("empty.bin", "");
    FNPath source = pathIn(folder, "big.bin");

    CancellingReporter cancelling(2);
    FNPath cancelled = pathIn(folder, "cancelled.bin");
    EXPECT_EQ(fileSystem().copyFile(&source, &cancelled, &cancelling, nullptr), nullptr);
    // A cancelled copy must not leave the part already written under the target's name.
    EXPECT_FALSE(folder.exists("cancelled.bin"));
    EXPECT_EQ(cancelling.getAbortFlag(), nullptr); // the local flag was taken away again
    EXPECT_FALSE(cancelling.isActive());

    CancellingReporter watching(1000);
    FNPath copied = pathIn(folder, "copied.bin");
    ASSERT_NE(fileSystem().copyFile(&source, &copied, &watching, nullptr), nullptr);
    EXPECT_EQ(folder.read("copied.bin"), big);
    EXPECT_EQ(watching.getMax(), static_cast<std::int32_t>(big.size()));
    // The last position has to equal the file size, so that the display reaches its maximum
    // although the final block is short.
    EXPECT_EQ(watching.positions.back(), static_cast<std::int32_t>(big.size()));
    EXPECT_EQ(watching.getText(), u"Copying File: big.bin");

    CancellingReporter idle(1000);
    FNPath emptySource = pathIn(folder, "empty.bin");
    FNPath emptyCopy = pathIn(folder, "empty-copy.bin");
    ASSERT_NE(fileSystem().copyFile(&emptySource, &emptyCopy, &idle, nullptr), nullptr);
    // With no bytes to copy, no position is reported, but the empty target file must still be
    // made.
    EXPECT_TRUE(idle.positions.empty());
    EXPECT_TRUE(folder.exists("empty-copy.bin"));
}

// The new content has to be complete before it takes the target's place. Writing straight into the
// target would destroy the old text as soon as the disk fills up.
TEST(FNFileSystem, AnOverwritingCopyKeepsTheTargetUntilTheNewFileIsComplete)
{
    TempFolder folder;
    folder.write("src.txt", "a longer new content");
    folder.write("dst.txt", "old content");
    FNPath source = pathIn(folder, "src.txt");
    FNPath target = pathIn(folder, "dst.txt");

    // The 20 bytes of the source don't fit this file system, so the copy fails on the way and
    // dst.txt must still hold its old text.
    FullDiskFileSystem full(5);
    EXPECT_EQ(FFileSystem::copyFileBetween(&full, &source, &full, &target, nullptr, true, nullptr), nullptr);
    EXPECT_EQ(folder.read("dst.txt"), "old content");

    EXPECT_EQ(
        FFileSystem::copyFileBetween(&fileSystem(), &source, &fileSystem(), &target, nullptr, true, nullptr),
        &target);
    EXPECT_EQ(folder.read("dst.txt"), "a longer new content");
    FNPath folderPath(ConstString(folder.windows().c_str()), FPath::kFolder);
    // Source and target are the two items. A working file left by the failed copy or by the
    // successful one would raise the count to 3.
    EXPECT_EQ(fileSystem().countItems(&folderPath, false, false, nullptr), 2); // no leftovers
}

TEST(FNFileSystem, CountItemsByFolderAndRecursion)
{
    TempFolder folder;
    folder.write("a.txt", "12");
    folder.write("b.txt", "345");
    folder.makeFolder("sub");
    folder.write("sub/c.txt", "6");
    FNPath path(ConstString(folder.windows().c_str()), FPath::kFolder);
    struct Case
    {
        bool countFolders;
        bool recursive;
        std::int32_t count;
    };
    // The folder holds a.txt, b.txt and sub, which has c.txt inside. Folders without recursion
    // give a, b and sub; recursion without folders gives a, b and c; both together give 4.
    for (const Case& c : {Case{true, false, 3}, Case{false, true, 3}, Case{true, true, 4}})
        EXPECT_EQ(fileSystem().countItems(&path, c.countFolders, c.recursive, nullptr), c.count);
    std::int64_t total = 0;
    fileSystem().countItems(&path, false, true, &total);
    // The sizes are added over the files found by recursion: 2 + 3 + 1.
    EXPECT_EQ(total, 6);
}

// The base class answers each of these calls with false, null or 0, so a file system need override
// only what it supports. A copy then ends without making a target.
TEST(FNFileSystem, AFileSystemThatOverridesNothingFailsQuietly)
{
    class Nothing : public FFileSystem
    {
    };
    Nothing nothing;
    TempFolder folder;
    folder.write("a.txt", "x");
    FNPath path = pathIn(folder, "a.txt");
    FNPath copy = pathIn(folder, "b.txt");
    EXPECT_FALSE(nothing.exists(&path));
    EXPECT_EQ(nothing.openStream(&path, 1, nullptr), nullptr);
    EXPECT_EQ(nothing.copyFile(&path, &copy, nullptr, nullptr), nullptr);
    EXPECT_EQ(nothing.newIterator(&path, 0), nullptr);
    EXPECT_EQ(nothing.countItems(&path, true, true, nullptr), 0);
    EXPECT_FALSE(folder.exists("b.txt"));
}

TEST(FNFileSystem, ValidNamesAndFolderTexts)
{
    struct Case
    {
        const char16_t* text;
        char16_t replacement;
        const char16_t* result;
        bool changed;
    };
    // Forbidden characters are exchanged one for one, by an underscore when the replacement is 0,
    // and blanks at both ends are removed. Each of the five in the last text becomes a dash. The
    // result is false when the text was fine already.
    for (const Case& c : {Case{u"a:b*c", 0, u"a_b_c", true}, Case{u"clean name", 0, u"clean name", false},
                          Case{u"  padded ", 0, u"padded", true}, Case{u"x<y>|\"?", u'-', u"x-y----", true}})
    {
        String text(c.text);
        EXPECT_EQ(fileSystem().makeValidName(text, c.replacement, true), c.changed);
        EXPECT_EQ(std::u16string(text.text16()), c.result);
    }
    String folderText(u"C:\\a:b?c*d/e");
    // Folder texts follow other rules than names: the drive's colon and the backslash stay, a
    // later colon and the slash become underscores, the question mark becomes S and the asterisk
    // x.
    EXPECT_TRUE(FNFileSystem::makeValidFolderText(folderText, 0));
    EXPECT_EQ(std::u16string(folderText.text16()), u"C:\\a_bScxd_e");
}

TEST(FNFileSystem, FormatsSizesAndReportsTheDrive)
{
    TempFolder folder;
    folder.write("three-mb.bin", std::string(3145728, 'x'));
    folder.write("small.bin", std::string(500, 'x'));
    FNPath big = pathIn(folder, "three-mb.bin");
    FNPath small = pathIn(folder, "small.bin");
    String text;
    // The last argument limits the unit but doesn't fix it. 3145728 bytes are 3 x 1024 x 1024,
    // shown as 3 MB with 4 and as 3072 KB with 2, while 500 bytes stay in bytes even with 4.
    ASSERT_TRUE(fileSystem().formatFileSize(&big, text, 4));
    EXPECT_EQ(std::u16string(text.text16()), u"3.000 MB");
    ASSERT_TRUE(fileSystem().formatFileSize(&big, text, 2));
    EXPECT_EQ(std::u16string(text.text16()), u"3072.000 KB");
    ASSERT_TRUE(fileSystem().formatFileSize(&small, text, 4));
    EXPECT_EQ(std::u16string(text.text16()), u"500.000 Bytes");
    FNPath none = pathIn(folder, "none");
    EXPECT_FALSE(fileSystem().formatFileSize(&none, text, 4));

    EXPECT_EQ(fileSystem().getDriveKind(&big), FNFileSystem::kHardDisk);
    String name;
    ASSERT_TRUE(fileSystem().getVolumeName(&big, name));
    EXPECT_EQ(std::u16string(name.text16()), u"Harddisk");
    std::int64_t freeBytes = -1;
    std::int64_t totalBytes = -1;
    ASSERT_TRUE(fileSystem().getVolumeSpace(&big, freeBytes, &totalBytes));
    EXPECT_GT(totalBytes, 0);
    CmLinkedList volumes;
    // The list is made the owner before it is filled, so the volume entries put into it are freed
    // with it.
    volumes.setOwnership(CmContainer::kOwning);
    ASSERT_TRUE(fileSystem().listVolumes(volumes, FNFileSystem::kHardDisk));
    EXPECT_EQ(volumes.count(), 1);
    // The root comes as a new object that the caller must delete.
    std::unique_ptr<FNPath> root(fileSystem().getRoot(&big));
    EXPECT_TRUE(root->isRoot());
}

TEST(FNFileSystem, FolderTreesAreCopiedRemovedAndSearched)
{
    TempFolder folder;
    folder.write("src/a.txt", "");
    folder.makeFolder("src/x/y");
    folder.write("src/x/y/a.txt", "deep");
    folder.makeFolder("src/.hidden");
    folder.write("src/.hidden/a.txt", "");
    FNPath source = pathIn(folder, "src", FPath::kFolder);
    FNPath tree = pathIn(folder, "tree", FPath::kFolder);
    ASSERT_TRUE(fileSystem().createFolder(&tree));
    // This copies the folders and no files: y arrives, the a.txt inside it does not.
    ASSERT_TRUE(fileSystem().copyFolderTree(&source, &tree));
    EXPECT_TRUE(folder.exists("tree/x/y"));
    EXPECT_FALSE(folder.exists("tree/x/y/a.txt"));

    FNPath contents = pathIn(folder, "contents", FPath::kFolder);
    ASSERT_TRUE(fileSystem().createFolder(&contents));
    // In contrast to the tree copy, the files come along, here from two folders down.
    fileSystem().copyFolderContents(&source, &contents, -1);
    EXPECT_EQ(folder.read("contents/x/y/a.txt"), "deep");

    CmLinkedList found;
    found.setOwnership(CmContainer::kOwning);
    // The matches are in the list, and the result is false here although two were found, so it
    // can't be read as "found something".
    EXPECT_FALSE(fileSystem().findFiles(u"a.txt", &source, found));
    EXPECT_EQ(found.count(), 2); // not inside the hidden folder, which is listed but not entered

    // Folders that hold a file, directly or further down, are kept, and their presence makes the
    // result false.
    EXPECT_FALSE(fileSystem().removeEmptyFolders(&contents)); // holds files
    EXPECT_TRUE(folder.exists("contents/x/y"));
    EXPECT_TRUE(fileSystem().removeEmptyFolders(&tree));
    EXPECT_FALSE(folder.exists("tree/x"));
    // The folder passed in remains and is empty; what was removed are the folders below it.
    EXPECT_TRUE(fileSystem().isFolderEmpty(&tree));
    // src still has files and subfolders, so this call has to remove the contents before the
    // folder.
    EXPECT_TRUE(fileSystem().removeFolder(&source, true));
    EXPECT_FALSE(folder.exists("src"));
}

TEST(FNFileSystem, FileTimesAreLocalTimes)
{
    TempFolder folder;
    folder.write("t.txt", "x");
    FNPath path = pathIn(folder, "t.txt");
    CmTime modified;
    CmTime created;
    ASSERT_TRUE(fileSystem().getFileTimes(&path, &modified, &created));
    EXPECT_GT(modified.getTotalSeconds(), 3'600u * 24 * 365 * 100); // after 2001

    // 4 March 2023 12:00 UTC; 1901 lies 2,177,452,800 seconds before 1970.
    const std::time_t moment = 1677931200;
    utimbuf times{moment, moment};
    ASSERT_EQ(utime(folder.host("t.txt").c_str(), &times), 0);
    ASSERT_TRUE(fileSystem().getFileTimes(&path, &modified, nullptr));
    // The expected value moves the Unix time to the count from 1901 and then converts it to local
    // time in the same way as the code under test, so the check holds in whatever zone the host is
    // set to. The sum, 3,855,384,000, is too large for a signed 32-bit number.
    EXPECT_EQ(modified.getTotalSeconds(), CmTime(moment + 2'177'452'800u).toLocalTime().getTotalSeconds());
    FNPath missing = pathIn(folder, "none");
    EXPECT_FALSE(fileSystem().getFileTimes(&missing, &modified, nullptr));
}

TEST(FNFileSystem, VolumeMessagesReachEveryListenerAtIdle)
{
    class Listener : public CmObject
    {
    public:
        std::int32_t receiveMessage(FMessage* message) override
        {
            names.push_back(message->getName());
            // A message without a root path, or with another kind of object there, gives a null
            // pointer, and only its name is recorded.
            if (auto* root = dynamic_cast<FNPath*>(message->getObject("kRootPath")))
                roots.push_back(String(root->directory()).text16());
            return 1;
        }
        std::vector<std::string> names;
        std::vector<std::u16string> roots;
    };
    // Both listeners live on the stack and must be removed before the test ends, or the file
    // system would keep pointers to objects that are gone.
    Listener first;
    Listener second;
    fileSystem().addVolumeListener(&first);
    fileSystem().addVolumeListener(&second);
    FNPath drive(u"D:", FPath::kFolder);
    // VolChange is refused when posted and never reaches the listeners, which is why their lists
    // start with VolMount.
    EXPECT_FALSE(fileSystem().postVolumeMessage("VolChange", drive));
    EXPECT_TRUE(fileSystem().postVolumeMessage("VolMount", drive));
    EXPECT_TRUE(first.names.empty()); // delivered at idle, not at once
    // Delivery is run by hand here in place of the idle time, and one run serves both listeners.
    FMessenger::instance()->deliverPosted();
    EXPECT_EQ(first.names, std::vector<std::string>{"VolMount"});
    EXPECT_EQ(second.roots, std::vector<std::u16string>{u"D:"});

    EXPECT_TRUE(fileSystem().removeVolumeListener(&first));
    // A listener that is no longer registered gives false, so a second removal does no harm. The
    // next message then reaches only the other one.
    EXPECT_FALSE(fileSystem().removeVolumeListener(&first));
    EXPECT_TRUE(fileSystem().postVolumeMessage("VolUnmount", drive));
    FMessenger::instance()->deliverPosted();
    EXPECT_EQ(first.names.size(), 1u);
    EXPECT_EQ(second.names, (std::vector<std::string>{"VolMount", "VolUnmount"}));
    EXPECT_TRUE(fileSystem().removeVolumeListener(&second));
}

TEST(FNFileSystem, ComponentsReachItThroughIFileSystem)
{
    TempFolder folder;
    // The object is made by one ID and asked for its face by another; the two are not
    // interchangeable here.
    FUnknown* made = ClassFactory::instance()->createByClassID(IFileSystem::iid2);
    ASSERT_NE(made, nullptr);
    IFileSystem* face = nullptr;
    ASSERT_EQ(made->queryInterface(IFileSystem::iid, reinterpret_cast<void**>(&face)), 0);
    // The face holds a reference of its own, so the object lives on until face is released at the
    // end.
    made->release();

    IPath* path = nullptr;
    ASSERT_EQ(face->pathFromText(folder.windows("sub/a.txt").c_str(), &path), 0);
    IByteStream* stream = nullptr;
    ASSERT_EQ(face->openFile(path, FFileStream::kWrite | 0x10, &stream), 0);
    std::int32_t written = 0;
    EXPECT_EQ(stream->write("abc", 3, &written), 0);
    // closeStream ends the use of the stream, so the test doesn't release it as well. The file is
    // read from disk only after that.
    EXPECT_EQ(face->closeStream(stream), 0);
    EXPECT_EQ(folder.read("sub/a.txt"), "abc");
    bool found = false;
    EXPECT_EQ(face->exists(path, &found), 0);
    EXPECT_TRUE(found);
    CmTime modified;
    EXPECT_EQ(face->getFileTime(path, 0, static_cast<CmObject*>(&modified)), 0);
    // The second argument selects which time is wanted, and a value out of range is refused
    // instead of falling back to one of the times.
    EXPECT_EQ(face->getFileTime(path, 2, static_cast<CmObject*>(&modified)), E_INVALIDARG);
    std::int32_t serial = 0;
    EXPECT_EQ(face->getVolumeSerial(path, &serial), 0);

    // The name is an array because it is changed in place. Trimming and exchanging one character
    // for one never make it longer, so the result fits: " a:b " becomes "a_b".
    char16_t name[] = u" a:b ";
    EXPECT_EQ(face->makeValidName(name), 0);
    EXPECT_EQ(std::u16string(name), u"a_b");
    // The name is valid by now, and 1 reports that nothing had to be changed.
    EXPECT_EQ(face->makeValidName(name), 1);

    CmObject notAPath;
    EXPECT_EQ(face->exists(&notAPath, nullptr), E_INVALIDARG);

    IPath* folderPath = nullptr;
    ASSERT_EQ(face->pathFromText(folder.windows("sub").c_str(), &folderPath), 0);
    // The folder still holds a.txt, so remove on a folder path takes the contents with it.
    EXPECT_EQ(face->remove(folderPath), 0);
    EXPECT_FALSE(folder.exists("sub"));
    // A missing file is an answer and not an error: the call returns 1, where it gave 0 for the
    // file that was there.
    EXPECT_EQ(face->exists(path, &found), 1);
    folderPath->release();
    path->release();
    face->release();
}
