#pragma once

// NHttpServerCore: serves HTTP/1.x requests. The remote-object HTTP server
// (HttpServer) embeds one: its event loop reads each request's head and body
// (NHttpRequestReader) and a worker thread calls serve with the request;
// handleConnection reads one request from a stream itself and serves it
// (callers without an event loop, tests, fuzzing).
//
// Handlers: the core offers a request to its handlers in the order they
// were added. handleRequest answers 0 when the handler has answered the
// request completely itself (written the response and any body to the
// request's connection); any other answer lets the core go on, and a handler
// that set a status in the response ends the search with that response.
//
// Methods: HEAD is offered as a GET (NHttpRequest::isHeadOnly) and only the
// head of what the handlers write is sent. A request no handler answers gets
// 500 for GET, HEAD and POST, 405 for another method HTTP defines and 501
// for an unknown one, both with "Allow: GET, HEAD, POST".
//
// Connections: after a request of HTTP/1.0, one that says
// "Connection: close" or one whose answer the core wrote itself, closeAfter
// tells the caller to close the connection. The request's body is read to
// its end after the handlers, whatever they took of it, so the next request
// starts where it should.
//
// Bad requests (refuse): the status the reader chose (400, 411, 413, 414,
// 431, 501, 505), 408 for one that did not come whole in time; the
// connection is closed after each of them.
//
// Threads: serve and handleConnection run on several threads at once, one
// connection each; the handler list is guarded by its lock, and handlers
// must be safe to call from several threads. Handlers are added before
// connections are served and removed after.

#include "base/flock.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class FStream;
class NHttpConnection;
class NHttpRequest;

class IHttpRequestHandler
{
public:
    virtual std::int32_t handleRequest(NHttpRequest& request) = 0;

protected:
    ~IHttpRequestHandler() = default;
};

class NHttpServerCore
{
public:
    // The largest request body the core takes unless told otherwise.
    static constexpr std::int64_t kDefaultMaxBodySize = 0x4FFFF0;
    // The methods the handlers of this framework serve.
    static constexpr const char* kAllowedMethods = "GET, HEAD, POST";

    // A null or empty name gives "NHttpServerCore/1.0".
    explicit NHttpServerCore(const char* serverName = nullptr);
    NHttpServerCore(const NHttpServerCore&) = delete;
    NHttpServerCore& operator=(const NHttpServerCore&) = delete;
    virtual ~NHttpServerCore() = default;

    const std::string& getServerName() const { return serverName; }
    // A request with a longer body is refused (413).
    void setMaxBodySize(std::int64_t size) { maxBodySize = size; }
    std::int64_t getMaxBodySize() const { return maxBodySize; }

    // Not counted.
    void addHandler(IHttpRequestHandler* handler);
    void removeHandler(IHttpRequestHandler* handler);

    // Reads one request from the connection and serves it (see serve).
    // firstRequest: whether this is the connection's first request; a
    // connection that ends (or stays silent past its time-out) before a
    // later request is closed without an answer, while one that never sent
    // anything gets 400. The last handler's result, 0 when a handler
    // answered or the request was refused, 1 when none ran.
    virtual std::int32_t handleConnection(NHttpConnection& connection, bool& closeAfter,
                                          bool firstRequest = true);
    // Serves a request whose head was read whole and checked; its body,
    // bodyLength bytes, is what the connection reads next. closeAfter tells
    // the caller to close the connection; otherwise it may read another
    // request from it. The result as handleConnection's.
    std::int32_t serve(NHttpRequest& request, std::int64_t bodyLength, NHttpConnection& connection,
                       bool& closeAfter);
    // The answer to a request refused with status (request: what of it was
    // read, for its version), which ends the connection.
    std::string refusal(const NHttpRequest& request, std::int32_t status) const;

private:
    std::string serverName;
    std::atomic<std::int64_t> maxBodySize{kDefaultMaxBodySize};
    FLock lock;
    std::vector<IHttpRequestHandler*> handlers;
};
