// A driver module for the loader tests: its DriverEntry takes a block of pool
// and its DriverUnload gives it back, so the test sees that the module's
// kernel calls reach the program's kernel layer.

#include "platform/nt/kernel.h"

namespace
{
PVOID block = nullptr;

void unload(PDRIVER_OBJECT)
{
    ExFreePoolWithTag(block, nt::poolTag("TMod"));
    block = nullptr;
}
} // namespace

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject,
                                                                       PUNICODE_STRING registryPath)
{
    if (registryPath == nullptr || registryPath->Length == 0)
        return STATUS_INVALID_PARAMETER;
    block = ExAllocatePoolWithTag(NonPagedPool, 32, nt::poolTag("TMod"));
    if (block == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    driverObject->DriverUnload = unload;
    return STATUS_SUCCESS;
}
