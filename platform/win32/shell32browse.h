#pragma once

// Choosing a folder: the file dialog of comdlg32.h showing folders only, with
// OK answering the folder chosen in the list, else the folder shown. The
// chosen folder comes back as an item list, which SHGetPathFromIDListW turns
// into its path and ILFree frees. The callback gets BFFM_INITIALIZED, and may
// then send the dialog BFFM_SETSELECTIONW with a path (lParam) to show that
// folder, and retitle it. Next it gets BFFM_IUNKNOWN with the dialog's
// IFolderFilterSite (lParam, valid during the call): a filter handed to its
// SetFilter is asked which kinds of entries to list (GetEnumFlags: folders
// with SHCONTF_FOLDERS) and, entry by entry, whether to show it
// (ShouldShow: S_OK shows, anything else hides). This host has no shell
// folder objects: the filter is asked with a null IShellFolder, and an
// entry's item list is absolute (the entry's whole path).
//
// Item lists name a file-system folder by its path, or one of the shell's
// virtual folders (the network folder of SHGetFolderLocation), which has no
// path and is never listed by the browser. They are the shell allocator's
// (SHGetMalloc): its Free, like ILFree, frees them.
//
// Threads: the calling thread runs the dialog's message loop.

#include "platform/win32/com.h"
#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

// An item list names one folder here; only these functions look inside.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;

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
inline constexpr UINT BFFM_IUNKNOWN = 5; // lParam: the dialog's IUnknown, which offers IFolderFilterSite
inline constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103; // wParam TRUE: lParam is a path

// The chosen folder, or null when cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info);
// The path of an item list into path (MAX_PATH characters).
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);
void ILFree(PIDLIST_ABSOLUTE list);

// Two item lists naming the same folder (paths compared without regard to case).
BOOL ILIsEqual(PCIDLIST_ABSOLUTE a, PCIDLIST_ABSOLUTE b);

inline constexpr int CSIDL_NETWORK = 0x0012;
// The item list of a special folder (CSIDL_NETWORK, or one SHGetFolderPathW
// knows), to be freed by the caller; E_INVALIDARG for another folder id.
HRESULT SHGetFolderLocation(HWND owner, int folder, HANDLE token, DWORD reserved, PIDLIST_ABSOLUTE* list);

// The shell's allocator: blocks from Alloc, and the item lists the shell hands out, go back through Free.
struct IMalloc : IUnknown
{
    virtual void* Alloc(SIZE_T size) = 0;
    virtual void Free(void* block) = 0;
};
inline constexpr IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
HRESULT SHGetMalloc(IMalloc** allocator);

// Which entries of a folder the browser lists.
inline constexpr DWORD SHCONTF_FOLDERS = 0x0020;
inline constexpr DWORD SHCONTF_NONFOLDERS = 0x0040;

struct IShellFolder; // no shell folder objects on this host: always null

struct IFolderFilter : IUnknown
{
    virtual HRESULT ShouldShow(IShellFolder* folder, PCIDLIST_ABSOLUTE folderList, PCUITEMID_CHILD item) = 0;
    virtual HRESULT GetEnumFlags(IShellFolder* folder, PCIDLIST_ABSOLUTE folderList, HWND* window,
                                 DWORD* flags) = 0;
};
inline constexpr IID IID_IFolderFilter = {
    0x9CC22886, 0xDC8E, 0x11D2, {0xB1, 0xD0, 0x00, 0xC0, 0x4F, 0x8E, 0xEB, 0x3E}};

struct IFolderFilterSite : IUnknown
{
    // Takes the filter (its IFolderFilter) for the rest of the dialog; null removes it.
    virtual HRESULT SetFilter(IUnknown* filter) = 0;
};
inline constexpr IID IID_IFolderFilterSite = {
    0xC0A651F5, 0xB48B, 0x11D2, {0xB5, 0xED, 0x00, 0x60, 0x97, 0xC6, 0x86, 0xF6}};
