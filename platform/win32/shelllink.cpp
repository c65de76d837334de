/*
 * Presents a symbolic link as a COM shell link. SetPath or Load fills the single string target, in
 * Windows form, and GetPath, Resolve and Save work from it, so one of the first two has to come
 * before them. Host paths are worked out anew in each call and not kept.
 */
#include "platform/win32/shelllink.h"

#include "platform/win32/comobject.h"
#include "platform/win32/hostpath.h"

#include <algorithm>
#include <cerrno>
#include <limits.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class ShellLink final
    : public ComObject<ComFace<IShellLinkW, IID_IShellLinkW>, ComFace<IPersistFile, IID_IPersistFile>>
{
public:
    HRESULT GetPath(LPWSTR file, int bufferLength, LPWIN32_FIND_DATAW, DWORD) override
    {
        if (!file || bufferLength <= 0)
            return E_INVALIDARG;
        // One place is kept for the closing zero: a buffer of 4 takes "C:\" from the target
        // "C:\a".
        const std::size_t length = std::min(target.size(), static_cast<std::size_t>(bufferLength - 1));
        target.copy(file, length);
        file[length] = 0;
        return target.empty() ? S_FALSE : S_OK;
    }

    HRESULT Resolve(HWND, DWORD) override
    {
        if (target.empty())
            return E_FAIL;
        win32::HostPath host;
        struct stat info;
        // stat follows links, so a target that is itself a dangling link counts as gone.
        if (win32::resolveHostPath(target.c_str(), host) != ERROR_SUCCESS ||
            ::stat(host.path.c_str(), &info) != 0)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        return S_OK;
    }

    HRESULT SetPath(LPCWSTR file) override
    {
        if (!file)
            return E_INVALIDARG;
        target = file;
        return S_OK;
    }

    HRESULT Load(LPCWSTR fileName, DWORD) override
    {
        win32::HostPath link;
        if (!fileName)
            return E_INVALIDARG;
        if (DWORD error = win32::resolveHostPath(fileName, link))
            return HRESULT_FROM_WIN32(error);
        char buffer[PATH_MAX];
        // readlink adds no closing zero and cuts silently, so a result that fills the buffer may
        // be incomplete and is refused. It gives -1 for an item that is no link.
        const ssize_t length = ::readlink(link.path.c_str(), buffer, sizeof buffer);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
            return E_FAIL;
        std::string pointed(buffer, static_cast<std::size_t>(length));
        // Keeps the link's folder with its slash: "../a" read from "/d/e/link" becomes
        // "/d/e/../a".
        if (pointed[0] != '/')
            pointed = link.path.substr(0, link.path.rfind('/') + 1) + pointed;
        target = win32::windowsPathFromHost(pointed);
        return S_OK;
    }

    HRESULT Save(LPCWSTR fileName, BOOL) override
    {
        if (!fileName || target.empty())
            return E_INVALIDARG;
        win32::HostPath link;
        win32::HostPath pointed;
        if (DWORD error = win32::resolveHostPath(fileName, link))
            return HRESULT_FROM_WIN32(error);
        if (DWORD error = win32::resolveHostPath(target.c_str(), pointed))
            return HRESULT_FROM_WIN32(error);
        // symlink neither needs the target to exist nor replaces an item already at the link's
        // path.
        if (::symlink(pointed.path.c_str(), link.path.c_str()) != 0)
            return HRESULT_FROM_WIN32(win32::errorFromErrno(errno, link.parentMissing));
        return S_OK;
    }

private:
    // Private, so that outside code ends an object through Release and not with delete.
    ~ShellLink() override = default;

    // The target in Windows form; empty until set or loaded.
    std::u16string target;
};

} // namespace

HRESULT ShellLinkCreateInstance(REFIID iid, LPVOID* object)
{
    auto* link = new (std::nothrow) ShellLink;
    if (!link)
        return E_OUTOFMEMORY;
    const HRESULT hr = link->QueryInterface(iid, object);
    // Drops the maker's own reference. After a successful query the caller's reference remains;
    // after a failed one this destroys the object.
    static_cast<IShellLinkW*>(link)->Release();
    return hr;
}
