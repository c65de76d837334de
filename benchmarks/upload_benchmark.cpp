// Upload of a 64 KB software image by the loader through the DirectMusic
// back-end and the whole lower road: DirectMusic, the port-class DirectMusic
// port, the driver's streams and pipes, the simulated USB bus and the
// simulated Quellbridge. Three settings of the simulated hardware, each in
// the same run:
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
// The loader's ports are joined to the DirectMusic back-end's sockets
// (PDirectMusicDevice) of the driver's ports, as in the program. The floor
// is measured first through DirectMusic's own ports, on the same bus and
// device; then the back-end takes the ports over.
//
// Run: upload_benchmark (the figures to compare are ratio_to_floor and
// bytes_per_second).

#include "lowerroad.h"

#include "base/sharedref.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "uploader/pdirectmusicdevice.h"
#include "uploader/pportkinds.h"
#include "uploader/pquellbridgefirmware.h"
#include "uploader/pquellbridgeloader.h"
#include "uploader/psysexevent.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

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

// Notes when the data phase of an upload begins (the first data message
// leaves the loader) and when it ends (the acknowledgement of the end
// message comes out of the back-end's input socket). Its two ports join the
// loader's output and the input socket beside their real partners.
class DataPhaseWatch
{
public:
    DataPhaseWatch() : sent(new Sink(*this, Direction::Sent)), answers(new Sink(*this, Direction::Answer)) {}
    ~DataPhaseWatch()
    {
        for (Sink* sink : {sent, answers})
        {
            sink->disconnectAll();
            sink->release();
        }
    }
    DataPhaseWatch(const DataPhaseWatch&) = delete;
    DataPhaseWatch& operator=(const DataPhaseWatch&) = delete;

    PPort* sentPort() const { return sent; }
    PPort* answerPort() const { return answers; }

    // Before each upload.
    void begin()
    {
        dataStarted = {};
        endSent.store(false);
        endAcknowledged.store(false);
    }
    double seconds() const { return std::chrono::duration<double>(dataEnded - dataStarted).count(); }

private:
    enum class Direction
    {
        Sent,
        Answer,
    };

    class Sink : public PInput
    {
    public:
        Sink(DataPhaseWatch& watch, Direction direction)
            : PInput(nullptr, direction == Direction::Sent ? "Watch Sent" : "Watch Answers"), watch(watch),
              direction(direction)
        {
        }
        std::int32_t receiveEvent(PEvent* event) override
        {
            const auto* sysex = dynamic_cast<PSysexEvent*>(event);
            if (!sysex || sysex->getSize() < 5)
                return kNotTaken;
            if (direction == Direction::Sent)
                watch.noteSent(sysex->getBytes());
            else
                watch.noteAnswer(sysex->getSize());
            return kTaken;
        }

    private:
        DataPhaseWatch& watch;
        const Direction direction;
    };

    // Loader thread.
    void noteSent(const std::uint8_t* bytes)
    {
        if (bytes[3] == 0x04 && bytes[4] != 0 && dataStarted == Clock::time_point{})
            dataStarted = Clock::now();
        if (bytes[3] == 0x04 && bytes[4] == 0)
            endSent.store(true);
    }
    // Input thread.
    void noteAnswer(std::int32_t length)
    {
        if (length == 5 && endSent.load() && !endAcknowledged.load())
        {
            dataEnded = Clock::now();
            endAcknowledged.store(true);
        }
    }

    Sink* sent;
    Sink* answers;
    Clock::time_point dataStarted{}; // loader thread
    Clock::time_point dataEnded{};   // input thread, before endAcknowledged
    std::atomic<bool> endSent{false};
    std::atomic<bool> endAcknowledged{false};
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

    // The DirectMusic back-end takes the driver's ports over from the road.
    road.closePorts();
    SharedRef<PDirectMusicDevice> backEnd(new PDirectMusicDevice(road.directMusicObject()));
    PPort* deviceOut = backEnd->findPort(nullptr, "Quellbridge Out 1", true);
    PPort* deviceIn = backEnd->findPort(nullptr, "Quellbridge In 1", false);
    if (!deviceOut || !deviceIn)
    {
        state.SkipWithError("the back-end has no Quellbridge ports");
        return;
    }

    TempFolder folder;
    // A raw software image: the whole file is the image.
    std::string image(kImageSize, '\0');
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7 + 3);
    folder.write("bench.bin", image);
    auto* firmware =
        new PQuellbridgeFirmware(FNPath(ConstString(folder.windows("bench.bin").c_str()), FPath::kFile));

    SharedRef<PQuellbridgeLoader> loader(new PQuellbridgeLoader);
    PQuellbridgeLoader::Timing timing;
    timing.afterStart = 0;
    timing.beforeEnd = 0;
    timing.afterEnd = 0;
    loader->setTiming(timing);
    loader->showFirmwareInfo(firmware);
    firmware->release();
    loader->setImageChoice(true, false);
    DataPhaseWatch watch;
    loader->getOutput(0)->connect(watch.sentPort());
    loader->getOutput(0)->connect(deviceOut);
    deviceIn->connect(watch.answerPort());
    deviceIn->connect(loader->getInput(0));
    if (!backEnd->activate())
    {
        state.SkipWithError("the back-end did not start");
        return;
    }

    double total = 0;
    std::int64_t failed = 0;
    for (auto _ : state)
    {
        watch.begin();
        if (loader->uploadImage(PQuellbridgeFirmware::kSoftwareImage) !=
            PQuellbridgeLoader::ImageResult::Sent)
            ++failed;
        const double seconds = watch.seconds();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double dataPhase = total / static_cast<double>(state.iterations());
    state.counters["data_phase_s"] = dataPhase;
    state.counters["floor_s"] = floorSeconds;
    state.counters["ratio_to_floor"] = dataPhase / floorSeconds;
    state.counters["bytes_per_second"] = kImageSize / dataPhase;
    state.counters["failed"] = static_cast<double>(failed);

    static_cast<void>(backEnd->deactivate());
    loader->getOutput(0)->disconnectAll();
    deviceIn->disconnectAll();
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
