#pragma once

// Base services of the operating system: atomic counters (kernel32interlocked.h),
// the thread's last error, time and debugger output. Later parts of the
// framework add threads, synchronisation, files, modules and code-page
// conversion here.

#include "platform/win32/kernel32interlocked.h"
#include "platform/win32/wintypes.h"

// The calling thread's last error code.
DWORD GetLastError();
void SetLastError(DWORD errorCode);

// Code-page conversion. The layer knows the code pages 1252 (Western European,
// also the system's ANSI code page here: CP_ACP), 932 (Shift-JIS) and UTF-8
// through fixed tables of its own, whatever the host's locale. Only the flags
// value 0 is supported. Both conversions take any negative source length
// (-1 by convention) for a terminated text, terminator included in the
// conversion and in the count; a destination size of 0 asks for the size
// needed. They return the number of units written (or needed), or 0 with the
// last error set:
// ERROR_INSUFFICIENT_BUFFER when the destination is too small,
// ERROR_INVALID_PARAMETER for a bad argument or an unknown code page,
// ERROR_INVALID_FLAGS for flags other than 0.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// The system's ANSI code page: 1252 on this host.
UINT GetACP();

// Multi-byte text to UTF-16. Ill-formed UTF-8 reads as U+FFFD (one for each
// maximal invalid subsequence), and a two-byte code that 932 does not define
// as U+30FB, the code page's default character.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR destination,
                        int destinationUnits);

// UTF-16 to multi-byte text. A character the code page cannot represent
// becomes defaultChar's first byte, or '?' when defaultChar is null, and
// *usedDefaultChar (when given) tells whether that happened; it is FALSE
// when the call fails for a destination that is too small. For UTF-8 both
// must be null; unpaired surrogates are written as U+FFFD.
//
// There is no best-fit mapping, by decision: a character is written only as
// a code that reads back as that same character, never as a look-alike. The
// system's best fit (taken with flags 0 unless WC_NO_BEST_FIT_CHARS is given)
// turns U+2215, U+2216, U+2236 and U+01C0 into "/", "\", ":" and "|" (and the
// yen sign into a backslash in 932), so that a name that passed a check as
// 16-bit text could gain path separators in 8-bit text; here such
// characters become the default character. Where 932 has several codes for
// one character, the code written is the system's: the IBM extensions of
// rows FA-FC rather than their NEC-selected copies in rows ED and EE
// (U+2170 is FA 40), otherwise the lowest code.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceUnits, LPSTR destination,
                        int destinationBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Folds text. The one mapping supported is MAP_PRECOMPOSED: a base character
// followed by combining characters becomes the precomposed character where
// Unicode defines one (e + U+0301 gives U+00E9). Source length -1, size
// queries and errors as for the conversions above; other mappings give
// ERROR_INVALID_FLAGS.
constexpr DWORD MAP_PRECOMPOSED = 0x20;
int FoldStringW(DWORD mapFlags, LPCWSTR source, int sourceUnits, LPWSTR destination, int destinationUnits);

// The system's version. This host reports the NT family, version 10.0.
// dwOSVersionInfoSize must be set to the structure's size; a smaller size
// fails with ERROR_INSUFFICIENT_BUFFER.
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};

BOOL GetVersionExW(OSVERSIONINFOW* info);

// The name of this computer: the host name up to its first point, at most
// MAX_COMPUTERNAME_LENGTH characters. *size is the buffer's size in
// characters; on success it becomes the characters written without the
// terminating null; a buffer too small fails with ERROR_BUFFER_OVERFLOW and
// *size the size needed with the null.
constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
BOOL GetComputerNameW(LPWSTR buffer, DWORD* size);

// Milliseconds since the system started, wrapping after about 49.7 days.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// Text for an attached debugger. Without a debugger the text goes nowhere,
// unless the environment variable QF_DEBUG_OUTPUT is set, which sends it to
// the standard error stream.
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);
