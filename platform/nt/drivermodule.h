#pragma once

// A loaded kernel-mode driver: its driver object and the module its code
// comes from. A driver is either a shared library (the deliverable
// quellbridge) whose exported function "DriverEntry" (extern "C") is run, or
// a DriverEntry linked into the program (tests). The kernel functions such a
// library calls are resolved from the program that loads it, which must
// therefore export them (CMake: ENABLE_EXPORTS on a program that takes qf_nt whole).

#include "platform/nt/iodevice.h"

#include <memory>
#include <string>

namespace nt
{
class DriverModule
{
public:
    // Loads the library at path and runs its DriverEntry with the driver
    // object named name. STATUS_DLL_NOT_FOUND when the library cannot be
    // loaded, STATUS_PROCEDURE_NOT_FOUND without DriverEntry, else the entry's
    // status; null unless that is a success.
    static std::unique_ptr<DriverModule> load(const std::string& path, const std::u16string& name,
                                              NTSTATUS* status);
    // The same for a DriverEntry linked into the program.
    static std::unique_ptr<DriverModule> create(PDRIVER_INITIALIZE entry, const std::u16string& name,
                                                NTSTATUS* status);

    // Unloads the driver: runs its DriverUnload, frees the driver object and
    // closes the library. Device objects the driver still has are a fault.
    ~DriverModule();
    DriverModule(const DriverModule&) = delete;
    DriverModule& operator=(const DriverModule&) = delete;

    PDRIVER_OBJECT driverObject() const { return driver; }
    const std::u16string& name() const { return driverName; }

private:
    DriverModule(const std::u16string& name, void* library);
    NTSTATUS run(PDRIVER_INITIALIZE entry);

    std::u16string driverName;
    std::u16string registryPath;
    void* library = nullptr;
    PDRIVER_OBJECT driver = nullptr;
};
} // namespace nt
