#pragma once

// The port-class library: what an adapter driver for audio and MIDI devices
// calls. Port class owns the driver object's dispatch table and the device
// objects; it calls the adapter back to start a device, on which the adapter
// installs subdevices: a port driver (PcNewPort) bound to the adapter's
// miniport and registered by name (PcRegisterSubdevice). Registered
// DirectMusic subdevices appear as kernel-mode ports of user-mode DirectMusic.

#include "platform/nt/portbase.h"
#include "platform/nt/portdmusic.h"
#include "platform/nt/portproperty.h"
#include "platform/nt/portservice.h"
#include "platform/nt/portunknown.h"

// Called by port class when a device is started, with the start request and
// the device's resources.
using PCPFNSTARTDEVICE = NTSTATUS (*)(PDEVICE_OBJECT deviceObject, PIRP irp, PRESOURCELIST resourceList);

// Takes over the driver object: plug-and-play, power and system-control
// requests go to PcDispatchIrp, AddDevice to the given routine.
NTSTATUS PcInitializeAdapterDriver(PDRIVER_OBJECT driverObject, PUNICODE_STRING registryPath,
                                   PDRIVER_ADD_DEVICE addDevice);

// Makes the device object of an adapter on top of the physical device object,
// with room for maxObjects subdevices and an extension of extensionSize bytes
// (at least PORT_CLASS_DEVICE_EXTENSION_SIZE; the adapter's part follows
// those). startDevice runs when the device is started.
NTSTATUS PcAddAdapterDevice(PDRIVER_OBJECT driverObject, PDEVICE_OBJECT physicalDeviceObject,
                            PCPFNSTARTDEVICE startDevice, ULONG maxObjects, ULONG extensionSize);

// Handles a request to an adapter's device object and completes or passes it
// on. Starting calls the adapter's start routine; stopping, surprise removal
// and removal tear down the subdevices (their pins are closed and their
// miniports released); removal also deletes the device object.
NTSTATUS PcDispatchIrp(PDEVICE_OBJECT deviceObject, PIRP irp);

// Makes a port driver of the given class; only CLSID_PortDMus exists.
NTSTATUS PcNewPort(PPORT* port, REFCLSID classId);

// Registers an initialised port under a name on the device, which publishes
// its filter. The device keeps a reference to the port.
NTSTATUS PcRegisterSubdevice(PDEVICE_OBJECT deviceObject, PCWSTR name, PUNKNOWN unknown);

namespace portcls
{
// A property request to the registered subdevice of that name, as a client
// of the given mode would make it: to the filter (pin portcls::filterPin,
// node PCFILTER_NODE), to a pin, or to a node. For tests and diagnostics.
NTSTATUS subdevicePropertyRequest(PDEVICE_OBJECT deviceObject, PCWSTR name, ULONG pin, ULONG node,
                                  const GUID& set, ULONG id, ULONG verb, const void* instance,
                                  ULONG instanceSize, void* value, ULONG* valueSize,
                                  KPROCESSOR_MODE requestorMode);
} // namespace portcls
