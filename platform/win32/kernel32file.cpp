/*
 * Implements the platform's file calls on host descriptors and paths. CreateFileW resolves the
 * name, opens the file, wraps the descriptor in a FileObject and enters its access and share mode
 * in a process-wide table; the handle calls then find that object again and work on its
 * descriptor. Calls that take a name go through resolveHostPath, and deleting or moving also asks
 * the table whether an open handle forbids it. The table knows this process's handles only.
 * Failures are turned into the platform's error codes and left as the last error.
 */
#include "platform/win32/kernel32file.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernelobject.h"
#include "platform/win32/utf16.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace win32
{

namespace
{
using FileId = std::pair<dev_t, ino_t>;

// The access and sharing of every file this process holds open, by the
// host's identity of the file, so that a second open or a delete can be
// checked against them.
struct OpenFileTable
{
    std::mutex lock;
    // A multimap, because each open handle has its own entry even when several name the same file.
    std::multimap<FileId, std::pair<DWORD, DWORD>> entries; // guarded by lock: access, share
};

OpenFileTable& openFiles()
{
    static OpenFileTable* table = new OpenFileTable; // never destroyed: handles may outlive statics
    return *table;
}

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

// Checks both directions: what the new open wants against what the other handle shares, then the
// reverse. If a reader shares only FILE_SHARE_READ, a second open for writing is refused by the
// second test; a second reader with share mode 0 is refused by the third. FILE_SHARE_DELETE plays
// no part here, deleteForbidden() looks at it.
bool conflicts(DWORD access, DWORD share, DWORD otherAccess, DWORD otherShare)
{
    if ((access & GENERIC_READ) && !(otherShare & FILE_SHARE_READ))
        return true;
    if ((access & GENERIC_WRITE) && !(otherShare & FILE_SHARE_WRITE))
        return true;
    if ((otherAccess & GENERIC_READ) && !(share & FILE_SHARE_READ))
        return true;
    if ((otherAccess & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE))
        return true;
    return false;
}

} // namespace

// One handle opened without FILE_SHARE_DELETE is enough to forbid it. The lookup goes by device
// and inode, so the file is recognised under another name or hard link as well.
bool deleteForbidden(const struct stat& info)
{
    OpenFileTable& table = openFiles();
    std::lock_guard guard(table.lock);
    auto range = table.entries.equal_range({info.st_dev, info.st_ino});
    for (auto it = range.first; it != range.second; ++it)
    {
        if (!(it->second.second & FILE_SHARE_DELETE))
            return true;
    }
    return false;
}

namespace
{

// Owns the descriptor and, once registerSharing() has succeeded, one entry in the table. Both end
// with the object.
class FileObject : public KernelObject
{
public:
    FileObject(int fd, const struct stat& info, DWORD access, DWORD share)
        : fd(fd), id(info.st_dev, info.st_ino), access(access), share(share)
    {
    }

    // Enters the file into the table unless an open handle forbids it.
    bool registerSharing()
    {
        OpenFileTable& table = openFiles();
        // The check and the insertion share one lock; otherwise two threads opening the same file
        // could both pass the check.
        std::lock_guard guard(table.lock);
        auto range = table.entries.equal_range(id);
        for (auto it = range.first; it != range.second; ++it)
        {
            if (conflicts(access, share, it->second.first, it->second.second))
                return false;
        }
        entry = table.entries.emplace(id, std::make_pair(access, share));
        registered = true;
        return true;
    }

    const int fd;
    const FileId id;
    // The access the caller asked for, which the descriptor may not reflect: an open with neither
    // read nor write access still gets a readable descriptor. ReadFile and WriteFile therefore
    // test this field.
    const DWORD access;
    const DWORD share;

protected:
    ~FileObject() override
    {
        // The entry goes before the descriptor is closed. While the file is open its inode number
        // cannot be reused, so an old entry never matches a different file.
        if (registered)
        {
            OpenFileTable& table = openFiles();
            std::lock_guard guard(table.lock);
            table.entries.erase(entry);
        }
        ::close(fd);
    }

private:
    bool registered = false;
    // Set only when registered is true. Multimap iterators survive the insertion and removal of
    // other entries, so it can be kept until the destructor.
    std::multimap<FileId, std::pair<DWORD, DWORD>>::iterator entry;
};

KernelRef<FileObject> fileFromHandle(HANDLE handle)
{
    return objectFromHandleAs<FileObject>(handle);
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// True when nobody has a write bit, as with mode 0444. It does not tell whether this process may
// write.
bool isReadOnly(const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

const char* lastName(const std::string& path)
{
    // Without a slash rfind() gives npos, and adding 1 wraps to 0, so the whole path is returned.
    // The pointer is valid only as long as the path is unchanged.
    return path.c_str() + path.rfind('/') + 1;
}

// Copies a text into a caller's buffer as the Get...W functions do.
DWORD copyOut(const std::u16string& text, DWORD bufferLength, LPWSTR buffer)
{
    // The two results count differently: the size needed includes the null, the length copied does
    // not. A text of 7 characters returns 8 for a buffer of 7, and is copied with result 7 into a
    // buffer of 8.
    if (!buffer || bufferLength <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return static_cast<DWORD>(text.size());
}

std::atomic<UINT> errorMode{0};

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
// A tick is 100 nanoseconds.
constexpr std::int64_t kTicksPerSecond = 10000000;

std::int64_t ticksOf(const FILETIME& time)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // A time with its top bit set comes out negative, which FileTimeToSystemTime refuses.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

FILETIME fileTimeOfTicks(std::int64_t ticks)
{
    return {static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu),
            static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
}
} // namespace

DWORD attributesFromHost(const char* name, const struct stat& info)
{
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Named pipes, sockets and device nodes are no files to read to their end.
    else if (!S_ISREG(info.st_mode))
        attributes |= kDeviceAttribute;
    if (isReadOnly(info))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // The host marks hidden files by a leading dot. An empty name, which GetFileAttributesW passes
    // for the root, is not hidden.
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL is given only when no other attribute applies.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

FILETIME fileTimeFromHost(const struct timespec& time)
{
    // Second 0 of the host's clock becomes 116444736000000000 ticks. Nanoseconds below a full tick
    // are dropped.
    return fileTimeOfTicks((static_cast<std::int64_t>(time.tv_sec) + kSecondsFrom1601To1970) *
                               kTicksPerSecond +
                           time.tv_nsec / 100);
}

} // namespace win32

using namespace win32;

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile)
{
    // Template files are not supported. TRUNCATE_EXISTING demands write access, as it empties the
    // file through the caller's own handle.
    if (templateFile || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HostPath host;
    if (DWORD error = resolveHostPath(fileName, host))
    {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    if (host.parentMissing)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    struct stat info;
    // stat() follows symbolic links, so the checks below concern the file a link leads to. The
    // answer also picks the open flags and the last error at the end.
    const bool existed = ::stat(host.path.c_str(), &info) == 0;
    if (existed)
    {
        if (disposition == CREATE_NEW)
        {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        if (S_ISDIR(info.st_mode) && !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        // A disposition that empties the file counts as writing. The check is made here because
        // the host lets a privileged process write to a file without write bits.
        const bool writes =
            (access & GENERIC_WRITE) || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
        if (writes && isReadOnly(info))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    }
    else if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    int flags = O_CLOEXEC;
    const DWORD readWrite = access & kReadWrite;
    if (readWrite == kReadWrite)
        flags |= O_RDWR;
    else if (readWrite == GENERIC_WRITE)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // The host opens directories for reading only, so the access asked for is left out of the
    // flags; the FileObject still records it.
    if (existed && S_ISDIR(info.st_mode))
        flags = O_RDONLY | O_CLOEXEC | O_DIRECTORY;
    // Opening a named pipe waits for its other end, which may never come;
    // CreateFileW never waits.
    else if (existed && !S_ISREG(info.st_mode))
        flags |= O_NONBLOCK;
    else if (!existed)
        flags |= O_CREAT | O_EXCL;
    if ((flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) && (access & GENERIC_WRITE))
        flags |= O_DSYNC;

    // O_EXCL was set for a missing file, so if another process creates it after the stat() above,
    // the open fails and does not silently take over that file. The mode 0666 is reduced by the
    // process's umask.
    const int fd = ::open(host.path.c_str(), flags, 0666);
    if (fd < 0)
    {
        SetLastError(errorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // Asks the descriptor again, since the name may lead elsewhere by now and a new file has no
    // data yet. The table needs the identity of the file really opened.
    if (::fstat(fd, &info) != 0)
    {
        // Saved because close() may change errno.
        const int error = errno;
        ::close(fd);
        SetLastError(errorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }
    // From here on the descriptor belongs to the object, whose destructor closes it, so the
    // failure paths below have no close() of their own.
    auto file = makeKernelObject<FileObject>(fd, info, access, shareMode);
    if (!file->registerSharing())
    {
        if (!existed)
            ::unlink(host.path.c_str());
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // Truncation waits until the sharing check passed: a refused open must
    // not cut a file another handle is using.
    if (existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) &&
        ::ftruncate(fd, 0) != 0)
    {
        SetLastError(errorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = openHandle(file.get());
    // The last error is set on success too: with OPEN_ALWAYS or CREATE_ALWAYS it is how the caller
    // learns that the file was already there.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return handle;
}

// No control code is supported, so the call fails in every case; the error only tells a valid file
// handle from an invalid one.
BOOL DeviceIoControl(HANDLE device, DWORD, LPVOID, DWORD, LPVOID, DWORD, DWORD* bytesReturned, OVERLAPPED*)
{
    if (bytesReturned)
        *bytesReturned = 0;
    return fail(fileFromHandle(device) ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE);
}

// Reads until the request is filled or the file ends, as one host read() may return less. Asking
// for 16 bytes of a 10-byte file gets 10, then 0, and returns TRUE with 10; the next call returns
// TRUE with 0, which is how the end shows.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead, OVERLAPPED* overlapped)
{
    if (bytesRead)
        *bytesRead = 0;
    auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    if (overlapped || (!buffer && bytesToRead))
        return fail(ERROR_INVALID_PARAMETER);
    if (!(file->access & GENERIC_READ))
        return fail(ERROR_ACCESS_DENIED);
    DWORD done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < bytesToRead)
    {
        const ssize_t count = ::read(file->fd, bytes + done, bytesToRead - done);
        if (count < 0)
        {
            // A signal interrupted the call before any byte moved, so it is simply repeated.
            if (errno == EINTR)
                continue;
            // Bytes read before the error are in the buffer and have moved the file position, so
            // they are reported along with the failure.
            if (bytesRead)
                *bytesRead = done;
            return fail(errno == EIO ? ERROR_READ_FAULT : errorFromErrno(errno));
        }
        if (count == 0)
            break;
        done += static_cast<DWORD>(count);
    }
    if (bytesRead)
        *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten, OVERLAPPED* overlapped)
{
    if (bytesWritten)
        *bytesWritten = 0;
    auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    if (overlapped || (!buffer && bytesToWrite))
        return fail(ERROR_INVALID_PARAMETER);
    if (!(file->access & GENERIC_WRITE))
        return fail(ERROR_ACCESS_DENIED);
    DWORD done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < bytesToWrite)
    {
        // A short write goes on with the rest: if 60 of 100 bytes were taken, the next turn offers
        // 40 from offset 60.
        const ssize_t count = ::write(file->fd, bytes + done, bytesToWrite - done);
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            if (bytesWritten)
                *bytesWritten = done;
            return fail(errno == EIO ? ERROR_WRITE_FAULT : errorFromErrno(errno));
        }
        // Nothing was accepted and no error given; going round again could loop forever.
        if (count == 0)
        {
            if (bytesWritten)
                *bytesWritten = done;
            return fail(ERROR_DISK_FULL);
        }
        done += static_cast<DWORD>(count);
    }
    if (bytesWritten)
        *bytesWritten = done;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod)
{
    auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    // The position lives in the descriptor, so ReadFile, WriteFile and SetEndOfFile continue from
    // what is set here. The origin stays 0 for FILE_BEGIN.
    off_t origin = 0;
    if (moveMethod == FILE_CURRENT)
        origin = ::lseek(file->fd, 0, SEEK_CUR);
    else if (moveMethod == FILE_END)
        origin = ::lseek(file->fd, 0, SEEK_END);
    else if (moveMethod != FILE_BEGIN)
        return fail(ERROR_INVALID_PARAMETER);
    if (origin < 0)
        return fail(errorFromErrno(errno));
    // Compared this way round so that a far negative distance is caught without adding first. From
    // origin 100, -100 reaches 0 and is allowed, -101 is refused. A position past the end is
    // allowed and does not grow the file by itself.
    if (distance.QuadPart < -static_cast<LONGLONG>(origin))
        return fail(ERROR_NEGATIVE_SEEK);
    const off_t position = ::lseek(file->fd, origin + distance.QuadPart, SEEK_SET);
    if (position < 0)
        return fail(errorFromErrno(errno));
    if (newPosition)
        newPosition->QuadPart = position;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size)
{
    auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    if (!size)
        return fail(ERROR_INVALID_PARAMETER);
    struct stat info;
    if (::fstat(file->fd, &info) != 0)
        return fail(errorFromErrno(errno));
    size->QuadPart = info.st_size;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE handle)
{
    auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    if (!(file->access & GENERIC_WRITE))
        return fail(ERROR_ACCESS_DENIED);
    const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
    // Cuts the file at the current position or, when that lies past the end, extends it with zero
    // bytes. The position itself does not move.
    if (position < 0 || ::ftruncate(file->fd, position) != 0)
        return fail(errorFromErrno(errno));
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    // Flushing requires write access, as SetEndOfFile does, although fsync() would take a
    // read-only descriptor.
    if (!(file->access & GENERIC_WRITE))
        return fail(ERROR_ACCESS_DENIED);
    if (::fsync(file->fd) != 0)
        return fail(errorFromErrno(errno));
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime)
{
    auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    struct stat info;
    if (::fstat(file->fd, &info) != 0)
        return fail(errorFromErrno(errno));
    // Each of the three pointers may be null when the caller does not want that time.
    if (creationTime)
        *creationTime = fileTimeFromHost(info.st_ctim);
    if (lastAccessTime)
        *lastAccessTime = fileTimeFromHost(info.st_atim);
    if (lastWriteTime)
        *lastWriteTime = fileTimeFromHost(info.st_mtim);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    if (!fileTime || !localFileTime)
        return fail(ERROR_INVALID_PARAMETER);
    const std::int64_t ticks = ticksOf(*fileTime);
    const time_t seconds = static_cast<time_t>(ticks / kTicksPerSecond - kSecondsFrom1601To1970);
    struct tm local;
    // The offset is the one in force at the given moment, daylight saving included, not today's.
    // An offset of one hour adds 36,000,000,000 ticks; working on ticks keeps the fraction of the
    // second.
    if (!localtime_r(&seconds, &local))
        return fail(ERROR_INVALID_PARAMETER);
    *localFileTime = fileTimeOfTicks(ticks + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime)
        return fail(ERROR_INVALID_PARAMETER);
    const std::int64_t ticks = ticksOf(*fileTime);
    if (ticks < 0)
        return fail(ERROR_INVALID_PARAMETER);
    // Times before 1970 give negative seconds, which gmtime_r() accepts. For 116444736001234567
    // ticks the seconds are 0, so the date is 1 January 1970.
    const time_t seconds = static_cast<time_t>(ticks / kTicksPerSecond - kSecondsFrom1601To1970);
    struct tm fields;
    if (!gmtime_r(&seconds, &fields))
        return fail(ERROR_INVALID_PARAMETER);
    // The host counts years from 1900 and months from 0. Ticks that are not negative end around
    // the year 30828, so the year fits a WORD.
    systemTime->wYear = static_cast<WORD>(fields.tm_year + 1900);
    systemTime->wMonth = static_cast<WORD>(fields.tm_mon + 1);
    systemTime->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    systemTime->wDay = static_cast<WORD>(fields.tm_mday);
    systemTime->wHour = static_cast<WORD>(fields.tm_hour);
    systemTime->wMinute = static_cast<WORD>(fields.tm_min);
    systemTime->wSecond = static_cast<WORD>(fields.tm_sec);
    // The remainder is in ticks, 10000 to a millisecond: 1234567 gives 123.
    systemTime->wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    HostPath host;
    if (DWORD error = resolveHostPath(fileName, host))
        return fail(error);
    struct stat info;
    // lstat() looks at a symbolic link itself, because the link and not its target is what
    // unlink() removes.
    if (::lstat(host.path.c_str(), &info) != 0)
        return fail(errorFromErrno(errno, host.parentMissing));
    // On the host, removing a name depends on the folder's permissions and not on the file's, so
    // read-only files have to be refused here. Links are exempt, their own mode bits meaning
    // nothing.
    if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && isReadOnly(info)))
        return fail(ERROR_ACCESS_DENIED);
    if (deleteForbidden(info))
        return fail(ERROR_SHARING_VIOLATION);
    if (::unlink(host.path.c_str()) != 0)
        return fail(errorFromErrno(errno));
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName)
{
    // Without flags an existing target is refused, unless it is the source itself under another
    // case.
    return MoveFileExW(existingName, newName, 0);
}

BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags)
{
    HostPath from;
    HostPath to;
    if (DWORD error = resolveHostPath(existingName, from))
        return fail(error);
    if (DWORD error = resolveHostPath(newName, to))
        return fail(error);
    struct stat source;
    if (::lstat(from.path.c_str(), &source) != 0)
        return fail(errorFromErrno(errno, from.parentMissing));
    if (to.parentMissing)
        return fail(ERROR_PATH_NOT_FOUND);
    // The source loses its name, so moving it needs the same consent from open handles as deleting
    // it.
    if (deleteForbidden(source))
        return fail(ERROR_SHARING_VIOLATION);

    std::string target = to.path;
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0)
    {
        if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino)
        {
            // The target found is the source itself, reached without regard
            // to case: the rename changes the case of the name.
            std::u16string wanted(newName);
            // Takes the last part of the name as the caller spelled it, or all of it when there is
            // no separator.
            const std::size_t slash = wanted.find_last_of(u"\\/");
            std::string name;
            if (!utf16ToUtf8(wanted.substr(slash == std::u16string::npos ? 0 : slash + 1).c_str(), name))
                return fail(ERROR_INVALID_NAME);
            // Keeps the folder that was found and swaps the last name: if "/a/Readme" was found
            // for "C:\a\README", the target becomes "/a/README".
            target = target.substr(0, target.rfind('/') + 1) + name;
        }
        else if (!(flags & MOVEFILE_REPLACE_EXISTING))
        {
            return fail(ERROR_ALREADY_EXISTS);
        }
        else if (S_ISDIR(existing.st_mode) || isReadOnly(existing))
        {
            return fail(ERROR_ACCESS_DENIED);
        }
        else if (deleteForbidden(existing))
        {
            return fail(ERROR_SHARING_VIOLATION);
        }
    }
    // Replaces an existing target in one step. Open handles to the source stay valid and their
    // table entries still match, since the inode is unchanged. Between file systems the host
    // refuses, and no copy is attempted.
    if (::rename(from.path.c_str(), target.c_str()) != 0)
        return fail(errorFromErrno(errno));
    if (flags & MOVEFILE_WRITE_THROUGH)
    {
        // The slash is kept so that a target directly under the root gives "/" and not an empty
        // path.
        const std::string folder = target.substr(0, target.rfind('/') + 1);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The rename is already done, so a failure to flush the folder does not turn the call into
        // a failure.
        if (fd >= 0)
        {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES)
{
    HostPath host;
    if (DWORD error = resolveHostPath(pathName, host))
        return fail(error);
    if (host.parentMissing)
        return fail(ERROR_PATH_NOT_FOUND);
    // Anything found under the name, file or directory, blocks the creation.
    if (!host.lastMissing)
        return fail(ERROR_ALREADY_EXISTS);
    if (::mkdir(host.path.c_str(), 0777) != 0)
        return fail(errorFromErrno(errno));
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName)
{
    HostPath host;
    if (DWORD error = resolveHostPath(pathName, host))
        return fail(error);
    struct stat info;
    if (::lstat(host.path.c_str(), &info) != 0)
        return fail(errorFromErrno(errno, host.parentMissing));
    // A symbolic link to a directory is refused as well, since lstat() does not follow it. A
    // directory that still has contents is left to rmdir() to refuse.
    if (!S_ISDIR(info.st_mode))
        return fail(ERROR_DIRECTORY);
    if (::rmdir(host.path.c_str()) != 0)
        return fail(errorFromErrno(errno));
    return TRUE;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
    {
        SetLastError(errorFromErrno(errno));
        return 0;
    }
    return copyOut(windowsPathFromHost(cwd), bufferLength, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR pathName)
{
    HostPath host;
    if (DWORD error = resolveHostPath(pathName, host))
        return fail(error);
    // A missing parent is reported first, as it says more than the missing last part.
    if (host.lastMissing || host.parentMissing)
        return fail(host.parentMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    // The directory belongs to the whole process, so other threads' relative names change their
    // meaning too.
    if (::chdir(host.path.c_str()) != 0)
        return fail(errno == ENOTDIR ? ERROR_DIRECTORY : errorFromErrno(errno));
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    HostPath host;
    if (DWORD error = resolveHostPath(fileName, host))
    {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info;
    if (::stat(host.path.c_str(), &info) != 0)
    {
        SetLastError(errorFromErrno(errno, host.parentMissing));
        return INVALID_FILE_ATTRIBUTES;
    }
    // The type and mode come from the target of a symbolic link, but the dot that hides a file is
    // looked for in the resolved path's last name.
    return attributesFromHost(host.isRoot ? "" : lastName(host.path), info);
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes)
{
    HostPath host;
    if (DWORD error = resolveHostPath(fileName, host))
        return fail(error);
    struct stat info;
    if (::stat(host.path.c_str(), &info) != 0)
        return fail(errorFromErrno(errno, host.parentMissing));
    // Drops the file type and keeps the permission and special bits. Only the read-only attribute
    // is stored; others are accepted without effect. Setting it turns 0664 into 0444, and clearing
    // it then gives 0644, because only the owner's write bit comes back.
    mode_t mode = info.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (isReadOnly(info))
        mode |= S_IWUSR;
    // An unchanged mode skips chmod(), which would fail for a user who does not own the file.
    if (mode != (info.st_mode & 07777) && ::chmod(host.path.c_str(), mode) != 0)
        return fail(errorFromErrno(errno));
    return TRUE;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
    const char* folder = std::getenv("TMPDIR");
    // A TMPDIR that is unset, empty or relative is passed over for "/tmp".
    std::string path = folder && folder[0] == '/' ? folder : "/tmp";
    // Strips trailing slashes but leaves a lone "/", so "/var/tmp//" becomes "/var/tmp". The
    // result then ends in exactly one backslash, which callers rely on when they append a file
    // name.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::u16string text = windowsPathFromHost(path);
    if (text.back() != u'\\')
        text += u'\\';
    return copyOut(text, bufferLength, buffer);
}

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size)
{
    // A fixed answer of 10 characters, so a buffer below 11 gets 11 back as the size needed.
    return copyOut(u"C:\\usr\\lib", size, buffer);
}

UINT SetErrorMode(UINT mode)
{
    // Returns the mode set before, 0 at first. The exchange is one atomic step, so of two threads
    // setting it at once, one gets back the other's value.
    return errorMode.exchange(mode);
}
