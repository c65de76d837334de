#pragma once

// The driver's private device-status property set: the USB pipes, raw transfers
// on them, a reset and a ring of trace text for a diagnostic client.

#include "driver/usbstat.h"
#include "platform/nt/portcls.h"

inline constexpr GUID KSPROPSETID_DevStatus = {
    0xC57D91EB, 0xCC69, 0x4D0A, {0x92, 0xD0, 0xC8, 0xFD, 0xC0, 0xB1, 0xC6, 0x3E}};

enum KSPROPERTY_DEVSTATUS
{
    KSPROPERTY_DEVSTATUS_PIPELIST = 0,
    KSPROPERTY_DEVSTATUS_PIPECOUNT = 1,
    KSPROPERTY_DEVSTATUS_PIPECALL = 2,
    KSPROPERTY_DEVSTATUS_ABORTPIPES = 3,
    KSPROPERTY_DEVSTATUS_RESET = 4,
    KSPROPERTY_DEVSTATUS_DEVICESTATUS = 5,
    KSPROPERTY_DEVSTATUS_STATUSMODE = 6,
};

// Raw pipe calls, aborts and resets reach the hardware directly: they are for
// kernel-mode callers and privileged user-mode callers only.
NTSTATUS PropertyHandler_DevStatus(PPCPROPERTY_REQUEST request);
