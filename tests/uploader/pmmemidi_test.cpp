// The multimedia MIDI back-end over simulated devices: segmentation of
// system-exclusive output into the ten buffers, the order of messages behind
// a long one, refused and held buffers, closing while the system holds a
// buffer, and a round trip through the loopback pair with the output thread.

#include "uploader/pmmemidibackend.h"
#include "uploader/pmmemididevice.h"
#include "uploader/pmmemididevicelist.h"
#include "uploader/pmmemidiinsocket.h"
#include "uploader/pmmemidioutsocket.h"

#include "base/cmuid.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fdefaultpool.h"
#include "platform/win32/simulatedmidiprovider.h"
#include "tests/uploader/inflightreceiver.h"
#include "tests/uploader/midireceiver.h"
#include "tests/uploader/porttesting.h"
#include "uploader/pmidioutput.h"
#include "uploader/pstudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Device ids follow from what the provider was given, so tests look them up by name. The provider
// must already be installed, as the fixture does before a test body runs. An unknown name fails
// the test but still returns 0, and the test runs on.
UINT outputId(const std::u16string& name)
{
    for (UINT id = 0; id < midiOutGetNumDevs(); ++id)
    {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && caps.szPname == name)
            return id;
    }
    ADD_FAILURE() << "no output of that name";
    return 0;
}

// Inputs are numbered separately from outputs, so an id from one lookup means nothing to the
// other.
UINT inputId(const std::u16string& name)
{
    for (UINT id = 0; id < midiInGetNumDevs(); ++id)
    {
        MIDIINCAPSW caps{};
        if (midiInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && caps.szPname == name)
            return id;
    }
    ADD_FAILURE() << "no input of that name";
    return 0;
}

// An output socket that logs what it writes, in order, and can make the
// system refuse long messages or pretend to hold their buffers.
class LoggingOutSocket : public PMmeMidiOutSocket
{
public:
    // Applies to long messages only; short messages pass to the system in every mode.
    enum class Mode
    {
        Pass,
        Refuse,
        Hold
    };

    struct Write
    {
        Bytes bytes;
        const MIDIHDR* header = nullptr; // null for a short message
        // Leaves the header out, so an expected list can be written from bytes alone; the tests
        // that care which buffer was used compare the headers themselves.
        bool operator==(const Write& other) const { return bytes == other.bytes; }
    };

    LoggingOutSocket(CmObject* owner, const char16_t* name, PMmeMidiBackend* backend = nullptr)
        : PMmeMidiOutSocket(owner, name, outputId(name), backend)
    {
    }

    MMRESULT writeLong(MIDIHDR* header) override
    {
        // Logged before the mode is looked at, so a refused or held segment counts in the log as
        // well, although the device never gets it.
        log.push_back({Bytes(header->lpData, header->lpData + header->dwBufferLength), header});
        if (mode == Mode::Refuse)
            return MMSYSERR_ERROR;
        // The socket is told that the write worked, but the header never reaches the system, so
        // nothing marks it as done and the buffer stays taken until the port closes.
        if (mode == Mode::Hold)
            return MMSYSERR_NOERROR; // the buffer never comes back
        return PMmeMidiOutSocket::writeLong(header);
    }

    MMRESULT writeShort(DWORD message) override
    {
        // The status is in the lowest byte and the data bytes above it: 0x00643C90 is logged as
        // 0x90, 60, 100. Three bytes are logged whatever the message, so a lone 0xF8 appears as
        // 0xF8, 0, 0.
        log.push_back({Bytes{static_cast<std::uint8_t>(message), static_cast<std::uint8_t>(message >> 8),
                             static_cast<std::uint8_t>(message >> 16)},
                       nullptr});
        return PMmeMidiOutSocket::writeShort(message);
    }

    // Passes of the output thread until nothing waits; a buffer not yet
    // back makes a pass write nothing, so this waits a little for it.
    void writeEverything()
    {
        // The limit of 5000 passes, with about a millisecond between them, turns a message that
        // never finishes into a failed check and not an endless loop.
        for (int pass = 0; pass < 5000 && hasPendingOutput(); ++pass)
        {
            processQueue(0.0);
            if (hasPendingOutput())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(hasPendingOutput());
    }

    Mode mode = Mode::Pass;
    std::vector<Write> log;
};

// Sleeps in every piece it is sent, as a slow device does.
class SlowResponder final : public SimulatedMidiResponder
{
public:
    // Holding each piece for 100 ms leaves enough time for a test to close the port while the
    // device is still busy with it.
    void receive(const std::vector<BYTE>&) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
};

SharedRef<PSysexEvent> sysexEvent(const Bytes& bytes)
{
    auto* event = new PSysexEvent(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // The event must keep the bytes as given. A message without its F0 stays 200 bytes long here,
    // because adding the F0 is the socket's work.
    EXPECT_EQ(event->getSize(), static_cast<std::int32_t>(bytes.size()));
    return SharedRef<PSysexEvent>(event);
}

// Without an automatic note-off.
SharedRef<PMidiEvent> shortEvent(std::uint8_t status, std::uint8_t data1 = 0, std::uint8_t data2 = 0)
{
    auto* event = new PMidiEvent(status, data1, data2);
    // A note of length 0 would otherwise bring a note-off with it, and the logs the tests compare
    // would hold an extra message.
    event->addFlags(PEvent::kNoNoteOff);
    return SharedRef<PMidiEvent>(event);
}

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to)
{
    // The end is exclusive, so slice(bytes, 128, 256) gives 128 bytes and neighbouring slices
    // share their bound without overlapping.
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

class MmeMidi : public ::testing::Test
{
protected:
    MmeMidi()
    {
        // The device list test expects outputs and inputs in the order in which they are added
        // here, so a new device or a changed order has to be carried over to it.
        provider->addLoopback();
        recorder = provider->addRecorder();
        provider->addOutput(u"Slow", std::make_shared<SlowResponder>());
        provider->addOutput(u"Quellbridge Out 1", std::make_shared<SimulatedMidiRecorder>());
        provider->addInput(u"Quellbridge In 1");
        installMidiProvider(provider);
    }
    // The sockets and devices are locals of the test bodies, so they are destroyed before this
    // runs and still find the provider when they close.
    ~MmeMidi() override { removeMidiProvider(provider.get()); }

    // The recorder's pieces once count have come.
    std::vector<Bytes> recorded(std::size_t count)
    {
        // Gives up after about five seconds and then returns whatever has come, so a missing piece
        // shows as a difference in the comparison. Any surplus piece present by then is returned
        // too.
        for (int i = 0; i < 5000 && recorder->record().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return recorder->takeRecord();
    }

    std::shared_ptr<SimulatedMidiProvider> provider = std::make_shared<SimulatedMidiProvider>();
    std::shared_ptr<SimulatedMidiRecorder> recorder;
};

TEST_F(MmeMidi, SystemExclusiveGoesOutInSegmentsOf128Bytes)
{
    const Bytes withStart = sysexMessage(300);
    const Bytes withoutStart = slice(sysexMessage(201), 1, 201); // 200 bytes, no F0
    // The added F0 takes one of the 128 places, so the first segment holds only 127 bytes of the
    // message and the second the other 200 - 127 = 73.
    Bytes firstWithoutStart{0xF0};
    firstWithoutStart.insert(firstWithoutStart.end(), withoutStart.begin(), withoutStart.begin() + 127);
    const struct
    {
        const char* what;
        Bytes message;
        std::vector<Bytes> segments;
    } cases[] = {
        {"300 bytes from F0",
         withStart,
         {slice(withStart, 0, 128), slice(withStart, 128, 256), slice(withStart, 256, 300)}},
        {"200 bytes without F0", withoutStart, {firstWithoutStart, slice(withoutStart, 127, 200)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedRef<LoggingOutSocket> socket(new LoggingOutSocket(nullptr, u"Vesperine"));
        // Opens the system port directly, so these socket tests need neither a connection nor a
        // running output thread; writeEverything does the passes in its place.
        ASSERT_TRUE(socket->openSystemPort());
        ASSERT_EQ(socket->receiveEvent(sysexEvent(c.message)), PPort::kTaken);
        EXPECT_EQ(socket->log.size(), 1u) << "the first segment leaves on the sender's thread";
        socket->writeEverything();
        EXPECT_EQ(recorded(c.segments.size()), c.segments);
        // One buffer after the other, each a different one.
        ASSERT_EQ(socket->log.size(), c.segments.size());
        // A segment must not reuse the buffer just handed over, since the system may still be
        // reading it.
        for (std::size_t i = 1; i < socket->log.size(); ++i)
            EXPECT_NE(socket->log[i].header, socket->log[i - 1].header);
        socket->closeSystemPort();
    }
}

TEST_F(MmeMidi, MessagesWaitBehindALongMessageButRealTimeBytesPass)
{
    SharedRef<LoggingOutSocket> socket(new LoggingOutSocket(nullptr, u"Vesperine"));
    ASSERT_TRUE(socket->openSystemPort());
    const Bytes longMessage = sysexMessage(300);
    const Bytes shortMessage = {0xF0, 0x01, 0xF7};
    ASSERT_EQ(socket->receiveEvent(sysexEvent(longMessage)), PPort::kTaken);
    ASSERT_EQ(socket->receiveEvent(shortEvent(0x90, 60, 100)), PPort::kTaken);
    ASSERT_EQ(socket->receiveEvent(sysexEvent(shortMessage)), PPort::kTaken);
    // Sent last but logged second: the first segment leaves inside receiveEvent, and the clock
    // byte goes out at once between segments. The note and the short message keep their order of
    // arrival behind the last segment.
    ASSERT_EQ(socket->receiveEvent(shortEvent(0xF8)), PPort::kTaken);
    socket->writeEverything();
    using Write = LoggingOutSocket::Write;
    EXPECT_EQ(socket->log, (std::vector<Write>{{slice(longMessage, 0, 128)},
                                               {{0xF8, 0, 0}},
                                               {slice(longMessage, 128, 256)},
                                               {slice(longMessage, 256, 300)},
                                               {{0x90, 60, 100}},
                                               {shortMessage}}));
    socket->closeSystemPort();
}

TEST_F(MmeMidi, AMessageWaitsUntilTheSystemHasSentTheOneBefore)
{
    // Written at once, a note would overtake the segments the system still
    // holds and break the message on the cable.
    SharedRef<LoggingOutSocket> socket(new LoggingOutSocket(nullptr, u"Vesperine"));
    ASSERT_TRUE(socket->openSystemPort());
    socket->mode = LoggingOutSocket::Mode::Hold;
    ASSERT_EQ(socket->receiveEvent(sysexEvent(sysexMessage(300))), PPort::kTaken);
    // The first segment left with receiveEvent and the 300 bytes need three, so five passes are
    // more than enough to hand over the rest.
    for (int pass = 0; pass < 5; ++pass)
        socket->processQueue(0.0);
    ASSERT_EQ(socket->log.size(), 3u) << "every segment is with the system";
    ASSERT_EQ(socket->receiveEvent(shortEvent(0x90, 60, 100)), PPort::kTaken);
    ASSERT_EQ(socket->receiveEvent(shortEvent(0xF8)), PPort::kTaken);
    for (int pass = 0; pass < 5; ++pass)
        socket->processQueue(0.0);
    // Three segments and the clock make four. The note would be a fifth, and it must wait although
    // no segment is left to write, because the system has not returned the buffers.
    ASSERT_EQ(socket->log.size(), 4u);
    EXPECT_EQ(socket->log.back().bytes, (Bytes{0xF8, 0, 0})) << "only the clock passes";
    EXPECT_TRUE(socket->hasPendingOutput());
    socket->closeSystemPort();
}

TEST_F(MmeMidi, ARefusedSegmentEndsItsMessageAndFreesItsBuffer)
{
    SharedRef<LoggingOutSocket> socket(new LoggingOutSocket(nullptr, u"Vesperine"));
    ASSERT_TRUE(socket->openSystemPort());
    socket->mode = LoggingOutSocket::Mode::Refuse;
    // More refusals than buffers: none of them may stay taken.
    for (int i = 0; i < 2 * PMmeMidiOutSocket::kBufferCount; ++i)
    {
        // Only the first segment is tried; after the refusal the rest of the message is given up,
        // so nothing remains pending for the output thread.
        ASSERT_EQ(socket->receiveEvent(sysexEvent(sysexMessage(300))), PPort::kTaken);
        EXPECT_FALSE(socket->hasPendingOutput()) << "a refused message is not left half sent";
    }
    // If a refusal kept its buffer, none would be free by now and this message could not go out.
    socket->mode = LoggingOutSocket::Mode::Pass;
    const Bytes message = sysexMessage(20);
    ASSERT_EQ(socket->receiveEvent(sysexEvent(message)), PPort::kTaken);
    socket->writeEverything();
    // The refused writes never reached the device, so the recorder holds this one message alone.
    EXPECT_EQ(recorded(1), std::vector<Bytes>{message});
    socket->closeSystemPort();
}

TEST_F(MmeMidi, BuffersHeldBySystemDelayAMessageWithoutBlocking)
{
    SharedRef<LoggingOutSocket> socket(new LoggingOutSocket(nullptr, u"Vesperine"));
    ASSERT_TRUE(socket->openSystemPort());
    socket->mode = LoggingOutSocket::Mode::Hold;
    // 2000 bytes need sixteen segments, fifteen of 128 and one of 80, which is more than there are
    // buffers.
    ASSERT_EQ(socket->receiveEvent(sysexEvent(sysexMessage(2000))), PPort::kTaken);
    // Thirty passes could write all sixteen segments, so a log that ends at kBufferCount shows
    // that the socket ran out of buffers and not out of passes. Each pass has to return without
    // waiting for one.
    for (int pass = 0; pass < 30; ++pass)
        socket->processQueue(0.0);
    EXPECT_EQ(socket->log.size(), static_cast<std::size_t>(PMmeMidiOutSocket::kBufferCount));
    EXPECT_TRUE(socket->hasPendingOutput()) << "the message stays current";
    // Closing takes the held buffers back before it frees them.
    EXPECT_TRUE(socket->closeSystemPort());
    // Closing also drops the unsent rest of the message, so a reopened port does not start in the
    // middle of it.
    EXPECT_FALSE(socket->hasPendingOutput());
    EXPECT_TRUE(socket->openSystemPort()) << "the device was closed and opens again";
    socket->closeSystemPort();
}

TEST_F(MmeMidi, ClosingWaitsForTheBuffersTheSystemStillSends)
{
    // The slow device still holds a segment when the port closes; freeing
    // its buffer then would be a use after free.
    SharedRef<LoggingOutSocket> socket(new LoggingOutSocket(nullptr, u"Slow"));
    ASSERT_TRUE(socket->openSystemPort());
    ASSERT_EQ(socket->receiveEvent(sysexEvent(sysexMessage(300))), PPort::kTaken);
    // One segment of three is with the device, which sleeps over it, so the close below has to
    // deal with a buffer still in use.
    ASSERT_EQ(socket->log.size(), 1u);
    EXPECT_TRUE(socket->closeSystemPort());
    EXPECT_FALSE(socket->isOpen());
    EXPECT_TRUE(socket->openSystemPort()) << "the device was closed and opens again";
    socket->closeSystemPort();
}

TEST_F(MmeMidi, ServesTheDevicesDirectMusicDoesNotPresent)
{
    struct Served
    {
        std::u16string name;
        bool input;
        bool registered;
        bool operator==(const Served&) const = default;
    };
    // Returns the collected devices as plain values, in the order of the list, so a comparison
    // covers the order as well as the content.
    const auto served = [](const PMmeMidiDeviceList::DirectMusicPorts& directMusic)
    {
        std::vector<Served> names;
        for (const PMmeMidiSystemDevice& device : PMmeMidiDeviceList::collect(directMusic))
        {
            if (device.name != u"Slow") // a device of this fixture only
                names.push_back({device.name, device.input, device.registered});
        }
        return names;
    };
    // All outputs come before all inputs. This list is expected both without DirectMusic and when
    // duplicates are kept.
    const std::vector<Served> all = {{u"Loopback Out", false, true},
                                     {u"Vesperine", false, false},
                                     {u"Quellbridge Out 1", false, false},
                                     {u"Loopback In", true, true},
                                     {u"Quellbridge In 1", true, false}};
    PMmeMidiDeviceList::DirectMusicPorts directMusic;
    EXPECT_EQ(served(directMusic), all) << "without DirectMusic";

    directMusic.present = true;
    directMusic.keepDuplicates = false;
    // The names need not be equal to hide a device: both loopback devices, which are registered,
    // disappear although DirectMusic's names for them have an ending. Vesperine, which is not
    // registered, stays in spite of a similar match.
    directMusic.outputs = {u"Loopback Out [kernel]", u"Vesperine [kernel]", u"Quellbridge Out"};
    directMusic.inputs = {u"Loopback In 2", u"Loopback Out"};
    EXPECT_EQ(served(directMusic), (std::vector<Served>{{u"Vesperine", false, false},
                                                        {u"Quellbridge Out 1", false, false},
                                                        {u"Quellbridge In 1", true, false}}));
    directMusic.keepDuplicates = true;
    EXPECT_EQ(served(directMusic), all) << "with the port filter ignored";
}

TEST_F(MmeMidi, PortUidsAreKeptInTheDeviceDefaults)
{
    SharedRef<PStudio> studio(new PStudio);
    TestDevice device(u"Windows MIDI Uids");
    // Two sockets with the same name and direction stand for the same system port, so the second
    // must find the id that the first one stored and not make a new one.
    auto* first =
        device.add(new PMmeMidiOutSocket(&device, u"Loopback Out", outputId(u"Loopback Out"), nullptr));
    auto* again =
        device.add(new PMmeMidiOutSocket(&device, u"Loopback Out", outputId(u"Loopback Out"), nullptr));
    auto* input = device.add(new PMmeMidiInSocket(&device, u"Loopback In", inputId(u"Loopback In"), nullptr));
    FUID firstId, againId, inputIdValue;
    ASSERT_TRUE(first->getSystemID(firstId));
    ASSERT_TRUE(again->getSystemID(againId));
    ASSERT_TRUE(input->getSystemID(inputIdValue));
    EXPECT_TRUE(firstId.isValid());
    EXPECT_EQ(firstId, againId);
    EXPECT_FALSE(inputIdValue == firstId);
    // The entry is kept under the device's name, with a key made of the direction and the port
    // name.
    auto* stored = dynamic_cast<CmUID*>(FDefaultPool::instance().getObjectOfClass(
        "Windows MIDI Uids", "PortUID Output Loopback Out", "CmUID", 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->uid, firstId);
    // The pool is shared by the whole process, so the stored ids are removed to keep them out of
    // later tests.
    FDefaultPool::instance().remove("Windows MIDI Uids", 0);
}

TEST_F(MmeMidi, TheDeviceServesTheSystemDevices)
{
    SharedRef<PMmeMidiDevice> device(new PMmeMidiDevice);
    const struct
    {
        const char* name;
        // Seen from the program, not from the cable: a system output is a port that receives
        // events, so Loopback Out is looked up with true and Loopback In with false.
        bool input;
        bool registered;
    } cases[] = {
        {"Loopback Out", true, true},       {"Loopback In", false, true},       {"Vesperine", true, false},
        {"Quellbridge Out 1", true, false}, {"Quellbridge In 1", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PPort* port = device->findPort(nullptr, c.name, c.input);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->hasFlag(PPort::kRegistered), c.registered);
        EXPECT_TRUE(port->isType("midi"));
        EXPECT_TRUE(port->isSubType("system"));
    }
    SharedRef<FMessage> priority(new FMessage("UpdatePriority"));
    priority->setInt("level", 0);
    EXPECT_EQ(device->receiveMessage(priority), 1);
}

TEST_F(MmeMidi, TheDeviceKeepsUseSystemTimestampInItsDefaults)
{
    // Set before the device is made, so that both the device and its back-end start from the
    // stored value.
    FDefaultPool::instance().setInt64("Windows MIDI", "Use System Timestamp", 1);
    SharedRef<PMmeMidiDevice> device(new PMmeMidiDevice);
    EXPECT_TRUE(device->usesSystemTimestamp());
    EXPECT_TRUE(device->getBackend().usesSystemTimestamp());
    device->setUseSystemTimestamp(false);
    device->storeSettings();
    // Neither of the two possible settings, so the 0 checked below must have come from the pool.
    std::int32_t stored = -1;
    ASSERT_TRUE(FDefaultPool::instance().getInt("Windows MIDI", "Use System Timestamp", stored));
    EXPECT_EQ(stored, 0);
}

TEST_F(MmeMidi, LoopbackRoundTripThroughTheDevice)
{
    SharedRef<PMmeMidiDevice> device(new PMmeMidiDevice);
    PPort* out = device->findPort(nullptr, "Loopback Out", true);
    PPort* in = device->findPort(nullptr, "Loopback In", false);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    WaitingReceiver receiver;
    SharedRef<PMidiOutput> program(new PMidiOutput(nullptr, "to the loopback", nullptr));
    SharedRef<PMidiInput> listener(new PMidiInput(nullptr, "from the loopback", &receiver, nullptr, nullptr));
    ASSERT_TRUE(program->connect(out));
    ASSERT_TRUE(in->connect(listener));
    // Both ports are connected already, so activating the device is enough to open them and to
    // start the output thread.
    ASSERT_TRUE(device->activate());
    ASSERT_TRUE(static_cast<PMmeMidiOutSocket*>(out)->isOpen());
    ASSERT_TRUE(static_cast<PMmeMidiInSocket*>(in)->isOpen());
    ASSERT_TRUE(device->getBackend().isRunning());

    // Active sensing, a note, a message longer than one input buffer (its
    // segments are written by the output thread), and a timed note that
    // the output thread sends.
    const Bytes longMessage = sysexMessage(PMmeMidiInSocket::kBufferSize + 1000);
    program->sendEvent(shortEvent(0xFE));
    program->sendEvent(shortEvent(0x91, 60, 100));
    program->sendEvent(sysexEvent(longMessage));
    SharedRef<PMidiEvent> timed = shortEvent(0xB1, 7, 99);
    // A start time 20 ms ahead puts the event into the queue, so it arrives only if the output
    // thread picks it up.
    timed->setStartTime(PMidiOutSocket::currentTime() + 0.02);
    program->sendEvent(timed);

    // Four messages were sent but three are awaited, because the active sensing byte is filtered
    // out on the way.
    const std::vector<ReceivedMidi> received = receiver.waitFor(3);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].bytes, (Bytes{0x91, 60, 100})) << "active sensing does not come through";
    EXPECT_TRUE(received[0].flags & PEvent::kReceivedFlag);
    EXPECT_EQ(received[1].bytes, longMessage);
    EXPECT_EQ(received[2].bytes, (Bytes{0xB1, 7, 99}));

    // Deactivating must stop the thread and close the input while the connections still exist;
    // they are cut only afterwards.
    ASSERT_TRUE(device->deactivate());
    EXPECT_FALSE(device->getBackend().isRunning());
    EXPECT_FALSE(static_cast<PMmeMidiInSocket*>(in)->isOpen());
    program->disconnectAll();
    in->disconnectAll();
}

// An input with traffic, delivered on the system's callback thread, while
// the program joins and leaves it: each leave (the last one closes the
// system port) and each deactivation of the device returns with no delivery
// in flight, and nothing arrives while the port is closed.
TEST_F(MmeMidi, AnInputWithTrafficIsLeftAndClosedWithNoDeliveryInFlight)
{
    // Added before the device is made, so that the device finds it among the system's inputs.
    std::shared_ptr<SimulatedMidiInput> cable = provider->addInput(u"Busy In");
    SharedRef<PMmeMidiDevice> device(new PMmeMidiDevice);
    PPort* in = device->findPort(nullptr, "Busy In", false);
    ASSERT_NE(in, nullptr);
    InFlightReceiver receiver;
    SharedRef<PMidiInput> listener(new PMidiInput(nullptr, "listener", &receiver, nullptr, nullptr));
    receiver.input = listener;
    ASSERT_TRUE(device->activate());

    // Shared between this thread and the traffic thread, hence atomic. The count goes up only
    // after a send has returned.
    std::atomic<bool> stopping{false};
    std::atomic<int> sent{0};
    std::thread traffic(
        [&]
        {
            const Bytes clock{0xF8};
            // Sends without a pause, so a delivery is likely to be under way whenever the test
            // leaves the port.
            while (!stopping.load())
            {
                cable->send(clock);
                ++sent;
            }
        });
    // Counts from the moment of the call, so earlier deliveries do not satisfy it. Two new calls
    // show that the port is open and has traffic before it is left.
    const auto waitForCalls = [&](int count)
    {
        const int from = receiver.calls.load();
        while (receiver.calls.load() < from + count)
            std::this_thread::yield();
    };
    for (int round = 0; round < 60; ++round)
    {
        SCOPED_TRACE(round);
        // Even rounds leave by disconnecting and odd ones by deactivating the device, thirty times
        // each, since both ways have to wait for a running delivery.
        const bool byDeactivation = round % 2 == 1;
        ASSERT_TRUE(in->connect(listener));
        waitForCalls(2);
        if (byDeactivation)
            ASSERT_TRUE(device->deactivate());
        else
            in->disconnect(listener);
        // Checked straight after the call returns: a delivery still running here would mean that
        // the receiver cannot be destroyed yet.
        ASSERT_FALSE(receiver.inFlight.load());
        ASSERT_FALSE(static_cast<PMmeMidiInSocket*>(in)->isOpen());
        // The count is taken after the port has closed. Once fifty more sends have returned it
        // must be the same, which shows that the closed port lets nothing through.
        const int calls = receiver.calls.load();
        const int from = sent.load();
        while (sent.load() < from + 50)
            std::this_thread::yield();
        ASSERT_EQ(receiver.calls.load(), calls);
        if (byDeactivation)
        {
            // Deactivation closes the port but leaves the connection, so it is cut before the
            // device is activated again. Each round then starts with an active device and an
            // unconnected port.
            in->disconnect(listener);
            ASSERT_TRUE(device->activate());
        }
    }
    // The thread uses these locals by reference, and destroying a thread that has not been joined
    // ends the program, so it is stopped and joined before anything goes out of scope.
    stopping.store(true);
    traffic.join();
    ASSERT_TRUE(device->deactivate());
}

} // namespace
