/*
 * Takes both processor counts once, at construction, from the Windows system information and the
 * process's affinity mask.
 */
#include "base/fcpuinfo.h"

#include "platform/win32.h"

#include <bit>

namespace
{
bool readProcessMask(DWORD_PTR& mask)
{
    DWORD_PTR systemMask = 0;
    return GetProcessAffinityMask(GetCurrentProcess(), &mask, &systemMask) != FALSE;
}
} // namespace

FCpuInfo::FCpuInfo()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    processorCount = static_cast<std::int32_t>(info.dwNumberOfProcessors);
    DWORD_PTR mask = 0;
    if (readProcessMask(mask))
        usableCount = std::popcount(mask);
}

bool FCpuInfo::isProcessorUsable(std::int32_t index) const
{
    // Read anew on each call, so a later change of the affinity shows here but not in the usable
    // count.
    DWORD_PTR mask = 0;
    // The mask has bits for the first 64 processors only.
    return index >= 0 && index < processorCount && index < 64 && readProcessMask(mask) &&
           ((mask >> index) & 1) != 0;
}
