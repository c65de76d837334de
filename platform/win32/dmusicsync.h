#pragma once

// Kernel events for user mode, as far as DirectMusic's read notification
// needs them: CreateEventW makes a manual- or auto-reset event whose handle
// SetEvent, ResetEvent, WaitForSingleObject and CloseHandle take.

#include "platform/win32/kernel32.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Null when the event cannot be made; names are not supported (null only).
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when the event is signalled (an auto-reset event is reset
// again), WAIT_TIMEOUT after milliseconds (INFINITE: no limit), WAIT_FAILED
// for a handle that is not an event.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);
