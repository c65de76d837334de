/*
 * Runs the HTTP and HTTPS URL handlers against small servers in the same process and checks both
 * sides: what open() returns and which requests the servers recorded. A server gets a function
 * that turns the request text and its index into an answer; the test builds a URL from the
 * server's port, fetches the handler through handlerOf() and opens it. The number of recorded
 * requests is what reveals followed redirects, repeated logins and refusals. Settings and the
 * login prompt are shared by the whole process, so the fixture sets them before a test and clears
 * them afterwards. HttpsHandler adds certificates and a trust file to the same path.
 */
#include "base/fmessenger.h"
#include "base/fstream.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnfilesystem.h"
#include "files/furl.h"
#include "network/furlhttphandler.h"
#include "network/loginprompt.h"
#include "testhttpserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace
{

// The length is taken from the body, so ok("hello body") announces the 10 that the first test
// expects from getContentLength().
std::string ok(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nContent-Type: text/plain\r\n\r\n" + body;
}

// The location goes out as given, so it may be a path on the same server or a full URL with
// another scheme or port.
std::string redirectTo(const std::string& location, int status = 302)
{
    return "HTTP/1.0 " + std::to_string(status) + " Moved\r\nLocation: " + location + "\r\n\r\n";
}

const std::string kChallenge = "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n";

// Matches a whole line: the line ends on both sides keep out longer values and header names that
// merely end the same. The second search is for the request line, which has no line end before it.
bool hasLine(const std::string& request, const std::string& line)
{
    return request.find("\r\n" + line + "\r\n") != std::string::npos || request.rfind(line + "\r\n", 0) == 0;
}

// The line end in front keeps "Proxy-Authorization:" from counting, on which the proxy test
// relies.
bool carriesAuthorization(const std::string& request)
{
    return request.find("\r\nAuthorization:") != std::string::npos;
}

std::string base(std::uint16_t port)
{
    return "http://127.0.0.1:" + std::to_string(port);
}

// An error ends the loop just as the end of the stream does; a body cut short then shows up as a
// mismatch in the caller's comparison.
std::string readAll(FStream& stream)
{
    std::string body;
    char buffer[256];
    for (;;)
    {
        const std::int64_t got = stream.readRaw(buffer, sizeof buffer);
        if (got <= 0)
            return body;
        body.append(buffer, static_cast<std::size_t>(got));
    }
}

// The answers the login prompt gives, counted.
struct Login
{
    static inline std::atomic<int> shown{0};
    static inline bool confirm = true;
    // Fills in name and password even when confirm is false, so a cancelled login is known by the
    // return value alone and not by empty fields.
    static bool prompt(const ConstString&, const ConstString&, String& name, String& password)
    {
        ++shown;
        name.assign8("ann");
        password.assign8("secret");
        return confirm;
    }
};

// Every test starts from no settings, a confirming login prompt and a
// short time-out; the settings group goes again after it.
class HttpHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Login::shown = 0;
        Login::confirm = true;
        setLoginPrompt(Login::prompt);
        settings()->setInt("Timeout", 5000);
    }
    void TearDown() override
    {
        setLoginPrompt(nullptr);
        FDefaultPool::instance().remove("HttpHandlerDefaults", 0);
        for (const std::string& file : files)
            std::remove(file.c_str());
    }

    // Looks the group up on each call, because a pointer kept across remove() could refer to a
    // group that is gone.
    static FDefaults* settings()
    {
        return FDefaultPool::instance().getDefaults("HttpHandlerDefaults", 0, true);
    }

    // A handler made by the registry for the URL, as any opening does.
    static FUrlHttpHandler* handlerOf(FUrl& url)
    {
        // The cast gives null for a missing handler or one of another class. The tests do not
        // release the pointer and use it only while the URL is in scope.
        EXPECT_TRUE(url.findHandler());
        return dynamic_cast<FUrlHttpHandler*>(url.getHandler());
    }

    // The temporary folder is shared by test processes that run side by side:
    // the process number keeps one test's file from replacing another's.
    std::string writeFile(const std::string& name, const std::string& content)
    {
        const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before a handler can open it.
        std::ofstream(path) << content;
        files.push_back(path);
        return path;
    }

    std::vector<std::string> files;
};

TEST_F(HttpHandler, AGetSendsTheRequestAndLeavesTheBodyOnTheStream)
{
    TestHttpServer server([](const std::string&, int) { return ok("hello body"); });
    FUrl url(ConstString((base(server.port()) + "/a b.txt").c_str()));
    FUrlHttpHandler* handler = handlerOf(url);
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(handler->getContentLength(), 10);
    EXPECT_TRUE(handler->open()) << "an open stream is kept";
    EXPECT_EQ(readAll(*handler->getStream()), "hello body");
    EXPECT_TRUE(handler->close());
    // The second close() finds no open stream and says so with false.
    EXPECT_FALSE(handler->close());

    ASSERT_EQ(server.requests().size(), 1u);
    // The whole text is compared, so an extra header or another order fails too. The space in the
    // path has to travel as %20, since a bare one would end the target within the request line.
    EXPECT_EQ(server.requests()[0], "GET /a%20b.txt HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                    "User-Agent: Velmorant HTTP URL Handler\r\n\r\n");
    // The kept head ends its lines with a bare newline; with the line ends the server sent, this
    // text would not be found.
    EXPECT_NE(handler->getResponseHead().findFirst(0, ConstString("Content-Type: text/plain\n")), -1);
}

TEST_F(HttpHandler, TheFileSystemOpensAndClosesAUrlThroughItsHandler)
{
    TestHttpServer server([](const std::string&, int) { return ok("via the file system"); });
    FUrl url(ConstString((base(server.port()) + "/f").c_str()));
    FNFileSystem* fileSystem = FNFileSystem::instance();
    FStream* stream = fileSystem->openStream(&url, 1, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(*stream), "via the file system");
    fileSystem->closeStream(stream);
    // closeStream() gets only the stream, yet the URL's handler must let go of it as well, or it
    // would keep a pointer to a closed stream.
    EXPECT_EQ(url.getHandler()->getStream(), nullptr) << "the handler closed its stream";
    EXPECT_EQ(fileSystem->openStream(&url, 2, nullptr), nullptr) << "URLs are not written";
}

TEST_F(HttpHandler, StatusDecidesAtTheEndOfTheHead)
{
    struct Case
    {
        const char* answer;
        bool opens;
    };
    // The cases sit on the edges of the error range: 399 and 600 open, 400 and 599 fail. A first
    // line without a readable status is no error, so even "garbage" opens, while an empty answer
    // does not.
    const Case cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n", true},
        {"HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", false},
        {"HTTP/1.0 503 Busy\r\n\r\n", false},
        {"HTTP/1.0 399 Odd\r\n\r\n", true},
        {"HTTP/1.0 400 Bad Request\r\n\r\n", false},
        {"HTTP/1.0 599 Odd\r\n\r\n", false},
        {"HTTP/1.0 600 Odd\r\n\r\n", true},
        {"HTTP/1.0\r\n\r\n", true},
        {"garbage\r\n\r\n", true},
        // A head cut short counts when some of it came and it is no error.
        {"HTTP/1.0 200 OK\r\nServer: x", true},
        {"HTTP/1.0 404 Not Found\r\n", false},
        {"", false},
        // A redirect's location is only followed under a redirect status.
        {"HTTP/1.0 200 OK\r\nLocation: http://elsewhere/\r\n\r\n", true},
        {"HTTP/1.0 302 Found\r\nlocation: http://elsewhere/\r\n\r\n", true},
    };
    for (const Case& c : cases)
    {
        TestHttpServer server([&c](const std::string&, int) { return std::string(c.answer); });
        FUrl url(ConstString((base(server.port()) + "/x").c_str()));
        FUrlHttpHandler* handler = handlerOf(url);
        EXPECT_EQ(handler->open(), c.opens) << c.answer;
        // A stream exists exactly when open() succeeded, so a refused answer leaves nothing to
        // read or close.
        EXPECT_EQ(handler->getStream() != nullptr, c.opens) << c.answer;
        EXPECT_EQ(server.requests().size(), 1u) << c.answer;
    }
}

TEST_F(HttpHandler, ContentLengthIsTheLastOneAnsweredAndAFailureSendsANewRequestNextTime)
{
    TestHttpServer server(
        [](const std::string&, int index)
        {
            // The first length, 7, comes with an error and is replaced by 1234. The third answer
            // names no length, so the value read after it can only be left over from the second.
            return index == 0   ? std::string("HTTP/1.0 404 Not Found\r\nContent-Length: 7\r\n\r\n")
                   : index == 1 ? std::string("HTTP/1.0 200 OK\r\nContent-Length: 1234\r\n\r\n")
                                : std::string("HTTP/1.0 200 OK\r\n\r\n");
        });
    FUrl url(ConstString((base(server.port()) + "/x").c_str()));
    FUrlHttpHandler* handler = handlerOf(url);
    EXPECT_FALSE(handler->open());
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(handler->getContentLength(), 1234);
    handler->close();
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(handler->getContentLength(), 1234) << "kept from the earlier answer";
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(HttpHandler, RedirectsAreFollowedWithinTheirBound)
{
    TestHttpServer target([](const std::string&, int) { return ok("moved here"); });
    TestHttpServer server(
        [&target](const std::string& request, int)
        {
            // The path "/same" leads to another path on this server and "/other" to a full URL on
            // the second server; what remains leads to "/loop", which leads to itself. The space
            // after each path marks its end, so a longer path would not match.
            if (request.rfind("GET /same ", 0) == 0)
                return redirectTo("/other", 301);
            if (request.rfind("GET /other ", 0) == 0)
                return redirectTo(base(target.port()) + "/final", 307);
            return redirectTo("/loop");
        });

    FUrl url(ConstString((base(server.port()) + "/same").c_str()));
    FUrlHttpHandler* handler = handlerOf(url);
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(readAll(*handler->getStream()), "moved here");
    EXPECT_EQ(url.getPort(), target.port()) << "the URL keeps the new text";
    handler->close();

    FUrl looping(ConstString((base(server.port()) + "/loop").c_str()));
    // The first URL already left two requests on this server, so the loop is counted from here:
    // one request for the URL itself and one for each redirect allowed.
    const std::size_t before = server.requests().size();
    EXPECT_FALSE(handlerOf(looping)->open());
    EXPECT_EQ(server.requests().size() - before, 1u + FUrlHttpHandler::kMaxRedirects);
}

TEST_F(HttpHandler, RedirectsToOtherProtocolsAreRefused)
{
    // If the file location were followed, a remote answer would choose which local file is read.
    const char* locations[] = {"https://127.0.0.1:1/x", "ftp://127.0.0.1/x", "file://C:/etc/passwd"};
    for (const char* location : locations)
    {
        TestHttpServer server([location](const std::string&, int) { return redirectTo(location); });
        FUrl url(ConstString((base(server.port()) + "/x").c_str()));
        if (std::string(location).rfind("https", 0) == 0)
        {
            // Upgrading is allowed; this one fails only because nothing
            // listens there.
            EXPECT_FALSE(handlerOf(url)->open());
            continue;
        }
        EXPECT_FALSE(handlerOf(url)->open()) << location;
        EXPECT_EQ(server.requests().size(), 1u) << location;
    }
}

TEST_F(HttpHandler, ServerCredentialsGoOnlyToTheOriginThatAskedForThem)
{
    TestHttpServer elsewhere([](const std::string&, int) { return ok("elsewhere"); });
    TestHttpServer server(
        [&elsewhere](const std::string& request, int)
        {
            if (!carriesAuthorization(request))
                return kChallenge;
            if (request.rfind("GET /start ", 0) == 0)
                return redirectTo("/next");
            return redirectTo(base(elsewhere.port()) + "/away");
        });
    FUrl url(ConstString((base(server.port()) + "/start").c_str()));
    FUrlHttpHandler* handler = handlerOf(url);
    ASSERT_TRUE(handler->open());
    // One prompt serves both "/start" and "/next": the credentials are kept for the redirect
    // within the same origin.
    EXPECT_EQ(Login::shown, 1);

    // The first server sees "/start" without credentials, "/start" again with them, and "/next"
    // with them. The last redirect changes only the port, which is enough to make it another
    // origin, so the header must be missing there.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(carriesAuthorization(requests[0]));
    // "ann:secret"
    EXPECT_TRUE(hasLine(requests[1], "Authorization: Basic YW5uOnNlY3JldA=="));
    EXPECT_TRUE(hasLine(requests[2], "Authorization: Basic YW5uOnNlY3JldA==")) << "same origin";
    ASSERT_EQ(elsewhere.requests().size(), 1u);
    EXPECT_FALSE(carriesAuthorization(elsewhere.requests()[0])) << "another origin";
}

TEST_F(HttpHandler, ACancelledLoginFailsWithoutASecondRequest)
{
    Login::confirm = false;
    TestHttpServer server([](const std::string&, int) { return kChallenge; });
    FUrl url(ConstString((base(server.port()) + "/x").c_str()));
    EXPECT_FALSE(handlerOf(url)->open());
    EXPECT_EQ(Login::shown, 1);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpHandler, RejectedCredentialsAreAskedForAgainWithinTheBound)
{
    TestHttpServer server([](const std::string&, int) { return kChallenge; });
    FUrl url(ConstString((base(server.port()) + "/x").c_str()));
    EXPECT_FALSE(handlerOf(url)->open());
    // The prompt confirms the same credentials each time and the server refuses them each time, so
    // only the bound ends this. The count is the first request plus one for each restart.
    EXPECT_EQ(server.requests().size(), 1u + FUrlHttpHandler::kMaxAuthRestarts);
}

TEST_F(HttpHandler, ARequestOffTheMainThreadAsksThroughTheMessenger)
{
    TestHttpServer server([](const std::string& request, int)
                          { return carriesAuthorization(request) ? ok("in") : kChallenge; });
    FUrl url(ConstString((base(server.port()) + "/x").c_str()));
    FUrlHttpHandler* handler = handlerOf(url);
    std::atomic<bool> done{false};
    // A plain bool is enough: it is written on the request thread and read only after join(),
    // which orders the two.
    bool opened = false;
    std::thread request(
        [&]
        {
            opened = handler->open();
            done = true;
        });
    // The main thread has to keep delivering, because the request thread gets its login answer
    // through a posted message. Joining at once would leave each thread waiting for the other.
    while (!done)
    {
        FMessenger::instance()->deliverPosted();
        std::this_thread::yield();
    }
    request.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(Login::shown, 1);
    EXPECT_EQ(readAll(*handler->getStream()), "in");
}

// Requests on other threads read the settings while the main thread
// replaces them; the pool's lock keeps each read whole (the tsan preset
// reports the race, the asan preset the group freed under a reader).
TEST_F(HttpHandler, RequestsOnOtherThreadsReadTheSettingsWhileTheMainThreadReplacesThem)
{
    TestHttpServer server([](const std::string&, int) { return ok("fine"); });
    const std::string text = base(server.port()) + "/x";
    constexpr int kRequests = 25;
    std::atomic<int> running{2};
    std::atomic<int> opened{0};
    auto requests = [&]
    {
        for (int i = 0; i < kRequests; ++i)
        {
            FUrl url(ConstString(text.c_str()));
            FUrlHttpHandler* handler = handlerOf(url);
            // A missing handler is skipped rather than asserted: an assertion would leave the
            // lambda before it lowers running, and the main thread's loop would then never end.
            if (handler && handler->open())
            {
                ++opened;
                EXPECT_TRUE(handler->close());
            }
        }
        --running;
    };
    std::thread first(requests);
    std::thread second(requests);
    FDefaultPool& pool = FDefaultPool::instance();
    for (int round = 0; running > 0; ++round)
    {
        // The group is removed before the lock is taken, so a request may find no settings at all
        // and must still succeed.
        pool.remove("HttpHandlerDefaults", 0);
        // Held until the end of the round, so a reader that takes the lock does not find the new
        // group with only one of its values set.
        const auto guard = pool.lock();
        FDefaults* group = settings();
        // Runs through 5000 to 5006: the value keeps changing but stays long enough for a local
        // server to answer.
        group->setInt("Timeout", 5000 + round % 7);
        group->setString("Trust File", round % 2 ? "" : "none.pem");
    }
    first.join();
    second.join();
    // Both threads together make 2 * 25 = 50 requests, and replacing the settings may not cost a
    // single one.
    EXPECT_EQ(opened, 2 * kRequests);
}

TEST_F(HttpHandler, ProxiesGetAbsoluteTargetsAndBasicCredentialsOnTheirChallenge)
{
    TestHttpServer proxy(
        [](const std::string& request, int)
        {
            if (request.find("Proxy-Authorization:") == std::string::npos)
                return std::string("HTTP/1.0 407 Proxy\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n");
            return ok("proxied");
        });
    FDefaults* group = settings();
    group->setString("Proxy Host", "127.0.0.1");
    group->setInt("Proxy Port", proxy.port());
    group->setInt("Use Proxy", 1);
    group->setString("Proxy User", "pu");
    group->setString("Proxy Passwd", "pp");
    // The ending ".invalid" is reserved and does not resolve, so an answer can only have come by
    // way of the proxy.
    FUrl url(ConstString("http://origin.invalid/doc"));
    FUrlHttpHandler* handler = handlerOf(url);
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(readAll(*handler->getStream()), "proxied");
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    // A proxy learns the origin from the request line, so the target carries scheme, host and
    // port, with 80 written out although the URL leaves it away.
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET http://origin.invalid:80/doc HTTP/1.0");
    // The encoded text is "pu:pp", the user and password from the settings; the login prompt is
    // not needed for it.
    EXPECT_TRUE(hasLine(requests[1], "Proxy-Authorization: Basic cHU6cHA="));
    EXPECT_FALSE(carriesAuthorization(requests[1]));
}

TEST_F(HttpHandler, AChallengeOfAnotherSchemeIsPassedOver)
{
    TestHttpServer proxy(
        [](const std::string&, int)
        { return std::string("HTTP/1.0 407 Proxy\r\nProxy-Authenticate: Digest x\r\n\r\n"); });
    FDefaults* group = settings();
    group->setString("Proxy Host", "127.0.0.1");
    group->setInt("Proxy Port", proxy.port());
    group->setInt("Use Proxy", 1);
    FUrl url(ConstString("http://origin.invalid/doc"));
    EXPECT_FALSE(handlerOf(url)->open());
    // The proxy offers no Basic scheme, so the handler gives up after the first request instead of
    // sending credentials the proxy did not ask for.
    EXPECT_EQ(proxy.requests().size(), 1u);
}

TEST_F(HttpHandler, AnOversizedHeadIsRefused)
{
    std::string head = "HTTP/1.0 200 OK\r\n";
    // Each filler line adds 10 + 100 + 2 = 112 bytes until the head passes 71680. It is otherwise
    // a proper 200 answer, so its size is the only ground for refusing it.
    while (head.size() <= 70 * 1024)
        head += "X-Filler: " + std::string(100, 'f') + "\r\n";
    TestHttpServer server([&head](const std::string&, int) { return head + "\r\nbody"; });
    FUrl url(ConstString((base(server.port()) + "/x").c_str()));
    FUrlHttpHandler* handler = handlerOf(url);
    EXPECT_FALSE(handler->open());
    EXPECT_EQ(handler->getStream(), nullptr);
}

TEST_F(HttpHandler, AServerThatDoesNotAnswerRunsIntoTheTimeOut)
{
    settings()->setInt("Timeout", 200);
    TestHttpServer server([](const std::string&, int) { return TestHttpServer::kNoAnswer; });
    FUrl url(ConstString((base(server.port()) + "/x").c_str()));
    FUrlHttpHandler* handler = handlerOf(url);
    EXPECT_FALSE(handler->open());
    // The text has to mention the time, which tells this failure apart from a refused connection.
    EXPECT_NE(handler->getErrorText().findFirst(0, ConstString("time")), -1);
}

TEST_F(HttpHandler, AbortFromAnotherThreadEndsAWaitingRequest)
{
    // Ten minutes, so that the time-out cannot end the request before abort() does.
    settings()->setInt("Timeout", 600000);
    TestHttpServer server([](const std::string&, int) { return TestHttpServer::kNoAnswer; });
    FUrl url(ConstString((base(server.port()) + "/x").c_str()));
    FUrlHttpHandler* handler = handlerOf(url);
    std::thread aborter(
        [&server, handler]
        {
            // Waits until the server has recorded the request, so that abort() meets an open()
            // that is waiting for its answer and not one that has yet to connect.
            while (server.requests().empty())
                std::this_thread::yield();
            handler->abort();
        });
    EXPECT_FALSE(handler->open());
    aborter.join();
}

TEST_F(HttpHandler, HostsThatWouldBreakTheRequestAreRefused)
{
    // The line break in the host would end the Host header early and turn the rest into a header
    // of its own.
    FUrl url(ConstString("http://a\r\nX-Injected: 1/x"));
    FUrlHttpHandler* handler = handlerOf(url);
    EXPECT_FALSE(handler->open());
}

class HttpsHandler : public HttpHandler
{
protected:
    // Made on first use and kept for the whole process, so the address handed to a server stays
    // valid and the tests share one CA. The certificate covers both the name and the address, so a
    // URL may use either.
    static const TestCertificates& forLocalhost()
    {
        static const TestCertificates certificates = TestCertificates::make("localhost", "127.0.0.1");
        return certificates;
    }
    // Has to run before open() so that the handler finds the setting. Another call writes the same
    // path again and so replaces the CA trusted before.
    void trust(const TestCertificates& certificates)
    {
        const std::string path = writeFile("test-ca.pem", certificates.caCertificate);
        settings()->setString("Trust File", path.c_str());
    }
};

TEST_F(HttpsHandler, SpeaksTlsToAServerItTrusts)
{
    trust(forLocalhost());
    TestHttpServer server([](const std::string&, int) { return ok("secret body"); }, &forLocalhost());
    // Certificates list names and addresses as separate kinds of entries, so both ways of matching
    // are tried.
    const char* hosts[] = {"localhost", "127.0.0.1"};
    for (const char* host : hosts)
    {
        FUrl url(ConstString(
            ("https://" + std::string(host) + ":" + std::to_string(server.port()) + "/s").c_str()));
        FUrlHttpHandler* handler = handlerOf(url);
        // The scheme selects the class, and the cast in handlerOf() still succeeds because the
        // HTTPS handler is also an FUrlHttpHandler.
        ASSERT_STREQ(handler->className(), "FUrlHttpsHandler");
        ASSERT_TRUE(handler->open()) << host << ": " << handler->getErrorText().text8();
        EXPECT_EQ(readAll(*handler->getStream()), "secret body");
        handler->close();
    }
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(HttpsHandler, AnUntrustedOrMisnamedServerGetsNoRequest)
{
    const TestCertificates otherName = TestCertificates::make("other.example", nullptr);
    struct Case
    {
        const char* what;
        const TestCertificates* served;
        bool trustTheCa;
    };
    const Case cases[] = {
        {"a certificate of an unknown CA", &forLocalhost(), false},
        {"a certificate for another name", &otherName, true},
    };
    for (const Case& c : cases)
    {
        // With its CA trusted, the second certificate has nothing wrong but its name, so that case
        // fails on the name check alone.
        if (c.trustTheCa)
            trust(*c.served);
        TestHttpServer server([](const std::string&, int) { return ok("must not be read"); }, c.served);
        FUrl url(ConstString(("https://127.0.0.1:" + std::to_string(server.port()) + "/s").c_str()));
        FUrlHttpHandler* handler = handlerOf(url);
        EXPECT_FALSE(handler->open()) << c.what;
        EXPECT_NE(handler->getErrorText().findFirst(0, ConstString("certificate")), -1)
            << c.what << ": " << handler->getErrorText().text8();
        // The checks have to come before the request is sent, since the path and headers would
        // otherwise already have reached the wrong server.
        EXPECT_TRUE(server.requests().empty()) << c.what;
        // Without this, the CA trusted for one case would still be trusted in a case added after
        // it.
        settings()->removeValue("Trust File");
    }
}

TEST_F(HttpsHandler, APlainServerOnTheHttpsPortIsNoSecureConnection)
{
    trust(forLocalhost());
    // The plain server waits for a request head that never comes.
    settings()->setInt("Timeout", 300);
    TestHttpServer plain([](const std::string&, int) { return ok("plain"); });
    FUrl url(ConstString(("https://127.0.0.1:" + std::to_string(plain.port()) + "/s").c_str()));
    FUrlHttpHandler* handler = handlerOf(url);
    EXPECT_FALSE(handler->open());
    EXPECT_TRUE(plain.requests().empty()) << "no request went out in the clear";
}

TEST_F(HttpsHandler, ARedirectFromHttpsDownToHttpIsRefused)
{
    trust(forLocalhost());
    TestHttpServer plain([](const std::string&, int) { return ok("plain"); });
    TestHttpServer server([&plain](const std::string&, int)
                          { return redirectTo(base(plain.port()) + "/down"); },
                          &forLocalhost());
    FUrl url(ConstString(("https://127.0.0.1:" + std::to_string(server.port()) + "/s").c_str()));
    EXPECT_FALSE(handlerOf(url)->open());
    // An empty list shows that the redirect was refused before anything went out unencrypted, not
    // that a sent request failed later. The way up from http to https is allowed.
    EXPECT_TRUE(plain.requests().empty());
}

TEST_F(HttpsHandler, AnHttpsUrlWithoutAPortUsesTheHttpsPort)
{
    // Only the parsed URL is examined and nothing is opened, so the host need not exist.
    FUrl url(ConstString("https://server.invalid/x"));
    EXPECT_EQ(url.getPort(), 443);
}

} // namespace
