#pragma once

// The shell's link object (CLSID_ShellLink): a shortcut file that names
// another item. Made with CoCreateInstance; IShellLinkW sets and reads the
// target, IPersistFile loads and saves the link file.
//
// On this host a shell link is a symbolic link, so the desktop and every
// other program follow it too: Save makes a symbolic link to the target's
// host path, Load reads the link (a relative link counts from the link's
// folder). A file that is not a symbolic link does not load (the layer
// reads no link files of other systems). Resolve finds the target only
// where the link points; a target that is gone fails. Each object is used
// by one thread at a time.

#include "platform/win32/com.h"
#include "platform/win32/kernel32find.h"

inline constexpr CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Flags of IShellLinkW::Resolve; the high word is a time-out in
// milliseconds with SLR_NO_UI. Searching for a moved target does not
// happen here, so the flags change nothing.
constexpr DWORD SLR_NO_UI = 0x0001;
constexpr DWORD SLR_ANY_MATCH = 0x0002;
// Flag of IShellLinkW::GetPath; every path here is local.
constexpr DWORD SLGP_UNCPRIORITY = 0x0002;

constexpr DWORD STGM_READ = 0x00000000;

struct IShellLinkW : IUnknown
{
    // Copies the target path, cut to the buffer. S_FALSE without a target.
    // The find data is not filled here (pass null).
    virtual HRESULT GetPath(LPWSTR file, int bufferLength, LPWIN32_FIND_DATAW findData, DWORD flags) = 0;
    // S_OK when the target exists, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
    // when it is gone, E_FAIL without a target.
    virtual HRESULT Resolve(HWND window, DWORD flags) = 0;
    virtual HRESULT SetPath(LPCWSTR file) = 0;

protected:
    ~IShellLinkW() = default;
};

struct IPersistFile : IUnknown
{
    // Reads the link file; E_FAIL for an item that is no link.
    virtual HRESULT Load(LPCWSTR fileName, DWORD mode) = 0;
    // Writes the link file; an existing item is never replaced
    // (HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)).
    virtual HRESULT Save(LPCWSTR fileName, BOOL remember) = 0;

protected:
    ~IPersistFile() = default;
};

// CoCreateInstance's maker of the link object.
HRESULT ShellLinkCreateInstance(REFIID iid, LPVOID* object);
