/*
 * Runs a folder chooser and manages the item lists that carry its answer. SHBrowseForFolderW
 * connects the file dialog's hooks to the caller's callback and to an optional filter, which a
 * FolderFilterSite holds, and returns the chosen path as a new list. newList records each list's
 * address under listsLock; ILFree and the shared allocator's Free both look there to tell a list
 * from a malloc block. The folder location functions make their lists the same way, from a path or
 * from a bare virtual folder number.
 */
#include "platform/win32/shell32browse.h"

#include "platform/win32/comobject.h"
#include "platform/win32/filedialog.h"
#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32file.h"
#include "platform/win32/shell32.h"
#include "platform/win32/shell32icons.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

// An item list is a folder's path, or the number of a virtual folder of the
// shell (then without a path).
struct ITEMIDLIST
{
    std::u16string path;
    // -1 marks a list that has a path. Zero could not do so, because SHGetPathFromIDListW takes
    // every number from 0 up for a virtual folder.
    int virtualFolder = -1;
};

namespace
{

// The item lists handed out and not yet freed, so that the allocator's Free
// knows them from its own blocks.
std::mutex listsLock;
std::set<const void*> liveLists; // under listsLock

PIDLIST_ABSOLUTE newList(ITEMIDLIST value)
{
    auto* list = new ITEMIDLIST(std::move(value));
    const std::lock_guard guard(listsLock);
    liveLists.insert(list);
    return list;
}

// Frees an item list the shell handed out; false for any other block.
bool freeList(const void* block)
{
    {
        const std::lock_guard guard(listsLock);
        // The erase both tests and claims the address, so of two threads freeing the same list
        // only one reaches the delete. The block is looked up by address and not read, which lets
        // Free ask about blocks that are no item lists.
        if (liveLists.erase(block) == 0)
            return false;
    }
    delete static_cast<const ITEMIDLIST*>(block);
    return true;
}

class ShellMalloc final : public ComObject<ComFace<IMalloc, IID_IMalloc>>
{
public:
    // malloc(0) may return null, which a caller would take for exhausted memory, so at least one
    // byte is requested.
    void* Alloc(SIZE_T size) override { return std::malloc(size ? size : 1); }
    void Free(void* block) override
    {
        if (block && !freeList(block))
            std::free(block);
    }
    // One allocator for the process: references do not end it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

// The browser's site for a folder filter; keeps the filter until it goes.
class FolderFilterSite final : public ComObject<ComFace<IFolderFilterSite, IID_IFolderFilterSite>>
{
public:
    HRESULT SetFilter(IUnknown* unknown) override
    {
        IFolderFilter* next = nullptr;
        // A successful query hands over a reference, which the site keeps and later releases. A
        // failed one leaves the previous filter in place; a null argument skips the query and so
        // clears the filter.
        if (unknown && unknown->QueryInterface(IID_IFolderFilter, reinterpret_cast<void**>(&next)) != S_OK)
            return E_NOINTERFACE;
        // The old filter is released only after the new reference is held, so setting the same
        // filter twice cannot destroy it in between.
        if (filter)
            filter->Release();
        filter = next;
        return S_OK;
    }
    // The pointer is borrowed, without a reference of its own: it holds until the next SetFilter
    // or the end of the site.
    IFolderFilter* getFilter() const { return filter; }

private:
    ~FolderFilterSite() override
    {
        if (filter)
            filter->Release();
    }
    IFolderFilter* filter = nullptr;
};

} // namespace

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info)
{
    if (!info || info->pidlRoot)
        return nullptr;
    win32::FileDialog dialog(win32::FileDialog::Mode::Folder);
    if (info->lpszTitle)
        dialog.title = reinterpret_cast<const char16_t*>(info->lpszTitle);
    dialog.owner = info->hwndOwner;
    auto* site = new FolderFilterSite;
    if (info->lpfn)
        dialog.created = [info, site](HWND window)
        {
            info->lpfn(window, BFFM_INITIALIZED, 0, info->lParam);
            info->lpfn(window, BFFM_IUNKNOWN, reinterpret_cast<LPARAM>(static_cast<IUnknown*>(site)),
                       info->lParam);
        };
    dialog.listEntries = [site](HWND window, const std::u16string& folder) -> DWORD
    {
        DWORD flags = SHCONTF_FOLDERS;
        if (IFolderFilter* filter = site->getFilter())
        {
            // The lists passed to the filter live on the stack and are not in liveLists, so a
            // filter may read them during the call but must neither keep nor free them.
            const ITEMIDLIST folderList{folder};
            HWND asked = window;
            // A failing filter may already have changed flags, so the default is set again.
            if (filter->GetEnumFlags(nullptr, &folderList, &asked, &flags) != S_OK)
                flags = SHCONTF_FOLDERS;
        }
        return flags;
    };
    dialog.showEntry = [site](const std::u16string& folder, const std::u16string& entry)
    {
        IFolderFilter* filter = site->getFilter();
        if (!filter)
            return true;
        const ITEMIDLIST folderList{folder};
        const ITEMIDLIST item{entry};
        return filter->ShouldShow(nullptr, &folderList, &item) == S_OK;
    };
    const bool chosen = dialog.run();
    // This reference is dropped only after run has returned, because the hooks captured the bare
    // pointer and use it while the dialog is open.
    site->Release();
    if (!chosen)
        return nullptr;
    if (info->pszDisplayName)
    {
        const std::u16string& path = dialog.chosenPath;
        // "C:\home\ann" gives "ann". A drive root such as "C:\" has three characters and nothing
        // after its backslash, so it is kept whole.
        std::u16string name = path.size() > 3 ? path.substr(path.rfind(u'\\') + 1) : path;
        // One place is left for the closing zero written below.
        name.resize(std::min<std::size_t>(name.size(), MAX_PATH - 1));
        std::copy(name.begin(), name.end(), reinterpret_cast<char16_t*>(info->pszDisplayName));
        info->pszDisplayName[name.size()] = 0;
    }
    return newList(ITEMIDLIST{dialog.chosenPath});
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path)
{
    if (!list || !path || list->virtualFolder >= 0 || list->path.size() >= MAX_PATH)
        return FALSE;
    std::copy(list->path.begin(), list->path.end(), reinterpret_cast<char16_t*>(path));
    path[list->path.size()] = 0;
    return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE list)
{
    if (list)
        freeList(list);
}

BOOL ILIsEqual(PCIDLIST_ABSOLUTE a, PCIDLIST_ABSOLUTE b)
{
    if (!a || !b)
        return FALSE;
    // A folder's path with or without its closing backslash names the same folder.
    const auto bare = [](std::u16string path)
    {
        // "C:\home\" becomes "C:\home", but "C:\" keeps its backslash, which belongs to the root.
        if (path.size() > 3 && path.back() == u'\\')
            path.pop_back();
        return path;
    };
    // The numbers must be compared as well: virtual folders all have an empty path, so by path
    // alone any two of them would be equal.
    return a->virtualFolder == b->virtualFolder && win32::sameNameIgnoringCase(bare(a->path), bare(b->path));
}

HRESULT SHGetFolderLocation(HWND owner, int folder, HANDLE token, DWORD, PIDLIST_ABSOLUTE* list)
{
    if (!list)
        return E_INVALIDARG;
    *list = nullptr;
    if (folder == CSIDL_NETWORK)
    {
        *list = newList(ITEMIDLIST{u"", CSIDL_NETWORK});
        return S_OK;
    }
    WCHAR path[MAX_PATH] = {};
    // The folder id goes on unchanged, so it may carry CSIDL_FLAG_CREATE, and the MAX_PATH bound
    // of SHGetFolderPathW applies here too.
    const HRESULT found = SHGetFolderPathW(owner, folder, token, SHGFP_TYPE_CURRENT, path);
    if (found != S_OK)
        return found;
    *list = newList(ITEMIDLIST{reinterpret_cast<const char16_t*>(path)});
    return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, PIDLIST_ABSOLUTE* list)
{
    if (!list)
        return E_INVALIDARG;
    *list = nullptr;
    // These three virtual folders are known only to this function; the network folder and those
    // with a path are left to SHGetFolderLocation.
    if (folder == CSIDL_DESKTOP || folder == CSIDL_DRIVES || folder == CSIDL_BITBUCKET)
    {
        *list = newList(ITEMIDLIST{u"", folder});
        return S_OK;
    }
    return SHGetFolderLocation(owner, folder, nullptr, 0, list);
}

int win32::virtualFolderOf(PCIDLIST_ABSOLUTE list)
{
    // A null list gives -1 just like a list with a path, so the caller cannot tell the two apart
    // by this result.
    return list ? list->virtualFolder : -1;
}

HRESULT SHGetMalloc(IMalloc** allocator)
{
    if (!allocator)
        return E_INVALIDARG;
    static ShellMalloc shared;
    *allocator = &shared;
    return S_OK;
}
