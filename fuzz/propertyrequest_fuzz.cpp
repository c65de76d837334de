// Property requests to the driver's subdevice as clients in user or kernel
// mode make them: crafted sets, IDs, verbs, targets, instances and values of
// any size, to a Quellbridge on a simulated bus. Whatever the request, the
// handlers must stay within the buffers they are given.

#include "driver/adapter.h"
#include "driver/diodev.h"
#include "driver/usbstat.h"
#include "fuzz/driverstack.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/nt/portcls.h"
#include "platform/nt/portdmusic.h"
#include "platform/nt/security.h"

#include <cstring>
#include <vector>

namespace
{
const GUID* const propertySets[] = {&KSPROPSETID_DevStatus, &KSPROPSETID_Synth};
const ULONG verbs[] = {KSPROPERTY_TYPE_GET, KSPROPERTY_TYPE_SET, KSPROPERTY_TYPE_BASICSUPPORT};
constexpr std::size_t kMaxValueSize = 512;
} // namespace

void fuzzPropertyRequest(const std::uint8_t* data, std::size_t size)
{
    DriverStack& stack = DriverStack::shared();
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    // Mostly the driver's own sets, IDs and verbs; sometimes anything.
    GUID otherSet{};
    const GUID* set = &otherSet;
    if (options & 3)
        set = propertySets[(options & 1) ? 0 : 1];
    else
    {
        const std::vector<std::uint8_t> bytes = input.takeBytes(sizeof otherSet);
        if (!bytes.empty())
            std::memcpy(&otherSet, bytes.data(), bytes.size());
    }
    const std::uint8_t idChoice = input.takeByte();
    const ULONG id = idChoice < 0xF0 ? idChoice % 8 : input.take<ULONG>();
    const std::uint8_t verbChoice = input.takeByte();
    const ULONG verb = verbChoice < 0xF0 ? verbs[verbChoice % std::size(verbs)] : input.take<ULONG>();
    const ULONG pin = (options & 4) ? portcls::filterPin : input.takeByte() % 4;
    const ULONG node = (options & 8) ? PCFILTER_NODE : input.takeByte() % 4;
    const KPROCESSOR_MODE mode = (options & 16) ? KernelMode : UserMode;
    nt::grantUserPrivilege(SE_LOAD_DRIVER_PRIVILEGE, options & 32);
    const std::vector<std::uint8_t> instance = input.takeShortRun();
    const bool sizeQuery = options & 64;
    const std::size_t valueSize = (input.take<std::uint16_t>()) % (kMaxValueSize + 1);
    std::vector<std::uint8_t> value = input.takeBytes(valueSize);
    value.resize(valueSize);

    // An input pipe call waits until the device sends something, which an
    // idle simulated device never does: the calls made here are output calls.
    if (value.size() >= sizeof(DevStatusPipeCall))
        value[offsetof(DevStatusPipeCall, endpointAddress)] &= 0x7F;

    ULONG answered = static_cast<ULONG>(valueSize);
    (void)portcls::subdevicePropertyRequest(stack.functionDevice(), QB_SUBDEVICE_NAME, pin, node, *set, id,
                                            verb, instance.empty() ? nullptr : instance.data(),
                                            static_cast<ULONG>(instance.size()),
                                            sizeQuery ? nullptr : value.data(), &answered, mode);
    nt::grantUserPrivilege(SE_LOAD_DRIVER_PRIVILEGE, false);
}
