#pragma once

// The driver's entry into the system. Port class owns the dispatch table and the
// device objects and calls back to add and start a device; on start the adapter
// creates the USB device object, checks that the device is the product and
// installs the one DirectMusic subdevice.

#include "driver/usbidev.h"

// TRUE on systems with driver model 1.20 or later: their USB pipes pause after
// every failed transfer instead of retrying at once.
extern BOOLEAN bWinXP;

// The adapter's part of the device extension, behind port class's part.
struct AdapterExtension
{
    PDRIVER_OBJECT driverObject;
    PDEVICE_OBJECT physicalDevice; // the bus's device object: every URB goes there
    PDEVICE device;                // while started; holds no reference of its own
};

// Name under which the DirectMusic subdevice is registered.
inline constexpr WCHAR QB_SUBDEVICE_NAME[] = u"QBMIDI01";

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject,
                                                                       PUNICODE_STRING registryPath);
NTSTATUS AddDevice(PDRIVER_OBJECT driverObject, PDEVICE_OBJECT physicalDeviceObject);
NTSTATUS StartDevice(PDEVICE_OBJECT deviceObject, PIRP irp, PRESOURCELIST resourceList);
NTSTATUS InstallSubdevice(LONG index, USHORT idVendor, USHORT idProduct, USHORT bcdDevice, PDEVICE device,
                          PDEVICE_OBJECT deviceObject, PIRP irp, PCWSTR name, REFGUID portClassId,
                          REFGUID miniportClassId, PUNKNOWN unknownAdapter, PRESOURCELIST resourceList,
                          REFGUID portInterfaceId, PUNKNOWN* outMiniport, PUNKNOWN* outPort);
NTSTATUS createAndInitUsbDevice(PDEVICE_OBJECT physicalDeviceObject, PDEVICE_OBJECT deviceObject,
                                PDEVICE* device);
NTSTATUS AdapterDispatchPnp(PDEVICE_OBJECT deviceObject, PIRP irp);

// The adapter's part of a device's extension, or null.
AdapterExtension* getDeviceExtension(PDEVICE_OBJECT deviceObject);
