#pragma once

// The shell's file operation, as far as the framework uses it: moving items
// to the recycle bin (FO_DELETE with FOF_ALLOWUNDO).
//
// On this host the recycle bin is the user's trash of the desktop
// (freedesktop.org trash): $XDG_DATA_HOME/Trash (default
// ~/.local/share/Trash), created when missing. Each item moves into its
// "files" folder and gets a record "<name>.trashinfo" in its "info" folder
// with the original host path (percent-escaped) and the local time of the
// deletion, so the desktop's trash can restore it. The record is created
// first and exclusively, which claims the name; an item whose name is
// already in the trash takes the first free name "stem.2.ext",
// "stem.3.ext", ... An item on another file system than the trash is not
// moved (ERROR_NOT_SAME_DEVICE): copying it over would not be the quick
// move that the caller asked for. Items that this process holds open
// without delete sharing are refused (ERROR_SHARING_VIOLATION), as on
// Windows.
//
// The dialogs of the operation (progress, confirmation, errors) never
// appear here, so FOF_SILENT, FOF_NOCONFIRMATION and FOF_NOERRORUI change
// nothing. Any thread may call it.

#include "platform/win32/wintypes.h"

constexpr UINT FO_DELETE = 0x0003;

constexpr WORD FOF_SILENT = 0x0004;
constexpr WORD FOF_NOCONFIRMATION = 0x0010;
constexpr WORD FOF_ALLOWUNDO = 0x0040;
constexpr WORD FOF_NOERRORUI = 0x0400;

struct SHFILEOPSTRUCTW
{
    HWND hwnd;
    UINT wFunc;
    // Items, each ending with a zero character, the list with a second one.
    LPCWSTR pFrom;
    LPCWSTR pTo;
    WORD fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCWSTR lpszProgressTitle;
};
using LPSHFILEOPSTRUCTW = SHFILEOPSTRUCTW*;

// Moves every item of pFrom to the trash, stopping at the first that
// cannot go. 0 when all went; otherwise the Windows error of the item that
// failed (also the last error): ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND for a missing item, ERROR_ACCESS_DENIED when the
// trash cannot be made or written, ERROR_NOT_SAME_DEVICE, and
// ERROR_INVALID_PARAMETER for another function, a missing list or a delete
// without FOF_ALLOWUNDO (a final delete is DeleteFileW's work).
int SHFileOperationW(LPSHFILEOPSTRUCTW operation);
