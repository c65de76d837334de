/*
 * Serves the Windows calls for loading libraries and finding their functions from two sources: a
 * fixed table of libraries whose functions are linked into the program, and shared objects opened
 * with dlopen. A name without a slash or backslash goes to the fixed table; any other is turned
 * into a host path. The HMODULE is the address of a table record or the dlopen handle, and later
 * calls tell the two kinds apart by searching for it in both places. One lock guards the load
 * counts and the list of opened files. The W forms convert the name to UTF-8 and go through the A
 * forms.
 */
#include "platform/win32/kernel32module.h"

#include "platform/win32/avrt.h"
#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/kernel32volume.h"
#include "platform/win32/kernelobject.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/user32layered.h"
#include "platform/win32/user32monitor.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/utf16.h"

#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
struct BuiltinExport
{
    const char* name;
    FARPROC function;
};

// Deduces the signature, so functions of different types fit in one table. The caller must cast
// the pointer back to the real type before calling it.
template <class Function> FARPROC exported(Function* function)
{
    return reinterpret_cast<FARPROC>(function);
}

// A library the layer provides itself. Its HMODULE is the address of its record.
struct BuiltinLibrary
{
    const char* name; // lower case, with extension
    // When true, the library counts as loaded even with loads at 0, so it is found without a
    // LoadLibrary and no FreeLibrary makes it go away.
    bool alwaysLoaded;
    // May be empty: the library then loads, but each lookup in it ends in ERROR_PROC_NOT_FOUND.
    std::span<const BuiltinExport> exports;
    int loads; // guarded by the library table's lock
};

// The functions that callers look up by name rather than call directly.
const BuiltinExport kernel32Exports[] = {
    {"GetDiskFreeSpaceExW", exported(&GetDiskFreeSpaceExW)},
    {"OpenThread", exported(&OpenThread)},
    {"SetProcessPriorityBoost", exported(&SetProcessPriorityBoost)},
};

const BuiltinExport avrtExports[] = {
    {"AvRevertMmThreadCharacteristics", exported(&AvRevertMmThreadCharacteristics)},
    {"AvSetMmThreadCharacteristicsA", exported(&AvSetMmThreadCharacteristicsA)},
    {"AvSetMmThreadPriority", exported(&AvSetMmThreadPriority)},
};

const BuiltinExport msimg32Exports[] = {
    {"AlphaBlend", exported(&AlphaBlend)},
    {"TransparentBlt", exported(&TransparentBlt)},
};

// Layered windows and the monitor functions are looked up, as older
// systems lack them.
const BuiltinExport user32Exports[] = {
    {"EnumDisplayDevicesW", exported(&EnumDisplayDevicesW)},
    {"EnumDisplayMonitors", exported(&EnumDisplayMonitors)},
    {"GetMonitorInfoW", exported(&GetMonitorInfoW)},
    {"GetSystemMetrics", exported(&GetSystemMetrics)},
    {"MonitorFromPoint", exported(&MonitorFromPoint)},
    {"MonitorFromRect", exported(&MonitorFromRect)},
    {"MonitorFromWindow", exported(&MonitorFromWindow)},
    {"SetLayeredWindowAttributes", exported(&SetLayeredWindowAttributes)},
    {"UpdateLayeredWindow", exported(&UpdateLayeredWindow)},
};

// The records change (their load counts) but must not move, because their addresses are handed out
// as handles.
BuiltinLibrary builtinLibraries[] = {
    {"kernel32.dll", true, kernel32Exports, 0},
    {"user32.dll", true, user32Exports, 0},
    {"avrt.dll", false, avrtExports, 0},
    {"msimg32.dll", false, msimg32Exports, 0},
    // The rich edit control's library: its class is registered with the system's controls.
    {"riched20.dll", false, {}, 0},
};

struct HostLibrary
{
    // The host path of the load that first gave this handle. A later load that yields the same
    // handle only raises the count.
    std::string path;
    void* handle; // from dlopen; the HMODULE
    // Kept equal to the dlopen calls not yet matched by a dlclose.
    int loads;
};

// The lock covers the host list and also the load counts of the built-in records, which live
// outside this struct.
struct LibraryTable
{
    std::mutex lock;
    std::vector<HostLibrary> host;
};

LibraryTable& libraryTable()
{
    static LibraryTable* table = new LibraryTable; // never destroyed: libraries stay to the end
    return *table;
}

// Either slash makes a path: "C:\x.dll" and "./x.so" are paths, while "x.so" is a bare name and is
// looked for among the built-in libraries alone.
bool hasPath(const std::string& name)
{
    return name.find_first_of("/\\") != std::string::npos;
}

// Bare names compare without case, with ".dll" implied when there is no
// extension and a trailing dot meaning "no extension".
BuiltinLibrary* builtinNamed(std::string name)
{
    // Folds only A to Z, whatever the locale. The bytes of longer UTF-8 characters lie outside
    // that range and stay as they are.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // "Kernel32" becomes "kernel32.dll" and matches. "avrt." becomes "avrt", which matches
    // nothing, as each record's name has its extension.
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    else if (name.find('.') == std::string::npos)
        name += ".dll";
    for (BuiltinLibrary& library : builtinLibraries)
        if (name == library.name)
            return &library;
    return nullptr;
}

// Compares addresses without following the handle, so a stale or foreign value is simply not
// found.
BuiltinLibrary* builtinFor(HMODULE module)
{
    for (BuiltinLibrary& library : builtinLibraries)
        if (reinterpret_cast<HMODULE>(&library) == module)
            return &library;
    return nullptr;
}

bool isLoaded(const BuiltinLibrary& library)
{
    return library.alwaysLoaded || library.loads > 0;
}

// The pointer returned leads into the vector: use it under the lock and not after an entry is
// added or erased.
HostLibrary* hostFor(LibraryTable& table, HMODULE module)
{
    for (HostLibrary& library : table.host)
        if (reinterpret_cast<HMODULE>(library.handle) == module)
            return &library;
    return nullptr;
}

HMODULE moduleNotFound()
{
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// The host file of a library named with a path, in Windows form
// ("C:\Program\Components\x.dll") or as the host's; empty when the path
// cannot name a file here.
std::string hostFileOf(const std::string& name)
{
    win32::HostPath host;
    const std::u16string wide = win32::utf8ToUtf16(name);
    if (wide.empty() ||
        win32::resolveHostPath(reinterpret_cast<LPCWSTR>(wide.c_str()), host) != ERROR_SUCCESS)
        return std::string();
    return host.path;
}

HMODULE loadLibrary(const std::string& name)
{
    LibraryTable& table = libraryTable();
    std::lock_guard guard(table.lock);
    if (!hasPath(name))
    {
        BuiltinLibrary* builtin = builtinNamed(name);
        if (!builtin)
            return moduleNotFound();
        ++builtin->loads;
        return reinterpret_cast<HMODULE>(builtin);
    }
    const std::string file = hostFileOf(name);
    if (file.empty())
        return moduleNotFound();
    // RTLD_NOW resolves all undefined symbols here, so a missing function fails the load instead
    // of a later call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded
    // afterwards.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        // Reading dlerror clears its text, so it is read once, before another dl call can replace
        // it.
        OutputDebugStringA(dlerror());
        OutputDebugStringA("\n");
        return moduleNotFound();
    }
    const auto module = reinterpret_cast<HMODULE>(handle);
    // dlopen returns the same handle for a file that is already open, so the entry is sought by
    // handle and not by path.
    if (HostLibrary* loaded = hostFor(table, module))
        ++loaded->loads; // dlopen counted the load as well
    else
        table.host.push_back({file, handle, 1});
    return module;
}

// Changes no load count, so the handle it gives needs no FreeLibrary and lasts only as long as the
// loads made by others.
HMODULE moduleHandle(const std::string& name)
{
    LibraryTable& table = libraryTable();
    std::lock_guard guard(table.lock);
    if (!hasPath(name))
    {
        BuiltinLibrary* builtin = builtinNamed(name);
        if (builtin && isLoaded(*builtin))
            return reinterpret_cast<HMODULE>(builtin);
        return moduleNotFound();
    }
    const std::string file = hostFileOf(name);
    for (const HostLibrary& library : table.host)
        if (!file.empty() && library.path == file)
            return reinterpret_cast<HMODULE>(library.handle);
    return moduleNotFound();
}

// A null name is passed on, so that the A function reports its own error. The converted text lives
// until action returns, so action must not keep the pointer.
template <class Action> HMODULE withName(LPCWSTR fileName, Action action)
{
    std::string name;
    if (!fileName)
        return action(nullptr);
    if (!win32::utf16ToUtf8(fileName, name))
    {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return nullptr;
    }
    return action(name.c_str());
}
} // namespace

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName || !*fileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return loadLibrary(fileName);
}

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    return withName(fileName, LoadLibraryA);
}

BOOL FreeLibrary(HMODULE module)
{
    LibraryTable& table = libraryTable();
    std::lock_guard guard(table.lock);
    // A built-in that is not loaded falls through, matches no host entry either and ends as an
    // invalid handle.
    if (BuiltinLibrary* builtin = builtinFor(module); builtin && isLoaded(*builtin))
    {
        // An always-loaded library may stand at 0 here; the call still succeeds and the count
        // never goes negative.
        if (builtin->loads > 0)
            --builtin->loads;
        return TRUE;
    }
    HostLibrary* library = hostFor(table, module);
    if (!library)
    {
        win32::setInvalidHandleError();
        return FALSE;
    }
    // Each load made one dlopen, so each free makes one dlclose, not just the last. With loads at
    // 2, the first call leaves 1 and keeps the entry; the second reaches 0 and removes it.
    dlclose(library->handle);
    if (--library->loads == 0)
        std::erase_if(table.host, [module](const HostLibrary& l)
                      { return reinterpret_cast<HMODULE>(l.handle) == module; });
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    // Values below 0x10000 are ordinals, which no library here exports by.
    if (reinterpret_cast<std::uintptr_t>(procName) < 0x10000)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    LibraryTable& table = libraryTable();
    std::lock_guard guard(table.lock);
    if (BuiltinLibrary* builtin = builtinFor(module); builtin && isLoaded(*builtin))
    {
        // Function names compare with case, unlike library names: "alphablend" does not find
        // "AlphaBlend".
        for (const BuiltinExport& entry : builtin->exports)
            if (std::strcmp(entry.name, procName) == 0)
                return entry.function;
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    HostLibrary* library = hostFor(table, module);
    if (!library)
    {
        win32::setInvalidHandleError();
        return nullptr;
    }
    // dlsym also searches the libraries that this one depends on, so the function may come from
    // one of those.
    if (void* symbol = dlsym(library->handle, procName))
        return reinterpret_cast<FARPROC>(symbol);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    // The program's own module is not offered.
    if (!moduleName || !*moduleName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return moduleHandle(moduleName);
}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    return withName(moduleName, GetModuleHandleA);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    if (module)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char path[4096];
    // readlink writes no terminator; the byte held back leaves room for the one added below.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // A size of 0 has to stop here, since size - 1 below would wrap around to a huge count.
    if (length <= 0 || !fileName || size == 0)
    {
        SetLastError(length <= 0 ? ERROR_MOD_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    path[length] = 0;
    const std::u16string text = win32::windowsPathFromHost(path);
    // For a path of 10 characters, size 11 copies all 10 and returns 10. Size 10 copies 9 plus the
    // terminator and returns 10, so a result equal to size tells the caller that the text was cut.
    const DWORD copied = text.size() < size ? static_cast<DWORD>(text.size()) : size - 1;
    std::memcpy(fileName, text.c_str(), copied * sizeof(char16_t));
    fileName[copied] = 0;
    if (copied < text.size())
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return copied;
}
