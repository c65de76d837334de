/*
 * Builds a driver object, runs the driver's entry routine on it and undoes this when the module is
 * destroyed. load and create differ only in where the entry comes from; both go through run, which
 * frees the driver object again when the entry fails. A null driver then tells the destructor that
 * there is nothing to unload, and it still closes the library if there is one.
 */
#include "platform/nt/drivermodule.h"

#include "platform/nt/bugcheck.h"
#include "platform/nt/pool.h"

#include <dlfcn.h>

namespace
{
constexpr ULONG kDriverTag = nt::poolTag("Drvo");

// What a driver object answers for a major function its driver did not set.
NTSTATUS invalidDeviceRequest(PDEVICE_OBJECT, PIRP irp)
{
    irp->IoStatus.Status = STATUS_INVALID_DEVICE_REQUEST;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_INVALID_DEVICE_REQUEST;
}

// object must stay first: the destructor turns the driver object's address back into the block's
// address to free both parts at once.
struct DriverBlock
{
    DRIVER_OBJECT object;
    DRIVER_EXTENSION extension;
};

void setStatus(NTSTATUS* status, NTSTATUS value)
{
    if (status != nullptr)
        *status = value;
}
} // namespace

namespace nt
{
DriverModule::DriverModule(const std::u16string& name, void* library)
    : driverName(name), registryPath(u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\" + name),
      library(library)
{
}

std::unique_ptr<DriverModule> DriverModule::load(const std::string& path, const std::u16string& name,
                                                 NTSTATUS* status)
{
    // RTLD_NOW resolves function references here, so a library that needs a function the program
    // does not export fails now with STATUS_DLL_NOT_FOUND instead of later in the middle of a
    // call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        DbgPrint("driver module %s not loaded: %s\n", path.c_str(), dlerror());
        setStatus(status, STATUS_DLL_NOT_FOUND);
        return nullptr;
    }
    auto entry = reinterpret_cast<PDRIVER_INITIALIZE>(dlsym(library, "DriverEntry"));
    if (entry == nullptr)
    {
        dlclose(library);
        setStatus(status, STATUS_PROCEDURE_NOT_FOUND);
        return nullptr;
    }
    // From here the module owns the library, so after a failed entry the destructor closes it when
    // this function returns null.
    std::unique_ptr<DriverModule> module(new DriverModule(name, library));
    const NTSTATUS result = module->run(entry);
    setStatus(status, result);
    return NT_SUCCESS(result) ? std::move(module) : nullptr;
}

std::unique_ptr<DriverModule> DriverModule::create(PDRIVER_INITIALIZE entry, const std::u16string& name,
                                                   NTSTATUS* status)
{
    std::unique_ptr<DriverModule> module(new DriverModule(name, nullptr));
    const NTSTATUS result = module->run(entry);
    setStatus(status, result);
    return NT_SUCCESS(result) ? std::move(module) : nullptr;
}

NTSTATUS DriverModule::run(PDRIVER_INITIALIZE entry)
{
    requireIrqlAtMost(PASSIVE_LEVEL, "DriverEntry");
    auto block =
        static_cast<DriverBlock*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(DriverBlock), kDriverTag));
    if (block == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    RtlZeroMemory(block, sizeof(*block));
    driver = &block->object;
    driver->Type = IO_TYPE_DRIVER;
    driver->Size = sizeof(DRIVER_OBJECT);
    driver->DriverExtension = &block->extension;
    block->extension.DriverObject = driver;
    // The object points into this module's string without copying it, so driverName must not
    // change while the driver exists. Lengths are in bytes: a name of 4 characters gives 8.
    driver->DriverName.Buffer = driverName.data();
    driver->DriverName.Length = static_cast<USHORT>(driverName.size() * sizeof(WCHAR));
    driver->DriverName.MaximumLength = driver->DriverName.Length;
    block->extension.ServiceKeyName = driver->DriverName;
    driver->DriverInit = entry;
    // Filled before the entry runs, so a major function the driver leaves alone still completes
    // its requests, with an error status.
    for (PDRIVER_DISPATCH& dispatch : driver->MajorFunction)
        dispatch = invalidDeviceRequest;

    UNICODE_STRING path;
    path.Buffer = registryPath.data();
    path.Length = static_cast<USHORT>(registryPath.size() * sizeof(WCHAR));
    path.MaximumLength = path.Length;
    const NTSTATUS status = entry(driver, &path);
    if (KeGetCurrentIrql() != PASSIVE_LEVEL)
        bugCheck("DriverEntry returned at a raised IRQL");
    if (!NT_SUCCESS(status))
    {
        // A driver whose entry failed is not unloaded, just forgotten.
        if (driver->DeviceObject != nullptr)
            bugCheck("DriverEntry failed and left device objects behind");
        ExFreePoolWithTag(block, kDriverTag);
        // Keeps the destructor from running DriverUnload on the block just released, or freeing it
        // again.
        driver = nullptr;
    }
    return status;
}

DriverModule::~DriverModule()
{
    if (driver != nullptr)
    {
        if (driver->DeviceObject != nullptr)
            bugCheck("a driver is unloaded while it still has device objects");
        if (driver->DriverUnload != nullptr)
        {
            requireIrqlAtMost(PASSIVE_LEVEL, "DriverUnload");
            driver->DriverUnload(driver);
        }
        if (driver->DeviceObject != nullptr)
            bugCheck("DriverUnload left device objects behind");
        ExFreePoolWithTag(reinterpret_cast<DriverBlock*>(driver), kDriverTag);
    }
    // Closed last, because DriverUnload and the driver's dispatch routines are code inside the
    // library.
    if (library != nullptr)
        dlclose(library);
}
} // namespace nt
