#pragma once

// Snapshots of the process's threads, for finding threads that were started
// on the program's behalf (a device's callback thread, for one).

#include "platform/win32/wintypes.h"

constexpr DWORD TH32CS_SNAPTHREAD = 0x00000004;

struct THREADENTRY32
{
    DWORD dwSize; // set by the caller to sizeof(THREADENTRY32)
    DWORD cntUsage;
    DWORD th32ThreadID;
    DWORD th32OwnerProcessID;
    LONG tpBasePri;
    LONG tpDeltaPri;
    DWORD dwFlags;
};
using LPTHREADENTRY32 = THREADENTRY32*;

// Takes a snapshot of the threads of this process, whatever process ID is
// given (callers filter by owner ID anyway). Only TH32CS_SNAPTHREAD is
// offered; other kinds fail with ERROR_NOT_SUPPORTED. INVALID_HANDLE_VALUE on
// failure; the handle is closed with CloseHandle.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);

// The first and the following thread of the snapshot; FALSE with
// ERROR_NO_MORE_FILES after the last, ERROR_BAD_LENGTH when dwSize is too small.
BOOL Thread32First(HANDLE snapshot, LPTHREADENTRY32 entry);
BOOL Thread32Next(HANDLE snapshot, LPTHREADENTRY32 entry);
