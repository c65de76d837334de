#pragma once

// The port/miniport split of port-class drivers: the port driver (made by
// PcNewPort from a port class ID) does everything that is the same for all
// devices of its kind and calls the miniport, written by the adapter driver,
// for what is specific to the hardware.

#include "platform/nt/kernel.h"
#include "platform/nt/portfilter.h"

// Port class keeps its own data in the first bytes of every adapter device
// extension; the adapter's part follows them.
constexpr ULONG PORT_CLASS_DEVICE_EXTENSION_SIZE = 256;

inline constexpr IID IID_IResourceList = {
    0x22C6AC60, 0x851B, 0x11D0, {0x9A, 0x7F, 0x00, 0xAA, 0x00, 0x38, 0xAC, 0xFE}};
inline constexpr IID IID_IPort = {
    0xB4C90A25, 0x5791, 0x11D0, {0x86, 0xF9, 0x00, 0xA0, 0xC9, 0x11, 0xB5, 0x44}};
inline constexpr IID IID_IMiniport = {
    0xB4C90A24, 0x5791, 0x11D0, {0x86, 0xF9, 0x00, 0xA0, 0xC9, 0x11, 0xB5, 0x44}};

// The hardware resources the system assigned to a started device. USB
// devices get none; the list is still handed to miniports, which may insist
// on having one.
struct IResourceList : IUnknown
{
    virtual ULONG NumberOfEntries() = 0;
};
using PRESOURCELIST = IResourceList*;

namespace nt
{
// The port of the port-class library. It is in the kernel-mode layer's
// namespace because the program has a port interface of the same name, and
// tests link the program's layers and the driver into one process.
struct IPort : IUnknown
{
    // Binds the port to its miniport (given as IUnknown) on the device object
    // being started.
    virtual NTSTATUS Init(PDEVICE_OBJECT deviceObject, PIRP irp, PUNKNOWN unknownMiniport,
                          PUNKNOWN unknownAdapter, PRESOURCELIST resourceList) = 0;
};
} // namespace nt
using PPORT = nt::IPort*;

struct IMiniport : IUnknown
{
    virtual NTSTATUS GetDescription(PPCFILTER_DESCRIPTOR* description) = 0;
    // STATUS_NOT_IMPLEMENTED lets the port apply its own intersection.
    virtual NTSTATUS DataRangeIntersection(ULONG pinId, PKSDATARANGE dataRange,
                                           PKSDATARANGE matchingDataRange, ULONG outputBufferLength,
                                           PVOID resultantFormat, PULONG resultantFormatLength) = 0;
};
using PMINIPORT = IMiniport*;
