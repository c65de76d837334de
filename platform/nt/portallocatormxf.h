#pragma once

// The DirectMusic port's pool of kernel events and data buffers. Everything
// is allocated when the port is initialised; getting and putting back only
// moves entries between free lists, so the data path never allocates. A
// writer that finds the pool empty can wait until a miniport gives events
// back.

#include "platform/nt/kevent.h"
#include "platform/nt/portdmusic.h"
#include "platform/nt/portunknown.h"
#include "platform/nt/spinlock.h"

class CAllocatorMXF : public CUnknown, public IAllocatorMXF
{
public:
    DECLARE_STD_UNKNOWN()
    explicit CAllocatorMXF(PUNKNOWN outer);
    ~CAllocatorMXF() override;

    // Makes the pool: eventCount events and bufferCount buffers of bufferSize bytes.
    NTSTATUS initialize(ULONG eventCount, ULONG bufferCount, USHORT bufferSize);

    // The allocator is the end of a chain: connecting and state do nothing.
    NTSTATUS SetState(KSSTATE state) override;
    // Takes back a chain of events, with the buffers of the longer ones.
    NTSTATUS PutMessage(PDMUS_KERNEL_EVENT events) override;
    NTSTATUS ConnectOutput(PMXF sink) override;
    NTSTATUS DisconnectOutput(PMXF sink) override;

    // A zeroed event, or null and STATUS_INSUFFICIENT_RESOURCES when none is free.
    NTSTATUS GetMessage(PDMUS_KERNEL_EVENT* event) override;
    USHORT GetBufferSize() override;
    NTSTATUS GetBuffer(PBYTE* buffer) override;
    void PutBuffer(PBYTE buffer) override;

    // Waits (below dispatch level) until events or buffers were given back
    // since the last call, at most timeoutMs. False on time-out.
    bool waitForReturns(ULONG timeoutMs);
    // Events that are not in the pool (for checks that nothing is lost).
    ULONG eventsOut();

private:
    bool ownsBuffer(PBYTE buffer) const;
    void putEvent(PDMUS_KERNEL_EVENT event);

    KSPIN_LOCK lock;
    KEVENT returned;
    DMUS_KERNEL_EVENT* events = nullptr;
    ULONG eventCount = 0;
    PDMUS_KERNEL_EVENT freeEvents = nullptr;
    ULONG freeEventCount = 0;
    PBYTE buffers = nullptr;
    ULONG bufferCount = 0;
    USHORT bufferSize = 0;
    PBYTE freeBuffers = nullptr;
};
