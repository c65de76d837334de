/*
 * Checks servers, streams and bare sockets over real loopback connections, then the lookup of the
 * local host's names and addresses. Many socket tests start from a connected pair, act on one end
 * and check what the other end sees; the rest build just the server, stream or socket they need.
 * Where a call may block, a second thread writes, cancels or closes, and it is joined before the
 * objects it uses go away.
 */
#include "base/classfactory.h"
#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/fstream.h"
#include "base/sharedref.h"
#include "network/ilocalhostservice.h"
#include "network/localhost.h"
#include "network/nbroadcaststream.h"
#include "network/nserver.h"
#include "network/nsocket.h"
#include "network/nstream.h"
#include "platform/win32/ws2_32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

namespace
{

// Gives back one reference instead of deleting, because the objects are reference counted and may
// have other holders.
struct Release
{
    void operator()(CmObject* object) const
    {
        if (object)
            object->release();
    }
};
// Takes over the reference that a new object or an accepted stream comes with, so no extra addRef
// belongs at the places that fill it.
template <class T> using Held = std::unique_ptr<T, Release>;

// A listening server on an ephemeral port and one connection to it, both
// ends as streams.
struct Loopback
{
    // The order matters: the port is known only after listen, and connect needs it. The pending
    // connection waits in the backlog, so one thread can connect first and accept afterwards. The
    // checks are EXPECT because the fatal ASSERT forms return from the function, which a
    // constructor does not allow; after a failed set-up the test body still runs.
    Loopback()
    {
        EXPECT_TRUE(server->listen(1));
        port = server->getPort();
        EXPECT_NE(port, 0);
        EXPECT_TRUE(client->connect("127.0.0.1", port, 6));
        accepted.reset(server->accept());
        EXPECT_NE(accepted, nullptr);
    }

    Held<NServer> server{new NServer(0, 6)};
    std::uint16_t port = 0;
    Held<NStream> client{new NStream(true)};
    Held<NStream> accepted;
};

std::int64_t sendText(NStream& stream, const char* text)
{
    return stream.writeRaw(text, static_cast<std::int64_t>(std::strlen(text)));
}

TEST(NSocket, ServerOnAnEphemeralPortAcceptsAConnectionAndBothEndsKnowEachOther)
{
    Loopback loop;
    EXPECT_EQ(loop.server->getState(), NServer::kListening);
    EXPECT_TRUE(loop.client->isConnected());
    EXPECT_TRUE(loop.accepted->isConnected());
    EXPECT_STREQ(loop.client->getPeerAddress().text8(), "127.0.0.1");
    EXPECT_EQ(loop.client->getPeerPort(), loop.port);
    // The accepted end sees the client's own local port as its peer, not the port the server
    // listens on.
    EXPECT_EQ(loop.accepted->getPeerPort(), loop.client->getLocalPort());
}

TEST(NSocket, TypedValuesTravelInNetworkByteOrder)
{
    Loopback loop;
    ASSERT_TRUE(loop.client->writeInt32(std::int32_t{1}));
    unsigned char bytes[4] = {};
    ASSERT_EQ(loop.accepted->readRaw(bytes, 4), 4);
    // The value 1 travels as 00 00 00 01, most significant byte first; little-endian order would
    // put the 1 in bytes[0].
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[3], 1);
}

TEST(NSocket, AReadStopsAtThePeersCloseWithWhatCameAndCountsIt)
{
    Loopback loop;
    // Compared as a difference, so the test does not depend on where the stream's position starts.
    const std::int64_t before = loop.accepted->tell();
    ASSERT_EQ(sendText(*loop.client, "abcd"), 4);
    loop.client->close();
    char buffer[10];
    // Ten bytes are asked for and four come before the close: the read returns the short count,
    // and the next one returns 0.
    EXPECT_EQ(loop.accepted->readRaw(buffer, 10), 4);
    EXPECT_EQ(loop.accepted->tell(), before + 4);
    EXPECT_EQ(loop.accepted->readRaw(buffer, 10), 0);
}

TEST(NSocket, ReadLineKeepsTheLengthAndEndsTheTextBeforeTheLineEnd)
{
    struct Case
    {
        const char* sent;
        // The length counts the bytes consumed, line end included: "abc\r\n" gives 5 while the
        // text is "abc". A lone "\n" stays in the text, and six bytes without a line end give
        // length 6 and a text of five characters.
        std::int32_t length;
        const char* text;
    };
    const Case cases[] = {
        {"abc\r\n", 5, "abc"},
        {"\n", 1, "\n"},
        {"xy\n", 3, "xy"},
        {"no end", 6, "no en"},
    };
    for (const Case& c : cases)
    {
        Loopback loop;
        ASSERT_EQ(sendText(*loop.client, c.sent), static_cast<std::int64_t>(std::strlen(c.sent)));
        // The close marks the end of the data. Without it, reading "no end" would wait for more
        // bytes, and so would the last readLine, which expects -1.
        loop.client->close();
        String line;
        EXPECT_EQ(loop.accepted->readLine(line), c.length) << c.sent;
        EXPECT_STREQ(line.text8(), c.text) << c.sent;
        EXPECT_EQ(loop.accepted->readLine(line), -1) << "nothing left after " << c.sent;
    }
}

TEST(NSocket, AnOverlongLineIsRefused)
{
    Loopback loop;
    // The write needs its own thread, since it can block until the other end reads.
    std::thread writer(
        [&loop]
        {
            const std::string block(NStream::kMaxLineLength + 10, 'x');
            (void)loop.client->writeRaw(block.data(), static_cast<std::int64_t>(block.size()));
        });
    String line;
    EXPECT_EQ(loop.accepted->readLine(line), -1);
    // Cancelled before the join, because readLine may give up with data unread and a writer still
    // blocked on it would hold up the join.
    loop.accepted->cancel();
    writer.join();
}

TEST(NSocket, CancelFromAnotherThreadEndsABlockedRead)
{
    Loopback loop;
    std::thread canceller([&loop] { loop.accepted->cancel(); });
    char buffer[4];
    // Whether the cancel comes before or during the read, the read ends.
    EXPECT_EQ(loop.accepted->readRaw(buffer, 4), 0);
    canceller.join();
    // The cancel lasts: a later read fails too, with -1 from readLine where readRaw gave 0.
    String line;
    EXPECT_EQ(loop.accepted->readLine(line), -1);
}

TEST(NSocket, ClosingTheServerFromAnotherThreadEndsABlockedAccept)
{
    Held<NServer> server(new NServer(0, 6));
    ASSERT_TRUE(server->listen(1));
    // The close may come before or during the accept; both orders must give null.
    std::thread closer([&server] { server->close(); });
    EXPECT_EQ(server->accept(), nullptr);
    closer.join();
    EXPECT_EQ(server->getState(), NServer::kClosed);
}

TEST(NSocket, ListeningOnAPortInUseFailsAndClosesTheServer)
{
    Held<NServer> first(new NServer(0, 6));
    ASSERT_TRUE(first->listen(1));
    Held<NServer> second(new NServer(first->getPort(), 6));
    EXPECT_FALSE(second->listen(1));
    EXPECT_EQ(second->getState(), NServer::kClosed);
}

TEST(NSocket, ConnectingToAPortWithoutListenerFails)
{
    std::uint16_t port = 0;
    {
        Held<NServer> server(new NServer(0, 6));
        ASSERT_TRUE(server->listen(1));
        port = server->getPort();
    }
    Held<NStream> client(new NStream(true));
    EXPECT_FALSE(client->connect("127.0.0.1", port, 6));
    EXPECT_FALSE(client->isConnected());
}

TEST(NSocket, WaitPollsOrBlocksAsAsked)
{
    Loopback loop;
    NSocket& socket = *loop.accepted->getSocket();
    // A timeout of -1 polls: nothing was sent, so the answer is false at once. A timeout of 0,
    // used below, blocks until the writer's byte arrives, even if that thread has not run yet.
    EXPECT_FALSE(socket.wait(NSocket::kReadable, -1));
    EXPECT_TRUE(socket.wait(NSocket::kWritable, -1));
    EXPECT_TRUE(socket.wait(7, -1)) << "an unknown direction is ready at once";
    std::thread writer([&loop] { (void)sendText(*loop.client, "x"); });
    EXPECT_TRUE(socket.wait(NSocket::kReadable, 0));
    writer.join();
}

TEST(NSocket, NonBlockingAskedBeforeCreateAppliesToTheNewSocket)
{
    Held<NSocket> socket(new NSocket);
    // There is no handle yet, so the request has to be remembered until create makes one.
    EXPECT_EQ(socket->setNonBlocking(true), 0);
    ASSERT_EQ(socket->create(AF_INET, SOCK_STREAM, 6), 0);
    EXPECT_TRUE(socket->isNonBlocking());
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(socket->getHandle(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(listen(socket->getHandle(), 1), 0);
    // Nobody connects, so a socket that had lost the setting would hang here.
    EXPECT_EQ(socket->accept(nullptr, nullptr, false), nullptr) << "nothing waits: no block";
}

TEST(NSocket, CloseRunsOnceAndLeavesAStaleHandle)
{
    Held<NSocket> socket(new NSocket);
    ASSERT_EQ(socket->create(AF_INET, SOCK_STREAM, 6), 0);
    // Copied before the close, so that the system itself can be asked about the old handle.
    // WSAENOTSOCK then shows that it was really closed.
    const NSocket::Handle handle = socket->getHandle();
    socket->close();
    socket->close();
    EXPECT_TRUE(socket->isClosed());
    EXPECT_EQ(closesocket(handle), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(NSocket, BroadcastStreamsMoveDataOneWayOnly)
{
    Held<NBroadcastStream> sender(new NBroadcastStream(NBroadcastStream::kSender));
    Held<NBroadcastStream> receiver(new NBroadcastStream(NBroadcastStream::kReceiver));
    ASSERT_TRUE(sender->open(0));
    ASSERT_TRUE(receiver->open(0));
    char buffer[4] = {};
    // The wrong direction moves 0 bytes and returns instead of blocking.
    EXPECT_EQ(sender->readRaw(buffer, 4), 0);
    EXPECT_EQ(receiver->writeRaw("ping", 4), 0);
    EXPECT_FALSE(receiver->configure(ConstString("x"), 1, 2));
}

} // namespace

namespace
{

TEST(LocalHost, AddressesAndDottedForms)
{
    CmLinkedList addresses;
    String name;
    ASSERT_TRUE(getLocalHostAddresses(addresses, name));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_GT(addresses.count(), 0);

    struct Case
    {
        const char* host;
        bool found;
        const char* dotted;
    };
    const Case cases[] = {
        {"INADDR_ANY", true, "0.0.0.0"},
        {"127.0.0.1", true, "127.0.0.1"},
        {"127.1", true, "127.0.0.1"},
        {"localhost", true, "127.0.0.1"},
        {"name.that.does.not.resolve.invalid", false, "unchanged"},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand to show that a failed lookup leaves the caller's string alone.
        String out("unchanged");
        EXPECT_EQ(toDottedAddress(c.host, out), c.found) << c.host;
        EXPECT_STREQ(out.text8(), c.dotted) << c.host;
    }
}

// Components ask the service made by its class ID; it answers within the
// room the caller gives and the same addresses on every call.
TEST(LocalHost, TheServiceAnswersTheAddressesWithinTheCallersRoom)
{
    CmLinkedList expected;
    String expectedName;
    ASSERT_TRUE(getLocalHostAddresses(expected, expectedName));
    SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(ILocalHostService::iid));
    ASSERT_NE(made.get(), nullptr);
    auto* service = static_cast<ILocalHostService*>(made.get());

    for (int call = 0; call < 2; ++call)
    {
        const char* addresses[16];
        const char* name = nullptr;
        ASSERT_EQ(service->getLocalAddresses(addresses, 16, &name), 0);
        EXPECT_STREQ(name, expectedName.text8());
        std::int32_t i = 0;
        // The array starts uninitialised, so the loop relies on the null the service puts after
        // the last address. Sixteen slots hold at most 15 addresses: 3 known ones end the loop at
        // 3, 20 would end it at 15.
        for (; addresses[i] && i < 15; ++i)
            EXPECT_STREQ(addresses[i], static_cast<CmString*>(expected.at(i))->text8());
        EXPECT_EQ(i, std::min(expected.count(), 15));
    }

    // One slot holds only the end of the list; none is refused.
    const char* sentinel = "untouched";
    // The second slot lies beyond the room given and must keep its value.
    const char* one[2] = {sentinel, sentinel};
    EXPECT_EQ(service->getLocalAddresses(one, 1, nullptr), 0);
    EXPECT_EQ(one[0], nullptr);
    EXPECT_EQ(one[1], sentinel);
    EXPECT_EQ(service->getLocalAddresses(one + 1, 0, nullptr), 1);
    EXPECT_EQ(one[1], sentinel);
}

} // namespace
