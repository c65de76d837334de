/*
 * Exercises direct streams with both ends in one process. The fixture announces this node as its
 * own peer, registers one object and adds a listener to a stream protocol handler; the listener
 * keeps the addresses it is told. A test connects to those addresses as a client, then polls the
 * handler from the same thread until the server side shows up in the listener. Connecting
 * therefore has to return before the server has taken the streams. The other tests check that
 * streams or addresses leading to nothing known give no server connection.
 */
#include "network/networkconnection.h"
#include "network/nstream.h"
#include "network/remoteinterfaces.h"
#include "network/remotenode.h"
#include "network/remoteobject.h"
#include "network/remotevalues.h"
#include "network/streamprotocolhandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

// A transport that carries nothing: it only makes this node a peer of
// itself, so direct streams can be set up within one process.
class NoChannel : public RemoteChannel
{
public:
    // Fails whatever is sent through it: the channel is wanted for its attributes, not as a way to
    // reach another node.
    std::int32_t call(FStream*, FStream*, bool, std::int32_t) override { return E_FAIL; }
};

// The object that client streams refer to. It accepts connecting and disconnecting without doing
// anything, so a test sees only what the handler does.
class StreamObject : public Object, public IStreamClient
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        // Answered here because Object's own lookup is the fallback for other interfaces; the
        // reference is added before the pointer is handed out, so the receiver has one to release.
        if (iid == IStreamClient::iid)
        {
            addRef();
            *obj = static_cast<IStreamClient*>(this);
            return 0;
        }
        return Object::queryInterface(iid, obj);
    }
    // Passed on to Object, so a reference taken through queryInterface and one dropped by release
    // change the same count.
    std::uint32_t addRef() override { return Object::addRef(); }
    std::uint32_t release() override { return Object::release(); }
    std::int32_t connectStreams(ConnectionDescription*) override { return 0; }
    std::int32_t disconnectStreams() override { return 0; }
};

// Keeps what the handler reports. The connections are owned here and released in the destructor;
// the client pointers are only noted and not released.
class Listener : public IStreamServerListener
{
public:
    ~Listener()
    {
        // Runs when the fixture is destroyed, thus after TearDown: these connections are released
        // later than the handler and the object.
        for (NetworkConnection* connection : connections)
            connection->release();
    }
    void streamServerReady(ConnectionDescription* ready) override { description = *ready; }
    void streamConnected(NetworkConnection* connection, IStreamClient* client) override
    {
        connections.push_back(connection);
        clients.push_back(client);
    }
    ConnectionDescription description;
    std::vector<NetworkConnection*> connections;
    std::vector<IStreamClient*> clients;
};

std::uint16_t portOf(const std::string& address)
{
    return static_cast<std::uint16_t>(std::atoi(address.c_str() + address.rfind(':') + 1));
}

class DirectStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RemoteNodeManager::setProtocolName("ProtocolHandler");
        registerRemoteInterfaces();
        char id[FUID::kStringSize];
        // The peer gets this node's own ID, so a stream address naming this node resolves to the
        // loopback address.
        RemoteObjectRegistry::instance().getNodeID().toString(id);
        auto* channel = new NoChannel;
        channel->setPeerAttribute("uniqueID", id);
        channel->setPeerAttribute("address", "127.0.0.1:0");
        RemoteNodeManager::instance().nodeAvailable(channel);
        channel->release();
        object = new StreamObject;
        ASSERT_TRUE(object->registerObject());
        handler = new StreamProtocolHandler;
        // The tests read listener.description without polling first, so they rely on the server
        // having been reported by the time this returns.
        ASSERT_EQ(handler->addStreamServer(&listener), 0);
    }
    // Undoes SetUp roughly backwards: the listener leaves while the handler still exists, and the
    // protocol name, which is set through a static call, is reset so it does not carry over into
    // other tests.
    void TearDown() override
    {
        handler->removeStreamServer(&listener);
        EXPECT_EQ(handler->countStreamServers(), 0);
        handler->release();
        object->release();
        shutdownRemoteObjects();
        RemoteNodeManager::setProtocolName(nullptr);
    }
    // Polls up to 200 times with 5 ms between, so it gives up after about a second; it stops early
    // once enough connections were reported.
    bool pollUntil(std::size_t connections)
    {
        for (int i = 0; i < 200 && listener.connections.size() < connections; ++i)
        {
            handler->pollStreamServers();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return listener.connections.size() >= connections;
    }

    Listener listener;
    StreamObject* object = nullptr;
    StreamProtocolHandler* handler = nullptr;
};

TEST_F(DirectStreams, TwoStreamsNamingARegisteredObjectBecomeOneConnection)
{
    const std::uint16_t receivePort = portOf(listener.description.receiveAddress);
    const std::uint16_t sendPort = portOf(listener.description.sendAddress);
    EXPECT_GE(receivePort, StreamProtocolHandler::kFirstStreamPort);
    EXPECT_GT(sendPort, receivePort);
    // rfind from position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(listener.description.sendAddress.rfind("kivrtp://", 0), 0u);

    NetworkConnection* client =
        handler->connectToStreamServer(static_cast<IStreamClient*>(object), &listener.description);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(pollUntil(1));
    ASSERT_EQ(listener.clients.size(), 1u);
    EXPECT_NE(listener.clients[0], nullptr);
    NetworkConnection* server = listener.connections[0];
    // What the client sends, the server receives, and back.
    char text[6] = {};
    // The array has six zeroed characters and five are filled, so the text stays terminated for
    // the comparison.
    ASSERT_EQ(client->getSendStream()->writeRaw("hello", 5), 5);
    ASSERT_EQ(server->getReceiveStream()->readRaw(text, 5), 5);
    EXPECT_STREQ(text, "hello");
    ASSERT_EQ(server->getSendStream()->writeRaw("back!", 5), 5);
    ASSERT_EQ(client->getReceiveStream()->readRaw(text, 5), 5);
    EXPECT_STREQ(text, "back!");
    client->release();
}

TEST_F(DirectStreams, StreamsThatNameNothingOrNoRegisteredObjectAreClosed)
{
    // Something else than a reference.
    NStream garbage(true);
    ASSERT_TRUE(garbage.connect("127.0.0.1", portOf(listener.description.sendAddress), 6));
    ASSERT_EQ(garbage.writeRaw("GET / HTTP/1.1\r\n\r\n", 18), 18);
    // A pair for an object this node does not have.
    auto* stranger = new StreamObject;
    // The reference names this node but a freshly generated object ID, so it is the object that is
    // not found, not the node.
    stranger->getReference().setNodeID(RemoteObjectRegistry::instance().getNodeID());
    FUID id;
    id.generate();
    stranger->getReference().setObjectID(id);
    NetworkConnection* refused =
        handler->connectToStreamServer(static_cast<IStreamClient*>(stranger), &listener.description);
    // The client still gets a connection: the refusal shows only when it reads, after the server
    // side has polled.
    ASSERT_NE(refused, nullptr);
    // A fixed 20 rounds, about 100 ms, because there is no event to wait for when nothing should
    // be reported.
    for (int i = 0; i < 20; ++i)
    {
        handler->pollStreamServers();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(listener.connections.empty());
    char byte = 0;
    garbage.setTimeout(2000);
    EXPECT_LE(garbage.readRaw(&byte, 1), 0);
    refused->getReceiveStream()->setTimeout(2000);
    EXPECT_LE(refused->getReceiveStream()->readRaw(&byte, 1), 0);
    refused->release();
    stranger->release();
}

TEST_F(DirectStreams, AnUnknownNodeOrAMalformedAddressGivesNoConnection)
{
    // Well formed and with a port that is really listening, so only the node ID can be the reason
    // for the failure.
    ConnectionDescription unknown(("kivrtp://0123456789ABCDEF0123456789ABCDEF:" +
                                   std::to_string(portOf(listener.description.sendAddress)))
                                      .c_str(),
                                  listener.description.receiveAddress.c_str(), 0);
    EXPECT_EQ(handler->connectToStreamServer(static_cast<IStreamClient*>(object), &unknown), nullptr);
    // One address has another scheme, the other the right scheme but neither a node ID nor a port.
    ConnectionDescription malformed("http://x:1", "kivrtp://nothing", 0);
    EXPECT_EQ(handler->connectToStreamServer(static_cast<IStreamClient*>(object), &malformed), nullptr);
}

} // namespace
