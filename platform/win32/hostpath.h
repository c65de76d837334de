#pragma once

// How the layer maps Windows paths onto the host's file system.
//
// There is one drive, C:, whose root is the host's root: "C:\home\ann\x.chf"
// is /home/ann/x.chf. A path without a drive ("\home\ann" or a host path
// typed as "/home/ann") means the same drive; a relative path is taken from
// the current directory, which is the host's. Both separators are accepted.
// Other drive letters and network paths ("\\server\share") do not exist.
//
// Names keep their case. Where a name of the path does not exist exactly, a
// name of that folder which differs only in case is used instead, as the
// programs written for Windows expect of their own lookups. Names go to the
// host as UTF-8.

#include "platform/win32/wintypes.h"

#include <string>

namespace win32
{

// Host paths hold fewer bytes than this (the host's PATH_MAX, whose count
// takes in the terminator).
constexpr std::size_t kMaxHostPathLength = 4096;
// Windows paths hold fewer characters than this: the host's longest path
// after the drive "C:", in UTF-16 units (no name takes fewer units than
// bytes), so that every path of the host has its Windows form. MAX_PATH
// stays the size of the fixed buffers of the interfaces that have them.
constexpr std::size_t kMaxPathLength = kMaxHostPathLength + 2;

// What GetFileAttributesW reports (Windows' value for it) for a host item
// that is neither a folder nor a regular file: a named pipe, a socket or a
// device node, nothing to read to its end. CreateFileW opens such an item
// without waiting for its other end, and its reads never wait either.
constexpr DWORD kDeviceAttribute = 0x40;

struct HostPath
{
    // The host path, always absolute; "/" for the root.
    std::string path;
    // The last name does not exist (the path names something to be created).
    bool lastMissing = false;
    // A folder before the last name does not exist.
    bool parentMissing = false;
    // The path is the drive's root.
    bool isRoot = false;
};

// Resolves a Windows path. Returns ERROR_SUCCESS, or the error the system
// reports for such a path: ERROR_PATH_NOT_FOUND for an empty path or another
// drive, ERROR_BAD_NETPATH for a network path, ERROR_FILENAME_EXCED_RANGE for
// kMaxPathLength characters or more, a host path of kMaxHostPathLength bytes
// or more or a name longer than the host's names,
// ERROR_INVALID_NAME for a name holding a character
// that Windows refuses (control characters and < > : " | ? *; with
// wildcardsInLast the last name may hold * and ?, which is then kept as
// given).
DWORD resolveHostPath(LPCWSTR windowsPath, HostPath& out, bool wildcardsInLast = false);

// The Windows form of an absolute host path: "/a/b" gives "C:\a\b", "/"
// gives "C:\".
std::u16string windowsPathFromHost(const std::string& hostPath);

// The Windows error for a host errno value; for ENOENT, ERROR_PATH_NOT_FOUND
// when a folder of the path is missing and ERROR_FILE_NOT_FOUND otherwise.
DWORD errorFromErrno(int error, bool parentMissing = false);

// Windows' comparison of file names: without regard to case, by the
// system's fixed case tables.
// An absolute host folder named by an environment variable, without
// trailing slashes; empty when the variable is unset or relative.
std::string folderFromEnvironment(const char* variable);
// The user's folder of a kind as the desktop names it: the folder of the
// variable, else the relative folder below $HOME ("XDG_DATA_HOME",
// ".local/share"); empty when neither is set.
std::string userFolderFromEnvironment(const char* variable, const char* belowHome);

// Creates the host folder and its missing parents (mode 0700 for new ones).
bool createHostFolders(const std::string& folder);

bool sameNameIgnoringCase(const std::u16string& a, const std::u16string& b);
char16_t upperCaseName(char16_t c);

} // namespace win32
