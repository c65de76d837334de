/*
 * Drives the DirectMusic COM API against a fake kernel miniport and checks what arrives at both
 * ends. The fixture publishes the fake filter, then creates one IDirectMusic and one shared event
 * buffer; tests open ports and look at the miniport's recorded requests and streams. Output goes
 * from the buffer through PlayBuffer into a render stream's received list. Input goes the other
 * way: inject queues bytes on a capture stream, notifyInput wakes the driver, and Read fills the
 * buffer. Ports left in output and input are released by TearDown.
 */
#include "portfixture.h"

#include "platform/win32.h"
#include "platform/win32/kernel32sync.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
std::u16string description(const DMUS_PORTCAPS& caps)
{
    return std::u16string(caps.wszDescription);
}

// DirectMusic over the fake miniport's published filter.
class DirectMusicOverPort : public PortFixture
{
protected:
    void SetUp() override
    {
        PortFixture::SetUp();
        publish();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                                   reinterpret_cast<void**>(&directMusic)),
                  S_OK);
        DMUS_BUFFERDESC description{sizeof(DMUS_BUFFERDESC), 0, GUID_NULL, 8192};
        ASSERT_EQ(directMusic->CreateMusicBuffer(&description, &buffer, nullptr), S_OK);
    }

    void TearDown() override
    {
        // Either pointer may be null, since some tests open one port or none. The COM objects go
        // before CoUninitialize, and the fixture below is taken down last.
        for (IDirectMusicPort* port : {output, input})
            if (port)
                port->Release();
        buffer->Release();
        directMusic->Release();
        CoUninitialize();
        PortFixture::TearDown();
    }

    // Asks for one channel group, which is what the fake synth node grants, so a successful open
    // gives S_OK and not the S_FALSE of a trimmed request. A wrong HRESULT is recorded without
    // ending the test, so a caller that needs the port should check the pointer.
    IDirectMusicPort* open(const GUID& guid, HRESULT expected = S_OK)
    {
        DMUS_PORTPARAMS params{};
        params.dwSize = sizeof(params);
        params.dwValidParams = DMUS_PORTPARAMS_CHANNELGROUPS;
        params.dwChannelGroups = 1;
        IDirectMusicPort* port = nullptr;
        EXPECT_EQ(directMusic->CreatePort(guid, &params, &port, nullptr), expected);
        return port;
    }

    // The index follows the order in which streams were opened. A closed stream leaves a null in
    // its place, so later indices don't shift; an index past the end throws.
    fake::Stream* stream(size_t index) const { return miniport->streams.at(index); }

    IDirectMusic* directMusic = nullptr;
    IDirectMusicBuffer* buffer = nullptr;
    IDirectMusicPort* output = nullptr;
    IDirectMusicPort* input = nullptr;
};
} // namespace

TEST_F(DirectMusicOverPort, EnumPortListsTheFiltersDirectMusicPins)
{
    DMUS_PORTCAPS caps{};
    caps.dwSize = sizeof(caps);
    ASSERT_EQ(directMusic->EnumPort(0, &caps), S_OK);
    EXPECT_EQ(description(caps), u"Fake Out 1");
    EXPECT_TRUE(caps.guidPort == fake::outPortGuid);
    EXPECT_EQ(caps.dwClass, DMUS_PC_OUTPUTCLASS);
    EXPECT_EQ(caps.dwType, DMUS_PORT_KERNEL_MODE);
    EXPECT_EQ(caps.dwFlags, DMUS_PC_EXTERNAL);
    EXPECT_EQ(miniport->lastRequestorMode, UserMode) << "DirectMusic asks as a user-mode client";

    ASSERT_EQ(directMusic->EnumPort(1, &caps), S_OK);
    EXPECT_EQ(description(caps), u"Fake In 1");
    EXPECT_TRUE(caps.guidPort == fake::inPortGuid);
    EXPECT_EQ(caps.dwClass, DMUS_PC_INPUTCLASS);

    EXPECT_EQ(directMusic->EnumPort(2, &caps), S_FALSE) << "the MIDI-only and bridge pins are no ports";
    caps.dwSize = 300;
    EXPECT_EQ(directMusic->EnumPort(0, &caps), E_INVALIDARG);
}

TEST_F(DirectMusicOverPort, CreatePortOpensAStreamAndNegotiatesChannelGroups)
{
    DMUS_PORTPARAMS params{};
    params.dwSize = sizeof(params);
    params.dwValidParams = DMUS_PORTPARAMS_CHANNELGROUPS;
    params.dwChannelGroups = 4;
    // Four groups are asked for and one is granted: the call still makes a port, but S_FALSE tells
    // the caller that params was changed.
    ASSERT_EQ(directMusic->CreatePort(fake::outPortGuid, &params, &output, nullptr), S_FALSE);
    EXPECT_EQ(params.dwChannelGroups, 1u) << "the port offers one channel group";
    EXPECT_EQ(miniport->lastPinId, fake::renderPin);
    EXPECT_EQ(miniport->lastStreamType, DMUS_STREAM_MIDI_RENDER);
    EXPECT_TRUE(miniport->lastFormat.SubFormat == KSDATAFORMAT_SUBTYPE_DIRECTMUSIC);
    EXPECT_NE(miniport->lastMasterClock, nullptr);
    // The casts pick the IUnknown on the stream's PMXF side, the interface the miniport hands out,
    // so that the pointers compare equal.
    EXPECT_EQ(miniport->lastMinorTarget, static_cast<PUNKNOWN>(static_cast<PMXF>(stream(0))))
        << "port parameters are asked of the stream";

    ASSERT_EQ(output->Activate(TRUE), S_OK);
    ASSERT_EQ(output->Activate(FALSE), S_OK);
    // A stream moves one state at a time: activating climbs from STOP through ACQUIRE and PAUSE to
    // RUN, and deactivating walks back down the same way.
    EXPECT_EQ(stream(0)->states, (std::vector<KSSTATE>{KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN,
                                                       KSSTATE_PAUSE, KSSTATE_ACQUIRE, KSSTATE_STOP}));

    params.dwSize = 20;
    IDirectMusicPort* none = nullptr;
    EXPECT_EQ(directMusic->CreatePort(fake::outPortGuid, &params, &none, nullptr), E_INVALIDARG);
    params.dwSize = sizeof(params);
    EXPECT_EQ(directMusic->CreatePort(GUID_NULL, &params, &none, nullptr), E_INVALIDARG);

    // Released here to see the stream close at once; the pointer is then nulled so that TearDown
    // doesn't release it a second time.
    output->Release();
    output = nullptr;
    EXPECT_EQ(miniport->streamsOpen, 0) << "releasing the port closes its stream";
}

TEST_F(DirectMusicOverPort, PlayBufferDeliversEveryEventToTheRenderStream)
{
    output = open(fake::outPortGuid);
    ASSERT_NE(output, nullptr);
    // A structured message keeps its status in the low byte: 0x403C90 goes out as 90 3C 40.
    ASSERT_EQ(buffer->PackStructured(10000100, 1, 0x403C90), S_OK);
    // The refused call leaves the buffer as it was, so this first event is still there to be
    // counted among the four below.
    EXPECT_EQ(output->PlayBuffer(buffer), DMUS_E_SYNTHINACTIVE) << "an inactive port plays nothing";
    ASSERT_EQ(output->Activate(TRUE), S_OK);

    std::vector<BYTE> data(22, 0x11);
    data.front() = 0xF0;
    data.back() = 0xF7;
    std::vector<BYTE> longer(300, 0x22);
    ASSERT_EQ(buffer->PackUnstructured(10000200, 1, DWORD(data.size()), data.data()), S_OK);
    ASSERT_EQ(buffer->PackUnstructured(10000300, 1, DWORD(longer.size()), longer.data()), S_OK);
    const std::uint64_t allocationsBefore = nt::poolAllocationCount();
    ASSERT_EQ(output->PlayBuffer(buffer), S_OK);
    EXPECT_EQ(nt::poolAllocationCount(), allocationsBefore) << "playing takes nothing from the pool";

    const auto& received = stream(0)->received;
    // One short message, one of 22 bytes, and 300 bytes split as 256 + 44 make four kernel events.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].bytes, (std::vector<BYTE>{0x90, 0x3C, 0x40}));
    EXPECT_EQ(received[0].flags, DMUS_KEF_EVENT_COMPLETE);
    EXPECT_EQ(received[0].time, 10000100);
    EXPECT_EQ(received[0].channelGroup, 1);
    EXPECT_EQ(received[1].bytes, data);
    EXPECT_EQ(received[1].flags, DMUS_KEF_EVENT_INCOMPLETE);
    EXPECT_EQ(received[1].time, 10000200);
    EXPECT_EQ(received[2].bytes.size(), 256u) << "an event longer than a pool buffer goes in parts";
    EXPECT_EQ(received[3].bytes.size(), 44u);

    input = open(fake::inPortGuid);
    EXPECT_EQ(input->PlayBuffer(buffer), DMUS_E_PORT_NOT_RENDER);
}

TEST_F(DirectMusicOverPort, EventTimesFromTheCallerAreHeldAtTheEndsOfTheRange)
{
    // The buffer's bytes are the caller's: a record may say anything about its
    // time, and its sum with the buffer's start must not overflow.
    output = open(fake::outPortGuid);
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->Activate(TRUE), S_OK);
    const REFERENCE_TIME limit = std::numeric_limits<REFERENCE_TIME>::max();
    // The sum is clamped, not wrapped: 10000000 + (limit - 5) would pass the maximum and gives
    // limit, -10000000 - limit would pass the minimum and gives -limit - 1, while 10000000 - 5
    // fits and stays 9999995.
    const struct
    {
        REFERENCE_TIME start;
        REFERENCE_TIME delta;
        REFERENCE_TIME time;
    } cases[] = {
        {10000000, limit - 5, limit},
        {-10000000, -limit, -limit - 1},
        {10000000, -5, 9999995},
    };
    for (const auto& test : cases)
    {
        // Emptying the buffer puts the one packed event at the start of the raw bytes, where its
        // header is patched below.
        ASSERT_EQ(buffer->Flush(), S_OK);
        ASSERT_EQ(buffer->PackStructured(0, 1, 0x403C90), S_OK);
        LPBYTE raw = nullptr;
        ASSERT_EQ(buffer->GetRawBufferPtr(&raw), S_OK);
        DMUS_EVENTHEADER header;
        std::memcpy(&header, raw, sizeof(header));
        header.rtDelta = test.delta;
        std::memcpy(raw, &header, sizeof(header));
        ASSERT_EQ(buffer->SetStartTime(test.start), S_OK);
        stream(0)->received.clear();
        ASSERT_EQ(output->PlayBuffer(buffer), S_OK);
        ASSERT_EQ(stream(0)->received.size(), 1u);
        EXPECT_EQ(stream(0)->received[0].time, test.time) << test.start << " + " << test.delta;
    }
}

TEST_F(DirectMusicOverPort, CapturedEventsRaiseTheReadEventAndAreRead)
{
    input = open(fake::inPortGuid);
    ASSERT_NE(input, nullptr);
    HANDLE readEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_EQ(input->SetReadNotificationHandle(readEvent), S_OK);
    ASSERT_EQ(input->Activate(TRUE), S_OK);
    EXPECT_EQ(input->Read(buffer), S_FALSE) << "nothing captured yet";

    // One system exclusive message arrives in two pieces. They must come back as two events with
    // their own times, not joined together.
    stream(0)->inject({0xF0, 0x7E, 0x00}, 50000000);
    stream(0)->inject({0x7F, 0xF7}, 50000100);
    miniport->notifyInput();
    ASSERT_EQ(WaitForSingleObject(readEvent, 5000), WAIT_OBJECT_0);

    ASSERT_EQ(input->Read(buffer), S_OK);
    REFERENCE_TIME time = 0;
    DWORD group = 0, size = 0;
    LPBYTE bytes = nullptr;
    ASSERT_EQ(buffer->GetNextEvent(&time, &group, &size, &bytes), S_OK);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), (std::vector<BYTE>{0xF0, 0x7E, 0x00}));
    EXPECT_EQ(time, 50000000);
    EXPECT_EQ(group, 1u);
    ASSERT_EQ(buffer->GetNextEvent(&time, &group, &size, &bytes), S_OK);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), (std::vector<BYTE>{0x7F, 0xF7}));
    EXPECT_EQ(time, 50000100);
    EXPECT_EQ(buffer->GetNextEvent(&time, &group, &size, &bytes), S_FALSE);
    // The earlier Read took both events out of the port, so a second one finds nothing.
    EXPECT_EQ(input->Read(buffer), S_FALSE);

    IDirectMusicThru* thru = nullptr;
    EXPECT_EQ(input->QueryInterface(IID_IDirectMusicThru, reinterpret_cast<void**>(&thru)), S_OK);
    thru->Release();
    ASSERT_EQ(input->Activate(FALSE), S_OK);
    CloseHandle(readEvent);
}

TEST_F(DirectMusicOverPort, ThruPassesChannelMessagesToTheOutputPort)
{
    output = open(fake::outPortGuid);
    input = open(fake::inPortGuid);
    ASSERT_TRUE(output && input);
    IDirectMusicThru* thru = nullptr;
    EXPECT_EQ(output->QueryInterface(IID_IDirectMusicThru, reinterpret_cast<void**>(&thru)), E_NOINTERFACE);
    ASSERT_EQ(input->QueryInterface(IID_IDirectMusicThru, reinterpret_cast<void**>(&thru)), S_OK);
    EXPECT_EQ(thru->ThruChannel(1, 16, 1, 0, output), E_INVALIDARG);
    EXPECT_EQ(thru->ThruChannel(1, 0, 1, 0, input), DMUS_E_PORT_NOT_RENDER);
    // Routes channel 0 of group 1 to channel 5 of group 1. Only the low half of the status byte
    // changes: 0x90 becomes 0x95.
    ASSERT_EQ(thru->ThruChannel(1, 0, 1, 5, output), S_OK);

    HANDLE readEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    input->SetReadNotificationHandle(readEvent);
    ASSERT_EQ(output->Activate(TRUE), S_OK);
    ASSERT_EQ(input->Activate(TRUE), S_OK);
    // The output port was opened first, so its stream is 0 and the capture stream is 1.
    fake::Stream* render = stream(0);
    stream(1)->inject({0x90, 0x3C, 0x40}, 7);
    stream(1)->inject({0x91, 0x3C, 0x40}, 8); // channel 2 has no route
    miniport->notifyInput();
    ASSERT_EQ(WaitForSingleObject(readEvent, 5000), WAIT_OBJECT_0);
    // There is no further wait here: the test counts on thru having reached the render stream by
    // the time the read event is signalled.
    ASSERT_EQ(render->received.size(), 1u);
    EXPECT_EQ(render->received[0].bytes, (std::vector<BYTE>{0x95, 0x3C, 0x40}));
    ASSERT_EQ(input->Read(buffer), S_OK) << "thru does not take the events from the reader";

    // A null destination port takes the route away.
    EXPECT_EQ(thru->ThruChannel(1, 0, 0, 0, nullptr), S_OK);
    thru->Release();
    input->Activate(FALSE);
    CloseHandle(readEvent);
}

TEST_F(DirectMusicOverPort, PortsOfARemovedDeviceFailAndLetGo)
{
    output = open(fake::outPortGuid);
    input = open(fake::inPortGuid);
    ASSERT_TRUE(output && input);
    ASSERT_EQ(output->Activate(TRUE), S_OK);
    ASSERT_EQ(input->Activate(TRUE), S_OK);
    open(fake::inPortGuid, E_FAIL); // the capture pin takes one instance

    // The ports are still referenced here. Tearing the device down must close the streams
    // underneath them, while the port objects live on until TearDown releases them.
    subdevice->tearDown();
    EXPECT_EQ(miniport->streamsOpen, 0) << "tearing down closes the streams";
    ASSERT_EQ(buffer->PackStructured(0, 1, 0x403C90), S_OK);
    EXPECT_EQ(output->PlayBuffer(buffer), DMUS_E_DRIVER_FAILED);
    // A lost device makes playing an error, but reading only reports that there is nothing to
    // read.
    EXPECT_EQ(input->Read(buffer), S_FALSE);
    DMUS_PORTCAPS caps{};
    caps.dwSize = sizeof(caps);
    EXPECT_EQ(directMusic->EnumPort(0, &caps), S_FALSE) << "the filter was withdrawn";
    open(fake::outPortGuid, E_INVALIDARG);
}
