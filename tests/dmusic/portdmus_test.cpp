/*
 * Checks the parts of port class one by one, without a PnP manager: making and initialising a
 * port, routing property requests through a filter's automation tables, service groups and the
 * event allocator. The port tests use PortFixture, which counts pool blocks around each test; the
 * routing tests need only a miniport and its filter descriptor. Ownership is checked through the
 * counts that AddRef and Release return, so an added or missing reference in a test changes what
 * it proves.
 */
#include "portfixture.h"

#include "platform/nt/portallocatormxf.h"
#include "platform/nt/portproperty.h"

#include <cstring>

TEST(PortClassNewPort, MakesOnlyDirectMusicPorts)
{
    PPORT port = nullptr;
    EXPECT_EQ(PcNewPort(&port, IID_IUnknown), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(PcNewPort(nullptr, CLSID_PortDMus), STATUS_INVALID_PARAMETER);
    ASSERT_EQ(PcNewPort(&port, CLSID_PortDMus), STATUS_SUCCESS);
    PPORTDMUS portDMus = nullptr;
    ASSERT_EQ(port->QueryInterface(IID_IPortDMus, reinterpret_cast<void**>(&portDMus)), STATUS_SUCCESS);
    // Both pointers count on one object, so the first Release leaves 1 and the second frees it.
    EXPECT_EQ(portDMus->Release(), 1u);
    EXPECT_EQ(port->Release(), 0u);
}

using PortDMusInit = PortFixture;

// TearDown calls tearDown() only when subdevice is set, so a test whose Init succeeds has to fetch
// that interface itself.
TEST_F(PortDMusInit, GivesTheMiniportItsResourcesPortAndServiceGroup)
{
    ASSERT_EQ(init(), STATUS_SUCCESS);
    EXPECT_TRUE(miniport->gotResourceList);
    EXPECT_NE(miniport->port, nullptr);
    ASSERT_NE(miniport->group, nullptr);
    EXPECT_EQ(init(), STATUS_INVALID_DEVICE_REQUEST) << "a port binds one miniport";
    // The fixture tears the port down, which lets go of the miniport.
    ASSERT_EQ(port->QueryInterface(IID_IPortClassSubdevice, reinterpret_cast<void**>(&subdevice)),
              STATUS_SUCCESS);
}

TEST_F(PortDMusInit, AFailingMiniportLeavesNothingBound)
{
    // With Init failed, subdevice stays null, and TearDown has only the plain references to
    // release.
    miniport->initResult = STATUS_DEVICE_CONFIGURATION_ERROR;
    EXPECT_EQ(init(), STATUS_DEVICE_CONFIGURATION_ERROR);
    // The fixture checks that the allocator and clock were freed with the port.
}

// Requests routed through the fake filter's automation tables.
class PortPropertyRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        miniport = fake::Miniport::create();
        ASSERT_EQ(miniport->GetDescription(&filter), STATUS_SUCCESS);
    }
    void TearDown() override { miniport->Release(); }

    // Addresses a node of the filter as a whole, not of a pin; PCFILTER_NODE as the number means
    // the filter itself.
    portcls::PropertyTarget node(ULONG number) const
    {
        return {filter, static_cast<PMINIPORTDMUS>(miniport), nullptr, portcls::filterPin, number};
    }

    fake::Miniport* miniport = nullptr;
    PPCFILTER_DESCRIPTOR filter = nullptr;
};

TEST_F(PortPropertyRouting, FindsTheItemOfTheAddressedTable)
{
    struct Case
    {
        const char* what;
        ULONG node;
        ULONG id;
        ULONG verb;
        NTSTATUS expected;
    };
    // The filter has nodes 0 and 1, so 2 is the first bad number. The codes tell the stages apart:
    // a bad address or verb combination is an invalid parameter, a missing table or item is not
    // found, and an item without the verb is an invalid request.
    const Case cases[] = {
        {"capabilities of node 1", 1, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET, STATUS_SUCCESS},
        {"basic support where registered", 0, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_BASICSUPPORT,
         STATUS_SUCCESS},
        {"a node that does not exist", 2, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET,
         STATUS_INVALID_PARAMETER},
        {"an item the table lacks", 0, KSPROPERTY_SYNTH_LATENCYCLOCK, KSPROPERTY_TYPE_GET, STATUS_NOT_FOUND},
        {"a verb the item is not registered for", 0, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_SET,
         STATUS_INVALID_DEVICE_REQUEST},
        {"the filter has no table", PCFILTER_NODE, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET,
         STATUS_NOT_FOUND},
        {"two verbs at once", 0, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_SET,
         STATUS_INVALID_PARAMETER},
    };
    for (const Case& c : cases)
    {
        SYNTHCAPS caps{};
        // size goes in as the buffer's room and comes back as the answer's length, so each request
        // sets it anew.
        ULONG size = sizeof(caps);
        EXPECT_EQ(portcls::routeProperty(node(c.node), KSPROPSETID_Synth, c.id, c.verb, nullptr, 0, &caps,
                                         &size, KernelMode),
                  c.expected)
            << c.what;
    }
}

TEST_F(PortPropertyRouting, UserModeRequestsWorkOnKernelCopiesOfTheCallersBuffers)
{
    SYNTHCAPS caps{};
    ULONG size = sizeof(caps);
    ASSERT_EQ(portcls::routeProperty(node(1), KSPROPSETID_Synth, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET,
                                     nullptr, 0, &caps, &size, UserMode),
              STATUS_SUCCESS);
    EXPECT_EQ(miniport->lastRequestorMode, UserMode);
    EXPECT_EQ(miniport->lastUserBuffer, &caps);
    EXPECT_NE(miniport->lastValue, &caps) << "the handler works on a kernel copy";
    EXPECT_EQ(miniport->lastOutputBufferLength, sizeof(caps));
    EXPECT_EQ(size, sizeof(SYNTHCAPS));
    EXPECT_TRUE(caps.Guid == fake::inPortGuid) << "the answer reaches the caller";

    size = sizeof(caps);
    ASSERT_EQ(portcls::routeProperty(node(1), KSPROPSETID_Synth, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET,
                                     nullptr, 0, &caps, &size, KernelMode),
              STATUS_SUCCESS);
    EXPECT_EQ(miniport->lastRequestorMode, KernelMode);
    // A kernel-mode request gets no copy: the handler is given the caller's own pointer.
    EXPECT_EQ(miniport->lastValue, &caps);
}

TEST_F(PortPropertyRouting, CopiesBackNoMoreThanTheCallerGave)
{
    // The volume handler claims 64 bytes of answer for a 4-byte value.
    BYTE value[8];
    // The zeros show an overrun: of the claimed 64 bytes only min(64, 4) = 4 may be copied, so
    // value[3] is the last byte written, while size still reports 64.
    std::memset(value, 0, sizeof(value));
    ULONG size = 4;
    ASSERT_EQ(portcls::routeProperty(node(0), KSPROPSETID_Synth, KSPROPERTY_SYNTH_VOLUME, KSPROPERTY_TYPE_GET,
                                     nullptr, 0, value, &size, UserMode),
              STATUS_SUCCESS);
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(value[3], 0xAB);
    EXPECT_EQ(value[4], 0) << "nothing written past the caller's 4 bytes";
}

TEST_F(PortPropertyRouting, RefusesSizesBeyondTheLimit)
{
    BYTE value[4] = {};
    // value has only 4 bytes, so the refusal has to come before anything is copied from or to it.
    ULONG size = portcls::maxPropertyDataSize + 1;
    EXPECT_EQ(portcls::routeProperty(node(0), KSPROPSETID_Synth, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET,
                                     nullptr, 0, value, &size, UserMode),
              STATUS_INVALID_PARAMETER);
    size = 4;
    // The output size is valid here, so only the input length can cause the refusal.
    EXPECT_EQ(portcls::routeProperty(node(0), KSPROPSETID_Synth, KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET,
                                     value, portcls::maxPropertyDataSize + 1, value, &size, UserMode),
              STATUS_INVALID_PARAMETER);
}

namespace
{
// A sink that notes its calls; the test keeps a reference of its own, so the
// count never reaches 0 and the object may live on the stack.
struct RecordingSink : CUnknown, IServiceSink
{
    RecordingSink(std::vector<int>& calls, int id) : CUnknown(nullptr), calls(calls), id(id) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // There is no outer object, so the public methods go straight to the non-delegating ones.
        return NonDelegatingQueryInterface(iid, object);
    }
    ULONG AddRef() override { return NonDelegatingAddRef(); }
    ULONG Release() override { return NonDelegatingRelease(); }
    void RequestService() override
    {
        // The group must raise to DISPATCH_LEVEL before it calls its members; the test itself
        // calls RequestService without raising.
        EXPECT_EQ(KeGetCurrentIrql(), DISPATCH_LEVEL);
        calls.push_back(id);
    }
    std::vector<int>& calls;
    int id;
};
} // namespace

TEST(PortServiceGroup, CallsItsMembersInOrderUntilRemoved)
{
    using Sink = RecordingSink;
    std::vector<int> calls;
    Sink first(calls, 1), second(calls, 2);
    // A CUnknown starts at 0; this reference makes it 1, and the group's makes it 2.
    first.NonDelegatingAddRef();
    second.NonDelegatingAddRef();

    PSERVICEGROUP group = nullptr;
    ASSERT_EQ(PcNewServiceGroup(&group, nullptr), STATUS_SUCCESS);
    ASSERT_EQ(group->AddMember(&first), STATUS_SUCCESS);
    ASSERT_EQ(group->AddMember(&second), STATUS_SUCCESS);
    group->RequestService();
    group->RemoveMember(&first);
    group->RequestService();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    // 1 for the test plus this call gives 2; a reference still held by the group would give 3.
    EXPECT_EQ(first.NonDelegatingAddRef(), 2u) << "a removed member is released";
    EXPECT_EQ(group->Release(), 0u);
    EXPECT_EQ(second.NonDelegatingAddRef(), 2u) << "the group released its members when it went";
}

TEST(PortAllocator, HandsOutAFixedPoolAndTakesBackOnlyItsOwn)
{
    auto* allocator = new (NonPagedPool, nt::poolTag("Test")) CAllocatorMXF(nullptr);
    allocator->NonDelegatingAddRef();
    ASSERT_EQ(allocator->initialize(2, 1, 16), STATUS_SUCCESS);
    // Taken after initialize, so the pool's own set-up is not counted.
    const std::uint64_t allocationsBefore = nt::poolAllocationCount();

    PDMUS_KERNEL_EVENT a = nullptr, b = nullptr, c = nullptr;
    ASSERT_EQ(allocator->GetMessage(&a), STATUS_SUCCESS);
    ASSERT_EQ(allocator->GetMessage(&b), STATUS_SUCCESS);
    EXPECT_EQ(allocator->GetMessage(&c), STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(a->cbEvent, 0);
    EXPECT_EQ(a->pNextEvt, nullptr);

    PBYTE buffer = nullptr, none = nullptr;
    ASSERT_EQ(allocator->GetBuffer(&buffer), STATUS_SUCCESS);
    EXPECT_EQ(allocator->GetBuffer(&none), STATUS_INSUFFICIENT_RESOURCES);
    a->cbEvent = 10; // a long event: its buffer comes back with it
    a->uData.pbData = buffer;
    a->pNextEvt = b;
    DMUS_KERNEL_EVENT foreign{};
    b->pNextEvt = &foreign;
    // One call returns the whole chain a, b, foreign; the last one lies on the stack and must not
    // enter the pool.
    ASSERT_EQ(allocator->PutMessage(a), STATUS_SUCCESS);
    EXPECT_EQ(allocator->eventsOut(), 0u) << "the foreign event was not taken into the pool";
    // The pool has one buffer, so this succeeds only if PutMessage gave it back together with a.
    ASSERT_EQ(allocator->GetBuffer(&buffer), STATUS_SUCCESS);
    allocator->PutBuffer(buffer);
    EXPECT_EQ(nt::poolAllocationCount(), allocationsBefore) << "getting and putting allocates nothing";
    allocator->Release();
}
