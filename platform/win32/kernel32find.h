#pragma once

// Searching a folder for the names that match a pattern.
//
// The pattern's last name may hold the wildcards * (any run of characters)
// and ? (one character); "*.*" matches every name. Names match without
// regard to case. The entries of a folder come sorted by name, ignoring
// case, "." and ".." first (the drive's root has neither), and the search
// sees the folder as it was at FindFirstFileW. A symbolic link is listed as
// itself, not as what it points to.

#include "platform/win32/kernel32file.h"

struct WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// The first match, or INVALID_HANDLE_VALUE: ERROR_PATH_NOT_FOUND when the
// folder does not exist, ERROR_FILE_NOT_FOUND when nothing matches. Names
// too long for cFileName are left out.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW findData);
// The next match; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData);
BOOL FindClose(HANDLE find);
