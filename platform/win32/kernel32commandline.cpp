/*
 * Rebuilds one command line text from the separate arguments the host recorded for the process.
 * The text is put together on the first call and kept for later ones.
 */
#include "platform/win32/kernel32commandline.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32module.h"
#include "platform/win32/utf16.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The record ends each argument with a null byte, so "a", null, null, "b", null gives "a", an
// empty argument and "b". An unreadable record gives no arguments.
std::vector<std::string> hostArguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string::size_type start = 0;
    while (start < all.size())
    {
        const std::string::size_type end = all.find('\0', start);
        arguments.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return arguments;
}

void appendArgument(std::u16string& line, const std::u16string& argument)
{
    const bool quoted = argument.empty() || argument.find(u' ') != std::u16string::npos;
    if (quoted)
        line += u'"';
    line += argument;
    if (quoted)
        line += u'"';
}

std::u16string buildCommandLine()
{
    char16_t program[4096] = {};
    GetModuleFileNameW(nullptr, program, 4096);
    std::u16string line = u"\"";
    line += program;
    line += u"\"";
    const std::vector<std::string> arguments = hostArguments();
    // Starts at 1 because the module path above already stands for argument 0.
    for (std::size_t i = 1; i < arguments.size(); ++i)
    {
        line += u' ';
        const std::string& argument = arguments[i];
        appendArgument(line, !argument.empty() && argument[0] == '/' ? win32::windowsPathFromHost(argument)
                                                                     : win32::utf8ToUtf16(argument));
    }
    return line;
}
} // namespace

LPWSTR GetCommandLineW()
{
    // Initialised once even when threads race. Every caller gets the same buffer, so it must not
    // be freed, and a change made through the pointer is seen by later callers.
    static std::u16string line = buildCommandLine();
    return line.data();
}
