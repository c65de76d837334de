/*
 * Decides whether a caller holds a privilege and whether a buffer's address range is plausible.
 * Grants live in one process-wide set behind a mutex; probing is pure address arithmetic and does
 * not touch the memory.
 */
#include "platform/nt/security.h"

#include <cstdint>
#include <mutex>
#include <set>

namespace
{
std::mutex privilegeLock;
std::set<LONG>& grantedPrivileges()
{
    static std::set<LONG> granted;
    return granted;
}

NTSTATUS probe(const volatile void* address, SIZE_T length, ULONG alignment)
{
    if (length == 0)
        return STATUS_SUCCESS;
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    // Alignment 0 skips this test. A null address passes it and is caught below.
    if (alignment != 0 && start % alignment != 0)
        return STATUS_DATATYPE_MISALIGNMENT;
    // With 64-bit addresses, start 0xFFFFFFFFFFFFFFF0 and length 0x20 sum to 0x10, below start, so
    // the range is refused.
    if (address == nullptr || start + length < start)
        return STATUS_ACCESS_VIOLATION;
    return STATUS_SUCCESS;
}
} // namespace

BOOLEAN SeSinglePrivilegeCheck(LUID privilegeValue, KPROCESSOR_MODE previousMode)
{
    if (previousMode == KernelMode)
        return TRUE;
    // Negative values convert to a HighPart of -1, so they fail here for user mode even if
    // granted.
    if (privilegeValue.HighPart != 0)
        return FALSE;
    std::lock_guard<std::mutex> guard(privilegeLock);
    return grantedPrivileges().count(static_cast<LONG>(privilegeValue.LowPart)) != 0 ? TRUE : FALSE;
}

NTSTATUS ProbeForRead(const volatile void* address, SIZE_T length, ULONG alignment)
{
    return probe(address, length, alignment);
}

NTSTATUS ProbeForWrite(volatile void* address, SIZE_T length, ULONG alignment)
{
    return probe(address, length, alignment);
}

namespace nt
{
void grantUserPrivilege(LONG privilege, bool granted)
{
    std::lock_guard<std::mutex> guard(privilegeLock);
    if (granted)
        grantedPrivileges().insert(privilege);
    else
        grantedPrivileges().erase(privilege);
}
} // namespace nt
