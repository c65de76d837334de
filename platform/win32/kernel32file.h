#pragma once

// Files and folders: opening, reading and writing files by handle, their
// attributes and times, and naming operations on files and folders. Paths
// are Windows paths, mapped onto the host as hostpath.h describes.
//
// What Windows enforces and the host does not is enforced here, so that the
// programs see the behaviour they were written for whoever runs them (also
// as root): a file whose write bits are all clear is read-only, and writing,
// replacing or deleting it fails with ERROR_ACCESS_DENIED; files opened by
// this process carry their sharing modes, and an open or delete that the
// modes of another open handle forbid fails with ERROR_SHARING_VIOLATION.
// Sharing is not enforced against other processes.

#include "platform/win32/kernel32time.h"
#include "platform/win32/wintypes.h"

constexpr DWORD MAX_PATH = 260;

// Access rights.
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
// Sharing modes.
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// File attributes. On this host: read-only when no write bit is set, hidden
// when the name begins with a point, directory for folders, normal when none
// of these applies. The others are never reported.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Flags of CreateFileW. Write-through writes synchronously to the device;
// no-buffering and sequential scan are hints the host does without.
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
// Needed to open a folder by handle.
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;

// Seek origins.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

// MoveFileExW flags.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// Error modes; accepted and remembered, there are no error boxes here.
constexpr UINT SEM_FAILCRITICALERRORS = 0x1;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// 100-nanosecond intervals since 1 January 1601, UTC unless said otherwise.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

struct OVERLAPPED;

// Opens or creates a file (or, with FILE_FLAG_BACKUP_SEMANTICS, opens a
// folder). Access 0 opens for querying only. The template must be null.
// CREATE_ALWAYS and OPEN_ALWAYS on an existing file succeed with the last
// error ERROR_ALREADY_EXISTS; CREATE_NEW fails there with ERROR_FILE_EXISTS.
// INVALID_HANDLE_VALUE on failure. The handle is closed with CloseHandle.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Device requests. The query of a storage device's number fills this record.
constexpr DWORD IOCTL_STORAGE_GET_DEVICE_NUMBER = 0x002D1080;
struct STORAGE_DEVICE_NUMBER
{
    DWORD DeviceType;
    DWORD DeviceNumber;
    DWORD PartitionNumber;
};

// No device objects exist on this host ("\\.\C:" does not open, as
// every network-style path), and file handles take no device requests:
// FALSE with ERROR_INVALID_FUNCTION for an open handle, ERROR_INVALID_HANDLE
// otherwise.
BOOL DeviceIoControl(HANDLE device, DWORD controlCode, LPVOID inBuffer, DWORD inSize, LPVOID outBuffer,
                     DWORD outSize, DWORD* bytesReturned, OVERLAPPED* overlapped);

// Synchronous transfers only (overlapped must be null). A read at the end of
// the file succeeds with 0 bytes. A write that the device cannot take whole
// (a full disk) fails with ERROR_DISK_FULL, *written telling what was taken.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten, OVERLAPPED* overlapped);

// Moves the file pointer; a position before the start fails with
// ERROR_NEGATIVE_SEEK. Positions beyond the end are allowed.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
// Makes the file end at the file pointer, cutting or extending it.
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
// The host keeps no creation time; the last status change stands in for it.
BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime);

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);

// Deleting a folder fails with ERROR_ACCESS_DENIED, as does deleting a
// read-only file.
BOOL DeleteFileW(LPCWSTR fileName);
// Renames or moves a file or folder. An existing target fails with
// ERROR_ALREADY_EXISTS unless MOVEFILE_REPLACE_EXISTING is given; the
// replacement is atomic (a reader sees the old file or the new one). A
// rename that only changes the case of a name is allowed. Moves across host
// file systems fail with ERROR_NOT_SAME_DEVICE.
BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName);
BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);

// The parent must exist (ERROR_PATH_NOT_FOUND); an existing item fails with
// ERROR_ALREADY_EXISTS.
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
// Only an empty folder (ERROR_DIR_NOT_EMPTY); a file gives ERROR_DIRECTORY.
BOOL RemoveDirectoryW(LPCWSTR pathName);

// The current directory, in Windows form ("C:\home\ann"). Returns the
// length written without the terminator, or the size needed with it when
// the buffer is too small.
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR pathName);

DWORD GetFileAttributesW(LPCWSTR fileName);
// Only FILE_ATTRIBUTE_READONLY has an effect: setting it clears every write
// bit of the item, clearing it gives the owner the write bit. The item
// itself changes, never its folder.
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes);

// The temporary folder: $TMPDIR, or /tmp; ends with a backslash. Returns as
// GetCurrentDirectoryW does.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// The folder of the system's shared libraries, C:\usr\lib.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);

UINT SetErrorMode(UINT mode);

struct stat;
struct timespec;

namespace win32
{
// The attributes of a host item with the given name (the last name of its
// path) and status, as GetFileAttributesW and the folder search report them.
DWORD attributesFromHost(const char* name, const struct stat& info);
FILETIME fileTimeFromHost(const struct timespec& time);
// True when a handle of this process holds the host item (by its status)
// open without FILE_SHARE_DELETE, which forbids deleting, replacing or
// moving it.
bool deleteForbidden(const struct stat& info);
} // namespace win32
