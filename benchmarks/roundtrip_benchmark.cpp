// Round trip of a full 22-byte data message of the upload protocol and the
// device's acknowledgement through the whole lower road: DirectMusic, the
// port-class DirectMusic port, the driver's render stream and OUT pipe, the
// simulated Quellbridge, the IN pipe, the capture stream and DirectMusic's
// Read. Three settings of the simulated hardware, each in the same run:
//
//   no_time            the bus completes transfers at once, the device
//                      answers at once: the baseline, the cost of the
//                      software alone (the driver's 1-ms output timer is
//                      its floor); no allocation on the data path
//   frames             the bus completes transfers at 1-ms frame boundaries
//                      as a full-speed host controller does; the device
//                      answers at once
//   frames_turnaround  frames, and the device answers 1 ms after a message
//
// Each reports its time per round trip over five repetitions; after the
// table the program prints the ratio of each setting's median to the
// baseline's median (medianratio.h), the figure to compare. With frames
// the driver's transfer fill, two packets per stream and transfer, makes the
// message's eight packets four OUT transfers, one per frame.
//
// Run: roundtrip_benchmark (it reports mean, median and deviation over
// repetitions, then the ratios of the medians).

#include "lowerroad.h"
#include "medianratio.h"

#include "platform/nt/pool.h"
#include "tests/platform/heapallocations.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
const BYTE dataMessage[22] = {0xF0, 0x7E, 0x7F, 0x04, 0x0E, 0x00, 0x01, 0x7F, 0x00, 0x7F, 0x10,
                              0x20, 0x1A, 0x30, 0x40, 0x50, 0x60, 0x70, 0x25, 0x5A, 0x20, 0xF7};

enum Setting
{
    kNoTime,
    kFrames,
    kFramesTurnaround,
};

void roundTrip(benchmark::State& state, Setting setting)
{
    LowerRoad road;
    if (!road.failure().empty())
    {
        state.SkipWithError(road.failure().c_str());
        return;
    }
    if (setting != kNoTime)
        road.usbBus().setTiming(sim::UsbBus::Timing::Frames);
    if (setting == kFramesTurnaround)
        road.device().setTurnaround(std::chrono::milliseconds(1));

    BYTE reply[64];
    // The device acknowledges data messages after an upload start; one round
    // trip first, so that the measured ones find everything started.
    const BYTE uploadStart[] = {0xF0, 0x7E, 0x7F, 0x09, 0x00, 0xF7};
    road.send(uploadStart, sizeof(uploadStart));
    road.send(dataMessage, sizeof(dataMessage));
    road.receive(reply, sizeof(reply), 3000);

    const std::uint64_t poolBefore = nt::poolAllocationCount();
    const std::uint64_t heapBefore = processHeapAllocations();
    std::int64_t lost = 0;
    for (auto _ : state)
    {
        road.send(dataMessage, sizeof(dataMessage));
        if (road.receive(reply, sizeof(reply), 3000) != 5)
            ++lost;
    }
    const double trips = static_cast<double>(state.iterations());
    state.counters["pool_allocs_per_trip"] = double(nt::poolAllocationCount() - poolBefore) / trips;
    // Every allocation of the process, to show what the data path costs
    // besides pool memory; the simulated device and the harness count too.
    state.counters["heap_allocs_per_trip"] = double(processHeapAllocations() - heapBefore) / trips;
    state.counters["lost"] = static_cast<double>(lost);
}
} // namespace

// The baseline first: the others are held against its median.
[[maybe_unused]] const bool registered = []
{
    const struct
    {
        const char* name;
        Setting setting;
    } settings[] = {
        {"roundTrip/no_time", kNoTime},
        {"roundTrip/frames", kFrames},
        {"roundTrip/frames_turnaround", kFramesTurnaround},
    };
    for (const auto& entry : settings)
        benchmark::RegisterBenchmark(entry.name, roundTrip, entry.setting)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    return true;
}();

int main(int argc, char** argv)
{
    return runWithMedianRatios(argc, argv,
                               {
                                   {"roundTrip/frames", "roundTrip/no_time"},
                                   {"roundTrip/frames_turnaround", "roundTrip/no_time"},
                               });
}
