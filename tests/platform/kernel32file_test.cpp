/*
 * Checks the file, folder, search, volume, message and shell folder calls of the Win32 interface
 * against the host's real file system. Most file tests make their own TempFolder, prepare items
 * through its host-side helpers, act through the Windows calls and then look at the result from
 * the host side. Before many expected failures the last error is set to 0, so that a code left by
 * an earlier call cannot pass for the expected one. Tests of folders that depend on the
 * environment change variables through scoped objects, so the block a call stands in decides what
 * it sees.
 */
#include "platform/win32.h"
#include "platform/win32/hostpath.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Returns the raw handle, INVALID_HANDLE_VALUE on failure; the caller closes it. The default share
// mode admits other readers but no writers, which matters when a test opens a file it already
// holds open.
HANDLE openFile(const std::u16string& path, DWORD access, DWORD disposition, DWORD share = FILE_SHARE_READ)
{
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Makes one read of at most 256 bytes from the handle's current position, so a second call goes on
// where the first ended. A failed read gives a marker text, to tell it from the empty string of a
// successful read at the end.
std::string readAll(HANDLE file)
{
    char buffer[256];
    DWORD read = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr))
        return "<failed>";
    return std::string(buffer, read);
}

// A short write counts as a failure too: the call must succeed and report all the bytes as
// written.
bool writeText(HANDLE file, const std::string& text)
{
    DWORD written = 0;
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

std::string repeated(const std::string& text, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

// The permission bits as the host sees them, or 0 when the item cannot be examined.
mode_t modeOf(const std::string& hostPath)
{
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}
} // namespace

TEST(Kernel32File, WindowsPathsHostPathsAndOtherCaseReachTheSameFile)
{
    TempFolder folder;
    folder.write("Song.wav", "data");
    const std::u16string hostForm = folder.windows("Song.wav").substr(2); // "\tmp\...": no drive
    std::u16string slashForm = hostForm;
    for (char16_t& c : slashForm)
        c = c == u'\\' ? u'/' : c;
    // The folder holds just "Song.wav", so this spelling is found only if the lookup ignores case.
    std::u16string otherCase = folder.windows("SONG.WAV");

    for (const std::u16string& path : {folder.windows("Song.wav"), hostForm, slashForm, otherCase})
    {
        HANDLE file = openFile(path, GENERIC_READ, OPEN_EXISTING);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(readAll(file), "data");
        CloseHandle(file);
    }
}

TEST(Kernel32File, PathsTheSystemRefuses)
{
    TempFolder folder;
    struct Case
    {
        std::u16string path;
        DWORD error;
    };
    // Each path fails for a reason of its own. The name of 256 characters is one above the usual
    // host limit of 255 for a single name. The path of 2100 short folders has over 4200
    // characters, so there the whole path is too long although no single name is. The last two
    // cases tell a missing file from a missing folder on the way to it.
    const std::vector<Case> cases = {
        {u"", ERROR_PATH_NOT_FOUND},
        {u"D:\\file.txt", ERROR_PATH_NOT_FOUND},
        {u"\\\\server\\share\\file.txt", ERROR_BAD_NETPATH},
        {folder.windows("a?b.txt"), ERROR_INVALID_NAME},
        {folder.windows("a:b.txt"), ERROR_INVALID_NAME},
        {folder.windows(std::string(256, 'x')), ERROR_FILENAME_EXCED_RANGE},
        {folder.windows(repeated("d/", 2100) + "file.txt"), ERROR_FILENAME_EXCED_RANGE},
        {folder.windows("missing.txt"), ERROR_FILE_NOT_FOUND},
        {folder.windows("missing/file.txt"), ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(openFile(c.path, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        // Narrowing character by character keeps the path readable in the failure message, as the
        // cases are plain ASCII.
        EXPECT_EQ(GetLastError(), c.error) << std::string(c.path.begin(), c.path.end());
    }
}

// Paths longer than the old MAX_PATH, as the host allows them: a file
// 600 characters deep is opened, its attributes read, its folder listed.
TEST(Kernel32File, PathsLongerThanMaxPathReachTheirFiles)
{
    TempFolder folder;
    // Twelve folders of 50 characters, each with its separator, make 612 characters before the
    // file name, while every single name stays short.
    const std::string deep = repeated(std::string(50, 'f') + "/", 12) + "firmware.chf";
    folder.write(deep, "data");
    const std::u16string path = folder.windows(deep);
    ASSERT_GT(path.size(), 600u);

    HANDLE file = openFile(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_EQ(readAll(file), "data");
    CloseHandle(file);
    EXPECT_EQ(GetFileAttributesW(path.c_str()), FILE_ATTRIBUTE_NORMAL);

    WIN32_FIND_DATAW found{};
    // Only the last component becomes a pattern, so the search itself has to reach the deep
    // folder.
    const std::u16string pattern = path.substr(0, path.rfind(u'\\')) + u"\\*.chf";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(found.cFileName)), u"firmware.chf");
    FindClose(search);
}

// A named pipe is no file: it says so in its attributes, and opening it
// does not wait for a writer that never comes.
TEST(Kernel32File, ANamedPipeIsADeviceAndOpensWithoutWaiting)
{
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.host("pipe.chf").c_str(), 0600), 0);
    const std::u16string path = folder.windows("pipe.chf");
    EXPECT_EQ(GetFileAttributesW(path.c_str()), win32::kDeviceAttribute);
    HANDLE pipe = openFile(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(pipe);
}

// Takes an existing and a missing name through the dispositions. The last error is checked after
// successful opens as well, because it tells whether the file was there before.
TEST(Kernel32File, DispositionsOnExistingAndMissingFiles)
{
    TempFolder folder;
    const std::u16string path = folder.windows("a.txt");
    folder.write("a.txt", "old");

    SetLastError(0);
    EXPECT_EQ(openFile(path, GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // The refused CREATE_NEW must leave the old content alone.
    EXPECT_EQ(folder.read("a.txt"), "old");

    HANDLE file = openFile(path, GENERIC_READ, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The open succeeds, yet the code is not ERROR_SUCCESS: a caller of OPEN_ALWAYS learns from it
    // that the file was not made just now.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(readAll(file), "old");
    CloseHandle(file);

    // Nothing is written through this handle, so the empty content read below comes from the open
    // itself.
    file = openFile(path, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(file);
    EXPECT_EQ(folder.read("a.txt"), "");

    file = openFile(folder.windows("new.txt"), GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // No reset stands before this open, though the one above ended with ERROR_ALREADY_EXISTS:
    // creating a new file has to clear the code itself.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(file);
    EXPECT_TRUE(folder.exists("new.txt"));
}

TEST(Kernel32File, ReadsWritesSeeksAndCutsByHandle)
{
    TempFolder folder;
    HANDLE file = openFile(folder.windows("f.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(writeText(file, "0123456789"));

    LARGE_INTEGER distance{};
    LARGE_INTEGER position{};
    // The file holds ten bytes, so 4 back from the end is offset 6, with "6789" left to read.
    distance.QuadPart = -4;
    ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 6);
    EXPECT_EQ(readAll(file), "6789");
    EXPECT_EQ(readAll(file), ""); // at the end: success, nothing read

    // 11 back from the end of ten bytes would be offset -1.
    distance.QuadPart = -11;
    SetLastError(0);
    EXPECT_FALSE(SetFilePointerEx(file, distance, &position, FILE_END));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

    // SetEndOfFile cuts at the current position, so the seek has to come first. Cut at 3,
    // "0123456789" becomes "012".
    distance.QuadPart = 3;
    ASSERT_TRUE(SetFilePointerEx(file, distance, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 3);
    EXPECT_TRUE(FlushFileBuffers(file));

    FILETIME written{};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
    SYSTEMTIME fields{};
    ASSERT_TRUE(FileTimeToSystemTime(&written, &fields));
    // A loose bound: it shows that the write time survives the conversion to calendar fields with
    // the right epoch, without depending on the exact clock.
    EXPECT_GE(fields.wYear, 2020);
    CloseHandle(file);
    EXPECT_EQ(folder.read("f.bin"), "012");
}

TEST(Kernel32File, AFullDeviceFailsTheWriteWithDiskFull)
{
    // On Linux /dev/full can be opened but fails writes for lack of space, which tests a full disk
    // without filling one.
    HANDLE file =
        openFile(u"C:\\dev\\full", GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (file == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "no /dev/full on this host";
    // Neither 0 nor 3, so the 0 expected below proves that the failed call stored its count.
    DWORD written = 99;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    CloseHandle(file);
}

TEST(Kernel32File, ReadOnlyFilesRefuseWritingAndDeletingWhoeverRunsThem)
{
    TempFolder folder;
    folder.makeFolder("sub");
    folder.write("sub/r.txt", "keep");
    const std::u16string path = folder.windows("sub/r.txt");
    // On POSIX hosts the folder's permissions, not the file's, decide whether a file can be
    // deleted. The mode is kept to show that protecting the file does not change its folder.
    const mode_t folderMode = modeOf(folder.host("sub"));

    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(modeOf(folder.host("sub")), folderMode);

    SetLastError(0);
    EXPECT_EQ(openFile(path, GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    SetLastError(0);
    // This disposition would empty the file, so the content check below also shows that the
    // refusal comes before any cut.
    EXPECT_EQ(openFile(path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(folder.read("sub/r.txt"), "keep");

    // The attribute has to be cleared first; the same deletion was refused above.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFileW(path.c_str()));
    EXPECT_EQ(modeOf(folder.host("sub")), folderMode);
}

TEST(Kernel32File, AttributesOfFoldersHiddenNamesAndMissingItems)
{
    TempFolder folder;
    folder.makeFolder("dir");
    // The leading dot alone makes this empty file hidden.
    folder.write(".profile", "");
    EXPECT_EQ(GetFileAttributesW(folder.windows("dir").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(folder.windows(".profile").c_str()), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesW(u"C:\\"), FILE_ATTRIBUTE_DIRECTORY);
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(folder.windows("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Kernel32File, SharingModesOfOpenHandlesAreEnforced)
{
    TempFolder folder;
    folder.write("s.txt", "x");
    const std::u16string path = folder.windows("s.txt");
    // Stays open through the refusals below. It lets others read, but neither write nor delete.
    HANDLE reader = openFile(path, GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);

    HANDLE second = openFile(path, GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);

    SetLastError(0);
    // What the new open shares does not help: its write access conflicts with what the first
    // handle permits.
    EXPECT_EQ(openFile(path, GENERIC_WRITE, CREATE_ALWAYS, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(folder.read("s.txt"), "x"); // the refused open cut nothing
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);

    // With the last handle gone its share mode no longer counts, and the deletion refused above
    // succeeds.
    CloseHandle(reader);
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST(Kernel32File, MovesReplaceOnlyWhenAsked)
{
    TempFolder folder;
    folder.write("a.txt", "new");
    folder.write("b.txt", "old");
    const std::u16string a = folder.windows("a.txt");
    const std::u16string b = folder.windows("b.txt");

    SetLastError(0);
    EXPECT_FALSE(MoveFileW(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(folder.read("b.txt"), "old");

    EXPECT_TRUE(MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(folder.read("b.txt"), "new");
    EXPECT_FALSE(folder.exists("a.txt"));

    // Only the case changes: the file itself is the "existing" target.
    EXPECT_TRUE(MoveFileW(b.c_str(), folder.windows("B.TXT").c_str()));
    EXPECT_TRUE(folder.exists("B.TXT"));
    // Checking both spellings shows a real rename on a host that tells case apart, not a second
    // name beside the old one.
    EXPECT_FALSE(folder.exists("b.txt"));

    SetLastError(0);
    // The target name is free, since a.txt was moved away above, so the error can only concern the
    // missing source.
    EXPECT_FALSE(MoveFileW(folder.windows("none").c_str(), a.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Kernel32File, FoldersAreCreatedAndRemovedOneLevelAtATime)
{
    TempFolder folder;
    // The parent "a" does not exist yet, and CreateDirectoryW makes just the last level.
    const std::u16string deep = folder.windows("a/b");
    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryW(deep.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    ASSERT_TRUE(CreateDirectoryW(folder.windows("a").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    SetLastError(0);
    // "A" differs from the existing "a" in case alone and so counts as the same name.
    EXPECT_FALSE(CreateDirectoryW(folder.windows("A").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    SetLastError(0);
    EXPECT_FALSE(RemoveDirectoryW(folder.windows("a").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // The next two refusals use the wrong call for the item: a file given to RemoveDirectoryW is
    // ERROR_DIRECTORY, a folder given to DeleteFileW is ERROR_ACCESS_DENIED.
    folder.write("f", "");
    SetLastError(0);
    EXPECT_FALSE(RemoveDirectoryW(folder.windows("f").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(deep.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The inner folder goes first, because the outer one can be removed only when empty.
    EXPECT_TRUE(RemoveDirectoryW(deep.c_str()));
    EXPECT_TRUE(RemoveDirectoryW(folder.windows("a").c_str()));
}

TEST(Kernel32File, CurrentDirectoryIsTheHostsInWindowsForm)
{
    TempFolder folder;
    WCHAR saved[MAX_PATH];
    // The current directory belongs to the whole process, so it is saved here and put back at the
    // end. Otherwise relative paths in later tests would start from this test's folder.
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.windows().c_str()));
    WCHAR current[MAX_PATH];
    // A successful call returns the length without the terminator. Passing that length as the
    // buffer size below is therefore one character short.
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(std::u16string(current), folder.windows());
    EXPECT_EQ(GetCurrentDirectoryW(length, current), length + 1); // too small: the size needed

    // Written by its full host path and opened by its bare name, so the open has to start from the
    // directory just set.
    folder.write("rel.txt", "r");
    HANDLE file = openFile(u"rel.txt", GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(SetCurrentDirectoryW(saved));
}

TEST(Kernel32File, TempPathComesFromTheEnvironment)
{
    TempFolder folder;
    WCHAR path[MAX_PATH];
    {
        // The value already ends in a slash, and the result must still end in a single backslash.
        EnvironmentVariable temp("TMPDIR", folder.host() + "/");
        GetTempPathW(MAX_PATH, path);
        EXPECT_EQ(std::u16string(path), folder.windows() + u"\\");
    }
    // With the variable unset the path falls back to the host's /tmp.
    EnvironmentVariable temp("TMPDIR", std::nullopt);
    GetTempPathW(MAX_PATH, path);
    EXPECT_EQ(std::u16string(path), u"C:\\tmp\\");
}

TEST(Kernel32Find, ListsSortedWithDotsFirstAndMatchesPatterns)
{
    TempFolder folder;
    folder.write("b.txt", "12345");
    folder.write("A.txt", "");
    folder.write("c.dat", "");
    folder.write(".hidden", "");
    folder.makeFolder("Sub");

    // Gathers the names a pattern finds in the order they are delivered; no match gives an empty
    // list. FindFirstFileW already fills in the first entry, so the loop stores a name before it
    // asks for the next.
    auto list = [&](const std::string& pattern)
    {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(folder.windows(pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(data.cFileName);
        while (FindNextFileW(find, &data));
        // FindNextFileW also returns false on an error; this code marks the normal end. It is read
        // before FindClose, which might change it.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
        return names;
    };
    // After the dot entries the order ignores case: "Sub" comes last, where plain byte order would
    // put it before "b.txt".
    EXPECT_EQ(list("*"),
              (std::vector<std::u16string>{u".", u"..", u".hidden", u"A.txt", u"b.txt", u"c.dat", u"Sub"}));
    EXPECT_EQ(list("*.TXT"), (std::vector<std::u16string>{u"A.txt", u"b.txt"}));
    EXPECT_EQ(list("?.dat"), (std::vector<std::u16string>{u"c.dat"}));
    EXPECT_EQ(list("B.TXT"), (std::vector<std::u16string>{u"b.txt"}));

    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder.windows("b.txt").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(find);
    // Without a wildcard the search gives the folder's own entry, not what is in it.
    find = FindFirstFileW(folder.windows("Sub").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(find);

    // An existing folder without a match is reported as a missing file, a missing folder as a
    // missing path.
    SetLastError(0);
    EXPECT_EQ(FindFirstFileW(folder.windows("*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(FindFirstFileW(folder.windows("missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Kernel32Find, TheDriveRootHasNoDotEntries)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"C:\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Collected over the whole listing, so that the search is closed before the check can fail.
    bool sawDots = false;
    do
        sawDots =
            sawDots || std::u16string(data.cFileName) == u"." || std::u16string(data.cFileName) == u"..";
    while (FindNextFileW(find, &data));
    FindClose(find);
    EXPECT_FALSE(sawDots);
}

TEST(Kernel32Volume, OneFixedDriveC)
{
    struct Case
    {
        const char16_t* root;
        UINT type;
    };
    // A null root means the drive of the current directory, and the drive letter works in lower
    // case and without its backslash. A folder below the root is not a root, so it gets the same
    // answer as a missing drive.
    for (const Case& c : {Case{u"C:\\", DRIVE_FIXED}, Case{u"c:", DRIVE_FIXED}, Case{nullptr, DRIVE_FIXED},
                          Case{u"D:\\", DRIVE_NO_ROOT_DIR}, Case{u"C:\\tmp\\", DRIVE_NO_ROOT_DIR}})
        EXPECT_EQ(GetDriveTypeW(c.root), c.type);

    WCHAR drives[8];
    // The list is "C:\", its terminator and one more null that ends the list. A successful call
    // returns 4, without the final null; a buffer too small gets 5, the size needed with it.
    EXPECT_EQ(GetLogicalDriveStringsW(8, drives), 4u);
    EXPECT_EQ(std::u16string(drives), u"C:\\");
    EXPECT_EQ(drives[4], 0);
    EXPECT_EQ(GetLogicalDriveStringsW(2, drives), 5u);
    // Drives are bits counted from A, so C alone is bit 2, which is 4.
    EXPECT_EQ(GetLogicalDrives(), 4u);

    ULARGE_INTEGER available{};
    ULARGE_INTEGER total{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\tmp", &available, &total, nullptr));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, total.QuadPart);

    // Filled beforehand, so that the empty label below proves the call wrote one.
    WCHAR label[32] = u"x";
    DWORD serial = 0;
    ASSERT_TRUE(GetVolumeInformationW(u"C:\\", label, 32, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(std::u16string(label), u"");
    EXPECT_FALSE(GetVolumeInformationW(u"D:\\", label, 32, nullptr, nullptr, nullptr, nullptr, 0));
}

TEST(Kernel32Message, SystemTextsOfErrorCodes)
{
    WCHAR text[256];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        ERROR_FILE_NOT_FOUND, 0, text, 256, nullptr);
    EXPECT_EQ(std::u16string(text), u"The system cannot find the file specified.\r\n");
    // The length includes the closing line break but not the terminator.
    EXPECT_EQ(length, std::u16string(text).size());
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 999999, 0, text, 256, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    // The code is known, but ten characters cannot hold its text: the call fails instead of
    // cutting the text short.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, text, 10, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(Shell32, SpecialFoldersFollowTheEnvironment)
{
    HomeEnvironment environment;
    const TempFolder& root = environment.root;
    WCHAR path[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), root.windows("home/.config"));
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), root.windows("home"));

    {
        // Without this variable the folder is ".config" below HOME, which the next line moves to a
        // folder that does not exist yet.
        EnvironmentVariable config("XDG_CONFIG_HOME", std::nullopt);
        EnvironmentVariable home("HOME", root.host("other"));
        EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
        EXPECT_EQ(std::u16string(path), root.windows("other/.config"));
        // Asking for the path makes nothing. With CSIDL_FLAG_CREATE the missing parent "other" is
        // made as well.
        EXPECT_FALSE(root.exists("other"));
        EXPECT_EQ(
            SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path),
            S_OK);
        EXPECT_TRUE(root.exists("other/.config"));
    }
    {
        // The common program files are the user's data folder.
        EnvironmentVariable data("XDG_DATA_HOME", std::nullopt);
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, SHGFP_TYPE_CURRENT, path),
                  S_OK);
        EXPECT_EQ(std::u16string(path), root.windows("home/.local/share"));
        EXPECT_FALSE(root.exists("home/.local/share"));
        // The last argument asks for creation: TRUE makes the folder here, FALSE below leaves
        // "data" unmade.
        ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES_COMMON, TRUE));
        EXPECT_TRUE(root.exists("home/.local/share"));
        // Overrides the unset variable above within the same block; the two are undone in reverse
        // order at its end.
        EnvironmentVariable ownData("XDG_DATA_HOME", root.host("data"));
        ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES_COMMON, FALSE));
        EXPECT_EQ(std::u16string(path), root.windows("data"));
        EXPECT_FALSE(root.exists("data"));
    }
    // Stays unset to the end of the test. A known folder that cannot be worked out is E_FAIL,
    // while an unknown folder number is E_INVALIDARG.
    EnvironmentVariable home("HOME", std::nullopt);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7777, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    {
        EnvironmentVariable data("XDG_DATA_HOME", std::nullopt);
        EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES_COMMON, FALSE));
    }
}

// The MAX_PATH form writes a folder whose path and its end fit MAX_PATH
// characters, and fails for one a character longer, writing nothing past
// the MAX_PATH characters it may write.
TEST(Shell32, TheMaxPathFormWritesNoMoreThanMaxPathCharacters)
{
    HomeEnvironment environment;
    const TempFolder& root = environment.root;
    // MAX_PATH is 260, so a path of 259 characters and its terminator just fill the buffer.
    const struct
    {
        const char* what;
        std::size_t length; // of the folder's path in Windows form ("C:" and the host path)
        HRESULT result;
    } cases[] = {
        {"its end the last character", MAX_PATH - 1, S_OK},
        {"no room for its end", MAX_PATH, E_FAIL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The Windows form puts "C:" before the host path, so the host path is two shorter: 257
        // characters for a length of 259. The assertion below makes sure of it.
        const std::string name = root.deepName(c.length - 2);
        ASSERT_EQ(root.windows(name).size(), c.length);
        const EnvironmentVariable config("XDG_CONFIG_HOME", root.host(name));
        // One character more than the call may write, to see that it does not.
        std::u16string buffer(MAX_PATH + 1, u'#');
        EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer.data()),
                  c.result);
        EXPECT_EQ(buffer[MAX_PATH], u'#') << "written past MAX_PATH characters";
        if (c.result == S_OK)
        {
            EXPECT_EQ(std::u16string(buffer.c_str()), root.windows(name));
        }
    }
}

// The long-path form gives a known folder whatever its length, where the
// MAX_PATH form cannot; made on request as deep as the host's paths go,
// and refused with the reason past them.
TEST(Shell32, KnownFoldersAreAsLongAsTheHostsPaths)
{
    HomeEnvironment environment;
    const TempFolder& root = environment.root;
    // Linux limits a path to 4096 bytes with its terminator, so 4095 characters is the longest
    // that can be made and 4096 is one too many.
    const struct
    {
        const char* what;
        std::size_t length; // of the folder's host path
        HRESULT made;
    } cases[] = {
        {"past MAX_PATH", 300, S_OK},
        {"near the host's longest path", 4000, S_OK},
        {"the host's longest path", 4095, S_OK},
        {"past the host's longest path", 4096, HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = root.deepName(c.length);
        const EnvironmentVariable config("XDG_CONFIG_HOME", root.host(name));
        WCHAR fixed[MAX_PATH];
        EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, fixed), E_FAIL)
            << "a MAX_PATH buffer cannot hold it";
        LPWSTR path = nullptr;
        // Without the create flag even the path of 4096 characters is returned; the host's limit
        // counts only when the folder is made.
        ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path), S_OK);
        EXPECT_EQ(std::u16string(path), root.windows(name));
        CoTaskMemFree(path);
        // CoTaskMemFree leaves the pointer's value as it was, so it is cleared before the next
        // call.
        path = nullptr;
        EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &path), c.made);
        if (c.made == S_OK)
        {
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(std::u16string(path), root.windows(name));
            EXPECT_TRUE(std::filesystem::is_directory(root.host(name)));
        }
        else
            EXPECT_EQ(path, nullptr);
        // Freeing null does nothing, so the refused case can share this call.
        CoTaskMemFree(path);
    }

    // The same folders as the MAX_PATH form's, where that one holds them.
    const struct
    {
        const KNOWNFOLDERID* known;
        int folder;
    } same[] = {
        {&FOLDERID_RoamingAppData, CSIDL_APPDATA},
        {&FOLDERID_LocalAppData, CSIDL_LOCAL_APPDATA},
        {&FOLDERID_ProgramFilesCommon, CSIDL_PROGRAM_FILES_COMMON},
        {&FOLDERID_Documents, CSIDL_PERSONAL},
    };
    // The long override of each pass above is undone by now, so these paths fit the fixed buffer
    // and the two forms can be compared.
    for (const auto& folder : same)
    {
        SCOPED_TRACE(folder.folder);
        WCHAR fixed[MAX_PATH];
        ASSERT_EQ(SHGetFolderPathW(nullptr, folder.folder, nullptr, SHGFP_TYPE_CURRENT, fixed), S_OK);
        LPWSTR path = nullptr;
        ASSERT_EQ(SHGetKnownFolderPath(*folder.known, 0, nullptr, &path), S_OK);
        EXPECT_EQ(std::u16string(path), std::u16string(fixed));
        CoTaskMemFree(path);
    }
    // The failing calls below must leave this null, so that a caller has nothing to free. A null
    // place for the result is itself an invalid argument.
    LPWSTR path = nullptr;
    EXPECT_EQ(SHGetKnownFolderPath(GUID_NULL, 0, nullptr, &path), E_INVALIDARG);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, nullptr), E_INVALIDARG);
    const EnvironmentVariable home("HOME", std::nullopt);
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path), E_FAIL);
    EXPECT_EQ(path, nullptr);
}

TEST(Shlwapi, StripsPathsToTheirRoot)
{
    struct Case
    {
        std::u16string path;
        std::u16string root;
        BOOL result;
    };
    // A drive without a backslash is its own root, and a network path keeps server and share. A
    // relative path has no root: it ends up empty and the call returns FALSE. Each case is taken
    // by copy because the call cuts the text in place.
    for (Case c : {Case{u"C:\\Music\\Song.wav", u"C:\\", TRUE}, Case{u"C:a", u"C:", TRUE},
                   Case{u"\\a\\b", u"\\", TRUE}, Case{u"\\\\srv\\share\\a", u"\\\\srv\\share", TRUE},
                   Case{u"a\\b", u"", FALSE}})
    {
        EXPECT_EQ(PathStripToRootW(c.path.data()), c.result);
        // Read through c_str() to stop at the terminator the call wrote; the string object still
        // has its old size.
        EXPECT_EQ(std::u16string(c.path.c_str()), c.root);
    }
}

TEST(Kernel32Module, TheProgramFileInWindowsForm)
{
    WCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // More than the three characters of "C:\", so a file name has to follow the root.
    ASSERT_GT(length, 3u);
    EXPECT_EQ(std::u16string(path).substr(0, 3), u"C:\\");
    // The returned path has to be usable with the file calls, not merely look right.
    EXPECT_NE(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
    // Looking the function up by name must give the same address the program is linked to.
    auto lookedUp = GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExW");
    EXPECT_EQ(reinterpret_cast<void*>(lookedUp), reinterpret_cast<void*>(&GetDiskFreeSpaceExW));
}
