/*
 * Tracks an interrupt request level for each thread and reports a fault when a call breaks the
 * level rules. The level is thread-local, so it needs no lock and a change in one thread does not
 * show in another. A raise hands back the old level, which the caller keeps for the matching
 * lower.
 */
#include "platform/nt/irql.h"

#include "platform/nt/bugcheck.h"

#include <string>

namespace
{
thread_local KIRQL currentIrql = PASSIVE_LEVEL;
} // namespace

namespace nt
{
void requireIrql(KIRQL level, const char* where)
{
    if (currentIrql != level)
        bugCheck(std::string(where) + " called at IRQL " + std::to_string(currentIrql) + ", needs " +
                 std::to_string(level));
}

void requireIrqlAtMost(KIRQL level, const char* where)
{
    if (currentIrql > level)
        bugCheck(std::string(where) + " called at IRQL " + std::to_string(currentIrql) + ", needs at most " +
                 std::to_string(level));
}

void setThreadIrql(KIRQL level)
{
    currentIrql = level;
}
} // namespace nt

KIRQL KeGetCurrentIrql()
{
    return currentIrql;
}

void KeRaiseIrql(KIRQL newIrql, PKIRQL oldIrql)
{
    if (newIrql < currentIrql)
        nt::bugCheck("KeRaiseIrql to " + std::to_string(newIrql) + " below the current IRQL " +
                     std::to_string(currentIrql));
    *oldIrql = currentIrql;
    currentIrql = newIrql;
}

void KeLowerIrql(KIRQL newIrql)
{
    if (newIrql > currentIrql)
        nt::bugCheck("KeLowerIrql to " + std::to_string(newIrql) + " above the current IRQL " +
                     std::to_string(currentIrql));
    // Going from 2 to 0 with a spin lock held is reported; going from 15 to 2 is not, since the
    // level stays at DISPATCH_LEVEL.
    if (newIrql < DISPATCH_LEVEL && nt::heldSpinLockCount() > 0)
        nt::bugCheck("KeLowerIrql below DISPATCH_LEVEL while holding a spin lock");
    currentIrql = newIrql;
}

KIRQL KeRaiseIrqlToDpcLevel()
{
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    return old;
}
