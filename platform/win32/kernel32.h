#pragma once

// Base services of the operating system: atomic counters, the thread's last
// error, time and debugger output. Later parts of the framework add threads,
// synchronisation, files, modules and code-page conversion here.

#include "platform/win32/wintypes.h"

// Atomic operations on a 32-bit integer. Increment and Decrement return the
// value after the change, ExchangeAdd the value before it.
LONG InterlockedIncrement(volatile LONG* addend);
LONG InterlockedDecrement(volatile LONG* addend);
LONG InterlockedExchangeAdd(volatile LONG* addend, LONG value);
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedCompareExchange(volatile LONG* destination, LONG exchange, LONG comparand);

// The calling thread's last error code.
DWORD GetLastError();
void SetLastError(DWORD errorCode);

// Milliseconds since the system started, wrapping after about 49.7 days.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// Text for an attached debugger. Without a debugger the text goes nowhere,
// unless the environment variable QF_DEBUG_OUTPUT is set, which sends it to
// the standard error stream.
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);
