#pragma once

// FCpuInfo: the number of processors of the system and how many of them the
// process may use.

#include <cstdint>

class FCpuInfo
{
public:
    FCpuInfo();

    std::int32_t getProcessorCount() const { return processorCount; }
    // 0 when the process's processor set could not be read.
    std::int32_t getUsableCount() const { return usableCount; }

    // True when the processor exists and the process may run on it.
    bool isProcessorUsable(std::int32_t index) const;

private:
    std::int32_t processorCount = 0;
    std::int32_t usableCount = 0;
};
