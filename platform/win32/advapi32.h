#pragma once

// The registry subset the framework calls. On this host the registry is a
// small store of the layer's own: one file per root key (hive) in the
// folder "registry" of the settings folder (SHGetKnownFolderPath,
// FOLDERID_RoamingAppData), named after the hive ("HKEY_CURRENT_USER.reg").
// Every change rewrites the hive's file safely: a new file is written and
// synced, then renamed over the old one, so a failed write leaves the
// previous state. The store is read afresh on each call, so processes and
// tests that change the settings folder see their own. Key and value names
// compare without regard to case and keep their case. Calls are serialised
// by one lock of the layer.
//
// Results are the system's error codes: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND
// for a missing key or value, ERROR_MORE_DATA when a buffer is too small
// (the size needed is reported), ERROR_NO_MORE_ITEMS at the end of an
// enumeration, ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED for deleting a key
// that has subkeys, ERROR_BADDB for a damaged hive file, and the file
// errors of a failed save.

#include "platform/win32/kernel32file.h"
#include "platform/win32/wintypes.h"

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Values larger than this are refused (ERROR_INVALID_PARAMETER): the store
// holds settings, not data. A hive file holding a larger value, or larger
// than kMaxHiveFileSize, is damaged (ERROR_BADDB).
constexpr DWORD kMaxRegistryValueSize = 1024 * 1024;
constexpr DWORD kMaxHiveFileSize = 64 * 1024 * 1024;

// Creates the key and any missing keys above it, or opens it.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, DWORD* disposition);
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCloseKey(HKEY key);
// A null or empty name is the key's default value. With data null only the
// type and size are reported.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* dataSize);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Only a key without subkeys.
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Subkeys and values in the order of their names, ignoring case.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved, LPWSTR keyClass,
                      DWORD* classLength, LPFILETIME lastWriteTime);
// The older form: the buffer's size in characters, with the terminating
// null; a name that does not fit is ERROR_MORE_DATA.
LSTATUS RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD nameLength);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, DWORD* valueNameLength, DWORD* reserved,
                      DWORD* type, BYTE* data, DWORD* dataSize);
// The key's number of subkeys and values, the longest subkey and value
// names (characters, without the terminating null) and the largest value
// data (bytes). Keys have no class, security or write time here: those
// report 0 and the class is empty. Any result pointer may be null.
LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                         DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptorSize,
                         LPFILETIME lastWriteTime);

// The name of the user the process runs as (the host's account name, from
// the account database, else $USER). *size is the buffer's size in
// characters and becomes the characters written with the terminating null;
// a buffer too small fails with ERROR_INSUFFICIENT_BUFFER and *size the size
// needed.
BOOL GetUserNameW(LPWSTR buffer, DWORD* size);
