/*
 * Implements a driver whose devices answer control requests as a test has configured them:
 * forward, complete at once, or hold. One dispatch routine reads the answer from the device's
 * extension, which the test changes through state(). A held request ends either through
 * completeHeld or through the cancel routine, and both clear the held pointer before completing.
 */
#include "testdriver.h"

namespace nttest
{
namespace
{
// Records what it saw, then returns success so that completion goes on upwards. A routine that
// lets it go on must pass the pending mark to its own stack location, or the caller above would
// miss it.
NTSTATUS forwardCompleted(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID context)
{
    auto* device = static_cast<TestDevice*>(context);
    device->routineCalls++;
    device->routineDevice = deviceObject;
    device->routineSawPending = irp->PendingReturned;
    if (irp->PendingReturned)
        IoMarkIrpPending(irp);
    return STATUS_SUCCESS;
}

void cancelHeld(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    // A cancel routine is entered with the cancel spin lock held, and has to release it at the
    // saved level before completing the request.
    IoReleaseCancelSpinLock(irp->CancelIrql);
    auto* device = static_cast<TestDevice*>(deviceObject->DeviceExtension);
    device->held = nullptr;
    irp->IoStatus.Status = STATUS_CANCELLED;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
}

NTSTATUS dispatch(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    auto* device = static_cast<TestDevice*>(deviceObject->DeviceExtension);
    switch (device->answer)
    {
    case Answer::Forward:
        // Copied rather than skipped, because the completion routine is stored in the next stack
        // location.
        IoCopyCurrentIrpStackLocationToNext(irp);
        // The flag bits select the outcomes separately: 5, for example, calls the routine on
        // success and cancel but not on error.
        IoSetCompletionRoutine(irp, forwardCompleted, device, (device->routineFlags & 1) != 0,
                               (device->routineFlags & 2) != 0, (device->routineFlags & 4) != 0);
        return IoCallDriver(device->lower, irp);
    case Answer::Pend:
        device->held = irp;
        // A request for which STATUS_PENDING is returned must also carry the pending mark.
        IoMarkIrpPending(irp);
        IoSetCancelRoutine(irp, cancelHeld);
        return STATUS_PENDING;
    case Answer::Complete:
    default:
    {
        // The test has to keep information within the size of the system buffer, since that many
        // bytes are filled.
        if (irp->AssociatedIrp.SystemBuffer != nullptr && device->information > 0)
            RtlFillMemory(irp->AssociatedIrp.SystemBuffer, device->information, device->fill);
        // Read once, so the returned status matches the one in the request even if the device's
        // settings change during completion.
        const NTSTATUS status = device->status;
        irp->IoStatus.Status = status;
        irp->IoStatus.Information = device->information;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return status;
    }
    }
}

NTSTATUS entry(PDRIVER_OBJECT driverObject, PUNICODE_STRING)
{
    driverObject->MajorFunction[IRP_MJ_DEVICE_CONTROL] = dispatch;
    driverObject->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = dispatch;
    return STATUS_SUCCESS;
}
} // namespace

TestDriver::TestDriver()
{
    NTSTATUS status;
    module = nt::DriverModule::create(entry, u"testdriver", &status);
}

TestDriver::~TestDriver()
{
    // The devices belong to the module's driver object, so they go before the module member is
    // destroyed.
    deleteDevices();
}

PDEVICE_OBJECT TestDriver::createDevice(Answer answer)
{
    PDEVICE_OBJECT device = nullptr;
    IoCreateDevice(module->driverObject(), sizeof(TestDevice), nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE,
                   &device);
    // The extension is raw memory; constructing in place gives the fields their defaults, some of
    // which are not zero.
    new (device->DeviceExtension) TestDevice;
    state(device).answer = answer;
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    devices.push_back(device);
    return device;
}

TestDevice& TestDriver::state(PDEVICE_OBJECT device)
{
    return *static_cast<TestDevice*>(device->DeviceExtension);
}

// The device must be holding a request. The cancel routine is withdrawn before completion, so that
// a later cancel cannot complete the request a second time.
void TestDriver::completeHeld(PDEVICE_OBJECT device, NTSTATUS status)
{
    PIRP irp = state(device).held;
    state(device).held = nullptr;
    IoSetCancelRoutine(irp, nullptr);
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
}

void TestDriver::deleteDevices()
{
    // Top of each stack first.
    for (auto it = devices.rbegin(); it != devices.rend(); ++it)
    {
        PDEVICE_OBJECT device = *it;
        if (device->DeviceObjectExtension->AttachedTo != nullptr)
            IoDetachDevice(device->DeviceObjectExtension->AttachedTo);
    }
    // A second pass, so that deletion starts only when none of the devices is attached to another.
    for (auto it = devices.rbegin(); it != devices.rend(); ++it)
        IoDeleteDevice(*it);
    devices.clear();
}
} // namespace nttest
