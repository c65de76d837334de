// Whole-file saves that cannot be done: something other than a file in the
// file's place, a folder that cannot be made, a disk that is full or
// read-only, a new file that cannot be flushed or cannot take the file's
// place. Each keeps what was there and is entered, with its reason,
// into the thread's SaveFailureLog.

#include "files/safesave.h"

#include "base/fstream.h"
#include "files/savefailurelog.h"
#include "platform/win32.h"
#include "tests/files/filesystemtesting.h"
#include "tests/files/tmpfsmount.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Saves the text with a backup kept meanwhile, as settings files are saved.
bool saveText(const FNPath& target, const std::string& text)
{
    return saveFileSafely(
        target,
        [&text](FStream* stream)
        {
            return stream->writeRaw(text.data(), static_cast<std::int64_t>(text.size())) ==
                   std::int64_t(text.size());
        },
        SaveBackup::KeepOld);
}

// The host paths of the new files a save is writing in the folder.
std::vector<std::string> newFilesIn(const TempFolder& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.host()))
        if (entry.path().extension() == ".new")
            found.push_back(entry.path().string());
    return found;
}

// Points the descriptor that has the file open at the null device. It takes
// every byte but cannot be synced, so the stream's last flush fails, as on
// a disk that loses what it was given.
bool makeOpenFileUnsyncable(const std::string& hostPath)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code notALink;
        if (std::filesystem::read_symlink(entry.path(), notALink).string() != hostPath)
            continue;
        const int descriptor = std::stoi(entry.path().filename().string());
        const int null = ::open("/dev/null", O_WRONLY);
        const bool moved = null >= 0 && ::dup2(null, descriptor) == descriptor;
        if (null >= 0)
            ::close(null);
        return moved;
    }
    return false;
}

std::string text8(const String& text)
{
    String copy(text);
    copy.toMultiByte(CP_UTF8);
    return copy.text8() ? copy.text8() : "";
}

TEST(SafeSave, WhatStandsInTheWayOfTheFileIsLeftAsItIs)
{
    TempFolder folder;
    // A folder in the file's place, with something of the user's in it.
    folder.write("Defaults.xml/mine.txt", "mine");
    // A file where the file's folder would have to be made.
    folder.write("Settings", "a file");
    const struct
    {
        const char* what;
        const char* target;
        const char* shown; // the end of the path the failure names
        SaveFailure::Kind kind;
    } cases[] = {
        {"a folder in the file's place", "Defaults.xml", "\\Defaults.xml", SaveFailure::Kind::NotAFile},
        {"a file in its folder's place", "Settings/Defaults.xml", "\\Settings\\Defaults.xml",
         SaveFailure::Kind::CannotCreate},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveFailureLog log;
        EXPECT_FALSE(saveText(pathIn(folder, c.target), "new"));
        ASSERT_EQ(log.failures().size(), 1u);
        const SaveFailure& failure = log.failures()[0];
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_NE(text8(failure.file).find(c.shown), std::string::npos) << text8(failure.file);
        EXPECT_FALSE(failure.reason().isEmpty());
    }
    EXPECT_EQ(folder.read("Defaults.xml/mine.txt"), "mine");
    EXPECT_EQ(folder.read("Settings"), "a file");
    EXPECT_FALSE(folder.exists("Defaults_old.xml"));
    EXPECT_FALSE(folder.exists("Defaults_old.xml/mine.txt"));
}

TEST(SafeSave, AFullOrReadOnlyDiskKeepsThePreviousFileAndSaysWhy)
{
    TempFolder folder;
    folder.makeFolder("disk");
    TmpfsMount disk(folder.host("disk"), 64);
    if (!disk.isMounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const FNPath target = pathIn(folder, "disk/Defaults.xml");
    ASSERT_TRUE(saveText(target, "old"));

    ASSERT_TRUE(disk.fill("filler"));
    {
        SaveFailureLog log;
        EXPECT_FALSE(saveText(target, std::string(10000, 'n')));
        ASSERT_EQ(log.failures().size(), 1u);
        EXPECT_EQ(log.failures()[0].systemError, static_cast<std::int32_t>(ERROR_DISK_FULL));
        // The system's message, without its line end.
        EXPECT_EQ(text8(log.failures()[0].reason()), "There is not enough space on the disk.");
    }
    EXPECT_EQ(folder.read("disk/Defaults.xml"), "old");

    ASSERT_TRUE(disk.makeReadOnly());
    {
        SaveFailureLog log;
        EXPECT_FALSE(saveText(target, "new"));
        ASSERT_EQ(log.failures().size(), 1u);
        EXPECT_EQ(log.failures()[0].kind, SaveFailure::Kind::CannotCreate);
        EXPECT_EQ(log.failures()[0].systemError, static_cast<std::int32_t>(ERROR_WRITE_PROTECT));
    }
    EXPECT_EQ(folder.read("disk/Defaults.xml"), "old");
    EXPECT_FALSE(folder.exists("disk/Defaults_old.xml"));
}

// Between the writing and the swap, something can still go wrong: the new
// file may not take the file's place, or its last flush to the disk may
// fail. Either way the user's file stays under its own name with what it
// had, and nothing of the save is left beside it.
TEST(SafeSave, AFailedFlushOrSwapLeavesTheFileUnderItsNameAsItWas)
{
    const struct
    {
        const char* what;
        SaveBackup backup;
        // Done by the writer after it wrote, to the new file's host path.
        bool (*spoil)(const std::string&);
        SaveFailure::Kind kind;
        DWORD systemError;
    } cases[] = {
        // Another program took the new file away: the swap fails after the
        // old file was renamed to the backup's name.
        {"the new file gone, with a backup", SaveBackup::KeepOld,
         [](const std::string& fresh) { return std::filesystem::remove(fresh); },
         SaveFailure::Kind::CannotReplace, ERROR_FILE_NOT_FOUND},
        {"the new file gone", SaveBackup::None,
         [](const std::string& fresh) { return std::filesystem::remove(fresh); },
         SaveFailure::Kind::CannotReplace, ERROR_FILE_NOT_FOUND},
        {"the last flush failing", SaveBackup::KeepOld, makeOpenFileUnsyncable,
         SaveFailure::Kind::CannotWrite, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.write("Defaults.xml", "old");
        SaveFailureLog log;
        const bool saved = saveFileSafely(
            pathIn(folder, "Defaults.xml"),
            [&](FStream* stream)
            {
                const std::vector<std::string> fresh = newFilesIn(folder);
                return stream->writeRaw("new", 3) == 3 && fresh.size() == 1 && c.spoil(fresh[0]);
            },
            c.backup);
        EXPECT_FALSE(saved);
        ASSERT_EQ(log.failures().size(), 1u);
        EXPECT_EQ(log.failures()[0].kind, c.kind);
        EXPECT_EQ(log.failures()[0].systemError, static_cast<std::int32_t>(c.systemError));
        EXPECT_EQ(folder.read("Defaults.xml"), "old");
        EXPECT_FALSE(folder.exists("Defaults_old.xml"));
        EXPECT_TRUE(newFilesIn(folder).empty());
    }
}
} // namespace
