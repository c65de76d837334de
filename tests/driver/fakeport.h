#pragma once

// Small stand-ins for the DirectMusic port driver's side of a miniport: the
// port, its event allocator, a resource list and a master clock. They live on
// the test's stack; their reference counts do nothing.

#include "platform/nt/portcls.h"

#include <list>
#include <mutex>
#include <vector>

template <class Interface> class FakeUnknown : public Interface
{
public:
    HRESULT QueryInterface(REFIID, void**) override { return STATUS_INVALID_PARAMETER; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

class FixedClock : public FakeUnknown<IMasterClock>
{
public:
    explicit FixedClock(REFERENCE_TIME time) : time(time) {}
    NTSTATUS GetTime(REFERENCE_TIME* now) override
    {
        *now = time;
        return STATUS_SUCCESS;
    }

private:
    REFERENCE_TIME time;
};

class FakeResourceList : public FakeUnknown<IResourceList>
{
public:
    ULONG NumberOfEntries() override { return 0; }
};

// An event pool of a fixed size. Events put back are recorded: render streams
// give back what they sent, capture streams deliver into it while it is their sink.
class FakeAllocator : public FakeUnknown<IAllocatorMXF>
{
public:
    struct Received
    {
        std::vector<BYTE> bytes;
        USHORT channelGroup;
        USHORT flags;
        REFERENCE_TIME time;
    };

    explicit FakeAllocator(size_t count) : events(count)
    {
        for (auto& event : events)
            freeEvents.push_back(&event);
    }

    // Takes events out of the pool until `left` remain free.
    void keepFree(size_t left)
    {
        std::lock_guard<std::mutex> guard(lock);
        while (freeEvents.size() > left)
        {
            held.push_back(freeEvents.back());
            freeEvents.pop_back();
        }
    }
    void giveBackHeld()
    {
        std::lock_guard<std::mutex> guard(lock);
        freeEvents.insert(freeEvents.end(), held.begin(), held.end());
        held.clear();
    }

    // One event with the given bytes (inline up to 4, else in an outside buffer).
    PDMUS_KERNEL_EVENT makeEvent(const std::vector<BYTE>& bytes, USHORT flags = 0)
    {
        PDMUS_KERNEL_EVENT event = nullptr;
        GetMessage(&event);
        event->cbEvent = USHORT(bytes.size());
        event->usFlags = flags;
        if (bytes.size() <= sizeof(event->uData.abData))
            std::copy(bytes.begin(), bytes.end(), event->uData.abData);
        else
        {
            buffers.push_back(bytes);
            event->uData.pbData = buffers.back().data();
        }
        return event;
    }

    size_t freeCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return freeEvents.size();
    }
    std::vector<Received> received()
    {
        std::lock_guard<std::mutex> guard(lock);
        return records;
    }

    NTSTATUS GetMessage(PDMUS_KERNEL_EVENT* event) override
    {
        std::lock_guard<std::mutex> guard(lock);
        *event = nullptr;
        if (freeEvents.empty())
            return STATUS_INSUFFICIENT_RESOURCES;
        *event = freeEvents.back();
        freeEvents.pop_back();
        **event = {};
        return STATUS_SUCCESS;
    }
    USHORT GetBufferSize() override { return 256; }
    NTSTATUS GetBuffer(PBYTE* buffer) override
    {
        *buffer = nullptr;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    void PutBuffer(PBYTE) override {}

    NTSTATUS SetState(KSSTATE) override { return STATUS_SUCCESS; }
    NTSTATUS PutMessage(PDMUS_KERNEL_EVENT chain) override
    {
        std::lock_guard<std::mutex> guard(lock);
        while (chain)
        {
            PDMUS_KERNEL_EVENT next = chain->pNextEvt;
            const BYTE* data =
                chain->cbEvent <= sizeof(chain->uData.abData) ? chain->uData.abData : chain->uData.pbData;
            records.push_back({std::vector<BYTE>(data, data + chain->cbEvent), chain->usChannelGroup,
                               chain->usFlags, chain->ullPresTime100ns});
            chain->pNextEvt = nullptr;
            freeEvents.push_back(chain);
            chain = next;
        }
        return STATUS_SUCCESS;
    }
    NTSTATUS ConnectOutput(IMXF*) override { return STATUS_SUCCESS; }
    NTSTATUS DisconnectOutput(IMXF*) override { return STATUS_SUCCESS; }

private:
    std::mutex lock;
    std::vector<DMUS_KERNEL_EVENT> events;
    std::vector<PDMUS_KERNEL_EVENT> freeEvents;
    std::vector<PDMUS_KERNEL_EVENT> held;
    std::list<std::vector<BYTE>> buffers;
    std::vector<Received> records;
};

// The port as its miniport sees it: records service requests.
class FakePort : public FakeUnknown<IPortDMus>
{
public:
    NTSTATUS Init(PDEVICE_OBJECT, PIRP, PUNKNOWN, PUNKNOWN, PRESOURCELIST) override { return STATUS_SUCCESS; }
    void Notify(PSERVICEGROUP group) override
    {
        std::lock_guard<std::mutex> guard(lock);
        notified.push_back(group);
    }
    void RegisterServiceGroup(PSERVICEGROUP group) override { registered = group; }

    size_t notifications()
    {
        std::lock_guard<std::mutex> guard(lock);
        return notified.size();
    }

    PSERVICEGROUP registered = nullptr;

private:
    std::mutex lock;
    std::vector<PSERVICEGROUP> notified;
};
