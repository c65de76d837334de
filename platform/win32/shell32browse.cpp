#include "platform/win32/shell32browse.h"

#include "platform/win32/filedialog.h"
#include "platform/win32/kernel32file.h"

#include <algorithm>

// An item list is the folder's path, terminated.
struct ITEMIDLIST
{
    std::u16string path;
};

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info)
{
    if (!info || info->pidlRoot)
        return nullptr;
    win32::FileDialog dialog(win32::FileDialog::Mode::Folder);
    if (info->lpszTitle)
        dialog.title = reinterpret_cast<const char16_t*>(info->lpszTitle);
    dialog.owner = info->hwndOwner;
    if (info->lpfn)
        dialog.created = [info](HWND window) { info->lpfn(window, BFFM_INITIALIZED, 0, info->lParam); };
    if (!dialog.run())
        return nullptr;
    if (info->pszDisplayName)
    {
        const std::u16string& path = dialog.chosenPath;
        std::u16string name = path.size() > 3 ? path.substr(path.rfind(u'\\') + 1) : path;
        name.resize(std::min<std::size_t>(name.size(), MAX_PATH - 1));
        std::copy(name.begin(), name.end(), reinterpret_cast<char16_t*>(info->pszDisplayName));
        info->pszDisplayName[name.size()] = 0;
    }
    return new ITEMIDLIST{dialog.chosenPath};
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path)
{
    if (!list || !path || list->path.size() >= MAX_PATH)
        return FALSE;
    std::copy(list->path.begin(), list->path.end(), reinterpret_cast<char16_t*>(path));
    path[list->path.size()] = 0;
    return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE list)
{
    delete list;
}
