// The whole road as the program's DirectMusic back-end travels it: buffers
// filled by user-mode DirectMusic (packed messages, raw bytes, records
// written straight into the buffer's memory, any start time), played on the
// driver's output port through the port class and the driver to the
// simulated Quellbridge; crafted USB MIDI packets from the device back
// through the driver's capture stream to the input port, read into buffers
// of any size, with messages routed through to the output port. Every event
// a buffer hands out must lie inside the buffer.

#include "fuzz/driverstack.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kMaxOperations = 48;
constexpr DWORD kArrivalWaitMs = 20;

// DirectMusic on the shared driver stack, made once. The ports are opened
// for each input and closed after it, so that the harnesses that open the
// driver's pins themselves find them free.
class RoadClient
{
public:
    static RoadClient& shared()
    {
        static RoadClient client;
        return client;
    }

    // The driver's port of that name, open and active; null when it did not
    // open.
    IDirectMusicPort* openPort(const std::u16string& name)
    {
        DMUS_PORTCAPS caps{};
        caps.dwSize = sizeof(caps);
        for (DWORD index = 0; directMusic->EnumPort(index, &caps) == S_OK; ++index)
        {
            if (caps.dwType != DMUS_PORT_KERNEL_MODE || name != caps.wszDescription)
                continue;
            DMUS_PORTPARAMS params{};
            params.dwSize = sizeof(params);
            params.dwValidParams = DMUS_PORTPARAMS_CHANNELGROUPS;
            params.dwChannelGroups = 2;
            IDirectMusicPort* port = nullptr;
            if (FAILED(directMusic->CreatePort(caps.guidPort, &params, &port, nullptr)))
                return nullptr;
            if (FAILED(port->Activate(TRUE)))
            {
                port->Release();
                return nullptr;
            }
            return port;
        }
        return nullptr;
    }

    IDirectMusic* directMusic = nullptr;
    HANDLE readEvent = nullptr;

private:
    RoadClient()
    {
        (void)DriverStack::shared();
        FUZZ_CHECK(SUCCEEDED(CoInitialize(nullptr)));
        FUZZ_CHECK(SUCCEEDED(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                                              reinterpret_cast<void**>(&directMusic))));
        readEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    ~RoadClient()
    {
        CloseHandle(readEvent);
        directMusic->Release();
        CoUninitialize();
    }
};

void closePort(IDirectMusicPort* port)
{
    port->Activate(FALSE);
    port->Release();
}

// Walks the buffer's events: each must lie inside the buffer's used bytes.
void checkEvents(IDirectMusicBuffer* buffer)
{
    LPBYTE raw = nullptr;
    DWORD used = 0;
    FUZZ_CHECK(SUCCEEDED(buffer->GetRawBufferPtr(&raw)) && SUCCEEDED(buffer->GetUsedBytes(&used)));
    FUZZ_CHECK(SUCCEEDED(buffer->ResetReadPtr()));
    REFERENCE_TIME time = 0;
    DWORD group = 0;
    DWORD size = 0;
    LPBYTE bytes = nullptr;
    while (buffer->GetNextEvent(&time, &group, &size, &bytes) == S_OK)
    {
        FUZZ_CHECK(bytes >= raw + sizeof(DMUS_EVENTHEADER));
        FUZZ_CHECK(size <= used && bytes + size <= raw + used);
        volatile BYTE last = size ? bytes[size - 1] : 0;
        (void)last;
    }
}

void pack(FuzzInput& input, IDirectMusicBuffer* buffer)
{
    const REFERENCE_TIME time = (input.takeByte() & 1) ? input.take<REFERENCE_TIME>() : input.take<std::uint16_t>();
    const DWORD group = input.takeByte() % 4;
    if (input.takeByte() & 1)
        (void)buffer->PackStructured(time, group, input.take<DWORD>());
    else
    {
        std::vector<std::uint8_t> bytes = input.takeShortRun();
        (void)buffer->PackUnstructured(time, group, static_cast<DWORD>(bytes.size()),
                                       bytes.empty() ? nullptr : bytes.data());
    }
}

// Crafted bytes straight into the buffer's memory, then a crafted used size.
void writeRaw(FuzzInput& input, IDirectMusicBuffer* buffer)
{
    LPBYTE raw = nullptr;
    DWORD max = 0;
    FUZZ_CHECK(SUCCEEDED(buffer->GetRawBufferPtr(&raw)) && SUCCEEDED(buffer->GetMaxBytes(&max)));
    const DWORD offset = input.take<std::uint16_t>() % (max + 1);
    const std::vector<std::uint8_t> bytes = input.takeShortRun();
    const DWORD count = static_cast<DWORD>(bytes.size()) < max - offset ? static_cast<DWORD>(bytes.size())
                                                                         : max - offset;
    if (count)
        std::memcpy(raw + offset, bytes.data(), count);
    (void)buffer->SetUsedBytes(input.take<std::uint16_t>());
    if (input.takeByte() & 1)
        (void)buffer->SetStartTime(input.take<REFERENCE_TIME>());
}
} // namespace

void fuzzDirectMusicRoad(const std::uint8_t* data, std::size_t size)
{
    DriverStack& stack = DriverStack::shared();
    RoadClient& road = RoadClient::shared();
    FuzzInput input(data, size);

    DMUS_BUFFERDESC description{sizeof(DMUS_BUFFERDESC), 0, GUID_NULL, 32u + input.take<std::uint16_t>() % 4096};
    IDirectMusicBuffer* outBuffer = nullptr;
    IDirectMusicBuffer* inBuffer = nullptr;
    FUZZ_CHECK(SUCCEEDED(road.directMusic->CreateMusicBuffer(&description, &outBuffer, nullptr)));
    description.cbBuffer = 32u + input.take<std::uint16_t>() % 4096;
    FUZZ_CHECK(SUCCEEDED(road.directMusic->CreateMusicBuffer(&description, &inBuffer, nullptr)));
    IDirectMusicPort* output = road.openPort(u"Quellbridge Out 1");
    IDirectMusicPort* capture = road.openPort(u"Quellbridge In 1");
    FUZZ_CHECK(output && capture);
    FUZZ_CHECK(SUCCEEDED(capture->SetReadNotificationHandle(road.readEvent)));
    IDirectMusicThru* thru = nullptr;
    FUZZ_CHECK(SUCCEEDED(capture->QueryInterface(IID_IDirectMusicThru, reinterpret_cast<void**>(&thru))));

    for (int i = 0; i < kMaxOperations && !input.empty(); ++i)
    {
        switch (input.takeChoice(8))
        {
        case 0:
            pack(input, outBuffer);
            break;
        case 1:
            writeRaw(input, (input.takeByte() & 1) ? outBuffer : inBuffer);
            break;
        case 2:
            checkEvents(outBuffer);
            (void)output->PlayBuffer(outBuffer);
            break;
        case 3:
            (void)outBuffer->Flush();
            break;
        case 4:
        {
            std::vector<sim::QuellbridgeDevice::Packet> packets;
            const std::uint8_t count = input.takeByte() % 16;
            for (std::uint8_t p = 0; p < count && !input.empty(); ++p)
                packets.push_back({input.takeByte(), input.takeByte(), input.takeByte(), input.takeByte()});
            stack.device().injectPackets(packets);
            WaitForSingleObject(road.readEvent, kArrivalWaitMs);
            break;
        }
        case 5:
            if (capture->Read(inBuffer) == S_OK)
                checkEvents(inBuffer);
            break;
        case 6:
        {
            const DWORD sourceGroup = input.takeByte() % 3;
            const DWORD sourceChannel = input.takeByte() % 17;
            const DWORD targetGroup = input.takeByte() % 3;
            const DWORD targetChannel = input.takeByte() % 17;
            const bool end = input.takeByte() & 1;
            (void)thru->ThruChannel(sourceGroup, sourceChannel, targetGroup, targetChannel,
                                    end ? nullptr : output);
            break;
        }
        default:
            checkEvents((input.takeByte() & 1) ? outBuffer : inBuffer);
            break;
        }
    }

    while (capture->Read(inBuffer) == S_OK)
        checkEvents(inBuffer);
    thru->Release();
    (void)capture->SetReadNotificationHandle(nullptr);
    closePort(capture);
    closePort(output);
    inBuffer->Release();
    outBuffer->Release();
    (void)stack.device().takeReceivedPackets();
    (void)stack.device().takeReceivedMidi();
}
