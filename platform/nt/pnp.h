#pragma once

// Plug-and-play requests (IRP_MJ_PNP) and the capabilities a device stack
// reports. The PnP manager (pnpmanager.h) sends them to the top of a device's
// stack at passive level; the bus's physical device object ends them.
//
// Order: after AddDevice, IRP_MN_START_DEVICE, then IRP_MN_QUERY_CAPABILITIES.
// A failed start is followed by IRP_MN_REMOVE_DEVICE. A device that leaves the
// bus gets IRP_MN_SURPRISE_REMOVAL (when it was started) and then
// IRP_MN_REMOVE_DEVICE; an orderly removal is IRP_MN_QUERY_REMOVE_DEVICE and
// IRP_MN_REMOVE_DEVICE; a stop is IRP_MN_QUERY_STOP_DEVICE and
// IRP_MN_STOP_DEVICE. Every request starts with IoStatus.Status set to
// STATUS_NOT_SUPPORTED.

#include "platform/nt/irp.h"

constexpr UCHAR IRP_MN_START_DEVICE = 0x00;
constexpr UCHAR IRP_MN_QUERY_REMOVE_DEVICE = 0x01;
constexpr UCHAR IRP_MN_REMOVE_DEVICE = 0x02;
constexpr UCHAR IRP_MN_CANCEL_REMOVE_DEVICE = 0x03;
constexpr UCHAR IRP_MN_STOP_DEVICE = 0x04;
constexpr UCHAR IRP_MN_QUERY_STOP_DEVICE = 0x05;
constexpr UCHAR IRP_MN_CANCEL_STOP_DEVICE = 0x06;
constexpr UCHAR IRP_MN_QUERY_CAPABILITIES = 0x09;
constexpr UCHAR IRP_MN_SURPRISE_REMOVAL = 0x17;

struct DEVICE_CAPABILITIES
{
    USHORT Size;
    USHORT Version;
    ULONG DeviceD1 : 1;
    ULONG DeviceD2 : 1;
    ULONG LockSupported : 1;
    ULONG EjectSupported : 1;
    ULONG Removable : 1;
    ULONG DockDevice : 1;
    ULONG UniqueID : 1;
    ULONG SilentInstall : 1;
    ULONG RawDeviceOK : 1;
    ULONG SurpriseRemovalOK : 1;
    ULONG Reserved : 22;
    ULONG Address;
    ULONG UINumber;
};
