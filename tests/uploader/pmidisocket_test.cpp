// MIDI ports and the back-end sockets: Reset MIDI, receivers that stop an
// event, the output socket's queue with its note-offs, all-notes-off, and
// the system-exclusive input parser.

#include "uploader/pmidioutsocket.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "uploader/imidieventreceiver.h"
#include "uploader/pmidiinsocket.h"
#include "uploader/pmidioutput.h"
#include "uploader/psysexevent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The defaulted comparison takes in the time and allows no tolerance, so an expected time has to
// be the very double that the socket works out, such as 5.5 from a start of 5.0 and a length of
// 0.5.
struct Sent
{
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
    double time;
    bool operator==(const Sent&) const = default;
};

// Records what reaches it, and takes it or not.
class Receiver : public IMidiEventReceiver
{
public:
    explicit Receiver(std::int32_t answer = 1) : answer(answer) {}
    std::int32_t onMidiEvent(void*, PEvent* event) override
    {
        // A system-exclusive event is recorded twice: its bytes go here, and the code then runs on
        // to log it in events as well. That is how a test can read such a message's start time
        // from events.
        if (auto* sysex = dynamic_cast<PSysexEvent*>(event))
            sysexes.emplace_back(sysex->getBytes(), sysex->getBytes() + sysex->getSize());
        auto* midi = static_cast<PMidiEvent*>(event);
        events.push_back({midi->getStatus(), midi->getData1(), midi->getData2(), midi->getStartTime()});
        return answer;
    }
    // Public so that a test can change the reply between two sends; 1 stops the event at this
    // receiver and 0 lets it go on.
    std::int32_t answer;
    std::vector<Sent> events;
    std::vector<std::vector<std::uint8_t>> sysexes;
};

// An output socket that records what it writes to its system port.
class RecordingOutSocket : public PMidiOutSocket
{
public:
    RecordingOutSocket() : PMidiOutSocket(nullptr, "Synth") {}
    // Replaces the write to the port, so nothing leaves the process. An event that was given no
    // start time is recorded with -1.0.
    void sendNow(PMidiEvent* event) override
    {
        sent.push_back({event->getStatus(), event->getData1(), event->getData2(), event->getStartTime()});
    }
    std::vector<Sent> sent;
};

// A new message for the caller to release.
FMessage* resetMessage(std::int64_t channel, std::int64_t reduced)
{
    auto* message = new FMessage("Reset MIDI");
    // A zero argument leaves the attribute out altogether, so the input sees a message without the
    // key, not a key with the value 0.
    if (channel)
        message->setInt("Channel", channel);
    if (reduced)
        message->setInt("Reduced", reduced);
    return message;
}

TEST(MidiInput, ResetMidiFeedsTheResetMessages)
{
    Receiver receiver;
    SharedRef<PMidiInput> input(new PMidiInput(nullptr, "in", &receiver, nullptr, nullptr));
    // The message counts channels from 1 and the status byte from 0, so channel 3 gives the low
    // nibble 2: 0xB0 becomes 0xB2 and 0xE0 becomes 0xE2.
    SharedRef<FMessage> channelThree(resetMessage(3, 0));
    EXPECT_EQ(input->receiveMessage(channelThree), 1);
    EXPECT_EQ(receiver.events, (std::vector<Sent>{{0xB2, 0x01, 0x00, -1.0},
                                                  {0xB2, 0x02, 0x00, -1.0},
                                                  {0xB2, 0x40, 0x00, -1.0},
                                                  {0xB2, 0x79, 0x00, -1.0},
                                                  {0xB2, 0x7B, 0x00, -1.0},
                                                  {0xD2, 0x00, 0x7F, -1.0},
                                                  {0xE2, 0x00, 0x40, -1.0}}));

    // The receiver only appends, so without this the seven events from above would still be in
    // front and shift every index below.
    receiver.events.clear();
    SharedRef<FMessage> reduced(resetMessage(0, 1));
    EXPECT_EQ(input->receiveMessage(reduced), 1);
    ASSERT_EQ(receiver.events.size(), 32u);
    for (std::size_t i = 0; i < 32; ++i)
    {
        // Without a channel, all sixteen get two messages each, which makes the 32. Index 5, for
        // example, is the second message of channel 2: 5 / 2 gives 0xB2, and the odd index gives
        // 0x7B.
        EXPECT_EQ(receiver.events[i].status, 0xB0 | (i / 2));
        EXPECT_EQ(receiver.events[i].data1, i % 2 ? 0x7B : 0x79);
    }
}

TEST(MidiInput, ATakingReceiverStopsTheEvent)
{
    // The inputs keep plain pointers to the receivers, so the receivers are declared first and
    // destroyed last.
    Receiver taker(1);
    Receiver watcher(0);
    SharedRef<PMidiOutput> output(new PMidiOutput(nullptr, "out", nullptr));
    // An input without a receiver comes first in the connection order, to show that it does not
    // end the walk over the connected ports.
    SharedRef<PMidiInput> deaf(new PMidiInput(nullptr, "deaf", nullptr, nullptr, nullptr));
    SharedRef<PMidiInput> first(new PMidiInput(nullptr, "first", &taker, nullptr, nullptr));
    SharedRef<PMidiInput> second(new PMidiInput(nullptr, "second", &watcher, nullptr, nullptr));
    ASSERT_TRUE(output->connect(deaf));
    ASSERT_TRUE(output->connect(first));
    ASSERT_TRUE(output->connect(second));
    SharedRef<PMidiEvent> event(new PMidiEvent(0x90, 60, 100));
    EXPECT_EQ(output->sendEvent(event), PPort::kTakenLast);
    EXPECT_EQ(taker.events.size(), 1u);
    EXPECT_TRUE(watcher.events.empty());
    // With both receivers answering 0 the event gets as far as the third input, and the result is
    // still kTaken, since it tells delivery apart from being stopped.
    taker.answer = 0;
    EXPECT_EQ(output->sendEvent(event), PPort::kTaken);
    EXPECT_EQ(watcher.events.size(), 1u);
    output->disconnectAll();
}

TEST(MidiOutSocket, TakesOnlyMidiEvents)
{
    SharedRef<RecordingOutSocket> socket(new RecordingOutSocket);
    SharedRef<PMidiEvent> unflagged(new PMidiEvent(0x90, 60, 1));
    // The status is a valid note-on, so only the cleared flags can be the reason for turning this
    // event down.
    unflagged->setFlags(0);
    SharedRef<PMidiEvent> dataByte(new PMidiEvent(0x40, 1, 1));
    EXPECT_EQ(socket->receiveEvent(unflagged), PPort::kNotTaken);
    EXPECT_EQ(socket->receiveEvent(dataByte), PPort::kNotTaken);
    EXPECT_TRUE(socket->sent.empty());
}

TEST(MidiOutSocket, QueuesTimedNotesWithTheirNoteOffs)
{
    SharedRef<RecordingOutSocket> socket(new RecordingOutSocket);
    SharedRef<PMidiEvent> note(new PMidiEvent(0x91, 60, 100));
    note->setStartTime(5.0);
    note->setLength(0.5);
    note->setReleaseVelocity(64);
    // One event becomes two queue entries: the note-on at 5.0 and a note-off at 5.0 + 0.5 = 5.5,
    // whose status 0x81 keeps the channel and whose second data byte is the release velocity.
    EXPECT_EQ(socket->receiveEvent(note), PPort::kTaken);
    EXPECT_EQ(socket->countQueued(), 2);
    // The limit is exclusive: an event at exactly 5.0 stays queued. The result is 0.0 while events
    // wait and none was sent, and kNothingDue once the queue is empty, even if the same pass
    // emptied it.
    EXPECT_EQ(socket->processQueue(5.0), 0.0); // nothing due before 5.0
    EXPECT_EQ(socket->processQueue(10.0), PMidiOutSocket::kNothingDue);
    EXPECT_EQ(socket->sent, (std::vector<Sent>{{0x91, 60, 100, 5.0}, {0x81, 60, 64, 5.5}}));

    // Length 0: a note-off at the same time behind the note-on, unless the
    // event asks for none.
    socket->sent.clear();
    SharedRef<PMidiEvent> zero(new PMidiEvent(0x90, 61, 1));
    zero->setStartTime(7.0);
    ASSERT_EQ(socket->receiveEvent(zero), PPort::kTaken);
    // The flag is set after the first delivery, so it affects only the second. The expected list
    // also shows that entries with equal times leave in the order they were queued.
    zero->addFlags(PEvent::kNoZeroLengthNoteOff);
    ASSERT_EQ(socket->receiveEvent(zero), PPort::kTaken);
    EXPECT_EQ(socket->processQueue(8.0), PMidiOutSocket::kNothingDue);
    EXPECT_EQ(socket->sent, (std::vector<Sent>{{0x90, 61, 1, 7.0}, {0x80, 61, 0, 7.0}, {0x90, 61, 1, 7.0}}));
}

TEST(MidiOutSocket, ANoteStartedNowEndsItsLengthAfterNow)
{
    SharedRef<RecordingOutSocket> socket(new RecordingOutSocket);
    SharedRef<PMidiEvent> note(new PMidiEvent(0x90, 60, 100));
    note->setLength(2.0);
    // The socket reads the clock itself somewhere between these two readings, so the note-off must
    // fall between before + 2.0 and after + 2.0, however slow the machine is.
    const double before = PMidiOutSocket::currentTime();
    ASSERT_EQ(socket->receiveEvent(note), PPort::kTaken);
    const double after = PMidiOutSocket::currentTime();
    ASSERT_EQ(socket->sent.size(), 1u); // the note-on went out at once
    // The note-off waits: due neither at its length nor at once.
    EXPECT_EQ(socket->processQueue(before + 1.0), 0.0);
    EXPECT_EQ(socket->countQueued(), 1);
    EXPECT_EQ(socket->processQueue(after + 2.5), PMidiOutSocket::kNothingDue);
    ASSERT_EQ(socket->sent.size(), 2u);
    EXPECT_GE(socket->sent[1].time, before + 2.0);
    EXPECT_LE(socket->sent[1].time, after + 2.0);
}

TEST(MidiOutSocket, AllNotesOffEndsStartedNotesAndDropsTheRest)
{
    SharedRef<RecordingOutSocket> socket(new RecordingOutSocket);
    SharedRef<PMidiEvent> started(new PMidiEvent(0x90, 60, 100));
    started->setStartTime(1.0);
    started->setLength(10.0);
    ASSERT_EQ(socket->receiveEvent(started), PPort::kTaken);
    // This pass splits the pair: the note-on is sent and its note-off stays queued for 11.0, which
    // is what makes the note count as started.
    ASSERT_EQ(socket->processQueue(2.0), 1.0); // the note-on went out at 1.0
    SharedRef<PMidiEvent> later(new PMidiEvent(0x90, 62, 100));
    later->setStartTime(7.0);
    later->setLength(0.5);
    ASSERT_EQ(socket->receiveEvent(later), PPort::kTaken);
    // Clearing the record leaves the socket's own memory of the last sent time alone, hence the
    // note-off at 1.0 + 0.1 = 1.1 below.
    socket->sent.clear();

    // All notes off now: the started note ends 0.1 s after the last sent
    // event, the later note and its note-off are dropped, then the
    // controller itself goes out.
    SharedRef<PMidiEvent> allOff(new PMidiEvent(0xB0, 0x7B, 0));
    ASSERT_EQ(socket->receiveEvent(allOff), PPort::kTaken);
    EXPECT_EQ(socket->sent, (std::vector<Sent>{{0x80, 60, 0, 1.1}, {0xB0, 0x7B, 0, -1.0}}));
    EXPECT_EQ(socket->countQueued(), 0);
}

TEST(MidiOutSocket, FlushDropsTheSourcesEventsAndSendsItsNoteOffs)
{
    SharedRef<RecordingOutSocket> socket(new RecordingOutSocket);
    CmObject mine;
    CmObject other;
    for (CmObject* source : {&mine, &other})
    {
        SharedRef<PMidiEvent> note(new PMidiEvent(0x90, source == &mine ? 60 : 70, 1));
        note->setSourceObject(source);
        note->setStartTime(3.0);
        note->setLength(1.0);
        ASSERT_EQ(socket->receiveEvent(note), PPort::kTaken);
    }
    socket->receiveFlush(&mine);
    // Nothing has been sent yet, so the time is 0.0 + 0.1. Unlike all-notes-off, a flush sends the
    // note-off even for a note whose note-on was still waiting.
    EXPECT_EQ(socket->sent, (std::vector<Sent>{{0x80, 60, 0, 0.1}}));
    EXPECT_EQ(socket->countQueued(), 2);
    // A null source matches the events of every source, so the other object's pair goes too.
    socket->receiveFlush(nullptr);
    EXPECT_EQ(socket->countQueued(), 0);
}

TEST(MidiSocket, SystemPortOpensOnlyWhileEnabledAndConnected)
{
    SharedRef<RecordingOutSocket> socket(new RecordingOutSocket);
    SharedRef<PMidiOutput> program(new PMidiOutput(nullptr, "out", nullptr));
    EXPECT_TRUE(socket->hasFlag(PPort::kNoPassThrough));
    EXPECT_STREQ(socket->getSubType(), "system");
    // Opening succeeds but only enables the port; the system port follows with the first
    // connection. The enabling outlasts a disconnect, so the second connect below needs no new
    // open.
    ASSERT_TRUE(socket->open());
    EXPECT_FALSE(socket->isOpen());
    ASSERT_TRUE(program->connect(socket));
    EXPECT_TRUE(socket->isOpen());
    ASSERT_TRUE(program->disconnect(socket));
    EXPECT_FALSE(socket->isOpen());
    ASSERT_TRUE(program->connect(socket));
    ASSERT_TRUE(socket->close());
    EXPECT_FALSE(socket->isOpen());
    program->disconnectAll();
}

class SysexInput : public ::testing::Test
{
protected:
    SysexInput()
    {
        // The ASSERT macros return from the function they stand in, which a constructor cannot do,
        // so the fixture uses EXPECT here.
        EXPECT_TRUE(socket->connect(input));
        EXPECT_TRUE(socket->open());
    }
    ~SysexInput() override { socket->disconnectAll(); }

    // The vector is gone when the call returns, so joining a message across two calls works only
    // if the parser keeps its own copy of the bytes.
    void feed(std::vector<std::uint8_t> bytes, double time)
    {
        socket->parseSysexBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), time);
    }

    Receiver receiver;
    SharedRef<PMidiInSocket> socket{new PMidiInSocket(nullptr, "Quellbridge In 1")};
    SharedRef<PMidiInput> input{new PMidiInput(nullptr, "in", &receiver, nullptr, nullptr)};
};

TEST_F(SysexInput, JoinsMessagesAcrossCalls)
{
    // Without an F7 nothing is delivered yet; the finished message carries the time of this first
    // piece, not of the one that ends it.
    feed({0xF0, 0x01, 0x02}, 1.5);
    feed({0x03, 0xF8, 0xF7}, 2.5); // other status bytes are ignored
    ASSERT_EQ(receiver.sysexes.size(), 1u);
    EXPECT_EQ(receiver.sysexes[0], (std::vector<std::uint8_t>{0xF0, 0x01, 0x02, 0x03, 0xF7}));
    EXPECT_EQ(receiver.events[0].time, 1.5);

    // The 0x05 and the last F7 belong to no open message and must not produce a third one.
    feed({0xF0, 0x09, 0xF0, 0x04, 0xF7, 0x05, 0xF7}, 3.0); // a second F0 drops the first
    ASSERT_EQ(receiver.sysexes.size(), 2u);
    EXPECT_EQ(receiver.sysexes[1], (std::vector<std::uint8_t>{0xF0, 0x04, 0xF7}));
}

TEST_F(SysexInput, DropsAMessageThatOutgrowsTheBound)
{
    // One F0 followed by data bytes and no end, ten bytes past the limit, so the parser has to
    // give the message up by itself. The lone F7 fed next must then deliver nothing.
    std::vector<std::uint8_t> endless(PSysexChunk::kMaxSize + 10, 0x01);
    endless[0] = 0xF0;
    feed(endless, 1.0);
    feed({0xF7}, 1.0);
    EXPECT_TRUE(receiver.sysexes.empty());
    feed({0xF0, 0x11, 0xF7}, 2.0); // the next message comes through
    ASSERT_EQ(receiver.sysexes.size(), 1u);
}

} // namespace
