/*
 * Translates Windows paths into host paths and back, and host error numbers into Windows errors.
 * The main work is in resolveHostPath, which first gathers and checks names without looking up the
 * given ones, then walks them from the root and compares them with what is on disk. A missing name
 * is no error there: it is reported through the flags of HostPath. The other functions take
 * folders from the environment and create them.
 */
#include "platform/win32/hostpath.h"

#include "platform/win32/user32text.h"
#include "platform/win32/utf16.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32
{

namespace
{
// Separators need no case here, because the given path is cut at them before its names are
// checked.
bool isInvalidNameChar(char16_t c, bool allowWildcards)
{
    if (c < 32)
        return true;
    switch (c)
    {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'|':
        return true;
    case u'*':
    case u'?':
        return !allowWildcards;
    default:
        return false;
    }
}

// Empty pieces are kept, so doubled, leading and trailing backslashes each yield an empty name,
// and an empty text yields one. The callers skip them.
std::vector<std::u16string> splitNames(const std::u16string& text)
{
    std::vector<std::u16string> names;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(u'\\', start);
        if (end == std::u16string::npos)
            end = text.size();
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The name of folder that equals name without regard to case; empty when
// there is none.
std::string findNameIgnoringCase(const std::string& folder, const std::u16string& name)
{
    // The caller builds paths without a trailing slash, so the root arrives as an empty string. A
    // folder that cannot be opened counts as having no match.
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir)
        return {};
    std::string found;
    while (dirent* entry = readdir(dir))
    {
        if (sameNameIgnoringCase(utf8ToUtf16(entry->d_name), name))
        {
            // The name is copied because the entry belongs to the open folder and is gone after
            // closedir. If several names differ only in case, the first one the host lists is
            // taken.
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}
} // namespace

// CharUpperW converts a single character when it is passed in place of the pointer with the high
// bits zero, and returns it the same way; hence the casts.
char16_t upperCaseName(char16_t c)
{
    return static_cast<char16_t>(
        reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

bool sameNameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i] && upperCaseName(a[i]) != upperCaseName(b[i]))
            return false;
    }
    return true;
}

DWORD resolveHostPath(LPCWSTR windowsPath, HostPath& out, bool wildcardsInLast)
{
    // Reset first, so that no flag of an earlier call survives an early return.
    out = HostPath{};
    if (!windowsPath || !*windowsPath)
        return ERROR_PATH_NOT_FOUND;
    std::u16string text(windowsPath);
    if (text.size() >= kMaxPathLength)
        return ERROR_FILENAME_EXCED_RANGE;
    for (char16_t& c : text)
    {
        if (c == u'/')
            c = u'\\';
    }
    // Tested after the slashes were unified, so a path starting with two forward slashes is
    // refused as well.
    if (text.size() >= 2 && text[0] == u'\\' && text[1] == u'\\')
        return ERROR_BAD_NETPATH;

    bool fromRoot = false;
    if (text.size() >= 2 && text[1] == u':')
    {
        if (upperCaseName(text[0]) != u'C')
            return ERROR_PATH_NOT_FOUND;
        // What follows the drive decides: "C:\x" still starts with a backslash and counts from the
        // root, while "C:x" is now relative.
        text.erase(0, 2);
    }
    if (!text.empty() && text[0] == u'\\')
        fromRoot = true;

    // The names from the root, the current directory's first for a relative
    // path. Those are the host's own and exist as they are.
    std::vector<std::u16string> names;
    if (!fromRoot)
    {
        char cwd[kMaxHostPathLength];
        if (!getcwd(cwd, sizeof cwd))
            return ERROR_PATH_NOT_FOUND;
        for (const std::u16string& name : splitNames(utf8ToUtf16(cwd + 1)))
        {
            if (!name.empty())
                names.push_back(name);
        }
    }
    const std::vector<std::u16string> given = splitNames(text);
    for (std::size_t i = 0; i < given.size(); ++i)
    {
        const std::u16string& name = given[i];
        if (name.empty() || name == u".")
            continue;
        // Worked out on the text alone, before the disk is asked, so links are not followed here.
        // At the root there is nothing to drop: "C:\a\..\..\b" becomes /b.
        if (name == u"..")
        {
            if (!names.empty())
                names.pop_back();
            continue;
        }
        // A trailing backslash adds an empty piece, so in "C:\a*\" the name a* is not the last and
        // its wildcard is refused.
        const bool last = i + 1 == given.size();
        for (char16_t c : name)
        {
            if (isInvalidNameChar(c, wildcardsInLast && last))
                return ERROR_INVALID_NAME;
        }
        names.push_back(name);
    }

    std::string path;
    bool missing = false;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        std::string name;
        if (!utf16ToUtf8(names[i].c_str(), name))
            return ERROR_INVALID_NAME;
        if (name.size() > NAME_MAX)
            return ERROR_FILENAME_EXCED_RANGE;
        const std::string exact = path + "/" + name;
        struct stat info;
        // Below a missing name nothing can exist, so the rest is appended without lookups. With
        // lstat, a link whose target is gone still counts as an existing name.
        if (missing || lstat(exact.c_str(), &info) == 0)
        {
            path = exact;
            continue;
        }
        // The folder is listed only after the exact lookup failed, so an exact name wins over one
        // that differs in case.
        const std::string match = findNameIgnoringCase(path, names[i]);
        if (!match.empty())
        {
            path += "/" + match;
            continue;
        }
        path = exact;
        // This point is reached at most once per path, so at most one flag is set. If /home exists
        // but x does not, "C:\home\x" sets lastMissing and "C:\home\x\y" sets parentMissing.
        missing = true;
        if (i + 1 == names.size())
            out.lastMissing = true;
        else
            out.parentMissing = true;
    }
    // Measured again in bytes, since a UTF-16 unit can take up to three bytes in UTF-8.
    if (path.size() >= kMaxHostPathLength)
        return ERROR_FILENAME_EXCED_RANGE;
    out.isRoot = names.empty();
    out.path = path.empty() ? "/" : path;
    return ERROR_SUCCESS;
}

std::string folderFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/')
        return {};
    std::string folder = value;
    // The size test keeps "/" itself from being stripped to an empty string, which would mean
    // unset.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string userFolderFromEnvironment(const char* variable, const char* belowHome)
{
    std::string folder = folderFromEnvironment(variable);
    if (!folder.empty())
        return folder;
    folder = folderFromEnvironment("HOME");
    if (folder.empty())
        return folder;
    // The root already ends in a slash; any other folder had its trailing slashes removed.
    if (folder != "/")
        folder += '/';
    return folder + belowHome;
}

bool createHostFolders(const std::string& folder)
{
    // Goes from the top down, since mkdir makes one level at a time: "/a/b" makes /a, then /a/b.
    // The search starts at 1 to pass over the root's slash, and the round without a further slash
    // handles the whole path.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        // Existing parents are the normal case, so EEXIST is passed over. After another failure,
        // the folders already made stay.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::u16string windowsPathFromHost(const std::string& hostPath)
{
    std::u16string text = u"C:" + utf8ToUtf16(hostPath);
    for (char16_t& c : text)
    {
        if (c == u'/')
            c = u'\\';
    }
    // An empty host path leaves the bare drive, which resolveHostPath would take as the current
    // directory; the backslash makes it the root.
    if (text.size() == 2)
        text += u'\\';
    return text;
}

DWORD errorFromErrno(int error, bool parentMissing)
{
    switch (error)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        // ENOENT does not tell which name was missing, so the caller has to pass that in; for the
        // other values the flag has no effect.
        return parentMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace win32
