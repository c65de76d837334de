// Upload of a 64 KB software image by the loader through the whole lower
// road: DirectMusic, the port-class DirectMusic port, the driver's streams
// and pipes, the simulated USB bus and the simulated Quellbridge. Three
// settings of the simulated hardware, each in the same run:
//
//   no_time            the bus completes transfers at once, the device
//                      answers at once
//   frames             the bus completes transfers at 1-ms frame boundaries;
//                      the device answers at once
//   frames_turnaround  frames, and the device answers 1 ms after a message
//
// Each reports the data phase of the upload (from the first data message to
// the end message's acknowledgement: 4,682 data messages and the end, each
// waiting for its acknowledgement), its bytes per second, and its ratio to
// that setting's floor: the round trip of one data message and its
// acknowledgement on the same road, measured in the same run, times 4,683.
// The loader's pauses around the data phase are set to 0.
//
// The loader's ports are joined to DirectMusic's ports by a small device of
// the benchmark that sends each message at once and delivers what the input
// port reads on a thread of its own, as a back-end's sockets do.
//
// Run: upload_benchmark (the figures to compare are ratio_to_floor and
// bytes_per_second).

#include "lowerroad.h"

#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "uploader/pdevice.h"
#include "uploader/pportkinds.h"
#include "uploader/pquellbridgefirmware.h"
#include "uploader/pquellbridgeloader.h"
#include "uploader/psysexevent.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kImageSize = 65536;
constexpr double kMessages = 4683; // 4,682 data messages and the end

const BYTE dataMessage[22] = {0xF0, 0x7E, 0x7F, 0x04, 0x0E, 0x00, 0x01, 0x7F, 0x00, 0x7F, 0x10,
                              0x20, 0x1A, 0x30, 0x40, 0x50, 0x60, 0x70, 0x25, 0x5A, 0x20, 0xF7};
const BYTE uploadStart[] = {0xF0, 0x7E, 0x7F, 0x09, 0x00, 0xF7};

enum Setting
{
    kNoTime,
    kFrames,
    kFramesTurnaround,
};

// Seconds per round trip of one data message and its acknowledgement.
double measureRoundTrip(LowerRoad& road, int trips)
{
    BYTE reply[64];
    road.send(uploadStart, sizeof(uploadStart));
    road.send(dataMessage, sizeof(dataMessage));
    road.receive(reply, sizeof(reply), 3000);
    const auto start = Clock::now();
    for (int i = 0; i < trips; ++i)
    {
        road.send(dataMessage, sizeof(dataMessage));
        road.receive(reply, sizeof(reply), 3000);
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / trips;
}

// The benchmark's stand-in for a MIDI back-end: a device whose input sends
// what the loader gives it through DirectMusic, and whose output delivers
// what DirectMusic reads. It notes when the data phase begins and ends.
class RoadDevice : public PDevice
{
public:
    explicit RoadDevice(LowerRoad& road) : PDevice("Road", nullptr), road(road)
    {
        addInput(new Sink(this), false);
        addOutput(new POutput(this, "Road Out"), false);
        reader = std::thread([this] { read(); });
    }
    ~RoadDevice() override
    {
        ending.store(true);
        reader.join();
    }

    void beginUpload()
    {
        dataStarted = {};
        endSent.store(false);
        endAcknowledged.store(false);
    }
    double dataPhaseSeconds() const { return std::chrono::duration<double>(dataEnded - dataStarted).count(); }

private:
    class Sink : public PInput
    {
    public:
        explicit Sink(RoadDevice* device) : PInput(device, "Road In"), device(*device) {}
        std::int32_t receiveEvent(PEvent* event) override
        {
            auto* sysex = dynamic_cast<PSysexEvent*>(event);
            if (!sysex || sysex->getSize() < 6)
                return kNotTaken;
            const std::uint8_t* bytes = sysex->getBytes();
            if (bytes[3] == 0x04 && bytes[4] != 0 && device.dataStarted == Clock::time_point{})
                device.dataStarted = Clock::now();
            if (bytes[3] == 0x04 && bytes[4] == 0)
                device.endSent.store(true);
            device.road.send(bytes, static_cast<DWORD>(sysex->getSize()));
            return kTaken;
        }

    private:
        RoadDevice& device;
    };

    void read()
    {
        BYTE message[256];
        while (!ending.load())
        {
            const DWORD length = road.receive(message, sizeof(message), 20);
            if (length == 0)
                continue;
            if (length == 5 && endSent.load() && !endAcknowledged.load())
            {
                dataEnded = Clock::now();
                endAcknowledged.store(true);
            }
            PPort* source = getOutput(0);
            auto* event = new PSysexEvent(message, static_cast<std::int32_t>(length));
            event->setSourceObject(source);
            source->sendEvent(event);
            event->release();
        }
    }

    LowerRoad& road;
    Clock::time_point dataStarted{}; // loader thread
    Clock::time_point dataEnded{};   // reader thread, before endAcknowledged
    std::atomic<bool> endSent{false};
    std::atomic<bool> endAcknowledged{false};
    std::atomic<bool> ending{false};
    std::thread reader;
};

void upload(benchmark::State& state, Setting setting)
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
    const double floorSeconds = measureRoundTrip(road, setting == kNoTime ? 2000 : 300) * kMessages;

    TempFolder folder;
    // A raw software image: the whole file is the image.
    std::string image(kImageSize, '\0');
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7 + 3);
    folder.write("bench.bin", image);
    auto* firmware =
        new PQuellbridgeFirmware(FNPath(ConstString(folder.windows("bench.bin").c_str()), FPath::kFile));

    auto* loader = new PQuellbridgeLoader;
    PQuellbridgeLoader::Timing timing;
    timing.afterStart = 0;
    timing.beforeEnd = 0;
    timing.afterEnd = 0;
    loader->setTiming(timing);
    loader->showFirmwareInfo(firmware);
    firmware->release();
    loader->setImageChoice(true, false);
    auto* roadDevice = new RoadDevice(road);
    loader->getOutput(0)->connect(roadDevice->getInput(0));
    roadDevice->getOutput(0)->connect(loader->getInput(0));

    double total = 0;
    std::int64_t failed = 0;
    for (auto _ : state)
    {
        roadDevice->beginUpload();
        if (loader->uploadImage(PQuellbridgeFirmware::kSoftwareImage) !=
            PQuellbridgeLoader::ImageResult::Sent)
            ++failed;
        const double seconds = roadDevice->dataPhaseSeconds();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double dataPhase = total / static_cast<double>(state.iterations());
    state.counters["data_phase_s"] = dataPhase;
    state.counters["floor_s"] = floorSeconds;
    state.counters["ratio_to_floor"] = dataPhase / floorSeconds;
    state.counters["bytes_per_second"] = kImageSize / dataPhase;
    state.counters["failed"] = static_cast<double>(failed);

    loader->getOutput(0)->disconnectAll();
    loader->getInput(0)->disconnectAll();
    roadDevice->release();
    loader->release();
}
} // namespace

[[maybe_unused]] const bool registered = []
{
    const struct
    {
        const char* name;
        Setting setting;
        int iterations;
    } settings[] = {
        {"upload64K/no_time", kNoTime, 5},
        {"upload64K/frames", kFrames, 1},
        {"upload64K/frames_turnaround", kFramesTurnaround, 1},
    };
    for (const auto& entry : settings)
        benchmark::RegisterBenchmark(entry.name, upload, entry.setting)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(entry.iterations);
    return true;
}();

BENCHMARK_MAIN();
