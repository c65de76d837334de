// Input transfers asked of the driver through the device status set's pipe
// call, as a trusted client makes them: any pipe handle (mostly one of the
// driver's input pipes), any number of bytes asked for and any record size,
// while the Quellbridge has crafted USB MIDI packets to send, or nothing
// (the call then ends when its wait does). The driver must write no more
// than the record holds and report no more bytes than it asked for and
// copied.

#include "driver/adapter.h"
#include "driver/diodev.h"
#include "driver/usbstat.h"
#include "fuzz/driverstack.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/nt/portcls.h"
#include "platform/nt/security.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr std::size_t kMaxRecordSize = 512;
// The device status set is carried by the synthesiser nodes; node 0 is the
// output's.
constexpr ULONG kStatusNode = 0;

NTSTATUS devStatusGet(PDEVICE_OBJECT device, ULONG id, void* value, ULONG* valueSize)
{
    return portcls::subdevicePropertyRequest(device, QB_SUBDEVICE_NAME, portcls::filterPin, kStatusNode,
                                             KSPROPSETID_DevStatus, id, KSPROPERTY_TYPE_GET, nullptr, 0, value,
                                             valueSize, KernelMode);
}

// The driver's input pipes as the pipe list gives them.
std::vector<DevStatusPipeRecord> inputPipes(PDEVICE_OBJECT device)
{
    LONG count = 0;
    ULONG size = sizeof(count);
    if (!NT_SUCCESS(devStatusGet(device, KSPROPERTY_DEVSTATUS_PIPECOUNT, &count, &size)) || count <= 0)
        return {};
    std::vector<DevStatusPipeRecord> pipes(static_cast<std::size_t>(count));
    size = static_cast<ULONG>(pipes.size() * sizeof(DevStatusPipeRecord));
    if (!NT_SUCCESS(devStatusGet(device, KSPROPERTY_DEVSTATUS_PIPELIST, pipes.data(), &size)))
        return {};
    std::vector<DevStatusPipeRecord> in;
    for (const DevStatusPipeRecord& pipe : pipes)
    {
        if (pipe.endpointAddress & 0x80)
            in.push_back(pipe);
    }
    return in;
}
} // namespace

void fuzzInPipeCall(const std::uint8_t* data, std::size_t size)
{
    DriverStack& stack = DriverStack::shared();
    static const std::vector<DevStatusPipeRecord> pipes = inputPipes(stack.functionDevice());
    FUZZ_CHECK(!pipes.empty());
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();

    DevStatusPipeCall call{};
    const DevStatusPipeRecord& pipe = pipes[input.takeByte() % pipes.size()];
    call.pipeHandle = (options & 1) ? input.take<ULONG>() : pipe.pipeHandle;
    call.endpointAddress = (options & 2) ? input.take<ULONG>() | 0x80 : pipe.endpointAddress;
    call.bytesRequested = (options & 4) ? input.take<ULONG>() : input.takeByte();
    call.transferLength = input.take<ULONG>();
    const std::size_t recordSize =
        sizeof(DevStatusPipeCall) + input.take<std::uint16_t>() % (kMaxRecordSize - sizeof(DevStatusPipeCall) + 1);

    // Something for the transfer to take, unless the input wants the wait.
    std::vector<sim::QuellbridgeDevice::Packet> packets;
    const std::uint8_t count = (options & 8) ? 0 : input.takeByte() % 32 + 1;
    for (std::uint8_t p = 0; p < count; ++p)
        packets.push_back({input.takeByte(), input.takeByte(), input.takeByte(), input.takeByte()});
    stack.device().injectPackets(packets);

    // An exact copy on the heap, so that a write past the record is caught.
    std::vector<std::uint8_t> record(recordSize);
    std::memcpy(record.data(), &call, sizeof(call));
    const std::vector<std::uint8_t> rest = input.takeRest();
    if (!rest.empty())
        std::memcpy(record.data() + sizeof(call), rest.data(), std::min(rest.size(), recordSize - sizeof(call)));
    ULONG answered = static_cast<ULONG>(recordSize);
    nt::grantUserPrivilege(SE_LOAD_DRIVER_PRIVILEGE, true);
    const NTSTATUS status = portcls::subdevicePropertyRequest(
        stack.functionDevice(), QB_SUBDEVICE_NAME, portcls::filterPin, kStatusNode, KSPROPSETID_DevStatus,
        KSPROPERTY_DEVSTATUS_PIPECALL, (options & 16) ? KSPROPERTY_TYPE_SET : KSPROPERTY_TYPE_GET, nullptr, 0,
        record.data(), &answered, (options & 32) ? UserMode : KernelMode);
    nt::grantUserPrivilege(SE_LOAD_DRIVER_PRIVILEGE, false);
    if (NT_SUCCESS(status) && (call.endpointAddress & 0x80))
    {
        DevStatusPipeCall after;
        std::memcpy(&after, record.data(), sizeof(after));
        FUZZ_CHECK(after.transferLength <= call.bytesRequested);
        FUZZ_CHECK(after.transferLength <= recordSize - sizeof(DevStatusPipeCall));
    }
    // Whatever the transfer left is taken by the next inputs' transfers; the
    // device's own queue is bounded by what the harness injects.
}
