#pragma once

// What port class needs of a port driver that an adapter registers as a
// subdevice: publishing it under its name, tearing it down when its device
// stops or goes, and property requests addressed to it by name.

#include "platform/nt/portfilter.h"

inline constexpr IID IID_IPortClassSubdevice = {
    0x4F6B0A52, 0x2D0C, 0x4E5B, {0x9B, 0x31, 0x7A, 0x15, 0xC2, 0x8E, 0x40, 0x6D}};

struct IPortClassSubdevice : IUnknown
{
    virtual NTSTATUS publish() = 0;
    // Withdraws the filter, closes its pins and releases the miniport; waits
    // for calls in progress. Below dispatch level.
    virtual void tearDown() = 0;
    virtual NTSTATUS propertyRequest(ULONG pin, ULONG node, const GUID& set, ULONG id, ULONG verb,
                                     const void* instance, ULONG instanceSize, void* value, ULONG* valueSize,
                                     KPROCESSOR_MODE requestorMode) = 0;
};
