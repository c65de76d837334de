/*
 * Lists a folder once and hands the matching entries out one at a time. FindFirstFileW splits the
 * pattern into folder and name, reads the whole folder, sorts the matches into a FindObject and
 * returns the first one with a handle. FindNextFileW then only advances an index over that stored
 * list, so it touches no disk, and FindClose gives the handle up. Every failure path of
 * FindFirstFileW comes before the handle is opened, so a failed search leaves the caller nothing
 * to close.
 */
#include "platform/win32/kernel32find.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernelobject.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace
{
using namespace win32;

// Wildcard matching without regard to case, with backtracking over the last
// star.
bool matches(const std::u16string& pattern, const std::u16string& name)
{
    // "*.*" has to be caught here: the loop below would demand a point in the name and miss
    // "Makefile".
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::u16string::npos;
    std::size_t starName = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == u'?' || upperCaseName(pattern[p]) == upperCaseName(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == u'*')
        {
            star = p++;
            starName = n;
        }
        else if (star != std::u16string::npos)
        {
            // Mismatch after a star: let the star take one more character and retry from there.
            // With "a*b" and "axbb" the star first takes "x", then "xb", and the last "b" ends the
            // match.
            p = star + 1;
            n = ++starName;
        }
        else
        {
            return false;
        }
    }
    // The name is used up, so the rest of the pattern may only be stars, which match nothing:
    // "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool lessIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y)
                                        { return upperCaseName(x) < upperCaseName(y); });
}

// The state behind a search handle. The entries are complete before the handle exists and do not
// change afterwards, so only the index needs the lock.
class FindObject : public KernelObject
{
public:
    std::vector<WIN32_FIND_DATAW> entries;
    std::size_t next = 0; // guarded by lock
    std::mutex lock;
};

WIN32_FIND_DATAW findDataOf(const std::u16string& name, const char* hostName, const struct stat& info)
{
    WIN32_FIND_DATAW data{};
    data.dwFileAttributes = attributesFromHost(hostName, info);
    data.ftCreationTime = fileTimeFromHost(info.st_ctim);
    data.ftLastAccessTime = fileTimeFromHost(info.st_atim);
    data.ftLastWriteTime = fileTimeFromHost(info.st_mtim);
    // A folder keeps size 0 from the zeroed record. A file's size is split in two halves: 5 GiB
    // (0x140000000) gives high 1 and low 0x40000000.
    if (!S_ISDIR(info.st_mode))
    {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    // Copies the terminator too, with no bounds check here: the caller must pass a name shorter
    // than MAX_PATH.
    std::memcpy(data.cFileName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    return data;
}
} // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW findData)
{
    if (!pattern || !findData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string text(pattern);
    const std::size_t separator = text.find_last_of(u"\\/");
    std::u16string namePattern = separator == std::u16string::npos ? text : text.substr(separator + 1);
    // A drive prefix without a separator belongs to the folder, not to the name: "C:*.txt"
    // searches for "*.txt".
    if (separator == std::u16string::npos && text.size() >= 2 && text[1] == u':')
        namePattern = text.substr(2);
    if (namePattern.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    HostPath host;
    if (DWORD error = resolveHostPath(pattern, host, true))
    {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    if (host.parentMissing)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The trailing slash stays, so that entry names can be appended directly below.
    const std::string folder = host.path.substr(0, host.path.rfind('/') + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        SetLastError(errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : errorFromErrno(errno, true));
        return INVALID_HANDLE_VALUE;
    }

    auto find = makeKernelObject<FindObject>();
    const bool root = folder == "/";
    while (dirent* entry = readdir(dir))
    {
        if (root && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0))
            continue;
        const std::u16string name = utf8ToUtf16(entry->d_name);
        // At most 259 units pass, which with the terminator just fills cFileName.
        if (name.size() >= MAX_PATH || !matches(namePattern, name))
            continue;
        // A symbolic link is listed as itself, never as what it points to, so
        // that a walk over folders does not follow it out of the tree.
        struct stat info;
        // An entry whose status cannot be read, for instance one deleted since readdir, is skipped
        // without failing the search.
        if (::lstat((folder + entry->d_name).c_str(), &info) != 0)
            continue;
        find->entries.push_back(findDataOf(name, entry->d_name, info));
    }
    closedir(dir);
    std::sort(find->entries.begin(), find->entries.end(),
              [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b)
              {
                  const std::u16string x(a.cFileName);
                  const std::u16string y(b.cFileName);
                  const bool xDots = x == u"." || x == u"..";
                  const bool yDots = y == u"." || y == u"..";
                  if (xDots != yDots)
                      return xDots;
                  // Both are dot entries here; the shorter, ".", goes first.
                  if (xDots)
                      return x.size() < y.size();
                  return lessIgnoringCase(x, y);
              });
    if (find->entries.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *findData = find->entries[0];
    // Entry 0 has just been handed out, so FindNextFileW starts at 1.
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return openHandle(find.get());
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW findData)
{
    auto find = objectFromHandleAs<FindObject>(handle);
    if (!find)
        return FALSE;
    if (!findData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Threads sharing one handle each get a different entry.
    std::lock_guard guard(find->lock);
    if (find->next >= find->entries.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *findData = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    // Checks the kind of object first, so that a handle to something else is not closed through
    // this call.
    if (!objectFromHandleAs<FindObject>(handle))
        return FALSE;
    return closeHandle(handle) ? TRUE : FALSE;
}
