#include "platform/win32/shell32.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32file.h"

#include <cstring>
#include <string>

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    std::string host;
    switch (folder & ~CSIDL_FLAG_CREATE)
    {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        host = win32::userFolderFromEnvironment("XDG_CONFIG_HOME", ".config");
        break;
    case CSIDL_PROGRAM_FILES_COMMON:
        host = win32::userFolderFromEnvironment("XDG_DATA_HOME", ".local/share");
        break;
    case CSIDL_PERSONAL:
        host = win32::folderFromEnvironment("HOME");
        break;
    default:
        return E_INVALIDARG;
    }
    if (host.empty())
        return E_FAIL;
    if ((folder & CSIDL_FLAG_CREATE) && !win32::createHostFolders(host))
        return E_FAIL;
    const std::u16string text = win32::windowsPathFromHost(host);
    if (text.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return S_OK;
}

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create)
{
    const int flags = create ? CSIDL_FLAG_CREATE : 0;
    return SHGetFolderPathW(owner, folder | flags, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? TRUE : FALSE;
}
