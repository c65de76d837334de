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
// environment names no folder (no HOME), when the folder's path does not fit
// MAX_PATH or, with CSIDL_FLAG_CREATE, when the folder cannot be created.
// The settings folder, the registry and the session are found through
// SHGetKnownFolderPath instead, whose paths have no such bound.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// The known folders: the same folders as the ids above, for
// SHGetKnownFolderPath.
using KNOWNFOLDERID = GUID;
using REFKNOWNFOLDERID = const KNOWNFOLDERID&;
inline constexpr KNOWNFOLDERID FOLDERID_RoamingAppData = {
    0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
inline constexpr KNOWNFOLDERID FOLDERID_LocalAppData = {
    0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
inline constexpr KNOWNFOLDERID FOLDERID_ProgramFilesCommon = {
    0xF7F1ED05, 0x9F6D, 0x47A2, {0xAA, 0xAE, 0x29, 0xD3, 0x17, 0xC6, 0xF0, 0x66}};
inline constexpr KNOWNFOLDERID FOLDERID_Documents = {
    0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};

// Flag of SHGetKnownFolderPath: create the folder when it is missing.
constexpr DWORD KF_FLAG_CREATE = 0x00008000;

// The folder's path in memory of the task allocator (com.h), whatever its
// length: the caller frees *path with CoTaskMemFree, on failure too (it is
// null then). A path longer than the host's paths is given as it is; the
// file functions refuse it with ERROR_FILENAME_EXCED_RANGE. E_INVALIDARG for
// a folder id the layer does not know or a missing path; E_FAIL when the
// environment names no folder (no HOME); with KF_FLAG_CREATE, the system's
// error (HRESULT_FROM_WIN32) when the folder cannot be created.
HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, LPWSTR* path);

// SHGetFolderPathW's folder, with creation when create is set; FALSE where
// that fails.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create);
