/*
 * Checks how NMessenger announces a program, reads the announcements of others, keeps its list of
 * remotes and carries messages between peers. The tests share a fixture with a listening recorder,
 * and either hand datagram text straight to the messenger or send messages over the loopback
 * address. A recorder sees nothing until the test's own thread runs deliverPosted, which pump and
 * waitFor do. Listeners get the announcements, while a message from a peer goes to the receiver
 * registered under the name it was sent to. Tests that exchange messages call start first and ask
 * for the message port afterwards.
 */
#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "files/fmemorystream.h"
#include "files/furl.h"
#include "files/furlhandler.h"
#include "network/fsystemprocess.h"
#include "network/nclock.h"
#include "network/nmessenger.h"
#include "peerreports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Keeps the messages it receives.
class Recorder : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        // The tests look at a message after the delivery call has returned, so the recorder takes
        // a reference of its own. The destructor gives back one per stored entry.
        message->addRef();
        messages.push_back(message);
        return 1;
    }
    ~Recorder() override
    {
        for (FMessage* message : messages)
            message->release();
    }
    std::vector<FMessage*> messages;
};

std::string textOf(FMessage* message, const char* name)
{
    // A text may be held as a CmString object or as a plain 8-bit string, so both forms are tried.
    // A missing attribute gives an empty string, the same as an empty text, so tests for absence
    // ask hasAttribute instead.
    CmObject* object = message->getObject(name);
    if (object && object->isTypeOf("CmString", true))
        return static_cast<CmString*>(object)->text8();
    const char* text = message->getString8(name);
    return text ? text : "";
}

void pump()
{
    if (FMessenger* messenger = FMessenger::instance())
        messenger->deliverPosted();
}

// Polls up to 500 times with pauses of 10 ms, so a condition that stays false costs about five
// seconds. It has to pump in each round: the conditions look at recorders, and sleeping alone
// would never fill them.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i)
    {
        pump();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A messenger on ports of its own, with a recorder listening.
struct Messenger
{
    // The process ID picks a number from 41000 to 49999, for example 44345 for process 12345, so
    // test processes running side by side seldom share it.
    Messenger() : messenger(new NMessenger(0, static_cast<std::uint16_t>(41000 + ::getpid() % 9000)))
    {
        messenger->setProgram("My Tool", "1.0 beta");
        messenger->addListener(recorder);
    }
    ~Messenger()
    {
        // The listener is taken off while both objects are still alive; after that the two
        // references can go.
        messenger->removeListener(recorder);
        messenger->release();
        recorder->release();
    }
    NMessenger* messenger;
    // Default member initialisers run before the constructor's body, so the recorder already
    // exists when addListener receives it.
    Recorder* recorder = new Recorder;
};

TEST(NMessenger, AGreetingAnnouncesTheProgramFromTheAddressItCameFrom)
{
    // Without this instance pump does nothing, and the test would fail later with an empty
    // recorder and no hint why.
    ASSERT_NE(FMessenger::instance(), nullptr);
    Messenger m;
    const std::string greeting = std::string(NMessenger::kGreeting) + "My_Tool 1.0_beta 6991 PC1 10.0.0.2";
    // The length includes the closing zero byte. The last argument plays the address a network
    // read would report.
    m.messenger->handleDatagram(greeting.c_str(), static_cast<std::int32_t>(greeting.size()) + 1, "192.0.2.9");
    pump();
    ASSERT_EQ(m.recorder->messages.size(), 1u);
    FMessage* message = m.recorder->messages[0];
    EXPECT_TRUE(message->isNamed("kNetAvailableMessage"));
    // Spaces separate the fields of the datagram, so a space inside a name travels as an
    // underscore: My_Tool arrives as "My Tool".
    EXPECT_EQ(textOf(message, "kNetProgramName"), "My Tool");
    EXPECT_EQ(textOf(message, "kNetProgramVersion"), "1.0 beta");
    EXPECT_EQ(textOf(message, "Sender"), "PC1");
    EXPECT_EQ(message->getInt("kMsgRemotePort"), 6991);
    // The address the datagram came from, not the one it claims.
    EXPECT_EQ(textOf(message, "kMsgRemoteIPAddr"), "192.0.2.9");
}

TEST(NMessenger, DatagramsThatAreNotAnnouncementsOrAreItsOwnAreDropped)
{
    Messenger m;
    const std::string own = m.messenger->getHostName();
    std::string ownLower = own;
    for (char& c : ownLower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string greeting = NMessenger::kGreeting;
    // In order: port 0, a port that is no number, a missing host name, two texts with a different
    // opening, and the messenger's own host name. That name is put in lower case, so a host name
    // with capitals is recognised only if letter case is ignored.
    const std::string cases[] = {
        greeting + "Tool 1.0 0 PC1",
        greeting + "Tool 1.0 none PC1",
        greeting + "Tool 1.0 6991",
        "POCK...pock...VELMORANT Tool 1.0 6991 PC1",
        "hello Tool 1.0 6991 PC1",
        greeting + "Tool 1.0 6991 " + ownLower,
    };
    for (const std::string& text : cases)
        m.messenger->handleDatagram(text.c_str(), static_cast<std::int32_t>(text.size()) + 1, "192.0.2.9");
    pump();
    EXPECT_TRUE(m.recorder->messages.empty());
    const std::string farewell = std::string(NMessenger::kFarewell) + "Tool 1.0 6991 PC2";
    m.messenger->handleDatagram(farewell.c_str(), static_cast<std::int32_t>(farewell.size()) + 1, "192.0.2.9");
    pump();
    // A count of one shows that a valid datagram does get through, so the empty list above was not
    // caused by a dead delivery path, and that none of the six arrived late.
    ASSERT_EQ(m.recorder->messages.size(), 1u);
    EXPECT_TRUE(m.recorder->messages[0]->isNamed("kNetByeByeMessage"));
}

TEST(NMessenger, TheAnnouncementNamesTheProgramPortAndHost)
{
    Messenger m;
    const std::string greeting = m.messenger->discoveryText(true);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test. The host name after it differs between machines and is left out. The port reads 0
    // because the messenger was not started.
    EXPECT_EQ(greeting.rfind(std::string(NMessenger::kGreeting) + "My_Tool 1.0_beta 0 ", 0), 0u) << greeting;
    const std::string farewell = m.messenger->discoveryText(false);
    EXPECT_EQ(farewell.rfind("bye byeMy_Tool 1.0_beta 0 ", 0), 0u) << farewell;
}

TEST(NMessenger, RemotesAreKeptOncePerAddressAndPort)
{
    Messenger m;
    m.messenger->addRemote("10.0.0.2", 6991);
    m.messenger->addRemote("10.0.0.2", 6991);
    m.messenger->addRemote("10.0.0.2", 7000);
    // Three calls leave two entries: the repeated 6991 adds nothing, while 7000 at the same
    // address counts as another remote.
    EXPECT_EQ(m.messenger->countRemotes(), 2);
    m.messenger->removeRemote("10.0.0.2", 6991);
    EXPECT_FALSE(m.messenger->hasRemote("10.0.0.2", 6991));
    EXPECT_TRUE(m.messenger->hasRemote("10.0.0.2", 7000));
}

TEST(NMessenger, AMessageFromTheNetworkCarriesNumbersAndTextsOnly)
{
    FMemoryStream stream;
    auto* message = new FMessage("Plain");
    message->setInt("n", 5);
    message->setString8("t", "text");
    ASSERT_TRUE(NMessenger::writeMessage(stream, "Receiver", message));
    message->release();
    // Writing leaves the position behind the message, so reading has to begin at the start again.
    stream.rewind();
    std::string receiver;
    FMessage* back = NMessenger::readMessage(stream, receiver);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(receiver, "Receiver");
    EXPECT_EQ(back->getInt("n"), 5);
    EXPECT_STREQ(back->getString8("t"), "text");
    back->release();

    FMemoryStream withObject;
    auto* carrying = new FMessage("Carrying");
    carrying->setObject("o", new FMemoryStream, true);
    ASSERT_TRUE(NMessenger::writeMessage(withObject, "Receiver", carrying));
    carrying->release();
    withObject.rewind();
    // Writing an object attribute succeeds, but the reader refuses the whole message rather than
    // skipping that attribute. Callers of readMessage must therefore expect null.
    EXPECT_EQ(NMessenger::readMessage(withObject, receiver), nullptr);
}

TEST(NMessenger, AMessageSaysWhereItCameFromWhateverItClaims)
{
    Messenger m;
    ASSERT_TRUE(m.messenger->start());
    // Starting a messenger that already runs is allowed and reports success again.
    EXPECT_TRUE(m.messenger->start());
    auto* receiver = new Recorder;
    FMessenger::instance()->registerReceiver("Test", receiver);
    auto* message = new FMessage("Claim");
    message->setString8("Sender", "TRUSTED-HOST");
    message->setString8("kMsgRemoteIPAddr", "10.9.9.9");
    // The messenger sends to its own port, so one object plays both sides. The caller may drop its
    // reference right after the call, before the message has arrived.
    m.messenger->sendToRemote("127.0.0.1", m.messenger->getMessagePort(), "Test", message);
    message->release();
    ASSERT_TRUE(waitFor([&] { return !receiver->messages.empty(); }));
    FMessage* arrived = receiver->messages[0];
    EXPECT_FALSE(arrived->hasAttribute("Sender"));
    EXPECT_EQ(textOf(arrived, "kMsgRemoteIPAddr"), "127.0.0.1");
    FMessenger::instance()->unregisterReceiver("Test");
    receiver->release();
}

// Counts up by 1000 at every reading, or has no count at all.
class CountingClock : public NClock
{
public:
    explicit CountingClock(bool running) : running(running) {}
    bool getTicks(std::int64_t& ticks) override
    {
        if (!running)
            return false;
        // The atomic addition yields the new value, so the first reading is 1000 and the second
        // 2000, even when they come from different threads.
        ticks = next += 1000;
        return true;
    }
    bool running;
    std::atomic<std::int64_t> next{0};
};

TEST(NMessenger, AClockStampsWhenAMessageLeftAndWhenItArrived)
{
    for (bool running : {true, false})
    {
        SCOPED_TRACE(running ? "a running clock" : "a clock without a count");
        Messenger m;
        ASSERT_TRUE(m.messenger->start());
        // Each pass needs a new clock, because the expected stamps rely on a count that starts at
        // zero.
        auto* clock = new CountingClock(running);
        m.messenger->setClock(clock);
        NClock* held = m.messenger->getClock();
        EXPECT_EQ(held, clock);
        // getClock hands out a reference of its own, which the caller has to release.
        held->release();
        auto* receiver = new Recorder;
        FMessenger::instance()->registerReceiver("Test", receiver);
        auto* message = new FMessage("Stamped");
        message->setInt("iTcK", 7); // what the sender claims of the receiver's clock
        m.messenger->sendToRemote("127.0.0.1", m.messenger->getMessagePort(), "Test", message);
        m.messenger->waitForDeliveries();
        ASSERT_TRUE(waitFor([&] { return !receiver->messages.empty(); }));
        FMessage* arrived = receiver->messages[0];
        if (running)
        {
            // The delivery reads the clock before it connects, the receiver once the connection is there.
            EXPECT_EQ(arrived->getInt("oTcK"), 1000);
            // The second reading replaces the 7 that the sender had put in.
            EXPECT_EQ(arrived->getInt("iTcK"), 2000);
        }
        else
        {
            EXPECT_FALSE(arrived->hasAttribute("oTcK"));
            // Without a count the claimed 7 is removed, not kept, so a receiver cannot mistake it
            // for its own clock.
            EXPECT_FALSE(arrived->hasAttribute("iTcK"));
        }
        // The caller's message is not stamped: it may be on its way to other peers.
        EXPECT_FALSE(message->hasAttribute("oTcK"));
        message->release();
        // The messenger lets go of the clock before the test drops the reference it got from new.
        m.messenger->setClock(nullptr);
        EXPECT_EQ(m.messenger->getClock(), nullptr);
        clock->release();
        FMessenger::instance()->unregisterReceiver("Test");
        receiver->release();
    }
}

TEST(NMessenger, TheFrameworksMessengerForwardsWhatItIsAskedToForward)
{
    Messenger m;
    ASSERT_TRUE(m.messenger->start());
    // Starting also makes this messenger the one FMessenger forwards through, so it has to happen
    // before the posts below.
    EXPECT_EQ(FMessenger::getRemoteMessenger(), m.messenger);
    // The only remote is the messenger itself, so whatever is forwarded comes back to the same
    // receiver.
    m.messenger->addRemote("127.0.0.1", m.messenger->getMessagePort());
    auto* receiver = new Recorder;
    FMessenger::instance()->registerReceiver("Test", receiver);
    FMessenger::instance()->postByName("Test", new FMessage("Local"), false);
    FMessenger::instance()->postByName("Test", new FMessage("Forwarded"), true);
    m.messenger->waitForDeliveries();
    // Here at once, and once more through the network.
    ASSERT_TRUE(waitFor([&] { return receiver->messages.size() == 3; }));
    int forwarded = 0;
    for (FMessage* message : receiver->messages)
        forwarded += message->isNamed("Forwarded") ? 1 : 0;
    // Of the three messages two are Forwarded, which leaves one Local: the false flag kept that
    // one inside the process.
    EXPECT_EQ(forwarded, 2);
    FMessenger::instance()->unregisterReceiver("Test");
    receiver->release();
}

TEST(NMessenger, AnStmpUrlOpensAConnectionToAMessagePort)
{
    Messenger m;
    ASSERT_TRUE(m.messenger->start());
    auto* receiver = new Recorder;
    FMessenger::instance()->registerReceiver("Test", receiver);
    auto* url = new FUrl("stmp", "127.0.0.1", m.messenger->getMessagePort(), u"", nullptr, nullptr);
    // The handler is found through the URL, whose scheme is stmp, and not named by the test.
    FUrlHandler* handler = FUrlHandler::createFor(url);
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->isTypeOf("NUrlMsgHandler", false));
    ASSERT_TRUE(handler->open());
    auto* message = new FMessage("ByUrl");
    // The stream takes the same form that writeMessage produces elsewhere, so the receiver name
    // "Test" travels with the message and selects the recorder.
    ASSERT_TRUE(NMessenger::writeMessage(*handler->getStream(), "Test", message));
    message->release();
    handler->close();
    handler->release();
    url->release();
    ASSERT_TRUE(waitFor([&] { return !receiver->messages.empty(); }));
    EXPECT_TRUE(receiver->messages[0]->isNamed("ByUrl"));
    FMessenger::instance()->unregisterReceiver("Test");
    receiver->release();
}

TEST(NMessenger, AMessagePostedToAnotherProcessIsAnswered)
{
    Messenger m;
    ASSERT_TRUE(m.messenger->start());
    auto* receiver = new Recorder;
    FMessenger::instance()->registerReceiver("Test", receiver);

    const PeerReports peerReports; // outlives the partner
    ::setenv("QF_PEER_MODE", "messenger", 1);
    FSystemProcess peer(QF_NETWORK_TEST_PEER, nullptr, FSystemProcess::kCaptureOutput);
    // The partner inherits the environment as it is at this moment, so the mode is set before the
    // start and removed after it, where later child processes no longer see it.
    ASSERT_TRUE(peer.start({std::to_string(42000 + ::getpid() % 9000)})) << peer.getErrorText();
    ::unsetenv("QF_PEER_MODE");
    std::string line;
    char ch = 0;
    // Reading byte by byte stops right after the first line and leaves further output untouched.
    // If the output ends early, atoi turns an empty line into 0 and the assertion below prints
    // what was read.
    while (peer.readOutput(&ch, 1) == 1 && ch != '\n')
        line += ch;
    const int port = std::atoi(line.c_str());
    ASSERT_GT(port, 0) << line;

    auto* ping = new FMessage("Ping");
    ping->setString8("text", "hello over there");
    // The messenger's port is known only at run time, so the ping carries it for the answer.
    ping->setInt("replyPort", m.messenger->getMessagePort());
    m.messenger->addRemote("127.0.0.1", static_cast<std::uint16_t>(port));
    m.messenger->sendToRemotes("Echo", ping);
    ping->release();
    ASSERT_TRUE(waitFor([&] { return !receiver->messages.empty(); }));
    FMessage* pong = receiver->messages[0];
    EXPECT_TRUE(pong->isNamed("Pong"));
    EXPECT_STREQ(pong->getString8("text"), "hello over there");
    // The process ID shows that the answer was made in the partner and not by an echo within this
    // process.
    EXPECT_EQ(pong->getInt("pid"), peer.getProcessId());
    peer.stop();

    // A peer that is gone is forgotten at the next delivery.
    auto* late = new FMessage("Ping");
    m.messenger->sendToRemotes("Echo", late);
    late->release();
    // The remote is dropped by the failing delivery itself, so the count means something only
    // after that delivery has ended.
    m.messenger->waitForDeliveries();
    EXPECT_EQ(m.messenger->countRemotes(), 0);
    FMessenger::instance()->unregisterReceiver("Test");
    receiver->release();
}

} // namespace
