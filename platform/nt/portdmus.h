#pragma once

// The DirectMusic port driver (CLSID_PortDMus). Initialised with a
// DirectMusic miniport, it owns the event allocator and the master clock its
// streams get, is a member of the miniport's service groups (service on a
// capture stream makes it collect the captured events), and, once registered
// as a subdevice, is published as a filter whose DirectMusic ports user-mode
// DirectMusic lists and opens. A DirectMusic port is a pin that takes the
// DirectMusic format and is the sink of its communication; its identity comes
// from KSPROPERTY_SYNTH_CAPS on the synthesiser node the pin connects to.

#include "platform/nt/portallocatormxf.h"
#include "platform/nt/portmasterclock.h"
#include "platform/nt/portrundown.h"
#include "platform/nt/portsubdevice.h"
#include "platform/win32/dmusickernel.h"

class CPortPinDMus;

class CPortDMus : public CUnknown,
                  public IPortDMus,
                  public IServiceSink,
                  public IPortClassSubdevice,
                  public IDMusKernelFilter
{
public:
    DECLARE_STD_UNKNOWN()
    explicit CPortDMus(PUNKNOWN outer);
    ~CPortDMus() override;

    // IPort
    NTSTATUS Init(PDEVICE_OBJECT deviceObject, PIRP irp, PUNKNOWN unknownMiniport, PUNKNOWN unknownAdapter,
                  PRESOURCELIST resourceList) override;
    // IPortDMus
    void Notify(PSERVICEGROUP serviceGroup) override;
    void RegisterServiceGroup(PSERVICEGROUP serviceGroup) override;
    // IServiceSink: feeds every running capture stream (at dispatch level).
    void RequestService() override;
    // IPortClassSubdevice
    NTSTATUS publish() override;
    void tearDown() override;
    NTSTATUS propertyRequest(ULONG pin, ULONG node, const GUID& set, ULONG id, ULONG verb,
                             const void* instance, ULONG instanceSize, void* value, ULONG* valueSize,
                             KPROCESSOR_MODE requestorMode) override;
    // IDMusKernelFilter
    DWORD getPortCount() override;
    HRESULT getPortCaps(DWORD port, DMusKernelPortCaps* caps) override;
    HRESULT openPin(DWORD port, DWORD channelGroups, DWORD* grantedChannelGroups,
                    IDMusKernelPinClient* client, IDMusKernelPin** pin) override;

    // For the pins.
    CAllocatorMXF* allocator() const { return eventAllocator; }
    PSERVICEGROUP serviceGroup() const { return registeredGroup; }
    // Takes the pin out of the list; false when it was not in it.
    bool unlinkPin(CPortPinDMus* pin, ULONG pinId);
    // The running state of pins as RequestService sees it, changed under the port's lock.
    void setPinServiced(CPortPinDMus* pin, bool serviced);

    // Size of the event pool; one more than a stream holds pending is never needed at once.
    static constexpr ULONG eventPoolSize = 512;
    static constexpr ULONG bufferPoolSize = 64;
    static constexpr USHORT bufferSize = 256;

private:
    struct DirectMusicPort
    {
        ULONG pin;
        ULONG node;
        bool capture;
    };
    static constexpr ULONG maxPorts = 8;
    static constexpr ULONG maxPins = 64;

    NTSTATUS useDescription(PPCFILTER_DESCRIPTOR description);
    const PCPIN_DESCRIPTOR& pinDescriptor(ULONG pin) const;
    bool negotiateFormat(ULONG pin, KSDATAFORMAT* format);
    void releaseMiniport();

    KSPIN_LOCK lock;
    CPortRundown rundown;
    PMINIPORTDMUS miniport = nullptr;
    PSERVICEGROUP registeredGroup = nullptr;
    CAllocatorMXF* eventAllocator = nullptr;
    CMasterClock* masterClock = nullptr;
    PPCFILTER_DESCRIPTOR filter = nullptr;
    ULONG* pinInstances = nullptr;
    DirectMusicPort ports[maxPorts] = {};
    ULONG portCount = 0;
    LIST_ENTRY pins;
    bool published = false;
};
