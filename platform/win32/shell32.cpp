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
        host = win32::folderFromEnvironment("XDG_CONFIG_HOME");
        if (host.empty())
        {
            host = win32::folderFromEnvironment("HOME");
            if (!host.empty())
                host += host == "/" ? ".config" : "/.config";
        }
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
