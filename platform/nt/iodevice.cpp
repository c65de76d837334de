/*
 * Creates device objects, each in a single pool block, and guards with one database lock the
 * driver's list of devices, the stack links (AttachedDevice upward, AttachedTo downward) and the
 * reference counts. IoDeleteDevice takes a device off its driver's list at once, but the memory
 * goes only when nothing refers to the device or sits on top of it. Delete, detach and dereference
 * each test this under the lock and free after releasing it. An upper device must be detached
 * before it is deleted.
 */
#include "platform/nt/iodevice.h"

#include "platform/nt/bugcheck.h"
#include "platform/nt/pool.h"

#include <mutex>

namespace
{
constexpr ULONG kDeviceTag = nt::poolTag("Devo");

// Guards the links between device objects and their counts, as the I/O
// manager's database lock does.
std::mutex& databaseLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

constexpr size_t roundUp(size_t size)
{
    // Rounds up to a multiple of 16: 20 gives 35 & ~15 = 32, while 0 and 16 stay as they are.
    return (size + 15) & ~size_t(15);
}

// A deleted device goes once nothing refers to it: no reference and no
// device attached on top (a bus deletes its physical device object while the
// function driver above is still detaching).
bool unusedLocked(PDEVICE_OBJECT device)
{
    return device->DeviceObjectExtension->DeletePending && device->ReferenceCount == 0 &&
           device->AttachedDevice == nullptr;
}

void freeDevice(PDEVICE_OBJECT device)
{
    device->Type = 0;
    ExFreePoolWithTag(device, kDeviceTag);
}
} // namespace

NTSTATUS IoCreateDevice(PDRIVER_OBJECT driverObject, ULONG extensionSize, PUNICODE_STRING,
                        DEVICE_TYPE deviceType, ULONG characteristics, BOOLEAN exclusive,
                        PDEVICE_OBJECT* deviceObject)
{
    nt::requireIrqlAtMost(APC_LEVEL, "IoCreateDevice");
    *deviceObject = nullptr;
    // One block holds the device object, the driver's extension and the object extension, the
    // latter two at offsets that are multiples of 16; an extension of 20 bytes takes 32. A single
    // free therefore releases all three.
    const size_t extensionOffset = roundUp(sizeof(DEVICE_OBJECT));
    const size_t objectExtensionOffset = extensionOffset + roundUp(extensionSize);
    const size_t size = objectExtensionOffset + sizeof(DEVOBJ_EXTENSION);
    auto* block = static_cast<char*>(ExAllocatePoolWithTag(NonPagedPool, size, kDeviceTag));
    if (block == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    RtlZeroMemory(block, size);

    auto device = reinterpret_cast<PDEVICE_OBJECT>(block);
    device->Type = IO_TYPE_DEVICE;
    device->Size = static_cast<USHORT>(sizeof(DEVICE_OBJECT) + extensionSize);
    device->DriverObject = driverObject;
    device->Flags = DO_DEVICE_INITIALIZING | (exclusive ? DO_EXCLUSIVE : 0);
    device->Characteristics = characteristics;
    device->DeviceExtension = extensionSize > 0 ? block + extensionOffset : nullptr;
    device->DeviceType = deviceType;
    device->StackSize = 1;
    auto objectExtension = reinterpret_cast<DEVOBJ_EXTENSION*>(block + objectExtensionOffset);
    objectExtension->Type = 13;
    objectExtension->Size = sizeof(DEVOBJ_EXTENSION);
    objectExtension->DeviceObject = device;
    device->DeviceObjectExtension = objectExtension;

    std::lock_guard<std::mutex> guard(databaseLock());
    // The object is complete before it is linked; it goes in at the head, so the list runs from
    // the newest device to the oldest.
    device->NextDevice = driverObject->DeviceObject;
    driverObject->DeviceObject = device;
    *deviceObject = device;
    return STATUS_SUCCESS;
}

void IoDeleteDevice(PDEVICE_OBJECT deviceObject)
{
    nt::requireIrqlAtMost(APC_LEVEL, "IoDeleteDevice");
    bool freeNow = false;
    {
        std::lock_guard<std::mutex> guard(databaseLock());
        if (deviceObject->Type != IO_TYPE_DEVICE || deviceObject->DeviceObjectExtension->DeletePending)
        {
            nt::bugCheck("IoDeleteDevice of a device that does not exist or is already deleted");
            return;
        }
        // The device below would point at the freed device: it stays.
        if (deviceObject->DeviceObjectExtension->AttachedTo != nullptr)
        {
            nt::bugCheck(
                "IoDeleteDevice of a device still attached to a lower device (IoDetachDevice first)");
            return;
        }
        // Walking the links rather than the devices lets the head and a middle entry be unlinked
        // by the same assignment.
        PDEVICE_OBJECT* link = &deviceObject->DriverObject->DeviceObject;
        while (*link != nullptr && *link != deviceObject)
            link = &(*link)->NextDevice;
        if (*link == deviceObject)
            *link = deviceObject->NextDevice;
        deviceObject->NextDevice = nullptr;
        deviceObject->DeviceObjectExtension->DeletePending = TRUE;
        // When this is false, the last dereference or the detach of the device above frees the
        // device later.
        freeNow = unusedLocked(deviceObject);
    }
    if (freeNow)
        freeDevice(deviceObject);
}

PDEVICE_OBJECT IoAttachDeviceToDeviceStack(PDEVICE_OBJECT sourceDevice, PDEVICE_OBJECT targetDevice)
{
    std::lock_guard<std::mutex> guard(databaseLock());
    PDEVICE_OBJECT top = targetDevice;
    while (top->AttachedDevice != nullptr)
        top = top->AttachedDevice;
    if (top->DeviceObjectExtension->DeletePending)
        return nullptr;
    top->AttachedDevice = sourceDevice;
    sourceDevice->DeviceObjectExtension->AttachedTo = top;
    // One stack location more than the device below: over a bottom device with 1, the first
    // attached device gets 2 and the next 3.
    sourceDevice->StackSize = static_cast<CCHAR>(top->StackSize + 1);
    if (top->AlignmentRequirement > sourceDevice->AlignmentRequirement)
        sourceDevice->AlignmentRequirement = top->AlignmentRequirement;
    // This is the device directly below the source, the one to hand to IoDetachDevice later.
    return top;
}

// Takes the lower device, not the one that was attached to it. A lower device already deleted and
// without references is freed here, so the caller must not use it afterwards.
void IoDetachDevice(PDEVICE_OBJECT targetDevice)
{
    bool freeNow;
    {
        std::lock_guard<std::mutex> guard(databaseLock());
        PDEVICE_OBJECT attached = targetDevice->AttachedDevice;
        if (attached == nullptr)
            return;
        attached->DeviceObjectExtension->AttachedTo = nullptr;
        targetDevice->AttachedDevice = nullptr;
        freeNow = unusedLocked(targetDevice);
    }
    if (freeNow)
        freeDevice(targetDevice);
}

PDEVICE_OBJECT IoGetAttachedDevice(PDEVICE_OBJECT deviceObject)
{
    std::lock_guard<std::mutex> guard(databaseLock());
    PDEVICE_OBJECT top = deviceObject;
    while (top->AttachedDevice != nullptr)
        top = top->AttachedDevice;
    return top;
}

PDEVICE_OBJECT IoGetAttachedDeviceReference(PDEVICE_OBJECT deviceObject)
{
    std::lock_guard<std::mutex> guard(databaseLock());
    PDEVICE_OBJECT top = deviceObject;
    while (top->AttachedDevice != nullptr)
        top = top->AttachedDevice;
    // Counted under the same lock as the walk, so the top device cannot be freed between being
    // found and being referenced.
    top->ReferenceCount++;
    return top;
}

void ObfReferenceObject(PVOID object)
{
    auto device = static_cast<PDEVICE_OBJECT>(object);
    std::lock_guard<std::mutex> guard(databaseLock());
    if (device->Type != IO_TYPE_DEVICE)
    {
        nt::bugCheck("ObReferenceObject of something that is not a device object");
        return;
    }
    device->ReferenceCount++;
}

LONG_PTR ObfDereferenceObject(PVOID object)
{
    auto device = static_cast<PDEVICE_OBJECT>(object);
    LONG count;
    bool freeNow;
    {
        std::lock_guard<std::mutex> guard(databaseLock());
        if (device->Type != IO_TYPE_DEVICE || device->ReferenceCount <= 0)
        {
            nt::bugCheck("ObDereferenceObject of something that is not a referenced device object");
            return 0;
        }
        // Kept in a local because the device may be freed before the return.
        count = --device->ReferenceCount;
        freeNow = unusedLocked(device);
    }
    if (freeNow)
        freeDevice(device);
    return count;
}

BOOLEAN IoIsWdmVersionAvailable(UCHAR majorVersion, UCHAR minorVersion)
{
    // Versions up to 6.0 count as available: 5.1 and 6.0 give TRUE, 6.1 and 10.0 give FALSE.
    return (majorVersion < 6 || (majorVersion == 6 && minorVersion == 0)) ? TRUE : FALSE;
}
