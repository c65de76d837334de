/*
 * Deletes files by moving them into the user's trash folder, the one operation SHFileOperationW
 * accepts. It walks the list of names and gives each to moveToTrash, which resolves and checks the
 * item, writes a record of its origin and date, and then renames the item into the trash. The
 * record comes first because creating it reserves the name, and it is removed again when the move
 * fails. The first error ends the walk, and items moved before it stay in the trash.
 */
#include "platform/win32/shell32fileop.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32file.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using win32::errorFromErrno;

// Names tried for one item before the trash counts as full of them.
constexpr int kMaxNameTries = 10000;

// The error goes out both as the last error and as the return value, where 0 means success.
int fail(DWORD error)
{
    SetLastError(error);
    return static_cast<int>(error);
}

// The user's trash folder; empty when the environment names no home.
std::string trashFolder()
{
    const std::string data = win32::userFolderFromEnvironment("XDG_DATA_HOME", ".local/share");
    return data.empty() ? data : data + "/Trash";
}

// The trash's name for the n-th try: the name itself, then "stem.n.ext".
std::string candidateName(const std::string& name, int number)
{
    if (number == 1)
        return name;
    // For try 2, "report.pdf" becomes "report.2.pdf" and "a.tar.gz" becomes "a.tar.2.gz". A
    // leading point starts no extension, so ".profile" becomes ".profile.2".
    const std::size_t point = name.rfind('.');
    const bool hasExtension = point != std::string::npos && point > 0;
    const std::string stem = hasExtension ? name.substr(0, point) : name;
    const std::string extension = hasExtension ? name.substr(point) : std::string();
    return stem + "." + std::to_string(number) + extension;
}

// The host path as the trash record keeps it: every byte other than the
// unreserved characters and "/" percent-escaped.
std::string escapedPath(const std::string& path)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
        {
            out += static_cast<char>(c);
        }
        else
        {
            // A space becomes "%20". Line breaks are escaped as well, so a file name cannot add
            // lines of its own to the record.
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

std::string trashRecord(const std::string& originalPath)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The date is local time and carries no zone.
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + escapedPath(originalPath) + "\nDeletionDate=" + date + "\n";
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, since repeating it might never end. A partial
        // write goes on from where it stopped.
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Moves one item into the trash; ERROR_SUCCESS or the Windows error.
DWORD moveToTrash(LPCWSTR item)
{
    win32::HostPath host;
    if (DWORD error = win32::resolveHostPath(item, host))
        return error;
    struct stat source;
    // lstat looks at a symbolic link itself, so the link is trashed and not its target. For a root
    // the call is skipped and source stays unset, which is why isRoot is tested first.
    if (host.isRoot || ::lstat(host.path.c_str(), &source) != 0)
        return host.isRoot ? ERROR_ACCESS_DENIED : errorFromErrno(errno, host.parentMissing);
    if (win32::deleteForbidden(source))
        return ERROR_SHARING_VIOLATION;

    const std::string trash = trashFolder();
    const std::string files = trash + "/files";
    const std::string info = trash + "/info";
    struct stat filesFolder;
    // The empty test must come first: without a home, files would be "/files", and the next call
    // would try to create it at the host's root.
    if (trash.empty() || !win32::createHostFolders(files) || !win32::createHostFolders(info) ||
        ::stat(files.c_str(), &filesFolder) != 0)
        return ERROR_ACCESS_DENIED;
    // A rename cannot cross file systems, and there is no fallback to copying. Checking before the
    // loop avoids writing a record for a move that must fail.
    if (filesFolder.st_dev != source.st_dev)
        return ERROR_NOT_SAME_DEVICE;

    const std::string name = host.path.substr(host.path.rfind('/') + 1);
    const std::string record = trashRecord(host.path);
    for (int number = 1; number <= kMaxNameTries; ++number)
    {
        const std::string candidate = candidateName(name, number);
        const std::string recordPath = info + "/" + candidate + ".trashinfo";
        // Creating the record exclusively claims the name against other
        // programs moving items to the same trash.
        const int fd = ::open(recordPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            // The name is taken in the trash, so the next number is tried.
            if (errno == EEXIST)
                continue;
            return errno == ENAMETOOLONG ? ERROR_FILENAME_EXCED_RANGE : ERROR_ACCESS_DENIED;
        }
        const bool written = writeAll(fd, record);
        // The result of close counts too, because some file systems report a failed write only
        // then.
        const bool closed = ::close(fd) == 0;
        if (!written || !closed)
        {
            // errno is saved first, as unlink may overwrite it.
            const int error = errno;
            ::unlink(recordPath.c_str());
            return error == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED;
        }
        // Never over an item already in the trash without a record.
        const std::string target = files + "/" + candidate;
        if (::renameat2(AT_FDCWD, host.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return ERROR_SUCCESS;
        const int error = errno;
        ::unlink(recordPath.c_str());
        // EEXIST means that an item without a record holds this name, so the next number is tried.
        // Any other error ends the attempt.
        if (error != EEXIST)
            return errorFromErrno(error);
    }
    // Reached only when all 10000 names were taken.
    return ERROR_ACCESS_DENIED;
}
} // namespace

int SHFileOperationW(LPSHFILEOPSTRUCTW operation)
{
    // A delete without FOF_ALLOWUNDO is refused, so this function does not remove anything
    // permanently.
    if (!operation || operation->wFunc != FO_DELETE || !operation->pFrom ||
        !(operation->fFlags & FOF_ALLOWUNDO))
        return fail(ERROR_INVALID_PARAMETER);
    operation->fAnyOperationsAborted = FALSE;
    // Each name ends in a zero and an empty name ends the list, as in "C:\a", zero, "C:\b", zero,
    // zero. The caller must supply that second zero, or the walk runs past the text. An empty list
    // succeeds without doing anything.
    for (LPCWSTR item = operation->pFrom; *item; item += std::char_traits<char16_t>::length(item) + 1)
    {
        if (DWORD error = moveToTrash(item))
            return fail(error);
    }
    SetLastError(ERROR_SUCCESS);
    return 0;
}
