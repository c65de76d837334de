/*
 * Drives the server core and the message parsers without a socket: request bytes go into a memory
 * stream, and what comes out is compared as text. Most core tests use a helper that serves a
 * single request and returns the answer, the verdict and the close flag, while the body test runs
 * two requests over one connection. Two small handlers cover the ways a handler can respond: one
 * sets a status or passes, the other writes the answer itself. The last tests leave the core out
 * and check header fields and heads directly.
 */
#include "files/fmemorystream.h"
#include "network/nhttpconnection.h"
#include "network/nhttpmessage.h"
#include "network/nhttpservercore.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A request as the client sends it, what the core answers, and its verdict.
struct Served
{
    std::string answer;
    bool closeAfter = false;
    // In these tests 0 goes with an answer the handler wrote itself, 1 with an error the core
    // wrote.
    std::int32_t result = 0;
};

// Runs one request through the core on a connection of its own. The input is rewound after
// filling, since the connection reads from the current position, and the connection is gone before
// the output is copied.
Served serve(NHttpServerCore& core, const std::string& request)
{
    auto* input = new FMemoryStream;
    auto* output = new FMemoryStream;
    EXPECT_EQ(input->writeRaw(request.data(), static_cast<std::int64_t>(request.size())),
              static_cast<std::int64_t>(request.size()));
    input->rewind();
    Served served;
    {
        NHttpConnection connection(input, output);
        served.result = core.handleConnection(connection, served.closeAfter);
    }
    // Copied before the release below, because getData() points into the stream's own memory.
    served.answer.assign(reinterpret_cast<const char*>(output->getData()), static_cast<std::size_t>(output->getSize()));
    input->release();
    output->release();
    return served;
}

// Answers with a fixed status, leaving the writing to the core.
class StatusHandler : public IHttpRequestHandler
{
public:
    // A status of 0 makes the handler pass: it counts the call, sets nothing, and the core asks
    // the next handler.
    explicit StatusHandler(std::int32_t status) : status(status) {}
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        ++calls;
        if (status)
            request.getResponse().setStatus(status);
        // The same value is returned with and without a status, so the status is what tells the
        // core whether to go on searching.
        return 1;
    }
    std::int32_t status;
    int calls = 0;
};

// Answers the request itself, keeping the connection open.
class Answering : public IHttpRequestHandler
{
public:
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        // Holds the latest target only, so a test with several requests must check it after each
        // one.
        seen = request.getUri();
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        // Must match the two bytes of "ok": on a connection that stays open, the length is how the
        // client finds the end of the body.
        response.getHeaders().setContentLength(2);
        std::string bytes = response.headText() + "ok";
        (void)request.getConnection()->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        // Tells the core that the answer is already written and it has none to add.
        return 0;
    }
    std::string seen;
};

TEST(NHttpServerCore, WithoutHandlersAnHttp10RequestGetsServerErrorAndTheConnectionCloses)
{
    NHttpServerCore core;
    const Served served = serve(core, "GET /x HTTP/1.0\r\n\r\n");
    // No handler set a status, hence the 500. There is no Connection field, since closing is the
    // default for an HTTP/1.0 client, and the status line says 1.1 all the same.
    EXPECT_EQ(served.answer, "HTTP/1.1 500 Server Error\r\nServer: NHttpServerCore/1.0\r\n\r\n");
    EXPECT_TRUE(served.closeAfter);
    EXPECT_EQ(served.result, 1);
}

// A request of HTTP/1.1 that names no host is served like any other.
TEST(NHttpServerCore, AnHttp11ErrorSaysConnectionCloseBeforeServer)
{
    NHttpServerCore core;
    const Served served = serve(core, "GET /x HTTP/1.1\r\n\r\n");
    // An HTTP/1.1 client expects the connection to stay open, so the close has to be announced.
    // The comparison is exact, which fixes the order of the fields too.
    EXPECT_EQ(served.answer,
              "HTTP/1.1 500 Server Error\r\nConnection: close\r\nServer: NHttpServerCore/1.0\r\n\r\n");
    EXPECT_TRUE(served.closeAfter);
    EXPECT_EQ(served.result, 1);
}

TEST(NHttpServerCore, AHandlerThatSetsAStatusEndsTheSearch)
{
    // The constructor's text becomes the value of the Server field.
    NHttpServerCore core("Test/2");
    StatusHandler notFound(404);
    StatusHandler later(200);
    core.addHandler(&notFound);
    core.addHandler(&later);
    const Served served = serve(core, "GET /missing HTTP/1.0\r\n\r\n");
    // rfind with position 0 can match only at the very start, so this checks the prefix.
    EXPECT_EQ(served.answer.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << served.answer;
    EXPECT_NE(served.answer.find("Server: Test/2\r\n"), std::string::npos);
    EXPECT_EQ(later.calls, 0);
}

TEST(NHttpServerCore, AHandlerThatAnswersKeepsAnHttp11ConnectionOpen)
{
    NHttpServerCore core;
    StatusHandler passes(0);
    Answering answering;
    // Order matters: the passing handler is asked first, and its count of 1 shows the core went on
    // from it to the next.
    core.addHandler(&passes);
    core.addHandler(&answering);
    const Served served = serve(core, "GET /a HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(served.result, 0);
    EXPECT_FALSE(served.closeAfter);
    EXPECT_EQ(passes.calls, 1);
    EXPECT_EQ(answering.seen, "/a");
    // The handler sets only the length and writes the head itself, so the core's Server field has
    // to be in the response before headText() is called.
    EXPECT_EQ(served.answer, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nServer: NHttpServerCore/1.0\r\n\r\nok");
}

// A body no handler reads is skipped: what it holds never passes for the
// next request of the connection.
TEST(NHttpServerCore, ABodyNoHandlerReadsIsSkipped)
{
    NHttpServerCore core;
    Answering answering;
    core.addHandler(&answering);
    // A complete request of 35 bytes used as a body. If it were left unread, the second round
    // would see /smuggled instead of /second.
    const std::string hidden = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
    // The length is computed from the body, because one byte too many or too few would shift where
    // /second begins.
    const std::string requests = "GET /first HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(hidden.size()) +
                                 "\r\n\r\n" + hidden + "GET /second HTTP/1.1\r\nHost: x\r\n\r\n";
    auto* input = new FMemoryStream;
    auto* output = new FMemoryStream;
    ASSERT_EQ(input->writeRaw(requests.data(), static_cast<std::int64_t>(requests.size())),
              static_cast<std::int64_t>(requests.size()));
    input->rewind();
    {
        NHttpConnection connection(input, output);
        // Both rounds share the connection, so the second starts where the first stopped reading.
        for (const char* expected : {"/first", "/second"})
        {
            bool closeAfter = false;
            EXPECT_EQ(core.handleConnection(connection, closeAfter, false), 0);
            EXPECT_EQ(answering.seen, expected);
            EXPECT_FALSE(closeAfter);
        }
    }
    input->release();
    output->release();
}

// Bad requests: each gets its own status and ends the connection.
TEST(NHttpServerCore, BadRequestsGetTheFittingStatus)
{
    std::string manyHeaders = "GET / HTTP/1.1\r\n";
    // The <= makes one field more than the limit. The names differ because a repeated name can
    // replace the earlier field and would not raise the count.
    for (int i = 0; i <= NHttpResponse::kMaxHeaders; ++i)
        manyHeaders += "X-" + std::to_string(i) + ": v\r\n";
    manyHeaders += "\r\n";
    std::string bigHead = "GET / HTTP/1.1\r\n";
    // Each line adds 4005 bytes: "X: ", 4000 letters and the line end. Repeating one name keeps
    // the number of distinct fields at one, so it is the total size that goes over the bound.
    while (bigHead.size() <= static_cast<std::size_t>(NHttpResponse::kMaxHeadSize))
        bigHead += "X: " + std::string(4000, 'v') + "\r\n";
    bigHead += "\r\n";

    // An empty input still gets a 400 from the core. The two credentials carry the same value and
    // differ only in the case of the name, and are refused even so.
    const struct
    {
        const char* what;
        std::string request;
        const char* statusLine;
    } cases[] = {
        {"nothing at all", "", "HTTP/1.1 400 Bad Request"},
        {"an empty request line", "\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"two words", "GET /\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"no HTTP version", "GET / FTP/1.0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"four words", "GET / HTTP/1.1 more\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a head cut short", "GET / HTTP/1.1\r\nHost: x\r\n", "HTTP/1.1 400 Bad Request"},
        {"a request line over the bound", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n",
         "HTTP/1.1 414 URI Too Long"},
        {"a header line over the bound", "GET / HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"too many headers", manyHeaders, "HTTP/1.1 431 Request Header Fields Too Large"},
        {"a head over the bound", bigHead, "HTTP/1.1 431 Request Header Fields Too Large"},
        // Fields that readers take apart differently: how requests get
        // smuggled past a front end.
        {"a space before a field's colon", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length : 0\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"a tab before a field's colon", "GET / HTTP/1.1\r\nHost: x\r\nX-A\t: x\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"a line folded with a space", "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\r\n b\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"a line folded with a tab", "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\r\n\tb\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"a first field line that starts with a space", "GET / HTTP/1.1\r\n X-A: a\r\nHost: x\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"two credentials",
         "GET / HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer a\r\nauthorization: Bearer a\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& c : cases)
    {
        // A new core and handler for each case, so the call count belongs to that case alone.
        NHttpServerCore core;
        StatusHandler handler(200);
        core.addHandler(&handler);
        const Served served = serve(core, c.request);
        EXPECT_EQ(served.answer.substr(0, served.answer.find("\r\n")), c.statusLine) << c.what;
        EXPECT_TRUE(served.closeAfter) << c.what;
        // The handler would have answered 200, so zero calls show that the request was refused
        // before any handler was asked.
        EXPECT_EQ(handler.calls, 0) << c.what;
    }
}

// Names compare without regard to case, so content-type replaces Content-Type. The line without a
// colon is dropped and does not make the head malformed.
TEST(NHttpHeaders, ValuesAreTrimmedEmptyOnesDroppedAndALaterHeaderWins)
{
    FMemoryStream stream;
    const std::string head = "GET / HTTP/1.1\r\nContent-Length:   42  \r\nEmpty:\r\nContent-Type: a/b\r\n"
                             "content-type: c/d\r\nno colon here\r\n\r\nBODY";
    ASSERT_EQ(stream.writeRaw(head.data(), static_cast<std::int64_t>(head.size())),
              static_cast<std::int64_t>(head.size()));
    stream.rewind();
    NHttpRequest request;
    ASSERT_EQ(request.read(stream), NHttpReadResult::Ok);
    std::int64_t length = 0;
    ASSERT_TRUE(request.getHeaders().getContentLength(length));
    EXPECT_EQ(length, 42);
    EXPECT_FALSE(request.getHeaders().has("Empty"));
    ASSERT_NE(request.getHeaders().find("Content-Type"), nullptr);
    EXPECT_EQ(*request.getHeaders().find("Content-Type"), "c/d");
    // Five lines follow the request line and two fields remain: the length and the one content
    // type.
    EXPECT_EQ(request.getHeaders().count(), 2);
    // The head was read and not a byte of the body.
    EXPECT_EQ(stream.tell(), static_cast<std::int64_t>(head.size()) - 4);
}

TEST(NHttpHeaders, ContentLengthAndConnection)
{
    NHttpHeaders headers;
    // Starts at 7 so that the reset to 0 on a missing field can be seen.
    std::int64_t length = 7;
    EXPECT_FALSE(headers.getContentLength(length));
    EXPECT_EQ(length, 0);
    // Larger than a signed 64-bit number can hold: the call reports failure rather than a wrapped
    // or cut value.
    headers.set("Content-Length", "99999999999999999999999");
    EXPECT_FALSE(headers.getContentLength(length));
    // Above 4294967296, so the value would not survive a pass through 32 bits.
    headers.setContentLength(1234567890123);
    ASSERT_TRUE(headers.getContentLength(length));
    EXPECT_EQ(length, 1234567890123);
    EXPECT_FALSE(headers.hasConnectionHeader());
    headers.setConnectionClose(true);
    EXPECT_TRUE(headers.hasConnectionHeader());
    // False takes the field out again; it does not write a keep-alive value in its place.
    headers.setConnectionClose(false);
    EXPECT_FALSE(headers.hasConnectionHeader());
}

// The reason is the rest of the line, so "Not Found" keeps its space. A four-digit status or
// another protocol name is malformed, while a stream without a byte is reported as Nothing.
TEST(NHttpResponse, ReadsAStatusLineWithItsReasonAndRefusesAGarbledOne)
{
    const struct
    {
        std::string text;
        NHttpReadResult result;
        std::int32_t status;
        const char* reason;
    } cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\n", NHttpReadResult::Ok, 404, "Not Found"},
        {"HTTP/1.0 200 OK\r\n\r\n", NHttpReadResult::Ok, 200, "OK"},
        {"HTTP/1.1 2000 Big\r\n\r\n", NHttpReadResult::Malformed, 0, ""},
        {"SIP/2.0 200 OK\r\n\r\n", NHttpReadResult::Malformed, 0, ""},
        {"", NHttpReadResult::Nothing, 0, ""},
    };
    for (const auto& c : cases)
    {
        FMemoryStream stream;
        if (!c.text.empty())
        {
            ASSERT_EQ(stream.writeRaw(c.text.data(), static_cast<std::int64_t>(c.text.size())),
                      static_cast<std::int64_t>(c.text.size()));
        }
        stream.rewind();
        NHttpResponse response;
        EXPECT_EQ(response.read(stream), c.result) << c.text;
        // Status and reason are compared only after a successful read; in the other rows they are
        // mere fillers.
        if (c.result == NHttpReadResult::Ok)
        {
            EXPECT_EQ(response.getStatus(), c.status) << c.text;
            EXPECT_EQ(response.getReason(), c.reason) << c.text;
        }
    }
}

} // namespace
