/*
 * Maps a small set of shell folder ids to host folders and returns their paths in Windows form.
 * Both kinds of id end in specialFolder: SHGetFolderPathW first splits the create flag off its
 * number, while SHGetKnownFolderPath turns its GUID into such a number through a table. The first
 * fills a buffer of the caller's and folds most errors into E_FAIL; the second allocates the text
 * and passes errors through unchanged.
 */
#include "platform/win32/shell32.h"

#include "platform/win32/com.h"
#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
// The host folder of a CSIDL id; empty when the environment names none.
// False for an id the layer does not know.
bool hostFolderOf(int folder, std::string& host)
{
    switch (folder)
    {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        host = win32::userFolderFromEnvironment("XDG_CONFIG_HOME", ".config");
        return true;
    case CSIDL_PROGRAM_FILES_COMMON:
        host = win32::userFolderFromEnvironment("XDG_DATA_HOME", ".local/share");
        return true;
    case CSIDL_PERSONAL:
        host = win32::folderFromEnvironment("HOME");
        return true;
    default:
        return false;
    }
}

// The folder in Windows form, made when create is set.
HRESULT specialFolder(int folder, bool create, std::u16string& text)
{
    std::string host;
    if (!hostFolderOf(folder, host))
        return E_INVALIDARG;
    if (host.empty())
        return E_FAIL;
    // The result is built from errno, so nothing that may change errno can come between the failed
    // creation and this return.
    if (create && !win32::createHostFolders(host))
        return HRESULT_FROM_WIN32(win32::errorFromErrno(errno));
    text = win32::windowsPathFromHost(host);
    return S_OK;
}
} // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    std::u16string text;
    // CSIDL_APPDATA with the create flag arrives as 0x801A; the mask leaves 0x001A, without which
    // the switch in hostFolderOf would not find the id.
    const HRESULT found = specialFolder(folder & ~CSIDL_FLAG_CREATE, (folder & CSIDL_FLAG_CREATE) != 0, text);
    if (found == E_INVALIDARG)
        return found;
    // The size leaves out the closing zero, so a path of exactly MAX_PATH characters is already
    // too long. With the create flag the folder may exist by now even though the call fails.
    if (found != S_OK || text.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return S_OK;
}

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE, LPWSTR* path)
{
    if (!path)
        return E_INVALIDARG;
    *path = nullptr;
    static constexpr struct
    {
        const KNOWNFOLDERID* id;
        int folder;
    } known[] = {
        {&FOLDERID_RoamingAppData, CSIDL_APPDATA},
        {&FOLDERID_LocalAppData, CSIDL_LOCAL_APPDATA},
        {&FOLDERID_ProgramFilesCommon, CSIDL_PROGRAM_FILES_COMMON},
        {&FOLDERID_Documents, CSIDL_PERSONAL},
    };
    const auto* entry =
        std::find_if(std::begin(known), std::end(known), [&](const auto& e) { return *e.id == id; });
    if (entry == std::end(known))
        return E_INVALIDARG;
    std::u16string text;
    if (const HRESULT found = specialFolder(entry->folder, (flags & KF_FLAG_CREATE) != 0, text);
        found != S_OK)
        return found;
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    auto* block = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    // *path is still null from the entry of the function, so the caller may free it here too.
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, text.c_str(), bytes);
    *path = block;
    return S_OK;
}

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create)
{
    const int flags = create ? CSIDL_FLAG_CREATE : 0;
    return SHGetFolderPathW(owner, folder | flags, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? TRUE : FALSE;
}
