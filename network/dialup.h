#pragma once

// Dial-up through the system's internet library ("WININET.DLL", loaded on
// first use and freed by the exit procedure "NDialUpConnection"). A host
// without that library has no dialer: its connections are whatever the host
// has, so both calls then answer true, as they do when the library lacks the
// function. This host's platform layer offers no such library.
//
// Threads: main thread (the dialer shows its dialog over the parent).

#include "platform/win32/wintypes.h"

// Asks the dialer to go online, its dialog owned by parent (the
// application's frame window, or none). True when online.
bool autodial(HWND parent);
// Asks the dialer to hang up. True when it did.
bool hangup();
