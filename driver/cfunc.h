#pragma once

// Small C-style services the driver needs without a C runtime of its own: pool
// allocation for its plain objects and the formatting of status text.

#include "driver/drvtools.h"

namespace nt
{
struct IDevice;
}

// Base of the driver's plain objects (rings, pipes): they live in pool memory
// with a tag, zeroed before construction, like the port-class objects.
class CPoolObject
{
public:
    static void* operator new(SIZE_T size, POOL_TYPE poolType, ULONG tag) noexcept;
    static void operator delete(void* block);
};

// Appends printf-formatted text to the device's status text (one piece).
void statusPrintf(nt::IDevice* device, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Appends every byte as "%02x " to the device's status text, one piece per byte.
void statusHexBytes(nt::IDevice* device, const BYTE* bytes, LONG count);
