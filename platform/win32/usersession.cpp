#include "platform/win32/usersession.h"

#include "platform/win32/com.h"
#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32file.h"
#include "platform/win32/shell32.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace win32
{

std::string sessionFolder(bool create)
{
    LPWSTR folder = nullptr;
    HostPath host;
    const bool found = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK &&
                       resolveHostPath(folder, host) == ERROR_SUCCESS;
    CoTaskMemFree(folder);
    if (!found)
        return {};
    std::string session = host.path + (host.path == "/" ? "session" : "/session");
    return !create || createHostFolders(session) ? session : std::string();
}

namespace
{
// A folder (not a link to one) of this user that no one else may enter or change.
bool isPrivateFolder(const std::string& path)
{
    struct stat status{};
    return !path.empty() && path.front() == '/' && lstat(path.c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
} // namespace

std::string userRuntimeFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && isPrivateFolder(runtime))
        return runtime;
    // Another user may have made the folder first, to stand in for this
    // one's processes: then it is not taken.
    const std::string folder = "/tmp/qf-runtime-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? folder : std::string();
}

} // namespace win32
