#pragma once

// The shell's icons of files, folders, drives and special places. This host
// has no icon of a file's own (files carry no resources) and no shell that
// registers icons per file type: the layer answers pictures of its own,
// drawn at the asked size (16 pixels small, 32 large): a page for a file
// whose band takes a colour from the file's extension (so that types look
// apart, and one type always alike), a folder (open or closed), the drive
// kinds, the desktop, the computer and the recycle bin.
//
// SHGetFileInfoW answers SHGFI_ICON requests only; the icon is the caller's
// to destroy (DestroyIcon). Without SHGFI_USEFILEATTRIBUTES the item must
// exist (a missing file answers 0); with it the file attributes given
// (FILE_ATTRIBUTE_DIRECTORY: a folder) decide, and the path need not exist.
// A drive root ("C:\") shows its drive kind.
//
// Threads: any thread.

#include "platform/win32/kernel32file.h"
#include "platform/win32/shell32browse.h"
#include "platform/win32/user32cursor.h"

inline constexpr int CSIDL_DESKTOP = 0x0000;
inline constexpr int CSIDL_BITBUCKET = 0x000A;
inline constexpr int CSIDL_DRIVES = 0x0011;

inline constexpr UINT SHGFI_LARGEICON = 0x0;
inline constexpr UINT SHGFI_SMALLICON = 0x1;
inline constexpr UINT SHGFI_OPENICON = 0x2;
inline constexpr UINT SHGFI_PIDL = 0x8;
inline constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x10;
inline constexpr UINT SHGFI_ICON = 0x100;

struct SHFILEINFOW
{
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
};

// With SHGFI_PIDL, path is an item list (PCIDLIST_ABSOLUTE) of
// SHGetSpecialFolderLocation or SHGetFolderLocation. Answers nonzero and
// the icon in info->hIcon; 0 (info->hIcon null) for a missing item, a
// request without SHGFI_ICON, a size that is not sizeof(SHFILEINFOW) or a
// missing argument.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT infoSize, UINT flags);

// The item list of a special place: the desktop, the computer and the
// recycle bin are virtual folders without a path; other ids as
// SHGetFolderLocation. Freed with ILFree or the shell allocator.
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, PIDLIST_ABSOLUTE* list);

namespace win32
{
// The virtual folder an item list names (CSIDL_DESKTOP, CSIDL_DRIVES,
// CSIDL_BITBUCKET, CSIDL_NETWORK), -1 for a folder with a path.
int virtualFolderOf(PCIDLIST_ABSOLUTE list);
} // namespace win32
