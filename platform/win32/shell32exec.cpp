#include "platform/win32/shell32exec.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/utf16.h"

#include <cerrno>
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

BOOL ShellOpenDocumentW(LPCWSTR application, LPCWSTR document)
{
    if (!document)
        return fail(ERROR_INVALID_PARAMETER);
    win32::HostPath documentPath;
    if (DWORD error = win32::resolveHostPath(document, documentPath))
        return fail(error);
    struct stat info;
    if (::stat(documentPath.path.c_str(), &info) != 0)
        return fail(win32::errorFromErrno(errno, documentPath.parentMissing));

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

    char* arguments[] = {program.data(), documentPath.path.data(), nullptr};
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
