// The DirectMusic back-end: which ports it takes, the driver's ports as
// kernel-mode ports, a version query to the simulated Quellbridge and its
// reply, the stamps and parts of output, and the limits of input.

#include "uploader/pdirectmusicbackend.h"
#include "uploader/pdirectmusicdevice.h"
#include "uploader/pdirectmusicinsocket.h"
#include "uploader/pdirectmusicoutsocket.h"
#include "uploader/pdirectmusicportlist.h"
#include "uploader/pmmemididevice.h"
#include "uploader/pstudio.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fnpath.h"
#include "platform/win32/simulatedmidiprovider.h"
#include "tests/dmusic/lowerroad.h"
#include "tests/uploader/fakedirectmusic.h"
#include "tests/uploader/midireceiver.h"
#include "uploader/pmidioutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The tests work at three depths: PDirectMusicPortList over a hand-written port list, single
// sockets bound to a PDirectMusicBackend, and whole PDirectMusicDevice objects with their threads.
// Most of them stand on the DirectMusicBackEnd fixture, which frees the driver's ports so that the
// test can open them again. The order is the same in the output tests: open the socket or activate
// the device, send, compare what was logged or received, then close or deactivate.
// LoggingDirectMusicOut records each packing call before the real socket acts on it, so stamps and
// part limits can be compared exactly.
const GUID kSomeGuid = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

// Keeps the order of the ports, so a comparison of the result checks the order of collection as
// well as the choice.
std::vector<std::u16string> namesOf(const std::vector<PDirectMusicPort>& ports)
{
    std::vector<std::u16string> names;
    for (const PDirectMusicPort& port : ports)
        names.push_back(port.name);
    return names;
}

// Returns the first match as a pointer into the caller's vector. It stays valid while that vector
// lives and is not resized; a name that is not there gives null.
const PDirectMusicPort* findPort(const std::vector<PDirectMusicPort>& ports, const std::u16string& name)
{
    for (const PDirectMusicPort& port : ports)
    {
        if (port.name == name)
            return &port;
    }
    return nullptr;
}

TEST(DirectMusicPortList, TakesKernelPortsAndOthersOnlyWhenAsked)
{
    constexpr DWORD kUser = DMUS_PORT_USER_MODE_SYNTH;
    constexpr DWORD kWinmm = DMUS_PORT_WINMM_DRIVER;
    FakeDirectMusic directMusic;
    // The entries are close pairs that differ in what decides. "Kernel Synth" and "Fennox Kernel"
    // differ in name alone, yet the second is kept. "Desk Out [emulated]" has a kernel port of the
    // same plain name and falls to the filter, while "Desk [emulated]" has none and stays.
    // "Vesperine" is kept with kVesperineOutput as its GUID, "Vesperine Other" with another GUID
    // is not. Class 7 is neither input nor output and is left out.
    directMusic.ports = {
        {u"Desk Out", DMUS_PC_OUTPUTCLASS},
        {u"Desk In", DMUS_PC_INPUTCLASS},
        {u"Kernel Synth", DMUS_PC_OUTPUTCLASS, DMUS_PORT_KERNEL_MODE, DMUS_PC_DIRECTSOUND},
        {u"Kernel Audio", DMUS_PC_OUTPUTCLASS, DMUS_PORT_KERNEL_MODE, 0, 32},
        {u"Fennox Kernel", DMUS_PC_OUTPUTCLASS, DMUS_PORT_KERNEL_MODE, DMUS_PC_DIRECTSOUND},
        {u"Desk Out [emulated]", DMUS_PC_OUTPUTCLASS, kWinmm},
        {u"Desk In [emulated]", DMUS_PC_INPUTCLASS, kWinmm},
        {u"Desk [emulated]", DMUS_PC_INPUTCLASS, kWinmm},
        {u"Fennox Emulated", DMUS_PC_OUTPUTCLASS, kWinmm},
        {u"Quellbridge Out [emulated]", DMUS_PC_OUTPUTCLASS, kWinmm},
        {u"Software Synth", DMUS_PC_OUTPUTCLASS, kUser, DMUS_PC_AUDIOPATH},
        {u"Vesperine Other", DMUS_PC_OUTPUTCLASS, kWinmm, 0, 0, kSomeGuid},
        {u"Vesperine", DMUS_PC_OUTPUTCLASS, kWinmm, 0, 0, PDirectMusicPortList::kVesperineOutput},
        {u"Odd Class", 7},
    };
    const std::vector<std::u16string> kernel = {u"Desk Out", u"Desk In", u"Fennox Kernel"};
    // Each longer expectation starts from the kernel ports, because the switches add ports to that
    // list and take none away. The added names follow in the order in which the fake lists them.
    std::vector<std::u16string> emulated = kernel;
    emulated.insert(emulated.end(), {u"Desk [emulated]", u"Vesperine"});
    std::vector<std::u16string> unfiltered = kernel;
    // Without the filter the two emulated twins of kernel ports come in as well. "Fennox Emulated"
    // and "Quellbridge Out [emulated]" stay out even here, so ignoring the filter does not mean
    // taking every port.
    unfiltered.insert(unfiltered.end(),
                      {u"Desk Out [emulated]", u"Desk In [emulated]", u"Desk [emulated]", u"Vesperine"});
    const struct
    {
        const char* what;
        bool ignorePortFilter;
        bool skipNonKernel;
        std::vector<std::u16string> names;
    } cases[] = {
        {"no switch", false, true, kernel},
        {"enableemulated", false, false, emulated},
        {"ignoreportfilter", true, false, unfiltered},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto ports = PDirectMusicPortList::collect(&directMusic, c.ignorePortFilter, c.skipNonKernel);
        EXPECT_EQ(namesOf(ports), c.names);
    }
    // Same switches as the "enableemulated" row, because that list holds a kernel port and an
    // emulated one side by side: "Desk In" must be marked registered and "Vesperine" must not.
    const auto ports = PDirectMusicPortList::collect(&directMusic, false, false);
    ASSERT_NE(findPort(ports, u"Vesperine"), nullptr);
    EXPECT_FALSE(findPort(ports, u"Vesperine")->registered);
    EXPECT_TRUE(findPort(ports, u"Desk In")->input);
    EXPECT_TRUE(findPort(ports, u"Desk In")->registered);
}

// An output socket that logs what it packs: the reference time, and the
// bytes of a part or the packed short message; it can fail parts.
class LoggingDirectMusicOut : public PDirectMusicOutSocket
{
public:
    struct Pack
    {
        REFERENCE_TIME time;
        Bytes bytes;
        // Lets a whole log be compared with an expected vector in one statement, time and bytes
        // together.
        bool operator==(const Pack&) const = default;
    };

    using PDirectMusicOutSocket::PDirectMusicOutSocket;

    // A short message is packed with its status in the lowest byte. The value 0x6407B0 is logged
    // as 0xB0, 7, 100. Three bytes are logged whatever the status, so the tests send three-byte
    // messages through here.
    HRESULT packStructured(REFERENCE_TIME time, DWORD channelGroup, DWORD message) override
    {
        log.push_back({time,
                       {static_cast<std::uint8_t>(message), static_cast<std::uint8_t>(message >> 8),
                        static_cast<std::uint8_t>(message >> 16)}});
        return PDirectMusicOutSocket::packStructured(time, channelGroup, message);
    }

    // The part is logged before the failure is decided, so a part that fails still counts in the
    // log.
    HRESULT packUnstructured(REFERENCE_TIME time, DWORD channelGroup, DWORD size, const BYTE* bytes) override
    {
        log.push_back({time, Bytes(bytes, bytes + size)});
        // Each failure uses up one count and skips the base class, so nothing of that part reaches
        // the real port. With failParts at 1 the next part fails and the one after it goes
        // through.
        if (failParts > 0)
        {
            --failParts;
            return E_FAIL;
        }
        return PDirectMusicOutSocket::packUnstructured(time, channelGroup, size, bytes);
    }

    std::vector<Pack> log;
    int failParts = 0;
};

SharedRef<PSysexEvent> sysexEvent(const Bytes& bytes)
{
    return SharedRef<PSysexEvent>(new PSysexEvent(bytes.data(), static_cast<std::int32_t>(bytes.size())));
}

// A start time of -1.0 is what a new event has before a time is set; the tests use it for events
// that carry no time of their own. Other values are seconds.
SharedRef<PMidiEvent> controller(double startTime)
{
    auto* event = new PMidiEvent(0xB0, 7, 100);
    event->setStartTime(startTime);
    return SharedRef<PMidiEvent>(event);
}

class DirectMusicBackEnd : public ::testing::Test
{
protected:
    // The checks here are EXPECT because a fatal assertion cannot return from a constructor. The
    // ports are collected with the filter on and non-kernel ports skipped, the state without any
    // switch.
    DirectMusicBackEnd()
    {
        EXPECT_EQ(road.failure(), "");
        // The back-end opens the driver's ports itself.
        road.closePorts();
        ports = PDirectMusicPortList::collect(road.directMusicObject(), false, true);
    }

    // An unknown name is recorded as a failure and answered with an empty GUID, so the test goes
    // on to its own checks instead of reading through null.
    GUID guidOf(const std::u16string& name)
    {
        const PDirectMusicPort* port = findPort(ports, name);
        EXPECT_NE(port, nullptr);
        return port ? port->guid : GUID{};
    }

    // As a fixture member the road outlives the back-ends, devices and sockets that the test
    // bodies make as locals on top of it.
    LowerRoad road;
    std::vector<PDirectMusicPort> ports;
};

TEST_F(DirectMusicBackEnd, FindsTheDriversPortsAsKernelModePorts)
{
    const PDirectMusicPort* in = findPort(ports, u"Quellbridge In 1");
    const PDirectMusicPort* out = findPort(ports, u"Quellbridge Out 1");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(in->input);
    EXPECT_FALSE(out->input);
    // The registered mark is what tells a kernel-mode port from an emulated one in the list, so
    // this is the check that the driver's ports were taken for kernel-mode ports.
    EXPECT_TRUE(in->registered);
    EXPECT_TRUE(out->registered);
}

TEST_F(DirectMusicBackEnd, VersionQueryReachesTheQuellbridgeAndItsReplyComesBack)
{
    SharedRef<PDirectMusicDevice> device(new PDirectMusicDevice(road.directMusicObject()));
    // The last argument chooses the direction: true looks among the outputs, false among the
    // inputs.
    PPort* out = device->findPort(nullptr, "Quellbridge Out 1", true);
    PPort* in = device->findPort(nullptr, "Quellbridge In 1", false);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(out->hasFlag(PPort::kRegistered));
    EXPECT_TRUE(in->hasFlag(PPort::kRegistered));
    // Declared before the listener that keeps a pointer to it, so it is destroyed after the
    // listener.
    WaitingReceiver receiver;
    SharedRef<PMidiOutput> program(new PMidiOutput(nullptr, "loader out", nullptr));
    SharedRef<PMidiInput> listener(new PMidiInput(nullptr, "loader in", &receiver, nullptr, nullptr));
    // Both connections are made from the side the data comes from: the program feeds the output
    // port, and the input port feeds the listener. They are in place before activation, after
    // which one input is open.
    ASSERT_TRUE(program->connect(out));
    ASSERT_TRUE(in->connect(listener));
    ASSERT_TRUE(device->activate());
    EXPECT_EQ(device->getBackend().countOpenInputs(), 1);

    program->sendEvent(sysexEvent({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}));
    // The reply comes back through the input side while the test goes on, so it has to be waited
    // for and cannot be read straight after the send.
    const std::vector<ReceivedMidi> received = receiver.waitFor(1);
    ASSERT_EQ(received.size(), 1u) << "no version reply";
    const Bytes& reply = received[0].bytes;
    // Guards the indexing below. It also rules out a mere echo, since the query itself is six
    // bytes long.
    ASSERT_GT(reply.size(), 6u);
    EXPECT_EQ(reply[0], 0xF0);
    // The query has 0x11 at this index and the reply has 0x21, so the query coming back unchanged
    // would not pass.
    EXPECT_EQ(reply[3], 0x21);
    EXPECT_EQ(reply.back(), 0xF7);
    EXPECT_TRUE(received[0].flags & PEvent::kMidiFlag);

    // Deactivation closes the inputs and stops the input side before the connections are taken
    // apart, so no message is on its way to the receiver while the listener is being disconnected.
    ASSERT_TRUE(device->deactivate());
    EXPECT_EQ(device->getBackend().countOpenInputs(), 0);
    EXPECT_FALSE(device->getBackend().isInputRunning());
    program->disconnectAll();
    in->disconnectAll();
}

TEST_F(DirectMusicBackEnd, TheDeviceOffersNoThruConnection)
{
    SharedRef<PDirectMusicDevice> device(new PDirectMusicDevice(road.directMusicObject()));
    SharedRef<FMessage> thru(new FMessage("ConnectMidiThru"));
    thru->setObject("Input", device->findPort(nullptr, "Quellbridge Out 1", true), false);
    thru->setObject("Output", device->findPort(nullptr, "Quellbridge In 1", false), false);
    // An answer of 0 means that the message was not handled. The priority message below is
    // answered with 1, which shows that the device does take messages and refuses this one in
    // particular.
    EXPECT_EQ(device->receiveMessage(thru), 0);
    SharedRef<FMessage> priority(new FMessage("UpdatePriority"));
    priority->setInt("level", 0);
    EXPECT_EQ(device->receiveMessage(priority), 1);
    EXPECT_FALSE(device->getBackend().isHighPriority());
}

TEST_F(DirectMusicBackEnd, StartUpAddsBothBackEndsToTheStudio)
{
    // The provider offers one pair of ports of its own and one output with the same name as a
    // DirectMusic port. The second is there to be left out by the multimedia back-end. The
    // provider is installed before the back-ends are made, so they find it when they list their
    // ports.
    auto provider = std::make_shared<SimulatedMidiProvider>();
    provider->addLoopback();
    provider->addOutput(u"Quellbridge Out 1", std::make_shared<SimulatedMidiRecorder>());
    installMidiProvider(provider);
    // A studio left over from another test would make the next check meaningless. Creating a
    // PStudio is what sets the instance, as the second call of createBackEnds shows by succeeding.
    ASSERT_EQ(PStudio::instance(), nullptr);
    EXPECT_FALSE(PDirectMusicDevice::createBackEnds()) << "no studio: the start-up ends";
    SharedRef<PStudio> studio(new PStudio);
    ASSERT_TRUE(PDirectMusicDevice::createBackEnds());
    auto* directMusic = dynamic_cast<PDirectMusicDevice*>(studio->findDeviceByName(String("DirectMusic")));
    auto* multimedia = dynamic_cast<PMmeMidiDevice*>(studio->findDeviceByName(String("Windows MIDI")));
    ASSERT_NE(directMusic, nullptr);
    ASSERT_NE(multimedia, nullptr);
    // The casts give both pointers the same type, which a braced list in a range loop needs.
    for (PDevice* device : {static_cast<PDevice*>(directMusic), static_cast<PDevice*>(multimedia)})
        EXPECT_TRUE(device->hasNodeFlag(PDevice::kNotRemovable));
    EXPECT_NE(directMusic->findPort(nullptr, "Quellbridge Out 1", true), nullptr);
    // The multimedia back-end leaves out what DirectMusic presents.
    EXPECT_NE(multimedia->findPort(nullptr, "Loopback Out", true), nullptr);
    EXPECT_EQ(multimedia->findPort(nullptr, "Quellbridge Out 1", true), nullptr);
    // The installed provider is shared by the whole process, so it is taken out again for the
    // tests that follow.
    removeMidiProvider(provider.get());
}

// Each row fills a fresh folder with entries of the given names and reads the switches back from
// it.
TEST(DirectMusicSwitches, EntriesOfTheProgramFolderChooseThePorts)
{
    const struct
    {
        std::vector<const char*> entries;
        bool ignorePortFilter;
        bool skipNonKernel;
    } cases[] = {
        {{}, false, true},
        {{"enableemulated"}, false, false},
        {{"ignoreportfilter"}, true, false},
        {{"EnableEmulated", "IgnorePortFilter"}, false, true}, // names compare with case
    };
    for (const auto& c : cases)
    {
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("qf-switches-" + std::to_string(getpid()));
        // Entries left by an aborted run would act as switches, so the folder is emptied first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the entry is written and closed at the end of this
        // statement, before the folder is read.
        for (const char* entry : c.entries)
            std::ofstream(folder / entry).put('x');
        // These are the values without any switch. They go in by reference, and the row without
        // entries expects them back unchanged.
        bool ignore = false;
        bool skip = true;
        PDirectMusicDevice::readPortSwitches(FNPath(String(folder.string().c_str()), 1), ignore, skip);
        EXPECT_EQ(ignore, c.ignorePortFilter) << c.entries.size();
        EXPECT_EQ(skip, c.skipNonKernel) << c.entries.size();
        std::filesystem::remove_all(folder);
    }
}

TEST_F(DirectMusicBackEnd, OutputStampsFollowOneAnother)
{
    // Declared before the socket that points to it, so the back-end is destroyed last. The other
    // output tests keep the same order.
    PDirectMusicBackend backend(road.directMusicObject());
    SharedRef<LoggingDirectMusicOut> out(
        new LoggingDirectMusicOut(nullptr, guidOf(u"Quellbridge Out 1"), u"Quellbridge Out 1", &backend));
    ASSERT_TRUE(out->openSystemPort());
    // The exact stamps below depend on this: with an offset of zero, a start time of 5.0 seconds
    // becomes 50000000 in units of 100 nanoseconds, with nothing added.
    ASSERT_EQ(backend.getClockOffset(), 0.0) << "not measured: the input does not run";
    out->sendNow(controller(-1.0));
    out->sendNow(controller(-1.0));
    out->sendNow(controller(5.0));
    out->sendNow(controller(4.0)); // earlier than the one before
    ASSERT_EQ(out->log.size(), 4u);
    // Stamps must rise from one message to the next. The two events without a time get stamps 100
    // units apart. The event at 5.0 lies ahead and keeps its own time. The one at 4.0 would be
    // 40000000, behind its predecessor, so it gets 50000000 + 100 instead.
    EXPECT_EQ(out->log[0].time, 10000100);
    EXPECT_EQ(out->log[1].time, 10000200);
    EXPECT_EQ(out->log[2].time, 50000000);
    EXPECT_EQ(out->log[3].time, 50000100);
    out->closeSystemPort();
}

TEST_F(DirectMusicBackEnd, ALongMessageLeavesInPartsAndWhatComesMeanwhileWaits)
{
    PDirectMusicBackend backend(road.directMusicObject());
    SharedRef<LoggingDirectMusicOut> out(
        new LoggingDirectMusicOut(nullptr, guidOf(u"Quellbridge Out 1"), u"Quellbridge Out 1", &backend));
    ASSERT_TRUE(out->openSystemPort());
    using Pack = LoggingDirectMusicOut::Pack;
    const Bytes message = sysexMessage(300);
    out->sendNow(sysexEvent(message));
    // One send writes one part of at most 256 bytes and then returns; the rest stays with the
    // socket, which is why it is not idle.
    EXPECT_EQ(out->log, (std::vector<Pack>{{10000100, Bytes(message.begin(), message.begin() + 256)}}));
    EXPECT_FALSE(out->isIdle());

    // The controller must not land inside the message: the next send
    // writes the rest of the message, and the controller waits.
    out->sendNow(controller(-1.0));
    EXPECT_EQ(out->log.size(), 2u);
    // The second part starts at byte 256 and gets its own stamp, 100 units after the first, so the
    // parts keep their order.
    EXPECT_EQ(out->log[1], (Pack{10000200, Bytes(message.begin() + 256, message.end())}));
    EXPECT_EQ(out->countWaiting(), 1);
    // The long message is complete by now, but an event still waits. Idle means both: no part left
    // to send and nothing in the queue.
    EXPECT_FALSE(out->isIdle());

    // With no message under way, processing the queue sends the waiting controller.
    EXPECT_EQ(out->processQueue(PMidiOutSocket::currentTime()), -1.0) << "the waiting event's start time";
    ASSERT_EQ(out->log.size(), 3u);
    EXPECT_EQ(out->log[2], (Pack{10000300, Bytes{0xB0, 7, 100}}));
    EXPECT_TRUE(out->isIdle());
    out->closeSystemPort();
}

TEST_F(DirectMusicBackEnd, AMessageWithoutItsStartGetsOneAndAFailedPartEndsIt)
{
    PDirectMusicBackend backend(road.directMusicObject());
    SharedRef<LoggingDirectMusicOut> out(
        new LoggingDirectMusicOut(nullptr, guidOf(u"Quellbridge Out 1"), u"Quellbridge Out 1", &backend));
    ASSERT_TRUE(out->openSystemPort());
    using Pack = LoggingDirectMusicOut::Pack;
    out->sendNow(sysexEvent({0x01, 0x02, 0xF7}));
    // The bytes lack the leading 0xF0, so the socket sends it first as a part of its own with its
    // own stamp. The body follows unchanged, 100 units later.
    EXPECT_EQ(out->log, (std::vector<Pack>{{10000100, Bytes{0xF0}}, {10000200, Bytes{0x01, 0x02, 0xF7}}}));
    EXPECT_TRUE(out->isIdle());

    // The rest of a message whose part failed would arrive with a hole in
    // it: it is not sent, and the next message goes out as usual.
    out->log.clear();
    // Makes the first 256 bytes of the next message fail.
    out->failParts = 1;
    out->sendNow(sysexEvent(sysexMessage(300)));
    // The single entry is the failed attempt itself. A second entry would mean that the bytes from
    // 256 on were sent after the gap.
    EXPECT_EQ(out->log.size(), 1u);
    EXPECT_TRUE(out->isIdle());
    const Bytes next = {0xF0, 0x01, 0xF7};
    out->sendNow(sysexEvent(next));
    // One entry from the failed message and one from this one. A message that brings its own 0xF0
    // gets no extra part, and nothing of the broken message comes before it.
    ASSERT_EQ(out->log.size(), 2u);
    EXPECT_EQ(out->log[1].bytes, next);
    out->closeSystemPort();
}

TEST_F(DirectMusicBackEnd, AllNotesOffSendsTheWaitingShortEventsAndDropsTheWaitingMessages)
{
    PDirectMusicBackend backend(road.directMusicObject());
    SharedRef<LoggingDirectMusicOut> out(
        new LoggingDirectMusicOut(nullptr, guidOf(u"Quellbridge Out 1"), u"Quellbridge Out 1", &backend));
    ASSERT_TRUE(out->openSystemPort());
    // Four parts; the two sends after the first continue it, and their
    // events wait.
    const Bytes first = sysexMessage(1000);
    out->sendNow(sysexEvent(first));
    out->sendNow(sysexEvent(sysexMessage(10)));
    out->sendNow(controller(-1.0));
    // The parts start at bytes 0, 256, 512 and 768. Three sends have written the first three, so
    // one part is left while the short message and the controller wait.
    EXPECT_EQ(out->countWaiting(), 2);
    // From here the log holds just what allNotesOff sends.
    out->log.clear();

    out->allNotesOff();
    EXPECT_EQ(out->countWaiting(), 0);
    ASSERT_EQ(out->log.size(), 2u) << "the last part of the current message and the controller";
    // The current message must be completed first, or the controller would land inside it. The
    // waiting system exclusive message is dropped, and the controller follows directly.
    EXPECT_EQ(out->log[0].bytes, Bytes(first.begin() + 768, first.end()));
    EXPECT_EQ(out->log[1].bytes, (Bytes{0xB0, 7, 100}));
    EXPECT_TRUE(out->isIdle());

    // Closing finishes the message it started and forgets what waits.
    out->sendNow(sysexEvent(first));
    out->sendNow(sysexEvent(sysexMessage(10)));
    out->log.clear();
    out->closeSystemPort();
    // The two sends wrote the parts at 0 and 256, so closing writes those at 512 and 768. A third
    // entry would be the waiting message, which must be forgotten.
    EXPECT_EQ(out->log.size(), 2u);
    EXPECT_TRUE(out->isIdle());
    EXPECT_EQ(out->countWaiting(), 0);
}

TEST_F(DirectMusicBackEnd, TheOutputThreadCarriesALongMessageToTheDeviceBeforeWhatFollows)
{
    SharedRef<PDirectMusicDevice> device(new PDirectMusicDevice(road.directMusicObject()));
    PPort* out = device->findPort(nullptr, "Quellbridge Out 1", true);
    ASSERT_NE(out, nullptr);
    SharedRef<PMidiOutput> program(new PMidiOutput(nullptr, "program out", nullptr));
    ASSERT_TRUE(program->connect(out));
    ASSERT_TRUE(device->activate());
    EXPECT_TRUE(device->getBackend().isOutputRunning());
    // Throws away what the device has received up to now, so the comparison starts with the first
    // byte of the message.
    road.device().takeReceivedMidi();

    Bytes message = sysexMessage(700);
    message[1] = 0x7D; // a maker the device does not answer
    // Both events are handed over without a pause, so the controller is there while the message is
    // still going out in parts. The expected bytes have it after the last part.
    program->sendEvent(sysexEvent(message));
    program->sendEvent(controller(-1.0));
    Bytes expected = message;
    expected.insert(expected.end(), {0xB0, 7, 100});
    Bytes received;
    // The output thread delivers in its own time, so the bytes are gathered piece by piece; each
    // call takes away what it returns. The wait ends as soon as enough bytes are there, or after
    // 200 rounds of 10 ms, about two seconds.
    for (int i = 0; i < 200 && received.size() < expected.size(); ++i)
    {
        const Bytes more = road.device().takeReceivedMidi();
        received.insert(received.end(), more.begin(), more.end());
        if (received.size() < expected.size())
            Sleep(10);
    }
    // The equal length makes the indexing below valid. Comparing byte by byte then names the first
    // position that differs instead of printing two long arrays.
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < received.size(); ++i)
        ASSERT_EQ(received[i], expected[i]) << i;
    auto* socket = dynamic_cast<PDirectMusicOutSocket*>(out);
    ASSERT_NE(socket, nullptr);
    EXPECT_TRUE(socket->isIdle());

    ASSERT_TRUE(device->deactivate());
    // Deactivation has ended the output thread, so the program is disconnected from a port that no
    // longer sends.
    EXPECT_FALSE(device->getBackend().isOutputRunning());
    program->disconnectAll();
}

TEST(DirectMusicInput, AFailingReadEndsTheRound)
{
    FakeDirectMusic directMusic;
    // Every read from the fake's port now fails.
    directMusic.readResult = E_FAIL;
    PDirectMusicBackend backend(&directMusic);
    SharedRef<PDirectMusicInSocket> socket(new PDirectMusicInSocket(nullptr, u"Input", kSomeGuid, &backend));
    ASSERT_TRUE(socket->openPort());
    socket->convertInput(); // returns instead of reading again and again
    // Reading goes on while there is input, so a failure has to end the loop too. A count of 1
    // shows that the failed read was not tried again.
    EXPECT_EQ(directMusic.lastPort->reads.load(), 1);
    socket->closeSystemPort();
}

TEST(DirectMusicInput, AtMost63InputsAreOpenAtOnce)
{
    FakeDirectMusic directMusic;
    PDirectMusicBackend backend(&directMusic);
    // The input side runs before the first port is opened, and below it is stopped after the last
    // one is closed.
    ASSERT_TRUE(backend.startInput());
    std::vector<PDirectMusicInSocket*> sockets;
    // The loop runs up to and including the limit, which makes one socket more than may be open.
    // The last one is there to be refused.
    for (int i = 0; i <= PDirectMusicBackend::kMaxOpenInputs; ++i)
        sockets.push_back(new PDirectMusicInSocket(nullptr, u"Input", kSomeGuid, &backend));
    for (int i = 0; i < PDirectMusicBackend::kMaxOpenInputs; ++i)
        ASSERT_TRUE(sockets[i]->openSystemPort()) << i;
    EXPECT_FALSE(sockets.back()->openSystemPort());
    // The refused open must not have been counted.
    EXPECT_EQ(backend.countOpenInputs(), PDirectMusicBackend::kMaxOpenInputs);
    EXPECT_TRUE(sockets.front()->closeSystemPort());
    EXPECT_TRUE(sockets.back()->openSystemPort()) << "room again once one closed";
    // The vector holds plain pointers, so each socket is closed and then its reference given back
    // by hand. The first socket was closed above and is closed a second time here.
    for (PDirectMusicInSocket* socket : sockets)
    {
        socket->closeSystemPort();
        socket->release();
    }
    // Zero also shows that closing the first socket twice did not lower the count twice.
    EXPECT_EQ(backend.countOpenInputs(), 0);
    EXPECT_TRUE(backend.stopInput());
}

} // namespace
