#pragma once

// Checks on the caller of a request. Kernel-mode callers hold every
// privilege. User-mode callers hold only those granted to the process
// (nt::grantUserPrivilege), none by default: a driver that offers an
// operation to trusted callers only checks the request's RequestorMode and
// the privilege.
//
// Probing a caller's buffer: where a kernel raises an exception for a bad
// buffer, this layer returns the status instead (exceptions do not cross
// this interface), so the caller must test the result.

#include "platform/nt/ntstatus.h"

struct LUID
{
    ULONG LowPart;
    LONG HighPart;
};

inline constexpr LUID RtlConvertLongToLuid(LONG value)
{
    return LUID{static_cast<ULONG>(value), value < 0 ? -1 : 0};
}

constexpr LONG SE_TCB_PRIVILEGE = 7;
constexpr LONG SE_LOAD_DRIVER_PRIVILEGE = 10;

BOOLEAN SeSinglePrivilegeCheck(LUID privilegeValue, KPROCESSOR_MODE previousMode);

// Checks that length bytes at address form a caller buffer the driver may
// read (write): STATUS_SUCCESS for a length of 0; STATUS_ACCESS_VIOLATION
// for a null address or a range that wraps around the address space;
// STATUS_DATATYPE_MISALIGNMENT when address is not a multiple of alignment
// (1, 2, 4, 8 or 16).
NTSTATUS ProbeForRead(const volatile void* address, SIZE_T length, ULONG alignment);
NTSTATUS ProbeForWrite(volatile void* address, SIZE_T length, ULONG alignment);

namespace nt
{
// Grants or withdraws a privilege for user-mode callers of this process.
void grantUserPrivilege(LONG privilege, bool granted);
} // namespace nt
