// The driver's DirectMusic pins as user-mode DirectMusic meets them: crafted
// records written to a render pin (any header, size, channel group, flag
// and time, and records cut short), and a capture pin read with buffers of
// any size while the Quellbridge sends crafted USB MIDI packets. A render
// write must take only whole records within the size it is given; a read
// must answer only whole, padded records that fit the buffer, each holding
// bytes of one channel group.

#include "fuzz/driverstack.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32.h"
#include "platform/win32/dmusickernel.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace
{
constexpr int kMaxOperations = 32;
constexpr std::size_t kMaxReadSize = 1024;
// Long enough for packets sent at once to reach the pin.
constexpr DWORD kArrivalWaitMs = 20;

class ArrivalSignal : public IDMusKernelPinClient
{
public:
    ArrivalSignal() : event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~ArrivalSignal() { CloseHandle(event); }
    ArrivalSignal(const ArrivalSignal&) = delete;
    ArrivalSignal& operator=(const ArrivalSignal&) = delete;

    void dataArrived() override { SetEvent(event); }
    void wait(DWORD milliseconds) { WaitForSingleObject(event, milliseconds); }

private:
    HANDLE event;
};

// The driver's pins of one class (0 capture, 1 render) on the shared stack.
IDMusKernelPin* openPin(DWORD portClass, DWORD channelGroups, IDMusKernelPinClient* client)
{
    IDMusKernelFilter* filters[8] = {};
    const DWORD count = DMusKernelGetFilters(filters, std::size(filters));
    IDMusKernelPin* pin = nullptr;
    for (DWORD f = 0; f < count && f < std::size(filters); ++f)
    {
        for (DWORD port = 0; !pin && port < filters[f]->getPortCount(); ++port)
        {
            DMusKernelPortCaps caps{};
            if (FAILED(filters[f]->getPortCaps(port, &caps)) || caps.dwClass != portClass)
                continue;
            DWORD granted = 0;
            if (SUCCEEDED(filters[f]->openPin(port, channelGroups, &granted, client, &pin)))
                FUZZ_CHECK(granted >= 1);
        }
        filters[f]->Release();
    }
    return pin;
}

void closePin(IDMusKernelPin* pin)
{
    if (!pin)
        return;
    pin->close();
    pin->Release();
}

// Records as the input gives them: mostly whole records made from crafted
// fields, sometimes raw bytes.
std::vector<BYTE> takeRecords(FuzzInput& input)
{
    std::vector<BYTE> records;
    const std::uint8_t count = input.takeByte() % 8;
    for (std::uint8_t i = 0; i < count && !input.empty(); ++i)
    {
        if (input.takeByte() >= 0xE0)
        {
            const std::vector<std::uint8_t> raw = input.takeShortRun();
            records.insert(records.end(), raw.begin(), raw.end());
            continue;
        }
        const std::vector<std::uint8_t> bytes = input.takeShortRun();
        DMUS_EVENTHEADER header{};
        header.cbEvent = static_cast<DWORD>(bytes.size());
        header.dwChannelGroup = input.takeByte() % 3;
        header.rtDelta = input.take<std::int16_t>();
        header.dwFlags = input.takeByte() & 1;
        const std::size_t start = records.size();
        records.resize(start + DMUS_EVENT_SIZE(header.cbEvent));
        std::memcpy(records.data() + start, &header, sizeof(header));
        if (!bytes.empty())
            std::memcpy(records.data() + start + sizeof(header), bytes.data(), bytes.size());
    }
    return records;
}

void checkRead(const BYTE* buffer, DWORD written, DWORD size)
{
    FUZZ_CHECK(written <= size);
    DWORD offset = 0;
    while (offset < written)
    {
        FUZZ_CHECK(written - offset >= sizeof(DMUS_EVENTHEADER));
        DMUS_EVENTHEADER header;
        std::memcpy(&header, buffer + offset, sizeof(header));
        FUZZ_CHECK(header.cbEvent > 0);
        FUZZ_CHECK(DMUS_EVENT_SIZE(header.cbEvent) <= written - offset);
        offset += DMUS_EVENT_SIZE(header.cbEvent);
    }
    FUZZ_CHECK(offset == written);
}
} // namespace

void fuzzDirectMusicPin(const std::uint8_t* data, std::size_t size)
{
    DriverStack& stack = DriverStack::shared();
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    ArrivalSignal arrivals;
    IDMusKernelPin* render = openPin(1, (options & 3) + 1, nullptr);
    IDMusKernelPin* capture = openPin(0, ((options >> 2) & 3) + 1, &arrivals);
    FUZZ_CHECK(render && capture);
    (void)render->setRunning(true);
    (void)capture->setRunning(true);

    for (int i = 0; i < kMaxOperations && !input.empty(); ++i)
    {
        switch (input.takeChoice(5))
        {
        case 0:
        {
            const std::vector<BYTE> records = takeRecords(input);
            const REFERENCE_TIME start = (input.takeByte() & 1) ? input.take<REFERENCE_TIME>() : 0;
            // An exact copy, so that reading past the size is caught.
            std::vector<BYTE> exact(records);
            (void)render->write(exact.empty() ? nullptr : exact.data(), static_cast<DWORD>(exact.size()), start);
            break;
        }
        case 1:
        {
            std::vector<sim::QuellbridgeDevice::Packet> packets;
            const std::uint8_t count = input.takeByte() % 16;
            for (std::uint8_t p = 0; p < count && !input.empty(); ++p)
                packets.push_back({input.takeByte(), input.takeByte(), input.takeByte(), input.takeByte()});
            stack.device().injectPackets(packets);
            arrivals.wait(kArrivalWaitMs);
            break;
        }
        case 2:
        {
            const std::size_t readSize = input.take<std::uint16_t>() % (kMaxReadSize + 1);
            std::vector<BYTE> buffer(readSize == 0 ? 1 : readSize);
            const DWORD written = capture->read(buffer.data(), static_cast<DWORD>(readSize));
            checkRead(buffer.data(), written, static_cast<DWORD>(readSize));
            break;
        }
        case 3:
            (void)((input.takeByte() & 1) ? render : capture)->setRunning(input.takeByte() & 1);
            break;
        default:
            // A pin used after its close fails and touches nothing.
            if (input.takeByte() & 1)
            {
                render->close();
                const BYTE record[DMUS_EVENT_SIZE(1)] = {1, 0, 0, 0};
                FUZZ_CHECK(FAILED(render->write(record, sizeof record, 0)));
                FUZZ_CHECK(FAILED(render->setRunning(true)));
                render->Release();
                render = openPin(1, 1, nullptr);
                FUZZ_CHECK(render != nullptr);
                (void)render->setRunning(true);
            }
            break;
        }
    }

    // What is left for user mode is read out, so the next input starts empty.
    std::vector<BYTE> rest(kMaxReadSize);
    while (const DWORD written = capture->read(rest.data(), static_cast<DWORD>(rest.size())))
        checkRead(rest.data(), written, static_cast<DWORD>(rest.size()));
    closePin(render);
    closePin(capture);
    (void)stack.device().takeReceivedPackets();
    (void)stack.device().takeReceivedMidi();
}
