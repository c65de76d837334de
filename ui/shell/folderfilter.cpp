/*
 * Tells the shell's folder browser which items to list, by comparing each with the network
 * folder's item list, which is looked up at construction and freed at destruction.
 */
#include "ui/shell/folderfilter.h"

FolderFilter::FolderFilter()
{
    if (SHGetFolderLocation(nullptr, CSIDL_NETWORK, nullptr, 0, &network) != S_OK)
        network = nullptr;
}

FolderFilter::~FolderFilter()
{
    IMalloc* allocator = nullptr;
    if (network && SHGetMalloc(&allocator) == S_OK)
    {
        allocator->Free(network);
        allocator->Release();
    }
}

HRESULT FolderFilter::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IFolderFilter && iid != IID_IUnknown)
        return E_NOINTERFACE;
    *object = static_cast<IFolderFilter*>(this);
    addRef();
    return S_OK;
}

ULONG FolderFilter::AddRef()
{
    return addRef();
}

ULONG FolderFilter::Release()
{
    return release();
}

HRESULT FolderFilter::ShouldShow(IShellFolder*, PCIDLIST_ABSOLUTE, PCUITEMID_CHILD item)
{
    // The network folder sits directly below the desktop, so its absolute list is a single item
    // and can equal a child's list. A null list must not reach the comparison.
    return network && ILIsEqual(network, item) ? S_FALSE : S_OK;
}

HRESULT FolderFilter::GetEnumFlags(IShellFolder*, PCIDLIST_ABSOLUTE, HWND*, DWORD* flags)
{
    if (flags)
        *flags = SHCONTF_FOLDERS;
    return S_OK;
}
