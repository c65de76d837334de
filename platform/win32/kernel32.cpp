/*
 * Answers basic system queries from POSIX calls: version, computer name, tick count, sleep and
 * debug text. Functions that fail return FALSE and leave the reason in a last error kept
 * separately for each thread; success does not reset it.
 */
#include "platform/win32/kernel32.h"

#include "platform/win32/utf16.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace
{
thread_local DWORD lastError = ERROR_SUCCESS;

bool debugOutputWanted()
{
    // The environment is read once, at the first debug text; later changes have no effect.
    static const bool wanted = std::getenv("QF_DEBUG_OUTPUT") != nullptr;
    return wanted;
}
} // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD errorCode)
{
    lastError = errorCode;
}

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *info = OSVERSIONINFOW{sizeof(OSVERSIONINFOW), 10, 0, 19045, VER_PLATFORM_WIN32_NT, {}};
    return TRUE;
}

BOOL GetComputerNameW(LPWSTR buffer, DWORD* size)
{
    if (!size)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == 0)
        std::strcpy(host, "localhost");
    std::string name(host);
    // Without a point find gives npos, and the limit of 15 wins; "build.example" becomes "build".
    name = name.substr(0, std::min(name.find('.'), static_cast<std::size_t>(MAX_COMPUTERNAME_LENGTH)));
    const std::u16string text = win32::utf8ToUtf16(name);
    // Equal sizes fail too, since the null needs a place: "build" needs 6.
    if (!buffer || *size <= text.size())
    {
        *size = static_cast<DWORD>(text.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    *size = static_cast<DWORD>(text.size());
    return TRUE;
}

DWORD GetTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, so intervals should be taken by unsigned subtraction, which survives
    // the wrap.
    return static_cast<DWORD>(ms);
}

void Sleep(DWORD milliseconds)
{
    timespec delay{static_cast<time_t>(milliseconds / 1000u),
                   static_cast<long>(milliseconds % 1000u) * 1000000L};
    // A signal ends nanosleep early with the remainder in delay, so the loop sleeps only what is
    // left.
    while (nanosleep(&delay, &delay) != 0)
    {
    }
}

void OutputDebugStringA(LPCSTR text)
{
    if (text && debugOutputWanted())
        std::fputs(text, stderr);
}

void OutputDebugStringW(LPCWSTR text)
{
    if (!text || !debugOutputWanted())
        return;
    // Debug text is diagnostic only: plain ASCII passes, anything else shows as '?'.
    std::string narrow;
    for (; *text; ++text)
        narrow.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    std::fputs(narrow.c_str(), stderr);
}
