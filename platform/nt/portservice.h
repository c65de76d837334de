#pragma once

// Service groups: a miniport asks for service through a group, and every
// member sink of the group is called. The DirectMusic port is a member of the
// groups its miniport and streams hand it, so a capture stream's "new input"
// makes the port collect the captured events.

#include "platform/nt/ntdef.h"
#include "platform/win32/com.h"

inline constexpr IID IID_IServiceSink = {
    0x22C6AC64, 0x851B, 0x11D0, {0x9A, 0x7F, 0x00, 0xAA, 0x00, 0x38, 0xAC, 0xFE}};
inline constexpr IID IID_IServiceGroup = {
    0x22C6AC65, 0x851B, 0x11D0, {0x9A, 0x7F, 0x00, 0xAA, 0x00, 0x38, 0xAC, 0xFE}};

struct IServiceSink : IUnknown
{
    // Called at dispatch level when service was requested.
    virtual void RequestService() = 0;
};
using PSERVICESINK = IServiceSink*;

struct IServiceGroup : IServiceSink
{
    // A member is held with a reference until it is removed.
    virtual NTSTATUS AddMember(PSERVICESINK sink) = 0;
    virtual void RemoveMember(PSERVICESINK sink) = 0;
};
using PSERVICEGROUP = IServiceGroup*;

// Makes an empty service group with one reference.
NTSTATUS PcNewServiceGroup(PSERVICEGROUP* group, PUNKNOWN outer);
