/*
 * Checks the two property handlers, for the synthesiser set and the device-status set, in two
 * ways. request() hands a handler a request filled in by hand, while routed() sends one through
 * the filter's tables with a processor mode, which the access checks depend on. In both, the value
 * size goes in as the buffer's size and comes back as the handler left it, so many tests look at
 * status, value and size together. A pipe call waits for its USB transfer, so withController
 * completes that transfer from a second thread.
 */
#include "driver/diodev.h"

#include "platform/nt/portproperty.h"
#include "tests/driver/miniportfixture.h"

#include <thread>

namespace
{
class PropertyTest : public MiniportFixture
{
protected:
    // Calls a handler directly, as port class would.
    NTSTATUS request(PCPFNPROPERTY_HANDLER handler, const GUID& set, ULONG id, ULONG verb, void* value,
                     ULONG* valueSize, ULONG node = 0, PUNKNOWN minorTarget = nullptr,
                     void* instance = nullptr, ULONG instanceSize = 0)
    {
        const PCPROPERTY_ITEM item = {&set, id, 0, handler};
        // Fields not set below stay zero, Irp among them, so the handler sees no requestor mode
        // and no caller's buffer.
        PCPROPERTY_REQUEST request = {};
        request.MajorTarget = static_cast<IMiniportDMus*>(miniport);
        request.MinorTarget = minorTarget;
        request.Node = node;
        request.PropertyItem = &item;
        request.Verb = verb;
        request.Instance = instance;
        request.InstanceSize = instanceSize;
        request.Value = value;
        // The size goes both ways: the handler may replace it with the size used or needed, and it
        // is copied back whatever the status.
        request.ValueSize = *valueSize;
        const NTSTATUS status = handler(&request);
        *valueSize = request.ValueSize;
        return status;
    }

    NTSTATUS synth(ULONG id, ULONG verb, void* value, ULONG* valueSize, ULONG node = 0,
                   PUNKNOWN minorTarget = nullptr, void* instance = nullptr, ULONG instanceSize = 0)
    {
        return request(PropertyHandler_Synth, KSPROPSETID_Synth, id, verb, value, valueSize, node,
                       minorTarget, instance, instanceSize);
    }

    NTSTATUS devStatus(ULONG id, ULONG verb, void* value, ULONG* valueSize)
    {
        return request(PropertyHandler_DevStatus, KSPROPSETID_DevStatus, id, verb, value, valueSize);
    }

    // A request as port class routes it from a caller in the given mode, through the
    // filter's automation tables.
    NTSTATUS routed(ULONG id, ULONG verb, void* value, ULONG* valueSize, KPROCESSOR_MODE mode,
                    const GUID& set = KSPROPSETID_DevStatus, ULONG node = 0)
    {
        PPCFILTER_DESCRIPTOR filter = nullptr;
        miniport->GetDescription(&filter);
        const portcls::PropertyTarget target{filter, static_cast<IMiniportDMus*>(miniport), nullptr,
                                             portcls::filterPin, node};
        return portcls::routeProperty(target, set, id, verb, nullptr, 0, value, valueSize, mode);
    }

    static Bytes pipeCall(UCHAR endpoint, ULONG length, const Bytes& data, size_t size = 40)
    {
        // The record is a header followed by the data, which starts at offset 36. The default 40
        // bytes leave room for one four-byte packet; data must fit in what is left after the
        // header, as the copy does not check.
        Bytes bytes(size, 0);
        DevStatusPipeCall header = {};
        header.pipeHandle = ULONG(ULONG_PTR(FakeUsbTarget::pipeHandle(endpoint)));
        header.endpointAddress = endpoint;
        header.bytesRequested = length;
        header.transferLength = length;
        std::memcpy(bytes.data(), &header, sizeof(header));
        std::copy(data.begin(), data.end(), bytes.begin() + sizeof(header));
        return bytes;
    }

    // Plays the host controller for one transfer on the endpoint while call runs.
    template <class Call> NTSTATUS withController(UCHAR endpoint, const Bytes& answer, Bytes* sent, Call call)
    {
        // The call blocks until its transfer completes, so the completion has to come from another
        // thread. If no transfer is queued, the wait gives up and the thread ends, so join
        // returns.
        std::thread controller(
            [&]
            {
                if (target->waitForQueued(endpoint, 1))
                {
                    // An IN transfer receives answer as its data; for an OUT transfer the result
                    // holds the bytes the driver sent.
                    Bytes out = target->complete(endpoint, STATUS_SUCCESS, answer);
                    if (sent)
                        *sent = out;
                }
            });
        const NTSTATUS status = call();
        // Joining also puts the write to sent before the caller's read of it.
        controller.join();
        return status;
    }
};

// Grants user-mode callers the load-driver privilege while it lives.
class PrivilegeGrant
{
public:
    PrivilegeGrant() { nt::grantUserPrivilege(SE_LOAD_DRIVER_PRIVILEGE, true); }
    // Runs on early returns too, so no later test inherits the privilege.
    ~PrivilegeGrant() { nt::grantUserPrivilege(SE_LOAD_DRIVER_PRIVILEGE, false); }
};

// ---- Synthesiser set -------------------------------------------------------------------

struct AccessCase
{
    ULONG id;
    ULONG synthAccess;
    ULONG devStatusAccess;
    NTSTATUS devStatusResult;
};

// In the masks bit 0 stands for get, bit 1 for set and 0x200 for basic support: 0x201 is
// read-only, 0x202 write-only, 0x203 both. Id 7 lies past the device-status items: that request
// fails, but the mask 0x200 is still written.
const AccessCase accessCases[] = {
    {0, 0x203, 0x201, STATUS_SUCCESS}, {1, 0x203, 0x201, STATUS_SUCCESS},
    {2, 0x201, 0x203, STATUS_SUCCESS}, {3, 0x201, 0x202, STATUS_SUCCESS},
    {4, 0x203, 0x202, STATUS_SUCCESS}, {5, 0x203, 0x201, STATUS_SUCCESS},
    {6, 0x201, 0x203, STATUS_SUCCESS}, {7, 0x200, 0x200, STATUS_INVALID_DEVICE_REQUEST},
};

TEST_F(PropertyTest, BasicSupportAnswersTheAccessOfEachItem)
{
    for (const AccessCase& c : accessCases)
    {
        ULONG access = 0;
        ULONG size = 8;
        EXPECT_EQ(STATUS_SUCCESS, synth(c.id, KSPROPERTY_TYPE_BASICSUPPORT, &access, &size)) << c.id;
        EXPECT_EQ(c.synthAccess, access) << c.id;
        EXPECT_EQ(4u, size);

        access = 0;
        size = 4;
        EXPECT_EQ(c.devStatusResult, devStatus(c.id, KSPROPERTY_TYPE_BASICSUPPORT, &access, &size)) << c.id;
        EXPECT_EQ(c.devStatusAccess, access) << c.id;
    }
    USHORT small = 0;
    ULONG size = 2;
    EXPECT_EQ(STATUS_BUFFER_TOO_SMALL, synth(2, KSPROPERTY_TYPE_BASICSUPPORT, &small, &size));
    EXPECT_EQ(4u, size);
    // Set again because the refused call left the needed size, 4, in it.
    size = 2;
    EXPECT_EQ(STATUS_BUFFER_TOO_SMALL, devStatus(2, KSPROPERTY_TYPE_BASICSUPPORT, &small, &size));
}

struct CapsCase
{
    const char* name;
    ULONG node;
    // Subdevice index given to setupMiniport; the port's identity depends on it as well as on the
    // node.
    LONG index;
    GUID guid;
    std::u16string description;
};

// Subdevice 0 has an output port on node 0 and an input port on node 1. Node 2, or subdevice 1 on
// node 0, gets the fallback GUID and name.
const CapsCase capsCases[] = {
    {"OutputPortOnNode0",
     0,
     0,
     {0x836CB580, 0x95B4, 0x4A93, {0xA3, 0x26, 0x67, 0xD9, 0x50, 0x59, 0xE0, 0x15}},
     u"Quellbridge Out 1"},
    {"InputPortOnNode1",
     1,
     0,
     {0xFE4936A0, 0xE98B, 0x447E, {0x84, 0x5E, 0xC3, 0x62, 0x47, 0xAD, 0x0D, 0x64}},
     u"Quellbridge In 1"},
    {"FallbackForOtherNodes",
     2,
     0,
     {0x246DA420, 0xF48C, 0x404D, {0x86, 0xD6, 0xDE, 0x1D, 0x15, 0x67, 0x30, 0x5D}},
     u"Quellbridge Unknown MIDI Port"},
    {"FallbackForOtherSubdevices",
     0,
     1,
     {0x246DA420, 0xF48C, 0x404D, {0x86, 0xD6, 0xDE, 0x1D, 0x15, 0x67, 0x30, 0x5D}},
     u"Quellbridge Unknown MIDI Port"},
};

TEST_F(PropertyTest, CapabilitiesDescribeThePortOfEachNode)
{
    for (const CapsCase& c : capsCases)
    {
        setupMiniport(device, c.index, 0, 0, 0, static_cast<IMiniportDMus*>(miniport));
        SYNTHCAPS caps;
        // A fill other than zero exposes a checked field that the handler leaves unwritten, even
        // one expected to be zero, such as MemorySize.
        std::memset(&caps, 0xEE, sizeof(caps));
        // Claims ten bytes more than the structure has; the handler must write and report only the
        // structure's size.
        ULONG size = sizeof(caps) + 10;
        ASSERT_EQ(STATUS_SUCCESS, synth(KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET, &caps, &size, c.node))
            << c.name;
        EXPECT_EQ(sizeof(SYNTHCAPS), size);
        EXPECT_EQ(c.guid, caps.Guid) << c.name;
        EXPECT_EQ(c.description, std::u16string(caps.Description)) << c.name;
        EXPECT_EQ(SYNTH_PC_EXTERNAL, caps.Flags);
        EXPECT_EQ(0u, caps.MemorySize);
        EXPECT_EQ(1u, caps.MaxChannelGroups);
        EXPECT_EQ(0xFFFFFFFFu, caps.MaxVoices);
        EXPECT_EQ(0xFFFFFFFFu, caps.MaxAudioChannels);
        EXPECT_EQ(0u, caps.EffectFlags);
    }
}

TEST_F(PropertyTest, CapabilitiesAreReadOnlyAndNeedTheWholeStructure)
{
    SYNTHCAPS caps = {};
    ULONG size = sizeof(caps);
    EXPECT_EQ(STATUS_INVALID_DEVICE_REQUEST, synth(KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_SET, &caps, &size));
    size = sizeof(caps) - 1;
    EXPECT_EQ(STATUS_BUFFER_TOO_SMALL, synth(KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET, &caps, &size));
    // Routed from DirectMusic through the node's automation table.
    size = sizeof(caps);
    // The earlier calls went straight to the handler; this one also proves that node 1's table
    // leads there, and that user mode may read the capabilities without a privilege.
    EXPECT_EQ(STATUS_SUCCESS, routed(KSPROPERTY_SYNTH_CAPS, KSPROPERTY_TYPE_GET, &caps, &size, UserMode,
                                     KSPROPSETID_Synth, 1));
    EXPECT_EQ(u"Quellbridge In 1", std::u16string(caps.Description));
}

TEST_F(PropertyTest, PortParametersGrantOneChannelGroup)
{
    // The asked parameters travel as instance data, the granted ones come back as the value. Five
    // channel groups become one and ValidParams shrinks from 0x3F to that one flag, while 32
    // voices and a rate of 44100 pass through.
    SYNTH_PORTPARAMS asked = {0x3F, 32, 5, 2, 44100, 0, 1};
    SYNTH_PORTPARAMS granted = {};
    ULONG size = sizeof(granted);
    ASSERT_EQ(STATUS_SUCCESS, synth(KSPROPERTY_SYNTH_PORTPARAMETERS, KSPROPERTY_TYPE_GET, &granted, &size, 0,
                                    nullptr, &asked, sizeof(asked)));
    EXPECT_EQ(SYNTH_PORTPARAMS_CHANNELGROUPS, granted.ValidParams);
    EXPECT_EQ(1u, granted.ChannelGroups);
    EXPECT_EQ(32u, granted.Voices);
    EXPECT_EQ(44100u, granted.SampleRate);

    size = sizeof(granted);
    // Here the value is large enough and the instance data is one byte short; the answer still
    // names the full structure size.
    EXPECT_EQ(STATUS_BUFFER_TOO_SMALL, synth(KSPROPERTY_SYNTH_PORTPARAMETERS, KSPROPERTY_TYPE_GET, &granted,
                                             &size, 0, nullptr, &asked, sizeof(asked) - 1));
    EXPECT_EQ(sizeof(SYNTH_PORTPARAMS), size);
    EXPECT_EQ(STATUS_INVALID_DEVICE_REQUEST, synth(KSPROPERTY_SYNTH_PORTPARAMETERS, KSPROPERTY_TYPE_SET,
                                                   &granted, &size, 0, nullptr, &asked, sizeof(asked)));
}

TEST_F(PropertyTest, ChannelGroupsAreAlwaysOne)
{
    for (ULONG verb : {KSPROPERTY_TYPE_SET, KSPROPERTY_TYPE_GET})
    {
        // Starts at 7 so that both verbs are seen to write 1; even a set overwrites the caller's
        // value.
        ULONG groups = 7;
        ULONG size = sizeof(groups);
        EXPECT_EQ(STATUS_SUCCESS, synth(KSPROPERTY_SYNTH_CHANNELGROUPS, verb, &groups, &size));
        EXPECT_EQ(1u, groups);
    }
    USHORT small = 0;
    ULONG size = sizeof(small);
    EXPECT_EQ(STATUS_BUFFER_TOO_SMALL,
              synth(KSPROPERTY_SYNTH_CHANNELGROUPS, KSPROPERTY_TYPE_GET, &small, &size));
    EXPECT_EQ(4u, size);
}

TEST_F(PropertyTest, LatencyClockIsTheStreamsMasterClock)
{
    FixedClock clock(555);
    PMXF stream = nullptr;
    ASSERT_EQ(STATUS_SUCCESS, newStream(DMUS_STREAM_MIDI_RENDER, &stream, nullptr, &clock));

    REFERENCE_TIME time = -1;
    ULONG size = sizeof(time);
    EXPECT_EQ(STATUS_SUCCESS,
              synth(KSPROPERTY_SYNTH_LATENCYCLOCK, KSPROPERTY_TYPE_GET, &time, &size, 0, stream));
    EXPECT_EQ(555, time);
    // Without a stream as minor target there is no clock to ask: the request fails and the time is
    // cleared.
    EXPECT_EQ(STATUS_INVALID_PARAMETER,
              synth(KSPROPERTY_SYNTH_LATENCYCLOCK, KSPROPERTY_TYPE_GET, &time, &size));
    EXPECT_EQ(0, time);
    EXPECT_EQ(STATUS_INVALID_DEVICE_REQUEST,
              synth(KSPROPERTY_SYNTH_LATENCYCLOCK, KSPROPERTY_TYPE_SET, &time, &size, 0, stream));
    size = 4;
    EXPECT_EQ(STATUS_BUFFER_TOO_SMALL,
              synth(KSPROPERTY_SYNTH_LATENCYCLOCK, KSPROPERTY_TYPE_GET, &time, &size, 0, stream));
    EXPECT_EQ(8u, size);
}

// ---- Device-status set -----------------------------------------------------------------

struct SizeCase
{
    ULONG id;
    ULONG verb;
    // Two tests share this type. For a size query this is the expected answer; for a refused value
    // it is both the size passed in and the size expected back.
    ULONG size;
    NTSTATUS status;
};

TEST_F(PropertyTest, SizeQueriesAnswerTheSizeOfEachItem)
{
    // A null value makes the request a size query. Item 0 answers two pipe records of 20 bytes,
    // one for each configured pipe; refused verbs answer 0.
    const SizeCase cases[] = {
        {0, KSPROPERTY_TYPE_GET, 2 * 20, STATUS_SUCCESS},
        {1, KSPROPERTY_TYPE_GET, 4, STATUS_SUCCESS},
        {2, KSPROPERTY_TYPE_GET, 40, STATUS_SUCCESS},
        {3, KSPROPERTY_TYPE_GET, 0, STATUS_INVALID_DEVICE_REQUEST},
        {5, KSPROPERTY_TYPE_GET, 72, STATUS_SUCCESS},
        {6, KSPROPERTY_TYPE_GET, 4, STATUS_SUCCESS},
        {0, KSPROPERTY_TYPE_SET, 0, STATUS_INVALID_DEVICE_REQUEST},
        {2, KSPROPERTY_TYPE_SET, 40, STATUS_SUCCESS},
        {3, KSPROPERTY_TYPE_SET, 0, STATUS_SUCCESS},
        {4, KSPROPERTY_TYPE_SET, 4, STATUS_SUCCESS},
        {6, KSPROPERTY_TYPE_SET, 4, STATUS_SUCCESS},
    };
    for (const SizeCase& c : cases)
    {
        ULONG size = 1234;
        EXPECT_EQ(c.status, devStatus(c.id, c.verb, nullptr, &size)) << c.id << " verb " << c.verb;
        EXPECT_EQ(c.size, size) << c.id << " verb " << c.verb;
    }
}

TEST_F(PropertyTest, ValuesThatAreTooSmallAreRefused)
{
    // Most sizes fall short of the need, such as 39 for 40 or 2 for 4, and the status differs
    // between items. Item 3 refuses a value of 0 bytes, although its size query answers 0. Item 9
    // is unknown and refused even with 64 bytes.
    const SizeCase cases[] = {
        {0, KSPROPERTY_TYPE_GET, 39, STATUS_BUFFER_TOO_SMALL},
        {1, KSPROPERTY_TYPE_GET, 2, STATUS_INVALID_DEVICE_REQUEST},
        {2, KSPROPERTY_TYPE_GET, 39, STATUS_BUFFER_TOO_SMALL},
        {5, KSPROPERTY_TYPE_GET, 71, STATUS_INVALID_DEVICE_REQUEST},
        {6, KSPROPERTY_TYPE_GET, 2, STATUS_BUFFER_TOO_SMALL},
        {2, KSPROPERTY_TYPE_SET, 39, STATUS_BUFFER_TOO_SMALL},
        {6, KSPROPERTY_TYPE_SET, 2, STATUS_INVALID_DEVICE_REQUEST},
        {3, KSPROPERTY_TYPE_SET, 0, STATUS_BUFFER_TOO_SMALL},
        {9, KSPROPERTY_TYPE_GET, 64, STATUS_INVALID_DEVICE_REQUEST},
        {9, KSPROPERTY_TYPE_SET, 64, STATUS_INVALID_DEVICE_REQUEST},
    };
    for (const SizeCase& c : cases)
    {
        BYTE value[128] = {};
        ULONG size = c.size;
        EXPECT_EQ(c.status, devStatus(c.id, c.verb, value, &size)) << c.id << " verb " << c.verb;
        EXPECT_EQ(c.size, size) << "the value size stays as the caller gave it";
    }
}

TEST_F(PropertyTest, PipeListAndCountDescribeTheConfiguredPipes)
{
    LONG count = 0;
    ULONG size = sizeof(count);
    ASSERT_EQ(STATUS_SUCCESS, devStatus(KSPROPERTY_DEVSTATUS_PIPECOUNT, KSPROPERTY_TYPE_GET, &count, &size));
    EXPECT_EQ(2, count);

    DevStatusPipeRecord records[2] = {};
    size = sizeof(records);
    ASSERT_EQ(STATUS_SUCCESS, devStatus(KSPROPERTY_DEVSTATUS_PIPELIST, KSPROPERTY_TYPE_GET, records, &size));
    // The order is checked too: the IN pipe comes first, the OUT pipe second.
    EXPECT_EQ(0x81u, records[0].endpointAddress);
    EXPECT_EQ(0x01u, records[1].endpointAddress);
    EXPECT_EQ(ULONG(ULONG_PTR(FakeUsbTarget::pipeHandle(0x01))), records[1].pipeHandle);
}

TEST_F(PropertyTest, StatusModeIsSetForDeviceAndMiniportAlike)
{
    LONG mode = DEVSTATUS_TRACE_OUT_EVENTS | DEVSTATUS_TRACE_ERRORS;
    ULONG size = sizeof(mode);
    ASSERT_EQ(STATUS_SUCCESS, devStatus(KSPROPERTY_DEVSTATUS_STATUSMODE, KSPROPERTY_TYPE_SET, &mode, &size));
    // One set request reaches two copies of the mode, the miniport's and the device's; both are
    // read directly here, before the get request below.
    EXPECT_EQ(mode, miniport->getStatusMode());
    LONG deviceMode = 0;
    device->GetDevStatusMode(&deviceMode);
    EXPECT_EQ(mode, deviceMode);

    LONG read = 0;
    ASSERT_EQ(STATUS_SUCCESS, devStatus(KSPROPERTY_DEVSTATUS_STATUSMODE, KSPROPERTY_TYPE_GET, &read, &size));
    EXPECT_EQ(mode, read);
}

TEST_F(PropertyTest, DeviceStatusHandsOutTheTraceTextInPieces)
{
    const std::string text(100, 't');
    // 100 characters do not fit in one record: the first read takes 64, the second the remaining
    // 36, so reading removes text from the device.
    device->SetDevStatusData(text.data(), LONG(text.size()));
    DevStatusRecord record = {};
    ULONG size = sizeof(record);
    ASSERT_EQ(STATUS_SUCCESS,
              devStatus(KSPROPERTY_DEVSTATUS_DEVICESTATUS, KSPROPERTY_TYPE_GET, &record, &size));
    EXPECT_EQ(64u, record.textLength);
    ASSERT_EQ(STATUS_SUCCESS,
              devStatus(KSPROPERTY_DEVSTATUS_DEVICESTATUS, KSPROPERTY_TYPE_GET, &record, &size));
    EXPECT_EQ(36u, record.textLength);
}

TEST_F(PropertyTest, RequestsNeedARunningDevice)
{
    PUNKNOWN unknown = nullptr;
    ASSERT_EQ(STATUS_SUCCESS, CreateUsbDevice(&unknown, IID_IDevice, nullptr, NonPagedPool));
    auto* idle = static_cast<nt::IDevice*>(unknown);
    setupMiniport(idle, 0, 0, 0, 0, static_cast<IMiniportDMus*>(miniport));
    // The test drops its reference here and relies on the miniport to keep the device alive for
    // the request below.
    idle->Release();
    LONG count = 0;
    ULONG size = sizeof(count);
    EXPECT_EQ(STATUS_INVALID_DEVICE_STATE,
              devStatus(KSPROPERTY_DEVSTATUS_PIPECOUNT, KSPROPERTY_TYPE_GET, &count, &size));

    setupMiniport(nullptr, 0, 0, 0, 0, static_cast<IMiniportDMus*>(miniport));
    EXPECT_EQ(STATUS_INVALID_DEVICE_REQUEST,
              devStatus(KSPROPERTY_DEVSTATUS_PIPECOUNT, KSPROPERTY_TYPE_GET, &count, &size));
    // Puts the started device back before teardown closes everything.
    setupMiniport(device, 0, 0, 0, 0, static_cast<IMiniportDMus*>(miniport));
}

struct TrustCase
{
    const char* name;
    ULONG id;
    ULONG verb;
    KPROCESSOR_MODE mode;
    bool privileged;
    NTSTATUS status;
};

// The refused rows must stay ahead of the allowed ones: each refused row expects an abort count of
// 0, and the count runs on across rows, so an allowed abort or reset may raise it.
const TrustCase trustCases[] = {
    {"UserAbortRefused", KSPROPERTY_DEVSTATUS_ABORTPIPES, KSPROPERTY_TYPE_SET, UserMode, false,
     STATUS_ACCESS_DENIED},
    {"UserResetRefused", KSPROPERTY_DEVSTATUS_RESET, KSPROPERTY_TYPE_SET, UserMode, false,
     STATUS_ACCESS_DENIED},
    {"UserPipeCallGetRefused", KSPROPERTY_DEVSTATUS_PIPECALL, KSPROPERTY_TYPE_GET, UserMode, false,
     STATUS_ACCESS_DENIED},
    {"UserPipeCallSetRefused", KSPROPERTY_DEVSTATUS_PIPECALL, KSPROPERTY_TYPE_SET, UserMode, false,
     STATUS_ACCESS_DENIED},
    {"PrivilegedUserAbortAllowed", KSPROPERTY_DEVSTATUS_ABORTPIPES, KSPROPERTY_TYPE_SET, UserMode, true,
     STATUS_SUCCESS},
    {"PrivilegedUserResetAllowed", KSPROPERTY_DEVSTATUS_RESET, KSPROPERTY_TYPE_SET, UserMode, true,
     STATUS_SUCCESS},
    {"KernelResetAllowed", KSPROPERTY_DEVSTATUS_RESET, KSPROPERTY_TYPE_SET, KernelMode, false,
     STATUS_SUCCESS},
    {"UserPipeCountAllowed", KSPROPERTY_DEVSTATUS_PIPECOUNT, KSPROPERTY_TYPE_GET, UserMode, false,
     STATUS_SUCCESS},
    {"UserStatusModeAllowed", KSPROPERTY_DEVSTATUS_STATUSMODE, KSPROPERTY_TYPE_SET, UserMode, false,
     STATUS_SUCCESS},
};

TEST_F(PropertyTest, RawPipeAccessAndResetsAreForTrustedCallersOnly)
{
    for (const TrustCase& c : trustCases)
    {
        std::unique_ptr<PrivilegeGrant> grant;
        if (c.privileged)
            grant = std::make_unique<PrivilegeGrant>();
        // A pipe call names no known pipe: a trusted caller gets that far.
        Bytes value(40, 0);
        ULONG size = c.id == KSPROPERTY_DEVSTATUS_PIPECALL ? 40 : 4;
        NTSTATUS status = routed(c.id, c.verb, value.data(), &size, c.mode);
        EXPECT_EQ(c.status, status) << c.name;
        if (c.status == STATUS_ACCESS_DENIED)
        {
            EXPECT_EQ(0, target->aborts()) << c.name;
        }
    }
    const NTSTATUS trustedPipeCall = [&]
    {
        Bytes value(40, 0);
        ULONG size = 40;
        return routed(KSPROPERTY_DEVSTATUS_PIPECALL, KSPROPERTY_TYPE_GET, value.data(), &size, KernelMode);
    }();
    // The zeroed record fails at the pipe lookup and not at the access check, so kernel mode got
    // past that check without a privilege.
    EXPECT_EQ(STATUS_PIPE_NOT_AVAILABLE, trustedPipeCall);
}

TEST_F(PropertyTest, PipeCallFromAPrivilegedUserReadsAndAnswersThroughItsOwnBuffer)
{
    PrivilegeGrant grant;
    Bytes value = pipeCall(IN_EP, 8, {}, 48);
    ULONG size = ULONG(value.size());
    const NTSTATUS status = withController(
        IN_EP, {0x09, 0x90, 0x3C, 0x40}, nullptr,
        [&] {
            return routed(KSPROPERTY_DEVSTATUS_PIPECALL, KSPROPERTY_TYPE_GET, value.data(), &size, UserMode);
        });
    ASSERT_EQ(STATUS_SUCCESS, status);
    ULONG received = 0;
    // The length at offset 32 must be what the device sent, 4, and not the 8 asked for. The data
    // follows at 36.
    std::memcpy(&received, value.data() + 32, 4);
    EXPECT_EQ(4u, received);
    EXPECT_EQ((Bytes{0x09, 0x90, 0x3C, 0x40}), Bytes(value.begin() + 36, value.begin() + 40));
}

TEST_F(PropertyTest, CallersBufferIsUsedOnlyWhereItIsTheValueBuffer)
{
    // The request's own account gives the caller's buffer fewer bytes than the
    // value: the record comes from the value buffer, the caller's bytes are not read.
    Bytes value = pipeCall(OUT_EP, 4, {0x0F, 0xF8, 0x00, 0x00});
    // Differs from value in one data byte, 0xFA for 0xF8, so the bytes sent tell which buffer was
    // read.
    Bytes callers = pipeCall(OUT_EP, 4, {0x0F, 0xFA, 0x00, 0x00});
    PIRP irp = IoAllocateIrp(1, FALSE);
    irp->RequestorMode = UserMode;
    irp->UserBuffer = callers.data();
    PIO_STACK_LOCATION stack = IoGetNextIrpStackLocation(irp);
    // 8 is less than the 40 bytes of the value, so the caller's buffer cannot stand in for the
    // value buffer.
    stack->Parameters.DeviceIoControl.OutputBufferLength = 8;
    // Makes the filled location the current one, where a driver looks for its parameters. The
    // stack pointer stays usable for the change of length further down.
    IoSetNextIrpStackLocation(irp);

    const PCPROPERTY_ITEM item = {&KSPROPSETID_DevStatus, KSPROPERTY_DEVSTATUS_PIPECALL, 0,
                                  PropertyHandler_DevStatus};
    // Filled in by hand because request() has no way to pass an IRP.
    PCPROPERTY_REQUEST request = {};
    request.MajorTarget = static_cast<IMiniportDMus*>(miniport);
    request.PropertyItem = &item;
    request.Verb = KSPROPERTY_TYPE_GET;
    request.Value = value.data();
    request.ValueSize = ULONG(value.size());
    request.Irp = irp;

    // The IRP says user mode, so the pipe call needs the privilege.
    PrivilegeGrant grant;
    Bytes sent;
    EXPECT_EQ(STATUS_SUCCESS,
              withController(OUT_EP, {}, &sent, [&] { return PropertyHandler_DevStatus(&request); }));
    EXPECT_EQ((Bytes{0x0F, 0xF8, 0x00, 0x00}), sent);

    // With room for the whole value the caller's record is the one sent.
    stack->Parameters.DeviceIoControl.OutputBufferLength = ULONG(callers.size());
    EXPECT_EQ(STATUS_SUCCESS,
              withController(OUT_EP, {}, &sent, [&] { return PropertyHandler_DevStatus(&request); }));
    EXPECT_EQ((Bytes{0x0F, 0xFA, 0x00, 0x00}), sent);
    // The IRP went to no driver, so the test frees it; the checks above are EXPECTs, which do not
    // return early.
    IoFreeIrp(irp);
}
} // namespace
