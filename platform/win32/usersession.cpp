#include "platform/win32/usersession.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32file.h"
#include "platform/win32/shell32.h"

namespace win32
{

std::string sessionFolder(bool create)
{
    WCHAR folder[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return {};
    HostPath host;
    if (resolveHostPath(folder, host) != ERROR_SUCCESS)
        return {};
    std::string session = host.path + (host.path == "/" ? "session" : "/session");
    return !create || createHostFolders(session) ? session : std::string();
}

} // namespace win32
