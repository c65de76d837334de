#pragma once

// The shell's special folders. On this host: the application-data folders
// are $XDG_CONFIG_HOME (default ~/.config), the documents folder is $HOME,
// and the common program files, where programs share components, are the
// user's data folder $XDG_DATA_HOME (default ~/.local/share): a folder of
// the user's own, not one of the whole machine. Paths come in Windows form
// ("C:\home\ann\.config").

#include "platform/win32/wintypes.h"

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002B;
// Or-ed into the folder id: create the folder when it is missing.
constexpr int CSIDL_FLAG_CREATE = 0x8000;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Writes the folder into path (MAX_PATH characters). E_INVALIDARG for a
// folder id the layer does not know or a missing path; E_FAIL when the
// environment names no folder (no HOME) or, with CSIDL_FLAG_CREATE, when the
// folder cannot be created.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// SHGetFolderPathW's folder, with creation when create is set; FALSE where
// that fails.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create);
