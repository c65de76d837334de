/*
 * Sends the new and delete of the driver's plain objects to the kernel pool, and formats status
 * text in a small stack buffer before handing it to the device.
 */
#include "driver/cfunc.h"

#include "driver/usbidev.h"
#include "platform/nt/portunknown.h"

#include <cstdarg>
#include <cstdio>

void* CPoolObject::operator new(SIZE_T size, POOL_TYPE poolType, ULONG tag) noexcept
{
    return ::operator new(size, poolType, tag);
}

void CPoolObject::operator delete(void* block)
{
    if (block)
        ExFreePool(block);
}

void statusPrintf(nt::IDevice* device, const char* format, ...)
{
    if (!device)
        return;
    char text[64];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    // vsnprintf returns the untruncated length, so text that needs 80 characters is passed on as
    // the 63 that fit.
    if (length >= int(sizeof(text)))
        length = int(sizeof(text)) - 1;
    device->SetDevStatusData(text, length);
}

void statusHexBytes(nt::IDevice* device, const BYTE* bytes, LONG count)
{
    for (LONG i = 0; i < count; i++)
        statusPrintf(device, "%02x ", bytes[i]);
}
