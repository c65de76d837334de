#pragma once

// Resources of a module: blocks of data found by type and name.
//
// On Windows they are part of a module's file. Programs on this host carry
// none in their files: a module's resources are registered with
// win32::registerResource, by the program at start or by a test, and the
// functions below find them in that table. The null module is the program.
//
// Types and names are texts, compared without regard to case, or integer
// identifiers made with MAKEINTRESOURCEW.

#include "platform/win32/wintypes.h"

#include <cstdint>

using HRSRC = struct HRSRC__*;

// An integer identifier in the place of a type or name text.
inline LPWSTR MAKEINTRESOURCEW(WORD id)
{
    return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCWSTR text)
{
    return reinterpret_cast<std::uintptr_t>(text) >> 16 == 0;
}

// A bitmap: a bitmap file without its 14-byte file header (info header,
// colour table, rows).
inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
// Raw data, the type of the data resources.
inline const LPCWSTR RT_RCDATA = MAKEINTRESOURCEW(10);

// The resource of that type and name in the module; null with
// ERROR_RESOURCE_TYPE_NOT_FOUND when the module has no resource of the type,
// ERROR_RESOURCE_NAME_NOT_FOUND when none of the type has the name.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The data of a resource found; LockResource gives its address. The data
// stays in place while the resource is registered. Null with
// ERROR_INVALID_HANDLE for a null resource.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
// The size of the resource in bytes; 0 with ERROR_INVALID_HANDLE for a null
// resource.
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace win32
{

// Enters size bytes at data as the module's resource of that type and name,
// replacing one registered before. The data is not copied: it must stay
// unchanged while registered. False for a missing type, name or data.
bool registerResource(HMODULE module, LPCWSTR type, LPCWSTR name, const void* data, DWORD size);
// Removes the entry. Handles found for it must not be used afterwards, as
// those of a module that was unloaded.
void unregisterResource(HMODULE module, LPCWSTR type, LPCWSTR name);

} // namespace win32
