#pragma once

// Libraries loaded at run time and the functions they export.
//
// A name with a path (it holds '/' or '\') is loaded from that file as given.
// A bare name ("avrt.dll", "Kernel32"; ".dll" is implied when the name has
// no extension) names one of the layer's built-in libraries: "kernel32.dll"
// and the multimedia class scheduler "avrt.dll". Other bare names are not
// searched for on the host and fail with ERROR_MOD_NOT_FOUND: nothing here
// takes libraries from a search path that others could place files in.

#include "platform/win32/wintypes.h"

// Callers cast the result to the function's real type. The parameterless
// void function type is the one that casts to every other without warnings.
using FARPROC = void (*)();

// Loads the library (or counts one more load of a loaded one). Null with
// ERROR_MOD_NOT_FOUND when it cannot be loaded, ERROR_NO_UNICODE_TRANSLATION
// for a name that has no UTF-8 form.
HMODULE LoadLibraryA(LPCSTR fileName);
HMODULE LoadLibraryW(LPCWSTR fileName);

// Undoes one load; the library goes with the last.
BOOL FreeLibrary(HMODULE module);

// The exported function of that name; null with ERROR_PROC_NOT_FOUND when the
// library has none (exports by ordinal are not offered).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// The handle of a library that is loaded, without loading it: built-in names
// and paths exactly as they were loaded. "kernel32.dll" is always loaded.
HMODULE GetModuleHandleA(LPCSTR moduleName);
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// The path of the program file (module null, read from /proc/self/exe) in
// Windows form, cut to size characters with ERROR_INSUFFICIENT_BUFFER when it
// does not fit. Returns the characters written without the terminator; other
// modules are not offered (0, ERROR_MOD_NOT_FOUND).
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
