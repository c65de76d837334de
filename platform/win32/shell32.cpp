#include "platform/win32/shell32.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{
// An absolute folder from the environment, without trailing slashes; empty
// when the variable is unset or relative.
std::string folderFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/')
        return {};
    std::string folder = value;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Creates the folder and its missing parents.
bool createFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}
} // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    std::string host;
    switch (folder & ~CSIDL_FLAG_CREATE)
    {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        host = folderFromEnvironment("XDG_CONFIG_HOME");
        if (host.empty())
        {
            host = folderFromEnvironment("HOME");
            if (!host.empty())
                host += host == "/" ? ".config" : "/.config";
        }
        break;
    case CSIDL_PERSONAL:
        host = folderFromEnvironment("HOME");
        break;
    default:
        return E_INVALIDARG;
    }
    if (host.empty())
        return E_FAIL;
    if ((folder & CSIDL_FLAG_CREATE) && !createFolders(host))
        return E_FAIL;
    const std::u16string text = win32::windowsPathFromHost(host);
    if (text.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return S_OK;
}
