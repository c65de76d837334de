#include "platform/win32/shell32exec.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/utf16.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// A program named by a path rather than by a bare name.
bool isProgramPath(const std::u16string& name)
{
    return name.find_first_of(u"\\/:") != std::u16string::npos;
}
} // namespace


namespace
{
// Starts the opener (the desktop's "xdg-open" when application is null, else
// that program: a Windows path, or a bare name looked up in PATH) with the
// one argument, without a command interpreter, and does not wait for it.
BOOL spawnOpener(LPCWSTR application, std::string argument)
{
    std::string program = "xdg-open";
    bool searchPath = true;
    if (application)
    {
        const std::u16string name(application);
        if (isProgramPath(name))
        {
            win32::HostPath programPath;
            if (DWORD error = win32::resolveHostPath(application, programPath))
                return fail(error);
            program = programPath.path;
            searchPath = false;
        }
        else if (name.empty() || !win32::utf16ToUtf8(application, program))
        {
            return fail(ERROR_INVALID_PARAMETER);
        }
    }

    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = searchPath
                          ? ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ)
                          : ::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ);
    if (error != 0)
        return fail(ERROR_FILE_NOT_FOUND);
    // The program may run for as long as the user works with it; a thread of
    // its own collects it when it ends, so it leaves no zombie behind.
    std::thread([child]() { ::waitpid(child, nullptr, 0); }).detach();
    return TRUE;
}

// The document's host path, which must exist; 0 or the error.
DWORD existingHostPath(LPCWSTR document, win32::HostPath& path)
{
    if (!document)
        return ERROR_INVALID_PARAMETER;
    if (DWORD error = win32::resolveHostPath(document, path))
        return error;
    struct stat info;
    if (::stat(path.path.c_str(), &info) != 0)
        return win32::errorFromErrno(errno, path.parentMissing);
    return 0;
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Percent-escapes every byte outside the characters a URL path or fragment
// keeps as they are.
std::string escapeForUrl(const std::string& text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || std::strchr("/-._~!$&'()*+,;=:@", c))
            escaped += static_cast<char>(c);
        else
        {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 0xF];
        }
    }
    return escaped;
}
} // namespace

BOOL ShellOpenDocumentW(LPCWSTR application, LPCWSTR document)
{
    win32::HostPath documentPath;
    if (DWORD error = existingHostPath(document, documentPath))
        return fail(error);
    return spawnOpener(application, documentPath.path);
}

BOOL ShellOpenDocumentAtW(LPCWSTR application, LPCWSTR document, LPCWSTR anchor)
{
    win32::HostPath documentPath;
    if (DWORD error = existingHostPath(document, documentPath))
        return fail(error);
    std::string fragment;
    if (anchor && !win32::utf16ToUtf8(anchor, fragment))
        return fail(ERROR_INVALID_PARAMETER);
    std::string url = "file://" + escapeForUrl(documentPath.path);
    if (!fragment.empty())
        url += "#" + escapeForUrl(fragment);
    return spawnOpener(application, url);
}

BOOL ShellOpenUrlW(LPCWSTR application, LPCWSTR url)
{
    std::string text;
    if (!url || !win32::utf16ToUtf8(url, text) || text.empty())
        return fail(ERROR_INVALID_PARAMETER);
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return fail(ERROR_INVALID_PARAMETER);
    for (const char* scheme : {"http://", "https://", "mailto:", "file://"})
        if (startsWithNoCase(text, scheme))
            return spawnOpener(application, text);
    return fail(ERROR_INVALID_PARAMETER);
}
