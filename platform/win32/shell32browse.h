#pragma once

// Choosing a folder: the file dialog of comdlg32.h showing folders only, with
// OK answering the folder chosen in the list, else the folder shown. The
// chosen folder comes back as an item list, which SHGetPathFromIDListW turns
// into its path and ILFree frees. The callback gets BFFM_INITIALIZED, and may
// then send the dialog BFFM_SETSELECTIONW with a path (lParam) to show that
// folder, and retitle it.
//
// Threads: the calling thread runs the dialog's message loop.

#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

// An item list names one folder here; only these functions look inside.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND dialog, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOW
{
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot; // must be null: the browser starts at the drive
    LPWSTR pszDisplayName;      // receives the chosen folder's name (MAX_PATH characters); may be null
    LPCWSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
using LPBROWSEINFOW = BROWSEINFOW*;

inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
inline constexpr UINT BIF_NOTRANSLATETARGETS = 0x0400;
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103; // wParam TRUE: lParam is a path

// The chosen folder, or null when cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info);
// The path of an item list into path (MAX_PATH characters).
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);
void ILFree(PIDLIST_ABSOLUTE list);
