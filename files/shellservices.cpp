/*
 * Carries out desktop shell tasks through COM, ShellOpenDocumentW and device calls. Each function
 * works alone and keeps no state: it copies the paths it must change, turns them into native text
 * and reports failure as false without a message.
 */
#include "files/shellservices.h"

#include "base/sharedref.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"

bool createShellLink(const FNPath& target, const FNPath& location)
{
    FNPath link(location);
    String name(link.name());
    name.append(ConstString(u".lnk"));
    link.setName(name);
    // Done after ".lnk" is appended, because the complete name is the one that must be free.
    link.makeUniqueName();
    char16_t targetText[FNPath::kNativeSize];
    char16_t linkText[FNPath::kNativeSize];
    if (!target.toNative(targetText) || !link.toNative(linkText))
        return false;
    // COM is entered for the call (the count keeps an outer entry).
    const HRESULT entered = CoInitialize(nullptr);
    // A failed CoInitialize must not be paired with CoUninitialize, hence the early return.
    // S_FALSE, for a thread already entered, counts as success and does need the pair.
    if (FAILED(entered))
        return false;
    bool saved = false;
    IShellLinkW* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink))))
    {
        IPersistFile* file = nullptr;
        // The target is set through IShellLinkW, but writing to disk belongs to IPersistFile, a
        // second interface of the same object with its own reference to release.
        if (SUCCEEDED(shellLink->SetPath(targetText)) &&
            SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        {
            saved = SUCCEEDED(file->Save(linkText, TRUE));
            file->Release();
        }
        shellLink->Release();
    }
    // Comes last, because both interfaces must be released while COM is still entered.
    CoUninitialize();
    return saved;
}

bool shellOpenFile(const char16_t* application, const FNPath& path)
{
    char16_t text[FNPath::kNativeSize];
    return path.toNative(text) && ShellOpenDocumentW(application, text);
}

bool revealInShell(const FNPath& path)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FNPath item(path);
    FNPath shown(path);
    // A folder is shown itself, while for a file the copy climbs to the folder holding it. The
    // existence check uses the other copy, so it still tests the file.
    if (path.isFolder())
    {
        if (!fileSystem.folderExists(&item))
            return false;
    }
    else if (!fileSystem.exists(&item) || !shown.ascend())
    {
        return false;
    }
    char16_t text[FNPath::kNativeSize];
    return shown.toNative(text) && ShellOpenDocumentW(nullptr, text);
}

bool getStorageDeviceNumber(const FNPath& path, String& number)
{
    FNPath given(path);
    SharedRef<FNPath> root(FNFileSystem::instance()->getRoot(&given));
    String device(u"\\\\.\\");
    String full;
    root->getFullPath(full);
    device.append(full);
    // Access 0 asks for neither reading nor writing, which is enough to query a device's number.
    HANDLE handle = CreateFileW(device.text16(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    STORAGE_DEVICE_NUMBER found{};
    DWORD returned = 0;
    const bool asked = DeviceIoControl(handle, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &found,
                                       sizeof found, &returned, nullptr) != FALSE;
    CloseHandle(handle);
    // The caller's text is changed only when the device answered.
    if (asked)
        number.printChecked(u"%d", static_cast<std::int32_t>(found.DeviceNumber));
    return asked;
}
