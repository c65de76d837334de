/*
 * Wraps two optional functions of a system library that is loaded at run time. Both calls go
 * through library(), which does the lookup on first use and keeps the result in one static record.
 * A null function pointer means there is no dialer and counts as success. The exit procedure frees
 * the module and clears the pointers.
 */
#include "network/dialup.h"

#include "base/onetimeprocedure.h"
#include "platform/win32/kernel32module.h"

namespace
{

constexpr DWORD kForceOnline = 1;

using AutodialFunction = BOOL (*)(DWORD flags, HWND parent);
using HangupFunction = BOOL (*)(DWORD reserved);

// The library and its two functions, looked up once.
struct DialUpLibrary
{
    bool looked = false;
    HMODULE module = nullptr;
    AutodialFunction dial = nullptr;
    HangupFunction hangUp = nullptr;
};

DialUpLibrary& state()
{
    static DialUpLibrary loaded;
    return loaded;
}

DialUpLibrary& library()
{
    DialUpLibrary& loaded = state();
    if (!loaded.looked)
    {
        // Set before the load, so a failed attempt is not repeated on each call.
        loaded.looked = true;
        loaded.module = LoadLibraryW(u"WININET.DLL");
        if (loaded.module)
        {
            loaded.dial =
                reinterpret_cast<AutodialFunction>(GetProcAddress(loaded.module, "InternetAutodial"));
            loaded.hangUp =
                reinterpret_cast<HangupFunction>(GetProcAddress(loaded.module, "InternetAutodialHangup"));
        }
    }
    return loaded;
}

// Leaves looked set: a call after this finds null pointers and answers true instead of loading the
// library again.
bool freeLibrary()
{
    DialUpLibrary& loaded = state();
    if (loaded.module)
        FreeLibrary(loaded.module);
    loaded.module = nullptr;
    loaded.dial = nullptr;
    loaded.hangUp = nullptr;
    return true;
}

OneTimeProcedure exitProcedure(false, freeLibrary, "NDialUpConnection", 50);

} // namespace

bool autodial(HWND parent)
{
    const DialUpLibrary& loaded = library();
    return !loaded.dial || loaded.dial(kForceOnline, parent) != 0;
}

bool hangup()
{
    const DialUpLibrary& loaded = library();
    return !loaded.hangUp || loaded.hangUp(0) != 0;
}
