#pragma once

// FolderFilter: what the shell's folder browser is given for a folder
// selector that does not ask for the network (UFileSelector::kShowNetwork
// unset): it hides the network folder and lists folders only. It is the
// framework's object (reference counted as a CmObject) carrying the
// platform's IFolderFilter; the browser holds it through that interface.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "platform/win32.h"
#include "platform/win32/shell32browse.h"

class FolderFilter : public CmObject, public IFolderFilter
{
public:
    // Looks the network folder up once; without it, nothing is hidden.
    FolderFilter();
    ~FolderFilter() override;
    FolderFilter(const FolderFilter&) = delete;
    FolderFilter& operator=(const FolderFilter&) = delete;

    // IUnknown: IFolderFilter (and IUnknown) from this object; the counts are the CmObject's.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // S_FALSE for the network folder, S_OK for everything else.
    HRESULT ShouldShow(IShellFolder* folder, PCIDLIST_ABSOLUTE folderList, PCUITEMID_CHILD item) override;
    // Folders only.
    HRESULT GetEnumFlags(IShellFolder* folder, PCIDLIST_ABSOLUTE folderList, HWND* window,
                         DWORD* flags) override;

private:
    PIDLIST_ABSOLUTE network = nullptr; // the shell allocator's
};
