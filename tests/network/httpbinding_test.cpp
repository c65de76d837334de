#include "base/cmvariant.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fsyncevent.h"
#include "fakefinder.h"
#include "files/fmemorystream.h"
#include "network/httpbinding.h"
#include "network/nhttpconnection.h"
#include "network/nhttpmessage.h"
#include "network/nstream.h"
#include "network/remotecallform.h"
#include "network/remotefactory.h"
#include "network/remoteinterfaces.h"
#include "network/remotenode.h"
#include "network/remoteobject.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

NNetworkServiceDescription service(const char* name, std::uint16_t port, const char* version, const std::string& uid)
{
    NNetworkServiceDescription description(name, HttpBinding::kServiceType, "tcp");
    description.host = "127.0.0.1";
    description.port = port;
    if (version)
        description.setProperty("Protocol Version", version);
    description.setProperty("UID", uid.c_str());
    return description;
}

void pump()
{
    if (FMessenger* messenger = FMessenger::instance())
        messenger->deliverPosted();
}

class HttpBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HttpServer::Options options;
        options.firstPort = 0;
        HttpBinding::setServerOptions(options);
        binding = static_cast<HttpBinding*>(RemoteNodeManager::instance().getProtocolHandler());
        ASSERT_NE(binding, nullptr);
    }
    void TearDown() override
    {
        pump();
        shutdownRemoteObjects();
    }
    HttpBinding* binding = nullptr;
};

TEST_F(HttpBindingTest, OnlyOtherCompatibleServicesBecomeChannelsOnce)
{
    NNetworkServiceDescription newer = service("newer", 1, "1.1", "00000000000000000000000000000001");
    binding->serviceAdded(&newer);
    NNetworkServiceDescription unversioned = service("unversioned", 1, nullptr, "00000000000000000000000000000002");
    binding->serviceAdded(&unversioned);
    // Its own service, reported by its own finder.
    NNetworkServiceDescription own = binding->getService();
    binding->serviceAdded(&own);
    EXPECT_EQ(binding->countChannels(), 0);
    NNetworkServiceDescription peer = service("peer", 1, "1.0", "00000000000000000000000000000003");
    binding->serviceAdded(&peer);
    binding->serviceAdded(&peer);
    EXPECT_EQ(binding->countChannels(), 1);
    pump();
    EXPECT_EQ(RemoteNodeManager::instance().countNodes(), 1);
    binding->serviceRemoved(&peer);
    pump();
    EXPECT_EQ(binding->countChannels(), 0);
    EXPECT_EQ(RemoteNodeManager::instance().countNodes(), 0);
}

// The status of the answer to a request sent as it stands.
int statusOf(std::uint16_t port, const std::string& text)
{
    NStream stream(true);
    stream.setTimeout(5000);
    EXPECT_TRUE(stream.connect("127.0.0.1", port, 6));
    EXPECT_EQ(stream.writeRaw(text.data(), static_cast<std::int64_t>(text.size())),
              static_cast<std::int64_t>(text.size()));
    NHttpConnection connection(&stream);
    NHttpResponse response;
    return response.read(connection) == NHttpReadResult::Ok ? response.getStatus() : 0;
}

TEST_F(HttpBindingTest, TheServerTakesOnlyPostsToRemoteCallWithABody)
{
    const std::uint16_t port = binding->getService().port;
    // Not for the binding: the core answers 500.
    EXPECT_EQ(statusOf(port, "GET RemoteCall HTTP/1.1\r\nHost: x\r\n\r\n"), 500);
    EXPECT_EQ(statusOf(port, "POST /RemoteCall HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nabcd"), 500);
    // For it, but without a body, or too large.
    EXPECT_EQ(statusOf(port, "POST RemoteCall HTTP/1.1\r\nHost: x\r\n\r\n"), 400);
    EXPECT_EQ(statusOf(port, "POST RemoteCall HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999\r\n\r\n"), 413);
}

// This node as the binding sees it: a name and an ID.
class NamedOwner : public IProtocolOwner
{
public:
    std::string getNodeAttribute(const std::string& name) override
    {
        return name == "name" ? "owner" : "0000000E0000000E0000000E0000000E";
    }
    std::int32_t receiveCall(FStream*, FStream*, const ISenderCheck&) override { return 0; }
    void nodeAvailable(RemoteChannel*) override {}
    void nodeUnavailable(RemoteChannel*) override {}
};

// A start that finds no free port leaves the binding as it was: neither a
// server nor an owner (which a peer's arrival would still reach, though
// this node never took calls), and a later start works.
TEST_F(HttpBindingTest, AStartThatFindsNoFreePortLeavesNeitherServerNorOwner)
{
    HttpServer::Options options;
    options.firstPort = 0;
    HttpServer taken(nullptr, options);
    ASSERT_TRUE(taken.start());
    // The range is the one port taken.
    options.firstPort = taken.getPort();
    options.endPort = static_cast<std::uint16_t>(taken.getPort() + 1);
    HttpBinding::setServerOptions(options);
    NamedOwner owner;
    auto* binding = new HttpBinding;
    EXPECT_FALSE(binding->connect(&owner));
    EXPECT_EQ(binding->getServer(), nullptr);
    EXPECT_EQ(binding->getOwner(), nullptr);
    taken.stop();
    EXPECT_TRUE(binding->connect(&owner));
    EXPECT_EQ(binding->getOwner(), &owner);
    binding->disconnect();
    binding->release();
    options.firstPort = 0;
    HttpBinding::setServerOptions(options);
}

// Any program of this machine can reach the server and name a known peer as
// the sender: only the binding's token makes a call, and a refused call
// changes nothing. The forged call is a release of an object the peer owns,
// as a plain HTTP client would post it. The owner's call names no host, as
// the calls of earlier builds and of other peers do, and is served.
TEST_F(HttpBindingTest, ACallWithoutTheTokenOrFromAnUnknownSenderIsRefusedAndChangesNothing)
{
    const std::string peerText = "0000000A0000000B0000000C0000000D";
    FUID peerID;
    ASSERT_TRUE(peerID.fromString(peerText.c_str()));
    NNetworkServiceDescription peer = service("peer", 1, "1.0", peerText);
    binding->serviceAdded(&peer);
    pump();

    auto* owned = new Object("owned");
    ASSERT_TRUE(owned->registerObject());
    owned->setOwner(peerID);
    auto releaseFrom = [&](const FUID& sender)
    {
        DispatchMessage message(IRemoteFactory::iid, 2, 0);
        auto* argument = new CmVariant;
        owned->addRef();
        argument->adoptObject(owned);
        message.addArgument(argument);
        FMemoryStream call;
        EXPECT_TRUE(writeRemoteCall(call, sender, RemoteFactory::instance()->getReference(), message));
        return std::string(reinterpret_cast<const char*>(call.getData()),
                           static_cast<std::size_t>(call.getSize()));
    };
    const std::string token = binding->describeForPeer().getProperty(HttpBinding::kTokenProperty);
    ASSERT_EQ(token.size(), 2 * CallToken::kBytes);
    std::string otherToken = token;
    otherToken[0] = otherToken[0] == 'a' ? 'b' : 'a';

    const struct
    {
        const char* what;
        FUID sender;
        std::string authorization;
        bool namesHost;
        int status;
    } cases[] = {
        {"no token", peerID, "", true, 403},
        {"a token of the same form that is not the binding's", peerID, "Bearer " + otherToken, true, 403},
        {"the token without its scheme", peerID, token, true, 403},
        {"the token cut short", peerID, "Bearer " + token.substr(0, token.size() - 1), true, 403},
        {"the token with more after it", peerID, "Bearer " + token + "0", true, 403},
        {"the token from a sender the binding does not know", FUID(9, 9, 9, 9), "Bearer " + token, true, 403},
        {"the token from the owner, in a head that names no host", peerID, "Bearer " + token, false, 200},
    };
    for (const auto& forged : cases)
    {
        SCOPED_TRACE(forged.what);
        ASSERT_TRUE(owned->isRegistered());
        const std::string body = releaseFrom(forged.sender);
        std::string head = "POST RemoteCall HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n";
        if (forged.namesHost)
            head += "Host: x\r\n";
        if (!forged.authorization.empty())
            head += "Authorization: " + forged.authorization + "\r\n";
        EXPECT_EQ(statusOf(binding->getService().port, head + "\r\n" + body), forged.status);
    }
    EXPECT_FALSE(owned->isRegistered()) << "the owner's own release went through";
    owned->release();
}

TEST(CallToken, IsRandomAndTakesOnlyItsOwnForm)
{
    const CallToken first = CallToken::generate();
    const CallToken second = CallToken::generate();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first.getText(), second.getText());
    EXPECT_EQ(CallToken::fromText(first.getText()).getText(), first.getText());
    const std::string digits = first.getText();
    for (const std::string& text : {std::string(), digits.substr(1), digits + "0", "G" + digits.substr(1),
                                    std::string(digits.size(), 'A')})
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(CallToken::fromText(text).isEmpty());
    }
    // An empty token is presented by nothing, not even an empty "Bearer ".
    const std::string bare(CallToken::kScheme);
    EXPECT_FALSE(CallToken().isPresentedBy(&bare));
    EXPECT_FALSE(first.isPresentedBy(nullptr));
}

// Reads a request's body away: these servers answer without it.
void skipBody(NHttpRequest& request)
{
    std::int64_t length = 0;
    if (request.getHeaders().getContentLength(length) && length > 0)
    {
        std::string skipped(static_cast<std::size_t>(length), '\0');
        (void)static_cast<NHttpConnection*>(request.getConnection())->readFully(skipped.data(), length);
    }
}

// A server that answers every POST with a fixed status, body and headers.
// The test changes the answer between calls while the server's workers
// read it: the answer carries its lock.
class Canned : public IHttpRequestHandler
{
public:
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        skipBody(request);
        std::string body;
        bool closeEach = false;
        {
            std::lock_guard<std::mutex> hold(lock);
            body = answer;
            closeEach = closing;
        }
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        response.getHeaders().setContentLength(static_cast<std::int64_t>(body.size()));
        if (closeEach)
            response.getHeaders().setConnectionClose(true);
        const std::string bytes = response.headText() + body;
        (void)request.getConnection()->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return 0;
    }
    // The body of the answers from now on, and whether each says
    // "Connection: close".
    void answerWith(std::string body, bool closeEach)
    {
        std::lock_guard<std::mutex> hold(lock);
        answer = std::move(body);
        closing = closeEach;
    }

private:
    std::mutex lock;
    std::string answer;
    bool closing = false;
};

// Answers after the main thread delivered a message it posts: only a caller
// that keeps delivering while it waits gets "delivered".
class NeedsTheMainThread : public IHttpRequestHandler, public CmObject
{
public:
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        skipBody(request);
        FMessenger::instance()->post(static_cast<CmObject*>(this), new FMessage("Ping"));
        for (int i = 0; i < 200 && !delivered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string body = delivered ? "delivered" : "late";
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        response.getHeaders().setContentLength(static_cast<std::int64_t>(body.size()));
        const std::string bytes = response.headText() + body;
        (void)request.getConnection()->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return 0;
    }
    std::int32_t receiveMessage(FMessage* message) override
    {
        delivered = message->isNamed("Ping");
        return 1;
    }
    std::atomic<bool> delivered{false};
};

TEST(HttpChannel, ACallOnTheMainThreadKeepsDeliveringPostedMessages)
{
    ASSERT_NE(FMessenger::instance(), nullptr);
    HttpServer::Options options;
    options.firstPort = 0;
    HttpServer server(nullptr, options);
    auto* handler = new NeedsTheMainThread;
    server.getCore().addHandler(handler);
    ASSERT_TRUE(server.start());
    auto* channel = new HttpChannel(service("main", server.getPort(), "1.0", "00000000000000000000000000000006"));
    FMemoryStream request;
    ASSERT_TRUE(request.writeInt32(std::int32_t(7)));
    FMemoryStream reply;
    ASSERT_EQ(channel->call(&request, &reply, true, -1), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.getData()), static_cast<std::size_t>(reply.getSize())),
              "delivered");
    // A time-out that runs out first answers -667; the exchange still ends.
    handler->delivered = false;
    EXPECT_EQ(channel->call(&request, &reply, true, 0), kPeerUnreachable);
    server.stop();
    channel->release();
    server.getCore().removeHandler(handler);
    FMessenger::instance()->cancel(static_cast<CmObject*>(handler));
    handler->release();
}

// Holds the answer to its first request until told to give it; answers
// the others at once.
class HeldAnswer : public IHttpRequestHandler
{
public:
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        skipBody(request);
        if (!held.exchange(true))
        {
            arrived.signal();
            (void)answer.waitTimeout(kBoundMs);
            answered = true;
        }
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        response.getHeaders().setContentLength(0);
        const std::string bytes = response.headText();
        (void)request.getConnection()->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return 0;
    }
    // Bounds the waits of a test that went wrong.
    static constexpr std::int32_t kBoundMs = 10000;
    FSyncEvent arrived;
    FSyncEvent answer;
    std::atomic<bool> held{false};
    std::atomic<bool> answered{false};
};

// A channel that notes the thread it is destroyed on. As it starts going it
// lets the held answer go, since its destructor waits for the call under way.
class WatchedChannel : public HttpChannel
{
public:
    WatchedChannel(const NNetworkServiceDescription& service, HeldAnswer& server,
                   std::promise<std::thread::id>& destroyedOn)
        : HttpChannel(service), server(server), destroyedOn(destroyedOn)
    {
    }
    ~WatchedChannel() override
    {
        destroyedOn.set_value(std::this_thread::get_id());
        server.answer.signal();
    }

private:
    HeldAnswer& server;
    std::promise<std::thread::id>& destroyedOn;
};

// A call on the main thread times out while the peer holds its answer; a
// call that wants no reply still returns at once, queued behind it. The
// owner then drops the channel with the first call still running on the
// channel's worker and the other queued, and only then does the peer
// answer. The owner's release is the last one: had the calls kept the
// channel, the last of them would end it on its own worker, which would
// then wait for itself.
TEST(HttpChannel, TheOwnersReleaseEndsTheChannelWhileATimedOutCallRuns)
{
    HttpServer::Options options;
    options.firstPort = 0;
    HttpServer server(nullptr, options);
    HeldAnswer held;
    server.getCore().addHandler(&held);
    ASSERT_TRUE(server.start());
    std::promise<std::thread::id> destroyedOn;
    std::future<std::thread::id> destroyed = destroyedOn.get_future();
    auto* channel = new WatchedChannel(service("held", server.getPort(), "1.0", "00000000000000000000000000000007"),
                                       held, destroyedOn);
    FMemoryStream request;
    ASSERT_TRUE(request.writeInt32(std::int32_t(7)));
    FMemoryStream reply;
    EXPECT_EQ(channel->call(&request, &reply, true, 20), kPeerUnreachable);
    ASSERT_TRUE(held.arrived.waitTimeout(HeldAnswer::kBoundMs)) << "the timed-out call runs on the worker";
    EXPECT_EQ(channel->call(&request, &reply, false, -1), 0);
    EXPECT_FALSE(held.answered) << "the call returned without waiting for the exchange under way";

    channel->release();
    held.answer.signal();
    ASSERT_EQ(destroyed.wait_for(std::chrono::milliseconds(HeldAnswer::kBoundMs)), std::future_status::ready);
    EXPECT_EQ(destroyed.get(), std::this_thread::get_id()) << "the channel ended on its owner's thread";
    server.stop();
    server.getCore().removeHandler(&held);
}

TEST(HttpChannel, AnEmptyReplyToACallThatWantsOneFailsAndConnectionCloseReconnects)
{
    HttpServer::Options options;
    options.firstPort = 0;
    HttpServer server(nullptr, options);
    Canned canned;
    server.getCore().addHandler(&canned);
    ASSERT_TRUE(server.start());
    auto* channel = new HttpChannel(service("canned", server.getPort(), "1.0", "00000000000000000000000000000004"));
    FMemoryStream request;
    ASSERT_TRUE(request.writeInt32(std::int32_t(7)));
    FMemoryStream reply;
    EXPECT_EQ(channel->call(&request, &reply, true, -1), 1);
    EXPECT_EQ(channel->call(&request, &reply, false, -1), 0);
    EXPECT_EQ(channel->getConnectionCount(), 1);
    canned.answerWith("answer", false);
    EXPECT_EQ(channel->call(&request, &reply, true, -1), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.getData()), 6), "answer");
    // After an answer that says "Connection", the next call connects anew.
    canned.answerWith("answer", true);
    EXPECT_EQ(channel->call(&request, &reply, true, -1), 0);
    EXPECT_EQ(channel->getConnectionCount(), 1);
    EXPECT_EQ(channel->call(&request, &reply, true, -1), 0);
    EXPECT_EQ(channel->getConnectionCount(), 2);
    server.stop();
    EXPECT_EQ(channel->call(&request, &reply, true, -1), kPeerUnreachable);
    channel->release();
    server.getCore().removeHandler(&canned);
}

// A server on the host's sockets that ends connections as a peer's server
// does: it reads whole requests and, after each, does what the plan says for
// it. A server whose idle time-out ran out answered and closed; one that
// took a request and went away closed without an answer; one that went away
// while a request came in reset the connection before its body was read.
// It keeps the bytes of every request it read whole.
class ClosingServer
{
public:
    enum class After
    {
        KeepOpen,
        Close,
        CloseUnanswered,
        ResetBeforeTheBody,
    };
    using Plan = std::function<After(int index)>;

    explicit ClosingServer(Plan plan) : plan(std::move(plan))
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A small window, so that a large request waits for the server to
        // read it (accepted connections take it over).
        const int window = 65536;
        (void)::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(listener, 4) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            boundPort = ntohs(address.sin_port);
        thread = std::thread([this] { run(); });
    }
    ~ClosingServer()
    {
        stopping = true;
        thread.join();
        ::close(listener);
    }
    std::uint16_t port() const { return boundPort; }
    // The requests whose head arrived.
    int requests() const { return received; }
    int connections() const { return accepted; }
    // The requests read whole, head and body.
    std::vector<std::string> requestsRead()
    {
        std::lock_guard<std::mutex> scope(readLock);
        return whole;
    }
    // Signalled whenever the server closed a connection.
    FSyncEvent closed;

private:
    // Waits (bounded, and while the server runs) until the socket reads.
    bool readable(int socket)
    {
        pollfd waiting{socket, POLLIN, 0};
        for (int i = 0; i < 500 && !stopping; ++i)
            if (::poll(&waiting, 1, 20) > 0)
                return true;
        return false;
    }
    bool readHead(int connection, std::string& head)
    {
        char c = 0;
        while (head.find("\r\n\r\n") == std::string::npos)
        {
            if (!readable(connection) || ::recv(connection, &c, 1, 0) != 1)
                return false;
            head += c;
        }
        return true;
    }
    bool readBody(int connection, std::string& request)
    {
        const std::size_t at = request.find("Content-Length: ");
        std::size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
        char block[65536];
        while (length > 0)
        {
            const ssize_t got =
                readable(connection) ? ::recv(connection, block, std::min(length, sizeof block), 0) : -1;
            if (got <= 0)
                return false;
            request.append(block, static_cast<std::size_t>(got));
            length -= static_cast<std::size_t>(got);
        }
        return true;
    }
    void serve(int connection)
    {
        for (;;)
        {
            std::string request;
            if (!readHead(connection, request))
                break;
            const After after = plan(received++);
            if (after == After::ResetBeforeTheBody)
            {
                const linger reset{1, 0};
                (void)::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                break;
            }
            if (!readBody(connection, request))
                break;
            {
                std::lock_guard<std::mutex> scope(readLock);
                whole.push_back(std::move(request));
            }
            if (after != After::CloseUnanswered)
            {
                static const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
                (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            if (after != After::KeepOpen)
                break;
        }
        ::close(connection);
        closed.signal();
    }
    void run()
    {
        while (readable(listener))
        {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
            {
                ++accepted;
                serve(connection);
            }
        }
    }

    Plan plan;
    int listener = -1;
    std::uint16_t boundPort = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> received{0};
    std::atomic<int> accepted{0};
    std::mutex readLock;
    std::vector<std::string> whole;
    std::thread thread;
};

// The peer's server closed the kept connection while the channel was quiet
// (its idle time-out): the next call goes out on a new connection instead
// of failing.
TEST(HttpChannel, AConnectionThePeerClosedWhileQuietIsReplacedBeforeTheCallGoesOut)
{
    ClosingServer server(
        [](int index) { return index == 0 ? ClosingServer::After::Close : ClosingServer::After::KeepOpen; });
    ASSERT_NE(server.port(), 0);
    auto* channel =
        new HttpChannel(service("quiet", server.port(), "1.0", "00000000000000000000000000000008"));
    FMemoryStream request;
    ASSERT_TRUE(request.writeInt32(std::int32_t(7)));
    FMemoryStream reply;
    EXPECT_EQ(channel->call(&request, &reply, true, -1), 0);
    ASSERT_TRUE(server.closed.waitTimeout(10000));
    EXPECT_EQ(channel->call(&request, &reply, true, -1), 0);
    EXPECT_EQ(channel->getConnectionCount(), 2);
    EXPECT_EQ(channel->call(&request, &reply, true, -1), 0);
    EXPECT_EQ(channel->getConnectionCount(), 2) << "the new connection is kept";
    EXPECT_EQ(server.requests(), 3);
    channel->release();
}

// A request that went out whole may have been run by the peer, even when
// its connection then ends without an answer: it is not sent again.
TEST(HttpChannel, ACallWhoseConnectionEndsWithoutAnAnswerIsNotSentAgain)
{
    ClosingServer server(
        [](int index)
        { return index == 0 ? ClosingServer::After::KeepOpen : ClosingServer::After::CloseUnanswered; });
    ASSERT_NE(server.port(), 0);
    auto* channel =
        new HttpChannel(service("gone", server.port(), "1.0", "00000000000000000000000000000009"));
    FMemoryStream request;
    ASSERT_TRUE(request.writeInt32(std::int32_t(7)));
    FMemoryStream reply;
    EXPECT_EQ(channel->call(&request, &reply, true, -1), 0);
    EXPECT_EQ(channel->call(&request, &reply, true, -1), kPeerUnreachable);
    EXPECT_EQ(channel->getConnectionCount(), 1) << "no second connection to send it again";
    EXPECT_EQ(server.requests(), 2);
    channel->release();
}

// A request that cannot be written whole is no call the peer can run, so
// it may go again; but only when it failed on a connection kept from an
// earlier call (which the peer may have ended meanwhile), and only once. On
// a new connection a failed write means the peer cannot take the call. The
// request is larger than what the connection can hold before the server
// reads it, so the server's reset reaches the channel while it writes.
TEST(HttpChannel, ARequestThatCannotBeWrittenGoesOnceMoreOnlyAfterAKeptConnectionFailed)
{
    using After = ClosingServer::After;
    const struct
    {
        const char* what;
        bool earlierCall;        // a small call first, whose connection is kept
        std::vector<After> plan; // for each request whose head arrives
        std::int32_t result;     // of the large call
        int connections;
    } cases[] = {
        {"on a new connection: not again",
         false,
         {After::ResetBeforeTheBody, After::KeepOpen},
         kPeerUnreachable,
         1},
        {"on a kept connection: once more on a new one",
         true,
         {After::KeepOpen, After::ResetBeforeTheBody, After::KeepOpen},
         0,
         2},
        {"on a kept connection and on the new one: no third try",
         true,
         {After::KeepOpen, After::ResetBeforeTheBody, After::ResetBeforeTheBody, After::KeepOpen},
         kPeerUnreachable,
         2},
    };
    FMemoryStream small;
    ASSERT_TRUE(small.writeInt32(std::int32_t(7)));
    FMemoryStream large;
    const std::string filler(16 << 20, 'x');
    ASSERT_EQ(large.writeRaw(filler.data(), static_cast<std::int64_t>(filler.size())),
              static_cast<std::int64_t>(filler.size()));
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        ClosingServer server(
            [&test](int index)
            { return index < static_cast<int>(test.plan.size()) ? test.plan[index] : After::Close; });
        ASSERT_NE(server.port(), 0);
        auto* channel =
            new HttpChannel(service("writes", server.port(), "1.0", "0000000000000000000000000000000A"));
        FMemoryStream reply;
        if (test.earlierCall)
        {
            ASSERT_EQ(channel->call(&small, &reply, true, -1), 0);
        }
        large.rewind();
        EXPECT_EQ(channel->call(&large, &reply, true, -1), test.result);
        EXPECT_EQ(channel->getConnectionCount(), test.connections);
        EXPECT_EQ(server.connections(), test.connections) << "connections the server took";
        channel->release();
    }
}

// The token a peer's description carries is presented in the
// "Authorization" header of each call and appears nowhere else: not in the
// description the channel keeps (which the binding compares and hands on),
// not in what the channel says of the peer (its node's name and address), and not in any other
// part of a request.
TEST(HttpChannel, ThePeersTokenGoesOnlyIntoTheAuthorizationOfACall)
{
    const std::string token = CallToken::generate().getText();
    ASSERT_FALSE(token.empty());
    ClosingServer server([](int) { return ClosingServer::After::KeepOpen; });
    ASSERT_NE(server.port(), 0);
    const std::string peerID = "0000000000000000000000000000000B";
    NNetworkServiceDescription described = service("described", server.port(), "1.0", peerID);
    ASSERT_EQ(described.setProperty(HttpBinding::kTokenProperty, token.c_str()), 0);
    auto* channel = new HttpChannel(described);

    const NNetworkServiceDescription& kept = channel->getService();
    EXPECT_EQ(kept.getProperty(HttpBinding::kTokenProperty), nullptr);
    for (std::int32_t i = 0; i < kept.getPropertyCount(); ++i)
    {
        EXPECT_EQ(std::string(kept.getPropertyValue(i)).find(token), std::string::npos)
            << kept.getPropertyName(i);
    }
    EXPECT_TRUE(kept.isSame(&described)) << "still the peer's service";
    for (const char* attribute : {"name", "uniqueID", "address"})
    {
        EXPECT_EQ(channel->getPeerAttribute(attribute).find(token), std::string::npos) << attribute;
    }

    FMemoryStream request;
    ASSERT_TRUE(request.writeInt32(std::int32_t(7)));
    FMemoryStream reply;
    ASSERT_EQ(channel->call(&request, &reply, true, -1), 0);
    const std::vector<std::string> requests = server.requestsRead();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& sent = requests[0];
    const std::string header = "\r\nAuthorization: Bearer " + token + "\r\n";
    const std::size_t at = sent.find(header);
    ASSERT_NE(at, std::string::npos) << sent;
    EXPECT_EQ(sent.find(token, at + header.size()), std::string::npos)
        << "the token once more after its header";
    EXPECT_EQ(sent.find(token), at + header.size() - 2 - token.size()) << "the token before its header";
    channel->release();
}

// Requests carry the type of calls, which the HTTP channel sends as their
// content type: each call of a node says so, also the later ones, whose
// request streams come from the node's pool.
TEST(HttpChannel, ANodesCallsGoOutAsXml)
{
    ClosingServer server([](int) { return ClosingServer::After::KeepOpen; });
    ASSERT_NE(server.port(), 0);
    auto* channel = new HttpChannel(service("typed", server.port(), "1.0", "0000000000000000000000000000000C"));
    auto* node = new RemoteNode("typed", "127.0.0.1", FUID(0, 0, 0, 0xC), channel);
    channel->release();
    const Reference target(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), "target", nullptr);
    // Wanting a reply, the calls return once they are answered; the
    // server's answer is no reply (the calls fail), their requests count.
    DispatchMessage message(IRemoteFactory::iid, 2, DispatchMessage::kWantsReply);
    for (int call = 0; call < 3; ++call)
        (void)node->call(target, message);
    const std::vector<std::string> requests = server.requestsRead();
    ASSERT_EQ(requests.size(), 3u);
    for (const std::string& request : requests)
    {
        EXPECT_NE(request.find("\r\nContent-Type: text/xml\r\n"), std::string::npos) << request.substr(0, 200);
    }
    node->release();
}

} // namespace

namespace
{

TEST(HttpBindingDiscovery, TheServiceIsAnnouncedAndFoundPeersBecomeNodes)
{
    FinderComponent component;
    FakeFinder* finder = component.finder;
    finder->peer = service("found", 1, "1.0", "00000000000000000000000000000005");
    HttpServer::Options options;
    options.firstPort = 0;
    HttpBinding::setServerOptions(options);
    auto* binding = static_cast<HttpBinding*>(RemoteNodeManager::instance().getProtocolHandler());
    ASSERT_NE(binding, nullptr);
    ASSERT_EQ(finder->registered.size(), 1u);
    const NNetworkServiceDescription& announced = finder->registered[0];
    EXPECT_EQ(announced.type, "kivrot");
    EXPECT_EQ(announced.port, binding->getService().port);
    ASSERT_NE(announced.getProperty("UID"), nullptr);
    // The announcement reaches whoever browses: it carries no token.
    EXPECT_EQ(announced.getProperty(HttpBinding::kTokenProperty), nullptr);
    ASSERT_NE(binding->describeForPeer().getProperty(HttpBinding::kTokenProperty), nullptr);
    EXPECT_STREQ(announced.getProperty("Protocol Version"), "1.0");
    EXPECT_EQ(finder->browsedType, "kivrot");
    EXPECT_EQ(binding->countChannels(), 1);
    pump();
    EXPECT_EQ(RemoteNodeManager::instance().countNodes(), 1);
    shutdownRemoteObjects();
    EXPECT_EQ(finder->unregistered, 1);
    EXPECT_EQ(finder->browsing, nullptr);
}

} // namespace
