#pragma once

// A driver of the tests' own for the I/O manager tests: device objects whose
// extension says how they answer a request, made by a driver object created
// through the loader.

#include "platform/nt/drivermodule.h"
#include "platform/nt/kernel.h"

#include <memory>
#include <vector>

namespace nttest
{
enum class Answer
{
    Forward,  // pass the request to the device below, with a completion routine
    Complete, // complete it at once with the configured status
    Pend,     // keep it (cancellable) and return STATUS_PENDING
};

struct TestDevice
{
    Answer answer = Answer::Complete;
    NTSTATUS status = STATUS_SUCCESS;
    ULONG_PTR information = 0;
    UCHAR fill = 0;                 // written into the system buffer when completing
    UCHAR routineFlags = 0x7;       // 1 success, 2 error, 4 cancel (Forward)
    PDEVICE_OBJECT lower = nullptr; // Forward
    PIRP held = nullptr;            // Pend
    // What the completion routine saw (Forward).
    int routineCalls = 0;
    PDEVICE_OBJECT routineDevice = nullptr;
    bool routineSawPending = false;
};

class TestDriver
{
public:
    TestDriver();
    ~TestDriver();

    PDEVICE_OBJECT createDevice(Answer answer);
    TestDevice& state(PDEVICE_OBJECT device);
    // Detaches and deletes every device made.
    void deleteDevices();
    PDRIVER_OBJECT driverObject() const { return module->driverObject(); }
    // Completes the request a Pend device holds, with status.
    void completeHeld(PDEVICE_OBJECT device, NTSTATUS status);

private:
    std::unique_ptr<nt::DriverModule> module;
    std::vector<PDEVICE_OBJECT> devices;
};
} // namespace nttest
