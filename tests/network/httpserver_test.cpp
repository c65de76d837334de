#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "network/fsystemprocess.h"
#include "network/httpserver.h"
#include "network/localhost.h"
#include "network/nhttpconnection.h"
#include "network/nhttpfilebody.h"
#include "network/nhttpfilehandler.h"
#include "network/nhttpmessage.h"
#include "network/nhttpspool.h"
#include "network/nsocket.h"
#include "network/nstream.h"
#include "platform/win32/ws2_32.h"
#include "socketqueues.h"
#include "tests/network/waituntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Answers every GET with the request's target as the body.
class EchoHandler : public IHttpRequestHandler
{
public:
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        if (request.getMethod() != NHttpRequest::kGet)
            return 1;
        ++served;
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        response.getHeaders().setContentLength(static_cast<std::int64_t>(request.getUri().size()));
        const std::string bytes = response.headText() + request.getUri();
        (void)request.getConnection()->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return 0;
    }
    std::atomic<int> served{0};
};

// A test server on a port of the system's choosing with the echo handler.
struct EchoServer
{
    explicit EchoServer(HttpServer::Options options = {})
    {
        options.firstPort = 0;
        server = std::make_unique<HttpServer>("Echo/1.0", options);
        server->getCore().addHandler(&echo);
        EXPECT_TRUE(server->start());
    }
    ~EchoServer()
    {
        server->stop();
        server->getCore().removeHandler(&echo);
    }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(server->getPort()) + path;
    }
    // Puts handler before the echo handler: it answers what it takes, the
    // echo handler the rest.
    void answerFirstWith(IHttpRequestHandler* handler)
    {
        server->getCore().removeHandler(&echo);
        server->getCore().addHandler(handler);
        server->getCore().addHandler(&echo);
    }

    EchoHandler echo;
    std::unique_ptr<HttpServer> server;
};

struct Release
{
    void operator()(CmObject* object) const { object->release(); }
};

// A socket stream connected to the server's port from a loopback address
// of its own (127.0.0.2 and on stand for other peers), with a receive
// buffer of receiveBuffer bytes when positive; null when it cannot connect.
NStream* connectFrom(const char* from, std::uint16_t port, int receiveBuffer)
{
    const SOCKET handle = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET)
        return nullptr;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = inet_addr(from);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if ((receiveBuffer > 0 &&
         setsockopt(handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
                    sizeof receiveBuffer) != 0) ||
        bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        connect(handle, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0)
    {
        closesocket(handle);
        return nullptr;
    }
    auto* socket = new NSocket(handle);
    auto* stream = new NStream(socket);
    socket->release();
    return stream;
}

// A client connection of the project's own socket stream.
struct Client
{
    explicit Client(std::uint16_t port)
    {
        stream->setTimeout(10000);
        connected = stream->connect("127.0.0.1", port, 6);
    }
    Client(std::uint16_t port, const char* from, int receiveBuffer = 0)
        : stream(connectFrom(from, port, receiveBuffer)), connection(stream.get())
    {
        connected = stream != nullptr;
        if (stream)
            stream->setTimeout(10000);
    }
    // Sends the text and reads one response; the status (0 when none came)
    // and the body.
    std::int32_t exchange(const std::string& text, std::string* body = nullptr)
    {
        return send(text) ? readAnswer(body) : 0;
    }
    bool send(const std::string& text)
    {
        return text.empty() || stream->writeRaw(text.data(), static_cast<std::int64_t>(text.size())) ==
                                   static_cast<std::int64_t>(text.size());
    }
    // One response; with headOnly its body is not read (the answer to HEAD).
    std::int32_t readAnswer(std::string* body = nullptr, NHttpHeaders* headers = nullptr,
                            bool headOnly = false)
    {
        NHttpResponse response;
        if (response.read(connection) != NHttpReadResult::Ok)
            return 0;
        if (headers)
            *headers = response.getHeaders();
        std::int64_t length = 0;
        if (!headOnly && response.getHeaders().getContentLength(length) && length > 0)
        {
            std::string bytes(static_cast<std::size_t>(length), '\0');
            if (!connection.readFully(bytes.data(), length))
                return 0;
            if (body)
                *body = bytes;
        }
        return response.getStatus();
    }
    // Whether the server closed the connection (a read gives nothing, and
    // not because the wait ran out).
    bool closedByServer()
    {
        char byte = 0;
        return connection.readRaw(&byte, 1) == 0 && !connection.hasTimedOut();
    }

    std::unique_ptr<NStream, Release> stream{new NStream(true)};
    NHttpConnection connection{stream.get()};
    bool connected = false;
};

std::string get(const std::string& path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: test\r\n\r\n";
}


// Time-outs far beyond the test's own waits: a request answered only when a
// time-out ran out is not answered in time here.
HttpServer::Options patientOptions()
{
    HttpServer::Options options;
    options.idleTimeoutMs = 120000;
    options.requestTimeoutMs = 120000;
    return options;
}

TEST(HttpServer, CurlGetsTwoPagesOverOneKeptAliveConnection)
{
    EchoServer server;
    FSystemProcess curl("/usr/bin/curl", nullptr, FSystemProcess::kCaptureOutput);
    ASSERT_TRUE(curl.start({"-s", "-v", server.url("/one"), "--next", server.url("/two")})) << curl.getErrorText();
    const std::string output = curl.readAllOutput();
    ASSERT_TRUE(curl.waitForEnd(10000));
    EXPECT_EQ(curl.getExitCode(), 0) << output;
    EXPECT_NE(output.find("/one"), std::string::npos) << output;
    EXPECT_NE(output.find("/two"), std::string::npos) << output;
    EXPECT_NE(output.find("Re-using existing connection"), std::string::npos) << output;
    EXPECT_EQ(server.echo.served, 2);
}

TEST(HttpServer, AClientSendsSeveralRequestsOnOneConnection)
{
    EchoServer server;
    Client client(server.server->getPort());
    ASSERT_TRUE(client.connected);
    for (const char* path : {"/a", "/bb", "/ccc"})
    {
        std::string body;
        EXPECT_EQ(client.exchange(get(path), &body), 200);
        EXPECT_EQ(body, path);
    }
    // A request of HTTP/1.0 is the last one.
    EXPECT_EQ(client.exchange("GET /last HTTP/1.0\r\n\r\n"), 200);
    EXPECT_TRUE(client.closedByServer());
}

TEST(HttpServer, AMalformedRequestIsAnsweredAndTheConnectionClosed)
{
    EchoServer server;
    Client client(server.server->getPort());
    EXPECT_EQ(client.exchange("NONSENSE\r\n\r\n"), 400);
    EXPECT_TRUE(client.closedByServer());
    // The server goes on serving others.
    Client next(server.server->getPort());
    EXPECT_EQ(next.exchange(get("/after")), 200);
}

// Silent connections, each admitted before the next connects, so the first
// has waited longest.
std::vector<std::unique_ptr<Client>> silentClients(HttpServer& server, const char* from, int count)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < count; ++i)
    {
        const std::int32_t before = server.getConnectionCount();
        clients.push_back(std::make_unique<Client>(server.getPort(), from));
        EXPECT_TRUE(clients.back()->connected);
        EXPECT_TRUE(waitUntil([&] { return server.getConnectionCount() == before + 1; }));
    }
    return clients;
}

// At the bound a new connection makes room: of the connections whose first
// request did not come within the head time-out, the one that waited
// longest is closed (408), the others stay.
TEST(HttpServer, AtTheBoundANewConnectionClosesTheOneIdleLongest)
{
    HttpServer::Options options = patientOptions();
    options.maxConnections = 3;
    options.headTimeoutMs = 0;
    EchoServer server(options);
    auto silent = silentClients(*server.server, "127.0.0.2", 3);
    Client next(server.server->getPort(), "127.0.0.3");
    std::string body;
    EXPECT_EQ(next.exchange(get("/next"), &body), 200);
    EXPECT_EQ(body, "/next");
    EXPECT_EQ(silent[0]->readAnswer(), 408);
    EXPECT_TRUE(silent[0]->closedByServer());
    EXPECT_EQ(silent[1]->exchange(get("/1")), 200);
    EXPECT_EQ(silent[2]->exchange(get("/2")), 200);
    EXPECT_EQ(server.server->getConnectionCount(), 3);
}

// Served connections that wait with their workers for the next request are
// called back at the bound, and the one idle longest makes room. A client
// has its answer a moment before its worker starts to wait: until then the
// connection is still being served and may not go, so the test waits for
// each worker to wait before it goes on.
TEST(HttpServer, AtTheBoundAServedConnectionIdleLongestMakesRoom)
{
    HttpServer::Options options = patientOptions();
    options.maxConnections = 2;
    EchoServer server(options);
    Client first(server.server->getPort(), "127.0.0.2");
    Client second(server.server->getPort(), "127.0.0.2");
    EXPECT_EQ(first.exchange(get("/first")), 200);
    ASSERT_TRUE(waitUntil([&] { return server.server->getWaitingCount() == 1; }));
    EXPECT_EQ(second.exchange(get("/second")), 200);
    ASSERT_TRUE(waitUntil([&] { return server.server->getWaitingCount() == 2; }));
    Client next(server.server->getPort(), "127.0.0.3");
    EXPECT_EQ(next.exchange(get("/next")), 200);
    EXPECT_TRUE(first.closedByServer());
    EXPECT_EQ(second.exchange(get("/again")), 200);
}

// One peer cannot take every connection: at its own bound a new
// connection of it closes its own connection idle longest, not another
// peer's.
TEST(HttpServer, AtTheBoundOfAnAddressItsOwnConnectionMakesRoom)
{
    HttpServer::Options options = patientOptions();
    options.maxConnectionsPerAddress = 2;
    options.headTimeoutMs = 0;
    EchoServer server(options);
    auto other = silentClients(*server.server, "127.0.0.3", 1);
    auto own = silentClients(*server.server, "127.0.0.2", 2);
    Client next(server.server->getPort(), "127.0.0.2");
    EXPECT_EQ(next.exchange(get("/next")), 200);
    EXPECT_EQ(own[0]->readAnswer(), 408);
    EXPECT_TRUE(own[0]->closedByServer());
    EXPECT_EQ(own[1]->exchange(get("/own")), 200);
    EXPECT_EQ(other[0]->exchange(get("/other")), 200);
}

// Only a connection that waits for nothing of its own goes to make room: a
// head begun longer ago than the head time-out does (and hears 408), and so
// does a connection that sent nothing for that long since it was admitted;
// one within it (its request may be on its way) or a body on its way does
// not, and the new connection is turned away (503).
TEST(HttpServer, AtTheBoundOnlyAConnectionThatMayGoMakesRoom)
{
    const struct
    {
        const char* what;
        std::string sent;
        std::int32_t headTimeoutMs;
        // What the first client sends then, and what it hears.
        std::string completion;
        std::int32_t firstStatus;
        std::int32_t newStatus;
    } cases[] = {
        {"a head past its time-out", "GET /first HTTP/1.1\r\nHost: x\r\nX-Slow: a", 0, "", 408, 200},
        {"a head within its time-out", "GET /first HTTP/1.1\r\nHost: x\r\nX-Slow: a", 120000, "\r\n\r\n", 200,
         503},
        {"a body on its way", "GET /first HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\na", 0, "b", 200,
         503},
        {"nothing, past the head time-out", "", 0, "", 408, 200},
        {"nothing yet, within the head time-out", "", 120000, get("/first"), 200, 503},
    };
    for (const auto& c : cases)
    {
        HttpServer::Options options = patientOptions();
        options.maxConnections = 1;
        options.headTimeoutMs = c.headTimeoutMs;
        EchoServer server(options);
        Client first(server.server->getPort());
        ASSERT_TRUE(first.send(c.sent)) << c.what;
        ASSERT_TRUE(waitUntil([&] {
            return server.server->getConnectionCount() == 1 &&
                   server.server->getPartialRequestCount() == (c.sent.empty() ? 0 : 1);
        })) << c.what;
        Client next(server.server->getPort());
        EXPECT_EQ(next.exchange(get("/next")), c.newStatus) << c.what;
        EXPECT_EQ(first.exchange(c.completion), c.firstStatus) << c.what;
    }
}

TEST(HttpServer, AConnectionThatStaysSilentIsClosed)
{
    HttpServer::Options options;
    options.idleTimeoutMs = 200;
    EchoServer server(options);
    Client client(server.server->getPort());
    EXPECT_EQ(client.exchange(get("/a")), 200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.closedByServer());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A client that never sends anything hears 400 before the end.
    Client silent(server.server->getPort());
    EXPECT_EQ(silent.exchange(""), 400);
}

TEST(HttpServer, ARequestThatTricklesInPastItsTimeIsTurnedAway)
{
    HttpServer::Options options;
    options.requestTimeoutMs = 300;
    EchoServer server(options);
    Client client(server.server->getPort());
    const std::string request = get("/slow");
    std::int32_t status = 0;
    std::thread reader([&] { status = client.exchange(""); });
    for (char ch : request)
    {
        if (client.stream->writeRaw(&ch, 1) != 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    reader.join();
    EXPECT_EQ(status, 408);
    EXPECT_EQ(server.echo.served, 0);
}

TEST(HttpServer, ListensOnTheLoopbackAddressOnly)
{
    EchoServer server;
    Client client(server.server->getPort());
    ASSERT_TRUE(client.connected);
    CmLinkedList addresses;
    String hostName;
    if (!getLocalHostAddresses(addresses, hostName))
        GTEST_SKIP() << "this host lists no addresses of its own";
    for (std::int32_t i = 0; i < addresses.count(); ++i)
    {
        const char* address = static_cast<CmString*>(addresses.at(i))->text8();
        if (std::string(address).rfind("127.", 0) == 0)
            continue;
        NStream outside(true);
        outside.setTimeout(2000);
        EXPECT_FALSE(outside.connect(address, server.server->getPort(), 6)) << address;
    }
}

TEST(HttpServer, StopEndsOpenConnectionsAndTheServerStartsAgain)
{
    EchoServer server;
    Client client(server.server->getPort());
    EXPECT_EQ(client.exchange(get("/a")), 200);
    server.server->stop();
    EXPECT_FALSE(server.server->isRunning());
    EXPECT_TRUE(client.closedByServer());
    ASSERT_TRUE(server.server->start());
    Client again(server.server->getPort());
    EXPECT_EQ(again.exchange(get("/b")), 200);
}

// Stopped while workers give their connections back to the loop (clients
// over the bound keep calling them back), many times over: each start
// begins with nothing counted, so once the traffic is gone a client at the
// bound finds room at once, as on a fresh server.
TEST(HttpServer, AfterManyRestartsUnderTrafficAClientAtTheBoundIsAnswered)
{
    HttpServer::Options options = patientOptions();
    options.firstPort = 0;
    options.maxConnections = 8;
    options.headTimeoutMs = 0;
    HttpServer server(nullptr, options);
    EchoHandler echo;
    server.getCore().addHandler(&echo);
    ASSERT_TRUE(server.start());
    std::atomic<std::uint16_t> port{server.getPort()};
    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> traffic;
    for (int t = 0; t < 12; ++t)
        traffic.emplace_back([&] {
            while (!done)
            {
                Client client(port);
                for (int r = 0; r < 4 && client.connected && !done; ++r)
                {
                    if (client.exchange(get("/t")) != 200)
                        break;
                    ++answered;
                }
            }
        });
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        const int before = answered;
        ASSERT_TRUE(waitUntil([&] { return answered >= before + 10; })) << "cycle " << cycle;
        server.stop();
        ASSERT_TRUE(server.start()) << "cycle " << cycle;
        port = server.getPort();
    }
    done = true;
    for (std::thread& client : traffic)
        client.join();
    ASSERT_TRUE(waitUntil([&] { return server.getConnectionCount() == 0; }));

    auto silent = silentClients(server, "127.0.0.2", options.maxConnections);
    Client next(server.getPort(), "127.0.0.3");
    EXPECT_EQ(next.exchange(get("/next")), 200);
    EXPECT_EQ(silent[0]->readAnswer(), 408);
    EXPECT_TRUE(silent[0]->closedByServer());
    server.stop();
    server.getCore().removeHandler(&echo);
}

// Load: 32 clients with 200 requests each, all answered, none lost.
TEST(HttpServer, ThirtyTwoClientsOfTwoHundredRequestsEachAreAllServed)
{
    EchoServer server;
    constexpr int kClients = 32;
    constexpr int kRequests = 200;
    std::atomic<int> answered{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            Client client(server.server->getPort());
            for (int r = 0; r < kRequests; ++r)
            {
                const std::string path = "/" + std::to_string(c) + "/" + std::to_string(r);
                std::string body;
                if (client.exchange(get(path), &body) == 200 && body == path)
                    ++answered;
                else
                    ++wrong;
            }
        });
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(answered, kClients * kRequests);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(server.echo.served, kClients * kRequests);
}

// Sixty clients that sent part of a head and went quiet, sixty that
// connected and said nothing, and sixty-four of one peer that were served
// and keep their connections: none holds a worker, none locks the others
// out, and a normal request is served while all are open.
TEST(HttpServer, ServesARequestWhileSlowIdleAndHeldConnectionsAreOpen)
{
    EchoServer server(patientOptions());
    const std::uint16_t port = server.server->getPort();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 60; ++i)
    {
        clients.push_back(std::make_unique<Client>(port, "127.0.0.2"));
        ASSERT_TRUE(clients.back()->connected);
        ASSERT_TRUE(clients.back()->send("GET /slow HTTP/1.1\r\nHost: x\r\nX-Slow: a"));
    }
    for (int i = 0; i < 60; ++i)
    {
        clients.push_back(std::make_unique<Client>(port, "127.0.0.3"));
        ASSERT_TRUE(clients.back()->connected);
    }
    for (int i = 0; i < 64; ++i)
    {
        clients.push_back(std::make_unique<Client>(port, "127.0.0.4"));
        ASSERT_TRUE(clients.back()->connected);
        ASSERT_EQ(clients.back()->exchange(get("/held")), 200);
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            return server.server->getConnectionCount() == 184 &&
                   server.server->getPartialRequestCount() == 60;
        }));

    Client normal(port);
    std::string body;
    EXPECT_EQ(normal.exchange(get("/normal"), &body), 200);
    EXPECT_EQ(body, "/normal");
    EXPECT_EQ(server.server->getConnectionCount(), 185);
    EXPECT_EQ(server.server->getPartialRequestCount(), 60);
    // A slow client that finishes its request is served too, and so is a
    // held one that asks again.
    EXPECT_EQ(clients[0]->exchange("bc\r\n\r\n", &body), 200);
    EXPECT_EQ(body, "/slow");
    EXPECT_EQ(clients.back()->exchange(get("/again"), &body), 200);
    EXPECT_EQ(body, "/again");
}

// Answers "/big" with size bytes of a known pattern (kBigSize unless told
// otherwise), written at once, head and all; leaves anything else to the
// next handler. Counts the answers begun and those whose write returned.
class BigAnswerHandler : public IHttpRequestHandler
{
public:
    // More than the system keeps for a connection that is not read.
    static constexpr std::int64_t kBigSize = 8 * 1024 * 1024;
    static char patternAt(std::int64_t at) { return static_cast<char>('a' + at % 23); }

    explicit BigAnswerHandler(std::int64_t size = kBigSize) : size(size)
    {
        for (std::int64_t at = 0; at < size; ++at)
            pattern.push_back(patternAt(at));
    }

    std::int32_t handleRequest(NHttpRequest& request) override
    {
        if (request.getUri() != "/big")
            return 1;
        ++served;
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        response.getHeaders().setContentLength(size);
        const std::string bytes = response.headText() + pattern;
        (void)request.getConnection()->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        ++written;
        return 0;
    }
    // Whether body is the whole answer.
    bool isTheAnswer(const std::string& body) const { return body == pattern; }

    const std::int64_t size;
    std::string pattern;
    std::atomic<int> served{0};
    std::atomic<int> written{0};
};

// A test server whose big answer handler answers "/big" (with size bytes)
// before the echo handler answers the rest.
struct BigAnswerServer : EchoServer
{
    explicit BigAnswerServer(const HttpServer::Options& options,
                             std::int64_t size = BigAnswerHandler::kBigSize)
        : EchoServer(options), big(size)
    {
        answerFirstWith(&big);
    }
    // Stops the server before the handler goes: it may still call it when a
    // test fails.
    ~BigAnswerServer()
    {
        server->stop();
        server->getCore().removeHandler(&big);
    }

    // Connects count clients that each ask for "/big" and read nothing yet:
    // from 127.0.0.1, or from the address `from` with a receive buffer of
    // receiveBuffer bytes when positive. Stops at the first that cannot
    // connect or send, so fewer come back then.
    std::vector<std::unique_ptr<Client>> clientsAskingForBig(int count, const char* from = nullptr,
                                                             int receiveBuffer = 0) const
    {
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < count; ++i)
        {
            auto client = from ? std::make_unique<Client>(server->getPort(), from, receiveBuffer)
                               : std::make_unique<Client>(server->getPort());
            if (!client->connected || !client->send(get("/big")))
                break;
            clients.push_back(std::move(client));
        }
        return clients;
    }

    BigAnswerHandler big;
};

// More clients than workers ask for an answer as large as a connection
// keeps beyond its socket and do not read it: the loop writes it as they
// read, so no worker waits for them and a normal request is served
// meanwhile; then each reads its answer whole.
TEST(HttpServer, ClientsThatDoNotReadTheirAnswersHoldNoWorker)
{
    HttpServer::Options options = patientOptions();
    options.maxThreads = 2;
    BigAnswerServer server(options, NHttpConnection::kMaxUnsent);
    const std::uint16_t port = server.server->getPort();
    constexpr int kReaders = 3;
    const std::vector<std::unique_ptr<Client>> readers =
        server.clientsAskingForBig(kReaders, "127.0.0.2", 4096);
    ASSERT_EQ(readers.size(), std::size_t{kReaders});
    ASSERT_TRUE(waitUntil([&] { return server.server->getSendingCount() == kReaders; }));
    EXPECT_EQ(server.big.served, kReaders);

    Client normal(port);
    std::string body;
    EXPECT_EQ(normal.exchange(get("/normal"), &body), 200);
    EXPECT_EQ(body, "/normal");
    for (auto& reader : readers)
    {
        ASSERT_EQ(reader->readAnswer(&body), 200);
        ASSERT_EQ(body.size(), static_cast<std::size_t>(server.big.size));
        std::int64_t wrong = 0;
        for (std::int64_t at = 0; at < server.big.size; ++at)
            wrong += body[static_cast<std::size_t>(at)] != BigAnswerHandler::patternAt(at);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(reader->exchange(get("/after"), &body), 200);
        EXPECT_EQ(body, "/after");
    }
    EXPECT_TRUE(waitUntil([&] { return server.server->getSendingCount() == 0; }));
}

// A file of a known pattern in a folder of its own under the build folder,
// served by a file handler (counting the requests it was given) before an
// echo handler; "/pieces" is answered with the same bytes written in many
// pieces, as a handler that makes its answer as it goes writes it, and
// "/once" with them written in one piece, head and all, as the remote calls
// write their replies.
struct FileServer
{
    static char patternAt(std::int64_t at) { return static_cast<char>('a' + at % 23); }

    FileServer(const char* name, std::int64_t size, HttpServer::Options options)
        : folder(std::string("httpserver-files-") + name), size(size)
    {
        std::filesystem::create_directories(folder);
        std::ofstream file(folder + "/file.bin", std::ios::binary | std::ios::trunc);
        for (std::int64_t at = 0; at < size; ++at)
            bytes.push_back(patternAt(at));
        file << bytes;
        EXPECT_TRUE(file.good());
        file.close();
        files = std::make_unique<NHttpFileHandler>(folder);
        options.firstPort = 0;
        server = std::make_unique<HttpServer>("Files/1.0", options);
        server->getCore().addHandler(&counting);
        server->getCore().addHandler(&echo);
        EXPECT_TRUE(server->start());
    }
    ~FileServer()
    {
        server->stop();
        server->getCore().removeHandler(&counting);
        server->getCore().removeHandler(&echo);
        std::filesystem::remove_all(folder);
    }
    // Whether body is the whole file.
    bool isTheFile(const std::string& body) const { return body == bytes; }

    struct Counting : IHttpRequestHandler
    {
        explicit Counting(FileServer& owner) : owner(&owner) {}
        std::int32_t handleRequest(NHttpRequest& request) override
        {
            if (request.getUri() == "/file.bin")
            {
                ++started;
                return owner->files->handleRequest(request);
            }
            if (request.getUri() == "/half-then-file")
            {
                ++started;
                halfThenFile(request);
                ++finished;
                return 0;
            }
            if (request.getUri() != "/pieces" && request.getUri() != "/once")
                return 1;
            ++started;
            NHttpResponse& response = request.getResponse();
            response.setStatus(200);
            response.getHeaders().setContentLength(owner->size);
            const std::string head = response.headText();
            FStream& connection = *request.getConnection();
            if (request.getUri() == "/once")
            {
                const std::string whole = head + owner->bytes;
                (void)connection.writeRaw(whole.data(), static_cast<std::int64_t>(whole.size()));
                return 0;
            }
            if (connection.writeRaw(head.data(), static_cast<std::int64_t>(head.size())) !=
                static_cast<std::int64_t>(head.size()))
                return 0;
            for (std::int64_t at = 0; at < owner->size; at += 65536)
            {
                const std::string piece = owner->bytes.substr(static_cast<std::size_t>(at), 65536);
                if (connection.writeRaw(piece.data(), static_cast<std::int64_t>(piece.size())) !=
                    static_cast<std::int64_t>(piece.size()))
                    break;
            }
            return 0;
        }
        // The first half of the bytes written at once, head and all, the
        // rest sent from the file.
        void halfThenFile(NHttpRequest& request)
        {
            NHttpResponse& response = request.getResponse();
            response.setStatus(200);
            response.getHeaders().setContentLength(owner->size);
            const std::int64_t half = owner->size / 2;
            const std::string bytes = response.headText() + owner->bytes.substr(0, static_cast<std::size_t>(half));
            auto* connection = static_cast<NHttpConnection*>(request.getConnection());
            const int file = ::open((owner->folder + "/file.bin").c_str(), O_RDONLY | O_CLOEXEC);
            if (file < 0 || ::lseek(file, half, SEEK_SET) != half ||
                connection->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
                    static_cast<std::int64_t>(bytes.size()))
            {
                if (file >= 0)
                    (void)::close(file);
                return;
            }
            (void)connection->sendFile(std::make_unique<NHttpFileBody>(file, owner->size - half));
        }
        FileServer* owner;
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
    };

    const std::string folder;
    const std::int64_t size;
    // The file's bytes.
    std::string bytes;
    std::unique_ptr<NHttpFileHandler> files;
    Counting counting{*this};
    EchoHandler echo;
    std::unique_ptr<HttpServer> server;
};

// As many clients as there are workers download a file larger than the
// sockets hold and take nothing of it: no worker waits for them, so a
// normal request is answered while they hold their downloads, and then each
// reads its whole file.
TEST(HttpServer, ClientsThatDoNotReadTheirDownloadsHoldNoWorker)
{
    HttpServer::Options options = patientOptions();
    FileServer files("unread", 8 * 1024 * 1024, options);
    const std::uint16_t port = files.server->getPort();
    std::vector<std::unique_ptr<Client>> readers;
    for (int i = 0; i < options.maxThreads; ++i)
    {
        readers.push_back(std::make_unique<Client>(port, "127.0.0.2", 4096));
        ASSERT_TRUE(readers.back()->connected);
        ASSERT_TRUE(readers.back()->send(get("/file.bin")));
    }
    ASSERT_TRUE(waitUntil([&] { return files.counting.started == options.maxThreads; }));

    Client normal(port);
    std::string body;
    EXPECT_EQ(normal.exchange(get("/normal"), &body), 200);
    EXPECT_EQ(body, "/normal");
    // Each worker hands its file to the event loop once the socket took
    // the first block, which may come after the normal answer.
    EXPECT_TRUE(waitUntil([&] { return files.server->getSendingCount() == options.maxThreads; }))
        << files.server->getSendingCount() << " of " << options.maxThreads << " files sent by the event loop";
    for (auto& reader : readers)
    {
        ASSERT_EQ(reader->readAnswer(&body), 200);
        EXPECT_TRUE(files.isTheFile(body));
        EXPECT_EQ(reader->exchange(get("/after"), &body), 200);
        EXPECT_EQ(body, "/after");
    }
}

// What comes of an answer's body until the server ends the connection.
std::string readToEnd(NHttpConnection& connection)
{
    std::string body;
    char piece[65536];
    for (std::int64_t got; (got = connection.readRaw(piece, sizeof piece)) > 0;)
        body.append(piece, static_cast<std::size_t>(got));
    return body;
}

// A file that comes out shorter than announced while it is sent ends the
// connection: the client gets fewer bytes than announced, never others.
TEST(HttpServer, AFileThatShrinksWhileItIsSentEndsTheConnection)
{
    FileServer files("shrinking", 8 * 1024 * 1024, patientOptions());
    Client reader(files.server->getPort(), "127.0.0.2", 4096);
    ASSERT_TRUE(reader.connected);
    ASSERT_TRUE(reader.send(get("/file.bin")));
    ASSERT_TRUE(waitUntil([&] { return files.server->getSendingCount() == 1; }));
    std::filesystem::resize_file(files.folder + "/file.bin", 64 * 1024);
    NHttpResponse response;
    ASSERT_EQ(response.read(reader.connection), NHttpReadResult::Ok);
    EXPECT_EQ(response.getStatus(), 200);
    const std::string body = readToEnd(reader.connection);
    EXPECT_FALSE(reader.connection.hasTimedOut());
    EXPECT_LT(body.size(), static_cast<std::size_t>(files.size));
    std::size_t wrong = 0;
    for (std::size_t at = 0; at < body.size(); ++at)
        wrong += body[at] != FileServer::patternAt(static_cast<std::int64_t>(at));
    EXPECT_EQ(wrong, 0u);
}

// The cut while sending: a client that takes nothing of its answer is cut
// off at most about twice the send time after it last took something,
// whoever sends the answer: the loop (a file's body, or an answer a worker
// spooled), or a worker whose handler waits for room (an answer written at
// once, or in pieces, when nothing is spooled); the idle time between
// requests, far longer here, does not count. The clients go together, each
// from an address of its own, with the system's own buffers.
TEST(HttpServer, AClientThatTakesNothingIsCutWithinTwiceTheSendTime)
{
    const char* const paths[] = {"/file.bin", "/once", "/pieces"};
    HttpServer::Options options = patientOptions();
    options.sendTimeoutMs = 2000;
    // What a client that takes nothing may hold at most: twice the send
    // time, and a margin for a busy machine (a server that counts what the
    // system accepts for the client's holds it five times the send time
    // and more).
    const auto most = 2 * std::chrono::milliseconds(options.sendTimeoutMs) + std::chrono::seconds(3);
    // More than the server's socket holds and its worker keeps.
    constexpr std::int64_t kSize = 6 * 1024 * 1024;
    FileServer spooling("cut", kSize, options);
    options.maxSpooledBytes = 0;
    FileServer waiting("cut-waiting", kSize, options);
    FileServer* const servers[] = {&spooling, &waiting};
    std::vector<std::thread> clients;
    std::vector<std::string> failures(std::size(servers) * std::size(paths));
    for (std::size_t i = 0; i < failures.size(); ++i)
        clients.emplace_back([&, i] {
            FileServer& files = *servers[i / std::size(paths)];
            const std::uint16_t port = files.server->getPort();
            std::string& failure = failures[i];
            const std::string from = "127.0.0." + std::to_string(2 + i);
            Client reader(port, from.c_str());
            std::uint32_t address = 0;
            std::uint16_t localPort = 0;
            if (!reader.connected || reader.stream->getSocket()->getLocalAddress(address, &localPort) != 0 ||
                !reader.send(get(paths[i % std::size(paths)])))
            {
                failure = "not connected";
                return;
            }
            const auto sent = std::chrono::steady_clock::now();
            // Accepted first (the server's side shows once it is).
            if (!waitUntil([&] { return holdsConnectionOf(port, address, localPort); }))
                failure = "never accepted";
            else if (!waitUntil([&] { return !holdsConnectionOf(port, address, localPort); }))
                failure = "never closed";
            else if (std::chrono::steady_clock::now() - sent > most)
                failure = "closed only after " +
                          std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - sent)
                                             .count()) +
                          " ms";
            NHttpResponse response;
            if (response.read(reader.connection) != NHttpReadResult::Ok || response.getStatus() != 200)
            {
                failure += ", no answer";
                return;
            }
            // What the socket held when the connection was cut, then the end.
            const std::string body = readToEnd(reader.connection);
            if (body.size() >= static_cast<std::size_t>(files.size) || reader.connection.hasTimedOut())
                failure += ", no end after " + std::to_string(body.size()) + " bytes";
        });
    for (std::thread& client : clients)
        client.join();
    for (std::size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ(failures[i], "") << paths[i % std::size(paths)]
                                   << (i < std::size(paths) ? ", spooled" : ", nothing spooled");
}

// Runs curl for url, reading the answer at rate into the file at path; the
// process, started (false when it could not be).
struct RateLimitedDownload
{
    RateLimitedDownload(const std::string& url, const char* rate, std::string path)
        : path(std::move(path)), url(url), rate(rate)
    {
        started = curl->start({"-s", "-S", "--limit-rate", rate, "-o", this->path, url});
    }
    // The failure ("" when curl got the answer and it is the expected body).
    std::string result(const std::function<bool(const std::string&)>& isTheBody)
    {
        if (!started)
            return "curl did not start: " + curl->getErrorText();
        // Bounded, so a download that stalls fails the test.
        if (!curl->waitForEnd(120000))
            return "curl did not end";
        const std::string output = curl->readAllOutput();
        if (curl->getExitCode() != 0)
            return "curl ended with " + std::to_string(curl->getExitCode()) + ": " + output;
        std::ifstream file(path, std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return isTheBody(body) ? "" : "a body of " + std::to_string(body.size()) + " bytes, not the answer";
    }

    const std::string path;
    const std::string url;
    const char* const rate;
    std::unique_ptr<FSystemProcess, Release> curl{
        new FSystemProcess("/usr/bin/curl", nullptr, FSystemProcess::kCaptureOutput)};
    bool started = false;
};

// Clients that keep reading their answers at a steady rate, with the
// system's own buffers, get them whole at the default send time, however
// short the idle time between requests: a client's system acknowledges only
// once its program has read a good part of what it holds, and even at these
// rates that takes longer than the idle time here (about a second at
// 64 KB/s). Each answer a way (a file, one written at once, one in pieces)
// from a server that spools what its connections do not keep, and from one
// whose writes wait for room instead; the downloads go together.
TEST(HttpServer, ClientsThatReadSteadilyGetTheirWholeAnswersAtTheDefaultSendTime)
{
    constexpr std::int64_t kSize = 768 * 1024;
    const char* const rates[] = {"64k", "128k"};
    const char* const paths[] = {"/file.bin", "/once", "/pieces"};
    HttpServer::Options options = patientOptions();
    options.sendTimeoutMs = HttpServer::Options().sendTimeoutMs;
    options.idleTimeoutMs = 300;
    FileServer spooling("steady", kSize, options);
    options.maxSpooledBytes = 0;
    FileServer waiting("steady-waiting", kSize, options);
    FileServer* const servers[] = {&spooling, &waiting};
    std::vector<std::unique_ptr<RateLimitedDownload>> downloads;
    for (FileServer* files : servers)
        for (const char* rate : rates)
            for (const char* path : paths)
            {
                const std::string url =
                    "http://127.0.0.1:" + std::to_string(files->server->getPort()) + path;
                const std::string got = files->folder + "/got-" + std::to_string(downloads.size());
                downloads.push_back(std::make_unique<RateLimitedDownload>(url, rate, got));
            }
    for (std::size_t i = 0; i < downloads.size(); ++i)
    {
        FileServer& files = *servers[i / (std::size(rates) * std::size(paths))];
        EXPECT_EQ(downloads[i]->result([&](const std::string& body) { return files.isTheFile(body); }), "")
            << downloads[i]->url << " at " << downloads[i]->rate;
    }
    for (FileServer* files : servers)
    {
        EXPECT_TRUE(waitUntil([&] { return files->server->getConnectionCount() == 0; }));
        EXPECT_EQ(files->server->getSpooledBytes(), 0);
        EXPECT_EQ(files->server->getBufferedBytes(), 0);
    }
}

// Clients that ask for a large answer a handler writes in one piece and
// read none of it: the server keeps a bounded part of each (what its
// connections hold, in their buffers and the system's, stays within 1.5 MiB
// each, however large the answers), and each client then reads its answer
// whole.
TEST(HttpServer, AnswersWrittenAtOnceThatClientsDoNotTakeHoldABoundedPartEach)
{
    constexpr int kClients = 20;
    constexpr std::int64_t kMostEach = 3 * 512 * 1024;
    const HttpServer::Options options = patientOptions();
    BigAnswerServer server(options);
    const std::uint16_t port = server.server->getPort();
    const std::vector<std::unique_ptr<Client>> clients =
        server.clientsAskingForBig(kClients, "127.0.0.2", 16384);
    ASSERT_EQ(clients.size(), std::size_t{kClients});
    // What the connections hold, looked at until every worker holds all it
    // keeps of its answer, and again as each client has read its answer
    // (the answers not read yet are held meanwhile, whoever holds them).
    std::int64_t most = 0;
    const auto lookAtHeld = [&] {
        std::int64_t bytes = server.server->getBufferedBytes();
        for (std::int64_t queued : sendQueuesOfConnectionsOn(port))
            bytes += queued;
        most = std::max(most, bytes);
    };
    EXPECT_TRUE(waitUntil([&] {
        lookAtHeld();
        return server.big.served >= options.maxThreads &&
               server.server->getBufferedBytes() >= options.maxThreads * NHttpConnection::kMaxUnsent;
    })) << server.big.served << " answers begun, " << server.server->getBufferedBytes() << " bytes kept";
    for (auto& client : clients)
    {
        std::string body;
        ASSERT_EQ(client->readAnswer(&body), 200);
        ASSERT_EQ(body.size(), static_cast<std::size_t>(BigAnswerHandler::kBigSize));
        std::int64_t wrong = 0;
        for (std::int64_t at = 0; at < BigAnswerHandler::kBigSize; ++at)
            wrong += body[static_cast<std::size_t>(at)] != BigAnswerHandler::patternAt(at);
        EXPECT_EQ(wrong, 0);
        lookAtHeld();
    }
    EXPECT_LE(most, kClients * kMostEach);
    EXPECT_EQ(server.big.served, kClients);
}

// Answers every request with the length of the body it read.
class BodyLengthHandler : public IHttpRequestHandler
{
public:
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        std::int64_t length = 0;
        (void)request.getHeaders().getContentLength(length);
        std::string bytes(static_cast<std::size_t>(length), '\0');
        auto* connection = static_cast<NHttpConnection*>(request.getConnection());
        if (length > 0 && !connection->readFully(bytes.data(), length))
            return 1;
        const std::string text = std::to_string(length);
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        response.getHeaders().setContentLength(static_cast<std::int64_t>(text.size()));
        const std::string answer = response.headText() + text;
        (void)connection->writeRaw(answer.data(), static_cast<std::int64_t>(answer.size()));
        return 0;
    }
};

std::string postHead(std::size_t length)
{
    return "POST /upload HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

// The bodies of requests held at once stay within their bound together: a
// body that would pass it is refused (503), and a body's bytes stop counting
// once it is served, its connection ends or the server stops.
TEST(HttpServer, BodiesHeldTogetherStayWithinTheirBound)
{
    constexpr std::size_t kBody = 200000;
    HttpServer::Options options = patientOptions();
    options.firstPort = 0;
    options.maxWaitingBodies = 300000;
    HttpServer server(nullptr, options);
    BodyLengthHandler handler;
    server.getCore().addHandler(&handler);
    ASSERT_TRUE(server.start());
    const std::string whole = postHead(kBody) + std::string(kBody, 'b');

    Client waiting(server.getPort());
    ASSERT_TRUE(waiting.send(postHead(kBody) + std::string(150000, 'w')));
    ASSERT_TRUE(waitUntil([&] { return server.getBodyBytes() == 150000; }));
    Client refused(server.getPort());
    EXPECT_EQ(refused.exchange(whole), 503);
    EXPECT_EQ(server.getBodyBytes(), 150000) << "the refused body is given back before its answer";
    EXPECT_TRUE(refused.closedByServer());
    std::string body;
    EXPECT_EQ(waiting.exchange(std::string(kBody - 150000, 'w'), &body), 200);
    EXPECT_EQ(body, std::to_string(kBody));
    EXPECT_TRUE(waitUntil([&] { return server.getBodyBytes() == 0; }));
    Client later(server.getPort());
    EXPECT_EQ(later.exchange(whole, &body), 200);
    EXPECT_EQ(body, std::to_string(kBody));
    ASSERT_TRUE(waitUntil([&] { return server.getBodyBytes() == 0; }));

    {
        Client leaving(server.getPort());
        ASSERT_TRUE(leaving.send(postHead(kBody) + std::string(100000, 'l')));
        ASSERT_TRUE(waitUntil([&] { return server.getBodyBytes() == 100000; }));
    }
    EXPECT_TRUE(waitUntil([&] { return server.getBodyBytes() == 0; }));

    Client stopped(server.getPort());
    ASSERT_TRUE(stopped.send(postHead(kBody) + std::string(100000, 's')));
    ASSERT_TRUE(waitUntil([&] { return server.getBodyBytes() == 100000; }));
    server.stop();
    EXPECT_EQ(server.getBodyBytes(), 0);
    server.getCore().removeHandler(&handler);
}

// Answers a POST to "/held" with the length of its body, sends the answer
// at once and then keeps its worker until told to let go, as a handler that
// goes on after its answer; leaves other requests to the handlers after it.
class AnswersThenHolds : public IHttpRequestHandler
{
public:
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        if (request.getUri() != "/held")
            return 1;
        const std::int32_t result = lengths.handleRequest(request);
        request.getConnection()->flush();
        (void)waitUntil([&] { return letGo.load(); });
        return result;
    }
    BodyLengthHandler lengths;
    std::atomic<bool> letGo{false};
};

// A body served is given back before its answer goes out: when a client
// has its answer, no byte of its body is held, and a body as large from the
// next client finds its room (the first handler still runs meanwhile).
TEST(HttpServer, ABodyIsGivenBackBeforeItsAnswerGoesOut)
{
    constexpr std::size_t kBody = 200000;
    HttpServer::Options options = patientOptions();
    options.firstPort = 0;
    options.maxWaitingBodies = 300000;
    HttpServer server(nullptr, options);
    AnswersThenHolds holds;
    BodyLengthHandler lengths;
    server.getCore().addHandler(&holds);
    server.getCore().addHandler(&lengths);
    ASSERT_TRUE(server.start());

    Client first(server.getPort());
    std::string body;
    EXPECT_EQ(first.exchange("POST /held HTTP/1.1\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n" +
                                 std::string(kBody, 'f'),
                             &body),
              200);
    EXPECT_EQ(body, std::to_string(kBody));
    EXPECT_EQ(server.getBodyBytes(), 0);
    Client next(server.getPort());
    EXPECT_EQ(next.exchange(postHead(kBody) + std::string(kBody, 'n'), &body), 200);
    EXPECT_EQ(body, std::to_string(kBody));

    holds.letGo = true;
    server.stop();
    server.getCore().removeHandler(&holds);
    server.getCore().removeHandler(&lengths);
}

// A request of size past its bounds by extra bytes: a request line, a
// header line, header lines, a head or a body of the most taken (extra 0),
// or one more (extra 1).
std::string requestLineOf(std::size_t extra)
{
    const std::string shell = "GET / HTTP/1.1";
    return "GET /" + std::string(NHttpResponse::kMaxLineLength - shell.size() + extra, 'a') +
           " HTTP/1.1\r\nHost: x\r\n\r\n";
}

std::string headerLineOf(std::size_t extra)
{
    return "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(NHttpResponse::kMaxLineLength - 8 + extra, 'v') +
           "\r\n\r\n";
}

std::string headerLinesOf(std::size_t extra)
{
    std::string request = "GET / HTTP/1.1\r\nHost: x\r\n";
    for (std::size_t i = 1; i < NHttpResponse::kMaxHeaders + extra; ++i)
        request += "X-" + std::to_string(i) + ": v\r\n";
    return request + "\r\n";
}

// A head of kMaxHeadSize bytes (plus extra), its empty last line included:
// header lines of 8,000 bytes and one of what is left.
std::string headOf(std::size_t extra)
{
    std::string request = "GET / HTTP/1.1\r\nHost: x\r\n";
    std::size_t left = NHttpResponse::kMaxHeadSize + extra - request.size() - 2;
    const auto line = [&request](std::size_t size)
    { request += "X-Fill: " + std::string(size - 10, 'v') + "\r\n"; };
    for (; left >= 8002 + 11; left -= 8002)
        line(8002);
    line(left);
    return request + "\r\n";
}

std::string bodyOf(std::size_t extra)
{
    const std::size_t size = static_cast<std::size_t>(NHttpServerCore::kDefaultMaxBodySize) + extra;
    return postHead(size) + std::string(size, 'b');
}

// The bound on the bodies held together, below the bound on one body.
constexpr std::int64_t kWaitingBodiesBound = 100000;

std::string waitingBodyOf(std::size_t extra)
{
    const std::size_t size = static_cast<std::size_t>(kWaitingBodiesBound) + extra;
    return postHead(size) + std::string(size, 'w');
}

// Every bound of a request at its most and one past it: the most is
// served, one byte (or line) more is refused with its status.
TEST(HttpServer, EveryBoundTakesItsMostAndRefusesOneMore)
{
    const HttpServer::Options defaults;
    const struct
    {
        const char* what;
        std::string (*make)(std::size_t extra);
        std::int32_t refusal;
        // The body of the most, 0 for none.
        std::int64_t body;
        std::int64_t maxWaitingBodies;
    } cases[] = {
        {"a request line", requestLineOf, 414, 0, defaults.maxWaitingBodies},
        {"a header line", headerLineOf, 431, 0, defaults.maxWaitingBodies},
        {"header lines", headerLinesOf, 431, 0, defaults.maxWaitingBodies},
        {"a head", headOf, 431, 0, defaults.maxWaitingBodies},
        {"a body", bodyOf, 413, NHttpServerCore::kDefaultMaxBodySize, defaults.maxWaitingBodies},
        {"the bodies held together", waitingBodyOf, 503, kWaitingBodiesBound, kWaitingBodiesBound},
    };
    for (const auto& c : cases)
    {
        HttpServer::Options options = patientOptions();
        options.firstPort = 0;
        options.maxWaitingBodies = c.maxWaitingBodies;
        HttpServer server(nullptr, options);
        BodyLengthHandler handler;
        server.getCore().addHandler(&handler);
        ASSERT_TRUE(server.start()) << c.what;
        const std::string most = c.make(0);
        Client atMost(server.getPort());
        std::string body;
        EXPECT_EQ(atMost.exchange(most, &body), 200) << c.what;
        if (c.body > 0)
        {
            EXPECT_EQ(body, std::to_string(c.body)) << c.what;
        }
        Client past(server.getPort());
        EXPECT_EQ(past.exchange(c.make(1)), c.refusal) << c.what;
        EXPECT_TRUE(past.closedByServer()) << c.what;
        server.stop();
        server.getCore().removeHandler(&handler);
    }
}

// A body is the request's, whether a handler reads it or not: what follows
// it is the next request, and nothing inside it passes for one.
TEST(HttpServer, ABodyNoHandlerReadsIsSkippedNotTakenForTheNextRequest)
{
    EchoServer server(patientOptions());
    Client client(server.server->getPort());
    const std::string hidden = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
    std::string body;
    EXPECT_EQ(client.exchange("GET /with-body HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(hidden.size()) +
                                  "\r\n\r\n" + hidden,
                              &body),
              200);
    EXPECT_EQ(body, "/with-body");
    EXPECT_EQ(client.exchange(get("/next"), &body), 200);
    EXPECT_EQ(body, "/next");
    EXPECT_EQ(server.echo.served, 2);
}

// Requests a client sends together, in one write, are each answered, in
// order: heads and bodies alike come out of what one read of the server
// took, however many of them it holds.
TEST(HttpServer, RequestsSentTogetherAreAnsweredInOrder)
{
    EchoServer server(patientOptions());
    Client client(server.server->getPort());
    constexpr int kRequests = 2000;
    std::string together;
    for (int i = 0; i < kRequests; ++i)
    {
        const std::string path = "/" + std::to_string(i);
        // Every third carries a body, which no handler reads.
        together += i % 3 == 0 ? "GET " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nbody!"
                               : get(path);
    }
    ASSERT_TRUE(client.send(together));
    for (int i = 0; i < kRequests; ++i)
    {
        std::string body;
        ASSERT_EQ(client.readAnswer(&body), 200) << i;
        ASSERT_EQ(body, "/" + std::to_string(i));
    }
    EXPECT_EQ(server.echo.served, kRequests);
}

// A body of a transfer coding has no length the server reads by: it is
// refused and the connection ends, before any byte of it is served.
TEST(HttpServer, ABodyOfATransferCodingIsRefusedAndTheConnectionEnds)
{
    const struct
    {
        const char* coding;
        std::int32_t status;
    } cases[] = {{"chunked", 411}, {"gzip, chunked", 411}, {"gzip", 501}};
    EchoServer server(patientOptions());
    for (const auto& c : cases)
    {
        Client client(server.server->getPort());
        const std::string hidden = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
        char size[16];
        std::snprintf(size, sizeof size, "%zx", hidden.size());
        EXPECT_EQ(client.exchange("POST /upload HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + std::string(c.coding) +
                                  "\r\n\r\n" + size + "\r\n" + hidden + "\r\n0\r\n\r\n"),
                  c.status)
            << c.coding;
        EXPECT_TRUE(client.closedByServer()) << c.coding;
    }
    EXPECT_EQ(server.echo.served, 0);
}

TEST(HttpServer, AClientThatSaysConnectionCloseIsAnsweredAndTheConnectionEnds)
{
    EchoServer server(patientOptions());
    for (const char* value : {"close", "Close", "keep-alive, close"})
    {
        Client client(server.server->getPort());
        std::string body;
        EXPECT_EQ(
            client.exchange("GET /last HTTP/1.1\r\nHost: x\r\nConnection: " + std::string(value) + "\r\n\r\n", &body),
            200)
            << value;
        EXPECT_EQ(body, "/last");
        EXPECT_TRUE(client.closedByServer()) << value;
    }
    EXPECT_TRUE(waitUntil([&] { return server.server->getConnectionCount() == 0; }));
}

// Requests the server does not serve as asked are answered at once, each
// with its status; none reaches a handler, and none waits for a time-out.
TEST(HttpServer, RequestsItCannotServeAreAnsweredWithTheirStatus)
{
    const struct
    {
        const char* what;
        std::string request;
        std::int32_t status;
        bool allow;
    } cases[] = {
        {"a later major version", "GET / HTTP/9.9\r\n\r\n", 505, false},
        {"no version number", "GET / HTTP/\r\n\r\n", 400, false},
        {"a version with more after it", "GET / HTTP/1.1x\r\n\r\n", 400, false},
        {"lines ended by a lone LF", "GET / HTTP/1.1\nHost: x\n\n", 400, false},
        {"lines ended by a lone CR", "GET / HTTP/1.1\rHost: x\r\r", 400, false},
        {"a lone LF after the request line", "GET / HTTP/1.1\r\nHost: x\n\r\n", 400, false},
        {"a length that is no number", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1x\r\n\r\n", 400, false},
        {"two lengths that differ", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400,
         false},
        {"a body over the bound", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n", 413, false},
        {"OPTIONS", "OPTIONS / HTTP/1.1\r\nHost: x\r\n\r\n", 405, true},
        {"DELETE", "DELETE /a HTTP/1.1\r\nHost: x\r\n\r\n", 405, true},
        {"an unknown method", "BREW /pot HTTP/1.1\r\nHost: x\r\n\r\n", 501, true},
        {"two hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: a\r\n\r\n", 400, false},
        {"two hosts spelled differently", "GET / HTTP/1.1\r\nhost: a\r\nHOST: b\r\n\r\n", 400, false},
        {"a host that lists two", "GET / HTTP/1.1\r\nHost: a, b\r\n\r\n", 400, false},
    };
    EchoServer server(patientOptions());
    for (const auto& c : cases)
    {
        Client client(server.server->getPort());
        NHttpHeaders headers;
        ASSERT_TRUE(client.send(c.request));
        EXPECT_EQ(client.readAnswer(nullptr, &headers), c.status) << c.what;
        const std::string* allow = headers.find("Allow");
        EXPECT_EQ(allow ? *allow : std::string(), c.allow ? "GET, HEAD, POST" : "") << c.what;
        EXPECT_TRUE(client.closedByServer()) << c.what;
    }
    EXPECT_EQ(server.echo.served, 0);
}

// The head of the next answer as it came, its empty line included; empty
// when none came.
std::string readHead(NHttpConnection& connection)
{
    std::string head;
    char byte = 0;
    while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0)
    {
        if (connection.readRaw(&byte, 1) != 1)
            return "";
        head.push_back(byte);
    }
    return head;
}

// The request with the version of its request line (HTTP/1.1 in it) made
// version.
std::string withVersion(std::string request, const std::string& version)
{
    const std::size_t at = request.find("HTTP/1.1");
    return at == std::string::npos ? request : request.replace(at, 8, version);
}

// Every refusal of a request, whatever decided it and however early: one
// whose request line said HTTP/1.1 says "Connection: close" (before
// "Server", in name order), as the connection ends after it; one of
// HTTP/1.0 does not, nor one whose request line never ended.
TEST(HttpServer, EveryRefusalOfAnHttp11RequestSaysConnectionClose)
{
    const auto head = [](const std::string& lines) { return "GET / HTTP/1.1\r\n" + lines + "\r\n"; };
    const struct
    {
        const char* what;
        std::string request;
        std::int32_t status;
        // Whether the request line ended, so that its version is known.
        bool versionKnown = true;
        // Whether the client then ends its side.
        bool endsItsSide = false;
    } cases[] = {
        {"a lone LF ending the request line", "GET / HTTP/1.1\nHost: x\n\n", 400},
        {"a lone CR ending the request line", "GET / HTTP/1.1\rHost: x\r\r", 400},
        {"a lone LF ending a header line", head("Host: x\n"), 400},
        {"a request line one byte over the most", requestLineOf(1), 414},
        {"a request line that never ends", requestLineOf(100), 414, false},
        {"a header line over the most", headerLineOf(1), 431},
        {"more header lines than the most", headerLinesOf(1), 431},
        {"a head over the most", headOf(1), 431},
        {"a folded header line", head("Host: x\r\nX-A: a\r\n b\r\n"), 400},
        {"white space before a colon", head("Host : x\r\n"), 400},
        {"two hosts", head("Host: a\r\nHost: a\r\n"), 400},
        {"two credentials", head("Host: x\r\nAuthorization: a\r\nAuthorization: b\r\n"), 400},
        {"a host that lists two", head("Host: a, b\r\n"), 400},
        {"a chunked body", head("Host: x\r\nTransfer-Encoding: chunked\r\n"), 411},
        {"a body of another coding", head("Host: x\r\nTransfer-Encoding: gzip\r\n"), 501},
        {"a length that is no number", head("Host: x\r\nContent-Length: 1x\r\n"), 400},
        {"a body over the most", head("Host: x\r\nContent-Length: 99999999\r\n"), 413},
        {"bodies held together past their bound", head("Host: x\r\nContent-Length: 2000\r\n") + std::string(2000, 'b'),
         503},
        {"a head that does not come whole in time", "GET / HTTP/1.1\r\nHost: x\r\n", 408},
        {"a client that ends its side within the head", "GET / HTTP/1.1\r\nHost: x\r\n", 400, true, true},
    };
    HttpServer::Options options = patientOptions();
    options.requestTimeoutMs = 1000;
    options.maxWaitingBodies = 1000;
    EchoServer server(options);
    for (const auto& c : cases)
        for (const std::string version : {"HTTP/1.1", "HTTP/1.0"})
        {
            const std::string what = std::string(c.what) + ", " + version;
            Client client(server.server->getPort());
            ASSERT_TRUE(client.send(withVersion(c.request, version))) << what;
            if (c.endsItsSide)
            {
                ASSERT_EQ(::shutdown(client.stream->getSocket()->getHandle(), SD_SEND), 0) << what;
            }
            const std::string answer = readHead(client.connection);
            EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u) << what << ": " << answer;
            if (c.versionKnown && version == "HTTP/1.1")
            {
                EXPECT_NE(answer.find("\r\nConnection: close\r\nServer: Echo/1.0\r\n"), std::string::npos)
                    << what << ": " << answer;
            }
            else
            {
                EXPECT_EQ(answer.find("Connection:"), std::string::npos) << what << ": " << answer;
                EXPECT_NE(answer.find("\r\nServer: Echo/1.0\r\n"), std::string::npos) << what << ": " << answer;
            }
            EXPECT_TRUE(client.closedByServer()) << what;
        }
    EXPECT_EQ(server.echo.served, 0);
}

// HEAD gets the head GET would get and no body, so the next answer on the
// connection starts where the client expects it.
TEST(HttpServer, HeadAnswersTheHeadOfGet)
{
    EchoServer server(patientOptions());
    Client client(server.server->getPort());
    NHttpHeaders headers;
    ASSERT_TRUE(client.send("HEAD /abc HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(client.readAnswer(nullptr, &headers, true), 200);
    std::int64_t length = 0;
    EXPECT_TRUE(headers.getContentLength(length));
    EXPECT_EQ(length, 4);
    std::string body;
    EXPECT_EQ(client.exchange(get("/next"), &body), 200);
    EXPECT_EQ(body, "/next");
}

// Answers "/stream" with a body of length bytes read from a pipe, as the
// server reads a file's body (NHttpFileBody: the worker its first block, the
// event loop the rest): whoever fills the pipe decides how far they get.
class PipeBodyHandler : public IHttpRequestHandler
{
public:
    PipeBodyHandler(int readEnd, std::int64_t length) : readEnd(readEnd), length(length) {}
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        if (request.getUri() != "/stream")
            return 1;
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        response.getHeaders().setContentLength(length);
        const std::string head = response.headText();
        auto* connection = static_cast<NHttpConnection*>(request.getConnection());
        if (connection->writeRaw(head.data(), static_cast<std::int64_t>(head.size())) ==
            static_cast<std::int64_t>(head.size()))
            (void)connection->sendFile(std::make_unique<NHttpFileBody>(::dup(readEnd), length));
        return 0;
    }

private:
    const int readEnd;
    const std::int64_t length;
};

// A pipe, closed as the test ends (before its server stops: a loop that
// waits for the pipe's next bytes then finds its end).
struct Pipe
{
    Pipe()
    {
        EXPECT_EQ(::pipe(ends), 0);
        // Room for the two blocks the test keeps ahead.
        EXPECT_GE(::fcntl(ends[1], F_SETPIPE_SZ, 4 * static_cast<int>(NHttpFileBody::kBlockSize)), 0);
    }
    ~Pipe()
    {
        (void)::close(ends[1]);
        (void)::close(ends[0]);
    }
    bool write(const std::string& bytes) const
    {
        return ::write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    int ends[2] = {-1, -1};
};

// A client that takes a download as fast as the loop sends it does not keep
// the loop to itself: another client's request is answered while the
// download goes on. The body comes from a pipe the test fills one block
// ahead of what the client has taken, so the socket always has room and the
// loop finds the next block waiting: only the bound on what one connection
// sends in a turn lets the loop turn to the other client.
TEST(HttpServer, ADownloadTakenAsFastAsItIsSentLeavesTheLoopToOthers)
{
    constexpr auto kBlock = static_cast<std::int64_t>(NHttpFileBody::kBlockSize);
    constexpr std::int64_t kBlocks = 256;
    EchoServer server(patientOptions());
    Pipe pipe;
    PipeBodyHandler stream(pipe.ends[0], kBlocks * kBlock);
    server.answerFirstWith(&stream);
    const std::string block(static_cast<std::size_t>(kBlock), 's');

    // Fed before the request: the worker that answers it reads the first
    // block itself.
    std::int64_t fed = 0;
    for (; fed < 2; ++fed)
        ASSERT_TRUE(pipe.write(block));
    Client download(server.server->getPort());
    ASSERT_TRUE(download.send(get("/stream")));
    NHttpResponse response;
    ASSERT_EQ(response.read(download.connection), NHttpReadResult::Ok);
    ASSERT_EQ(response.getStatus(), 200);
    Client other(server.server->getPort());
    ASSERT_TRUE(other.send(get("/other")));
    NSocket* otherSocket = other.stream->getSocket();
    ASSERT_NE(otherSocket, nullptr);

    std::int64_t taken = 0;
    bool answered = false;
    std::vector<char> piece(static_cast<std::size_t>(kBlock));
    while (!answered && fed < kBlocks)
    {
        // All but the last block fed: the loop has sent them.
        while (taken < (fed - 1) * kBlock)
        {
            const std::int64_t got =
                download.connection.readRaw(piece.data(), std::min(kBlock, (fed - 1) * kBlock - taken));
            ASSERT_GT(got, 0);
            taken += got;
        }
        answered = otherSocket->wait(NSocket::kReadable, -1);
        if (!answered)
        {
            ASSERT_TRUE(pipe.write(block));
            ++fed;
        }
    }
    EXPECT_TRUE(answered) << "the other request was answered only after " << fed << " of " << kBlocks
                          << " blocks of the download";
    std::string body;
    EXPECT_EQ(other.readAnswer(&body), 200);
    EXPECT_EQ(body, "/other");
    server.server->getCore().removeHandler(&stream);
}

// A file that gives less than announced within the block its worker sends
// ends the connection as one that shrinks later does: the client gets fewer
// bytes than announced, never others, and does not wait for the rest.
TEST(HttpServer, AFileShorterThanItsFirstBlockEndsTheConnection)
{
    EchoServer server(patientOptions());
    Pipe pipe;
    PipeBodyHandler stream(pipe.ends[0], 4 * static_cast<std::int64_t>(NHttpFileBody::kBlockSize));
    server.answerFirstWith(&stream);
    const std::string part(1000, 's');
    ASSERT_TRUE(pipe.write(part));
    ASSERT_EQ(::close(pipe.ends[1]), 0);
    pipe.ends[1] = -1;

    Client client(server.server->getPort());
    ASSERT_TRUE(client.send(get("/stream")));
    NHttpResponse response;
    ASSERT_EQ(response.read(client.connection), NHttpReadResult::Ok);
    EXPECT_EQ(response.getStatus(), 200);
    const std::string body = readToEnd(client.connection);
    EXPECT_FALSE(client.connection.hasTimedOut());
    EXPECT_EQ(body, part);
    server.server->getCore().removeHandler(&stream);
}

// Raises the soft limit of open descriptors towards wanted (as far as the
// hard limit lets it); the limit then.
rlim_t raiseOpenFileLimit(rlim_t wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < wanted)
    {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        (void)::setrlimit(RLIMIT_NOFILE, &limit);
        (void)::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur;
}

// Whether the server's event loop sleeps in a poll over count sockets that
// waits (neither running nor only looking): then none of them is ready.
bool loopSleepsInPollOver(std::size_t count)
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream commFile(task.path() / "comm");
        std::string name;
        if (!std::getline(commFile, name) || name != "HttpServer Loop")
            continue;
        // "pid (name) state ...": the state follows the name's parenthesis.
        std::ifstream statFile(task.path() / "stat");
        std::string stat;
        std::getline(statFile, stat);
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'S')
            return false;
        // "number arguments...", the arguments in hex; "running" otherwise.
        // WSAPoll waits in the host's poll, which makes that system call.
        std::ifstream syscallFile(task.path() / "syscall");
        std::string number;
        std::string fds;
        std::string polled;
        std::string timeout;
        if (!(syscallFile >> number >> fds >> polled >> timeout) || number != std::to_string(SYS_poll))
            return false;
        return std::stoull(polled, nullptr, 16) == count &&
               static_cast<std::int32_t>(std::stoull(timeout, nullptr, 16)) != 0;
    }
    return false;
}

// A server full of clients that read slowly: the system holds at most the
// bounded send buffer of each one's answer, so the host's socket memory is
// not exhausted; the loop sleeps while every socket is full, and each
// client, taking its answer bit by bit, gets its whole file.
TEST(HttpServer, AServerFullOfSlowReadersHoldsABoundedPartOfEachAnswer)
{
    constexpr std::int64_t kFileSize = 1024 * 1024;
    const HttpServer::Options options = patientOptions();
    // A descriptor for each client and the server's side of it, and a few
    // more: as many readers as this machine lets the test open.
    const rlim_t limit = raiseOpenFileLimit(2 * static_cast<rlim_t>(options.maxConnections) + 200);
    const int readers = static_cast<int>(
        std::min<rlim_t>(static_cast<rlim_t>(options.maxConnections), limit > 200 ? (limit - 200) / 2 : 0));
    ASSERT_GE(readers, 100) << "open descriptors allowed: " << limit;
    FileServer files("slowreaders", kFileSize, options);
    const std::uint16_t port = files.server->getPort();
    std::vector<std::unique_ptr<NStream, Release>> clients;
    for (int i = 0; i < readers; ++i)
    {
        // As many peer addresses as the bound per address asks for.
        const std::string from =
            "127.0.0." + std::to_string(2 + i / options.maxConnectionsPerAddress);
        clients.emplace_back(connectFrom(from.c_str(), port, 16384));
        ASSERT_NE(clients.back(), nullptr) << i;
        const std::string request = get("/file.bin");
        ASSERT_EQ(clients.back()->writeRaw(request.data(), static_cast<std::int64_t>(request.size())),
                  static_cast<std::int64_t>(request.size()));
    }
    ASSERT_TRUE(waitUntil([&] { return files.server->getSendingCount() == readers; }));
    ASSERT_TRUE(waitUntil([&] { return loopSleepsInPollOver(static_cast<std::size_t>(readers) + 1); }));
    const std::vector<std::int64_t> queues = sendQueuesOfConnectionsOn(port);
    EXPECT_EQ(queues.size(), static_cast<std::size_t>(readers));
    const std::int64_t most = queues.empty() ? 0 : *std::max_element(queues.begin(), queues.end());
    EXPECT_LE(most, 2 * HttpServer::kSendBufferSize);

    std::string file;
    for (std::int64_t at = 0; at < kFileSize; ++at)
        file.push_back(FileServer::patternAt(at));
    struct Reading
    {
        std::string head;
        // Body bytes taken; -1 while the head comes.
        std::int64_t taken = -1;
        bool wrong = false;
    };
    std::vector<Reading> readings(static_cast<std::size_t>(readers));
    std::vector<char> buffer(65536);
    int whole = 0;
    int cut = 0;
    int wrong = 0;
    while (whole + cut < readers)
    {
        std::vector<WSAPOLLFD> polled;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < readings.size(); ++i)
            if (readings[i].taken < kFileSize && clients[i])
            {
                polled.push_back(WSAPOLLFD{clients[i]->getSocket()->getHandle(), POLLRDNORM, 0});
                which.push_back(i);
            }
        // Bounded, so a server that stops sending fails the test.
        ASSERT_GT(WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), 60000), 0);
        for (std::size_t k = 0; k < polled.size(); ++k)
        {
            if (polled[k].revents == 0)
                continue;
            Reading& reading = readings[which[k]];
            const int got = ::recv(polled[k].fd, buffer.data(), static_cast<int>(buffer.size()), 0);
            if (got <= 0)
            {
                ++cut;
                clients[which[k]].reset();
                continue;
            }
            std::size_t at = 0;
            if (reading.taken < 0)
            {
                const std::size_t before = reading.head.size();
                reading.head.append(buffer.data(), static_cast<std::size_t>(got));
                const std::size_t end = reading.head.find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                reading.wrong = reading.head.compare(0, 12, "HTTP/1.1 200") != 0;
                at = end + 4 - before;
                reading.taken = 0;
            }
            const std::size_t count = static_cast<std::size_t>(got) - at;
            if (reading.taken + static_cast<std::int64_t>(count) > kFileSize ||
                std::memcmp(buffer.data() + at, file.data() + reading.taken, count) != 0)
                reading.wrong = true;
            reading.taken += static_cast<std::int64_t>(count);
            if (reading.taken >= kFileSize)
            {
                ++whole;
                wrong += reading.wrong ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(whole, readers);
    EXPECT_EQ(cut, 0);
    EXPECT_EQ(wrong, 0);
}

// A burst of new connections at the bound, each sending its request at
// once, while the loop is kept busy writing downloads: every client is
// served (200) or turned away (503), none gets the end and no answer. A
// connection admitted a moment ago, whose request may be on its way, never
// goes to make room for another.
TEST(HttpServer, InABurstAtTheBoundEveryClientIsServedOrTurnedAway)
{
    constexpr int kClients = 300;
    constexpr int kBurstThreads = 6;
    ASSERT_GE(raiseOpenFileLimit(2048), 1024u);
    HttpServer::Options options = patientOptions();
    options.maxConnections = 100;
    options.maxConnectionsPerAddress = options.maxConnections;
    // A first request that has not come within it may go: here none.
    options.headTimeoutMs = 120000;
    FileServer files("burst", 8 * 1024 * 1024, options);
    const std::uint16_t port = files.server->getPort();
    std::atomic<bool> done{false};
    std::vector<std::thread> downloads;
    for (int i = 0; i < 2; ++i)
        downloads.emplace_back([&] {
            while (!done)
            {
                Client download(port, "127.0.0.3");
                std::string body;
                while (!done && download.exchange(get("/file.bin"), &body) == 200)
                {
                }
            }
        });
    ASSERT_TRUE(waitUntil([&] { return files.server->getSendingCount() > 0; }));

    std::vector<std::unique_ptr<Client>> clients(kClients);
    std::vector<std::thread> burst;
    for (int t = 0; t < kBurstThreads; ++t)
        burst.emplace_back([&, t] {
            for (int i = t; i < kClients; i += kBurstThreads)
            {
                clients[i] = std::make_unique<Client>(port, "127.0.0.2");
                if (clients[i]->connected)
                    (void)clients[i]->send(get("/burst"));
            }
        });
    for (std::thread& thread : burst)
        thread.join();
    int served = 0;
    int turnedAway = 0;
    std::string others;
    for (int i = 0; i < kClients; ++i)
    {
        const std::int32_t status = clients[i]->connected ? clients[i]->readAnswer() : -1;
        if (status == 200)
            ++served;
        else if (status == 503)
            ++turnedAway;
        else
            others += " " + std::to_string(i) + ":" + std::to_string(status);
    }
    done = true;
    for (std::thread& download : downloads)
        download.join();
    EXPECT_EQ(served + turnedAway, kClients) << "clients (number:status) without 200 or 503:" << others;
    EXPECT_GT(served, 0);
}

// A connection kept alive after a large request or answer gives back the
// room its buffers took for it: a head, a body read with its head, an
// answer its handler wrote whole. The server counts that room while it
// holds it, and once the request is served the idle connection keeps
// little.
TEST(HttpServer, AKeptConnectionGivesBackTheRoomOfALargeRequestOrAnswer)
{
    constexpr std::int64_t kLittle = 16 * 1024;
    std::string largeHead = "GET /head HTTP/1.1\r\nHost: x\r\n";
    for (int line = 0; line < 7; ++line)
        largeHead += "X-Pad-" + std::to_string(line) + ": " + std::string(8000, 'p') + "\r\n";
    constexpr std::size_t kBody = 300 * 1024;
    const struct
    {
        const char* what;
        std::string sent;
        // The room counted once it is sent (0: nothing to wait for), and what
        // then completes the request.
        std::int64_t heldAtLeast;
        std::string rest;
    } cases[] = {
        {"a large head", largeHead, 50000, "\r\n"},
        {"a large body sent with its head", postHead(kBody) + std::string(kBody, 'b'), 0, ""},
        {"a large answer the client does not take yet", get("/big"), NHttpConnection::kMaxUnsent, ""},
    };
    BodyLengthHandler bodies;
    BigAnswerServer server(patientOptions());
    server.server->getCore().addHandler(&bodies);
    for (const auto& c : cases)
    {
        Client client(server.server->getPort());
        ASSERT_TRUE(client.send(c.sent)) << c.what;
        if (c.heldAtLeast > 0)
        {
            EXPECT_TRUE(waitUntil([&] { return server.server->getBufferedBytes() >= c.heldAtLeast; })) << c.what;
        }
        EXPECT_EQ(client.exchange(c.rest), 200) << c.what;
        EXPECT_TRUE(waitUntil([&] { return server.server->getBufferedBytes() <= kLittle; }))
            << c.what << ": " << server.server->getBufferedBytes() << " bytes held";
        // Kept alive.
        EXPECT_EQ(client.exchange(get("/next")), 200) << c.what;
    }
    server.server->stop();
    EXPECT_EQ(server.server->getBufferedBytes(), 0);
    server.server->getCore().removeHandler(&bodies);
}


// The descriptors of this process that are files without a name in folder,
// as the server's spooled answers are: the mode and the number of names of
// each. A descriptor given out again meanwhile (the server's threads open
// and close files as this looks) is not taken for the file it was.
struct NamelessFile
{
    mode_t mode = 0;
    nlink_t names = 0;
};
std::vector<NamelessFile> namelessFilesIn(const std::string& folder)
{
    std::vector<NamelessFile> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        std::error_code linkError;
        const std::string before = std::filesystem::read_symlink(entry.path(), linkError).string();
        if (linkError || before.rfind(folder + "/", 0) != 0 || !before.ends_with(" (deleted)"))
            continue;
        struct stat info
        {
        };
        if (::stat(entry.path().c_str(), &info) != 0)
            continue;
        const std::string after = std::filesystem::read_symlink(entry.path(), linkError).string();
        if (!linkError && after == before)
            found.push_back({static_cast<mode_t>(info.st_mode & 07777), info.st_nlink});
    }
    return found;
}

// What a connection does not keep of an answer written at once waits in a
// file without a name in the system's temporary folder (the tests' build
// folder here) that only the server's user may read, and which goes once it
// was sent or its connection ended: one client reads its answer and keeps
// its connection, the other takes nothing and goes.
TEST(HttpServer, AnAnswerWaitsInAFileOnlyTheServersUserReadsUntilItIsSentOrItsConnectionEnds)
{
    const std::string folder = NHttpSpool::systemTempFolder();
    BigAnswerServer server(patientOptions());
    const std::uint16_t port = server.server->getPort();
    Client reader(port, "127.0.0.2");
    auto leaving = std::make_unique<Client>(port, "127.0.0.3");
    ASSERT_TRUE(reader.connected && leaving->connected);
    ASSERT_TRUE(reader.send(get("/big")) && leaving->send(get("/big")));
    ASSERT_TRUE(waitUntil([&] { return server.big.written == 2 && server.server->getSendingCount() == 2; }));
    const std::vector<NamelessFile> files = namelessFilesIn(folder);
    EXPECT_EQ(files.size(), 2u);
    for (const NamelessFile& file : files)
    {
        EXPECT_EQ(file.mode & 0777, 0600u);
        EXPECT_EQ(file.names, 0u);
    }
    EXPECT_GT(server.server->getSpooledBytes(), 0);

    std::string body;
    ASSERT_EQ(reader.readAnswer(&body), 200);
    EXPECT_TRUE(server.big.isTheAnswer(body));
    EXPECT_TRUE(waitUntil([&] { return namelessFilesIn(folder).size() == 1; }));
    leaving.reset();
    EXPECT_TRUE(waitUntil([&] { return server.server->getConnectionCount() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return namelessFilesIn(folder).empty(); }));
    EXPECT_EQ(server.server->getSpooledBytes(), 0);
    std::string after;
    EXPECT_EQ(reader.exchange(get("/after"), &after), 200);
    EXPECT_EQ(after, "/after");
}

// A file a handler sends after bytes that wait in a temporary file follows
// them: a client that reads nothing until the handler is done gets the
// bytes in the order they were written.
TEST(HttpServer, AFileSentAfterSpooledBytesFollowsThem)
{
    FileServer files("half", 8 * 1024 * 1024, patientOptions());
    Client reader(files.server->getPort(), "127.0.0.2");
    ASSERT_TRUE(reader.connected);
    ASSERT_TRUE(reader.send(get("/half-then-file")));
    ASSERT_TRUE(waitUntil([&] { return files.counting.finished == 1; }));
    EXPECT_GT(files.server->getSpooledBytes(), 0);
    std::string body;
    ASSERT_EQ(reader.readAnswer(&body), 200);
    EXPECT_TRUE(files.isTheFile(body));
}

// The temporary files hold at most their bound together: past it a
// handler's write waits for room, as when nothing is spooled, and each
// client that then reads gets its whole answer in order.
TEST(HttpServer, PastTheBoundOfTheTemporaryFilesWritesWaitAndAnswersComeWhole)
{
    constexpr int kClients = 3;
    HttpServer::Options options = patientOptions();
    options.maxSpooledBytes = 3 * 1024 * 1024;
    BigAnswerServer server(options);
    const std::vector<std::unique_ptr<Client>> clients = server.clientsAskingForBig(kClients);
    ASSERT_EQ(clients.size(), std::size_t{kClients});
    ASSERT_TRUE(waitUntil([&] {
        return server.big.served == kClients && server.server->getSpooledBytes() == options.maxSpooledBytes;
    })) << server.server->getSpooledBytes() << " bytes spooled";
    EXPECT_EQ(server.big.written, 0);
    // What the files hold, looked at until every answer was read.
    std::atomic<bool> read{false};
    std::atomic<std::int64_t> most{0};
    std::thread watcher([&] {
        while (!read)
        {
            most = std::max(most.load(), server.server->getSpooledBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (auto& client : clients)
    {
        std::string body;
        EXPECT_EQ(client->readAnswer(&body), 200);
        EXPECT_TRUE(server.big.isTheAnswer(body));
    }
    read = true;
    watcher.join();
    EXPECT_LE(most, options.maxSpooledBytes);
    EXPECT_EQ(server.big.written, kClients);
    EXPECT_TRUE(waitUntil([&] { return server.server->getSpooledBytes() == 0; }));
}

// Beside a hundred clients that take nothing of an answer of 8 MiB written
// at once and ten that read theirs slowly, no answer holds a worker once
// its handler wrote it: the answers wait for their clients with the loop
// and in temporary files (the default bound has room for them all), a small
// request is answered on a new connection and on one kept alive, and the
// server's memory holds a bounded part of each answer. Once the clients
// went, no byte is counted.
TEST(HttpServer, ASmallRequestIsAnsweredBesideAHundredClientsThatDoNotReadAndTenThatReadSlowly)
{
    constexpr int kSilent = 100;
    constexpr int kSlow = 10;
    // What each connection may hold in memory, its buffers and the system's.
    constexpr std::int64_t kMostEach = 3 * 512 * 1024;
    ASSERT_GE(raiseOpenFileLimit(2048), 1024u);
    const HttpServer::Options options = patientOptions();
    BigAnswerServer server(options);
    const std::uint16_t port = server.server->getPort();
    auto kept = std::make_unique<Client>(port);
    ASSERT_EQ(kept->exchange(get("/first")), 200);

    std::vector<std::unique_ptr<Client>> silent = server.clientsAskingForBig(kSilent, "127.0.0.2");
    ASSERT_EQ(silent.size(), std::size_t{kSilent});
    std::vector<std::unique_ptr<FSystemProcess, Release>> slow;
    for (int i = 0; i < kSlow; ++i)
    {
        slow.emplace_back(new FSystemProcess("/usr/bin/curl", nullptr, 0));
        ASSERT_TRUE(slow.back()->start({"-s", "-o", "/dev/null", "--limit-rate", "100k", server.url("/big")}))
            << slow.back()->getErrorText();
    }
    ASSERT_TRUE(waitUntil([&] { return server.big.written == kSilent + kSlow; }))
        << server.big.written << " of " << server.big.served << " answers begun written";
    std::int64_t held = server.server->getBufferedBytes();
    for (std::int64_t queued : sendQueuesOfConnectionsOn(port))
        held += queued;
    EXPECT_LE(held, (kSilent + kSlow + 1) * kMostEach);
    EXPECT_LE(server.server->getSpooledBytes(), options.maxSpooledBytes);

    std::string body;
    Client fresh(port);
    EXPECT_EQ(fresh.exchange(get("/new"), &body), 200);
    EXPECT_EQ(body, "/new");
    EXPECT_EQ(kept->exchange(get("/kept"), &body), 200);
    EXPECT_EQ(body, "/kept");

    for (auto& curl : slow)
        curl->stop();
    silent.clear();
    kept.reset();
    EXPECT_TRUE(waitUntil([&] { return server.server->getConnectionCount() == 1; }));
    EXPECT_EQ(server.server->getSpooledBytes(), 0);
    EXPECT_LE(server.server->getBufferedBytes(), 16 * 1024);
    server.server->stop();
    EXPECT_EQ(server.server->getBufferedBytes(), 0);
}

// What connections keep of answers their clients do not take is given back
// whatever becomes of them: once the clients were cut off (their send time
// ran out) or the server stopped, while the answers waited with the loop
// (spooled) or in workers whose writes waited for room (nothing spooled), no
// byte is counted.
TEST(HttpServer, TheRoomOfAnswersNotTakenIsGivenBackWhenTheirConnectionsEnd)
{
    constexpr int kClients = 3;
    const struct
    {
        const char* what;
        std::int64_t maxSpooledBytes;
        bool stops;
    } cases[] = {
        {"spooled, cut off", HttpServer::Options().maxSpooledBytes, false},
        {"spooled, stopped", HttpServer::Options().maxSpooledBytes, true},
        {"waiting for room, cut off", 0, false},
        {"waiting for room, stopped", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        HttpServer::Options options = patientOptions();
        options.maxSpooledBytes = c.maxSpooledBytes;
        if (!c.stops)
            options.sendTimeoutMs = 500;
        BigAnswerServer server(options);
        const std::vector<std::unique_ptr<Client>> clients = server.clientsAskingForBig(kClients);
        ASSERT_EQ(clients.size(), std::size_t{kClients});
        // Every answer waits: with the loop, or in a worker that keeps all it
        // may of it.
        ASSERT_TRUE(waitUntil([&] {
            return c.maxSpooledBytes > 0 ? server.server->getSendingCount() == kClients
                                         : server.server->getBufferedBytes() >= kClients * NHttpConnection::kMaxUnsent;
        }));
        if (c.stops)
            server.server->stop();
        else
            EXPECT_TRUE(waitUntil([&] { return server.server->getConnectionCount() == 0; }));
        EXPECT_EQ(server.server->getBufferedBytes(), 0);
        EXPECT_EQ(server.server->getSpooledBytes(), 0);
    }
}

// A body held when the server stops is given back as its connection ends,
// whoever held it: the loop (a request whose body has not come whole) or a
// worker that waits for its connection's next request. (A start counts
// from 0 anyway: only the count after stop tells.)
TEST(HttpServer, BodiesHeldWhenTheServerStopsAreGivenBack)
{
    constexpr std::size_t kBody = 200000;
    constexpr std::size_t kSent = 100000;
    const struct
    {
        const char* what;
        bool servedBefore;
    } cases[] = {
        {"held by the loop", false},
        {"held by a worker waiting for the next request", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        HttpServer::Options options = patientOptions();
        options.firstPort = 0;
        HttpServer server(nullptr, options);
        BodyLengthHandler handler;
        server.getCore().addHandler(&handler);
        ASSERT_TRUE(server.start());
        Client client(server.getPort());
        if (c.servedBefore)
        {
            ASSERT_EQ(client.exchange(postHead(1) + "x"), 200);
            ASSERT_TRUE(waitUntil([&] { return server.getWaitingCount() == 1; }));
        }
        ASSERT_TRUE(client.send(postHead(kBody) + std::string(kSent, 'b')));
        ASSERT_TRUE(waitUntil([&] { return server.getBodyBytes() == static_cast<std::int64_t>(kSent); }));
        EXPECT_EQ(server.getWaitingCount(), c.servedBefore ? 1 : 0);
        server.stop();
        EXPECT_EQ(server.getBodyBytes(), 0);
        EXPECT_TRUE(client.closedByServer());
        server.getCore().removeHandler(&handler);
    }
}

} // namespace
