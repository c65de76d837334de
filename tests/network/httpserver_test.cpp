#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "network/fsystemprocess.h"
#include "network/httpserver.h"
#include "network/localhost.h"
#include "network/nhttpconnection.h"
#include "network/nhttpmessage.h"
#include "network/nstream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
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

    EchoHandler echo;
    std::unique_ptr<HttpServer> server;
};

struct Release
{
    void operator()(CmObject* object) const { object->release(); }
};

// A client connection of the project's own socket stream.
struct Client
{
    explicit Client(std::uint16_t port)
    {
        stream->setTimeout(10000);
        connected = stream->connect("127.0.0.1", port, 6);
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

TEST(HttpServer, ConnectionsOverTheBoundAreTurnedAway)
{
    HttpServer::Options options;
    options.maxConnections = 2;
    EchoServer server(options);
    Client first(server.server->getPort());
    Client second(server.server->getPort());
    EXPECT_EQ(first.exchange(get("/1")), 200);
    EXPECT_EQ(second.exchange(get("/2")), 200);
    Client third(server.server->getPort());
    EXPECT_EQ(third.exchange(get("/3")), 503);
    // One goes, and the next may come.
    first.stream->close();
    for (int i = 0; i < 100 && server.server->getConnectionCount() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Client fourth(server.server->getPort());
    EXPECT_EQ(fourth.exchange(get("/4")), 200);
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

// Waits for a state of the server (bounded, so a fault fails the test
// instead of hanging it); whether it came.
template <typename Condition> bool waitUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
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

// Sixty clients, six times the workers: half sent part of a head and went
// quiet, half connected and said nothing. None of them holds a worker, so
// a normal request is served while all are still connected.
TEST(HttpServer, SixtySlowAndIdleClientsDoNotKeepARequestFromBeingServed)
{
    EchoServer server(patientOptions());
    const std::uint16_t port = server.server->getPort();
    std::vector<std::unique_ptr<Client>> slow;
    for (int i = 0; i < 60; ++i)
    {
        slow.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(slow.back()->connected);
        if (i % 2 == 0)
        {
            ASSERT_TRUE(slow.back()->send("GET /slow HTTP/1.1\r\nX-Slow: a"));
        }
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            return server.server->getConnectionCount() == 60 && server.server->getPartialRequestCount() == 30;
        }));

    Client normal(port);
    std::string body;
    EXPECT_EQ(normal.exchange(get("/normal"), &body), 200);
    EXPECT_EQ(body, "/normal");
    EXPECT_EQ(server.server->getConnectionCount(), 61);
    EXPECT_EQ(server.server->getPartialRequestCount(), 30);
    // A slow client that finishes its request is served too.
    EXPECT_EQ(slow[0]->exchange("bc\r\n\r\n", &body), 200);
    EXPECT_EQ(body, "/slow");
}

// A body is the request's, whether a handler reads it or not: what follows
// it is the next request, and nothing inside it passes for one.
TEST(HttpServer, ABodyNoHandlerReadsIsSkippedNotTakenForTheNextRequest)
{
    EchoServer server(patientOptions());
    Client client(server.server->getPort());
    const std::string hidden = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
    std::string body;
    EXPECT_EQ(client.exchange("GET /with-body HTTP/1.1\r\nContent-Length: " + std::to_string(hidden.size()) +
                                  "\r\n\r\n" + hidden,
                              &body),
              200);
    EXPECT_EQ(body, "/with-body");
    EXPECT_EQ(client.exchange(get("/next"), &body), 200);
    EXPECT_EQ(body, "/next");
    EXPECT_EQ(server.echo.served, 2);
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
        EXPECT_EQ(client.exchange("POST /upload HTTP/1.1\r\nTransfer-Encoding: " + std::string(c.coding) +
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
            client.exchange("GET /last HTTP/1.1\r\nConnection: " + std::string(value) + "\r\n\r\n", &body),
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
        {"a length that is no number", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", 400, false},
        {"two lengths that differ", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400,
         false},
        {"a body over the bound", "POST / HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", 413, false},
        {"OPTIONS", "OPTIONS / HTTP/1.1\r\n\r\n", 405, true},
        {"DELETE", "DELETE /a HTTP/1.1\r\n\r\n", 405, true},
        {"an unknown method", "BREW /pot HTTP/1.1\r\n\r\n", 501, true},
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

} // namespace
