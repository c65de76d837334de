#pragma once

// NHttpServerCore: serves one HTTP/1.x request at a time from a connection.
// It reads the request head, offers the request to its handlers in the
// order they were added, and writes the response they produce or a fixed
// error response. The remote-object HTTP server (HttpServer) embeds one and
// calls it from its worker threads, once per request of a connection.
//
// Handlers: handleRequest answers 0 when the handler has answered the
// request completely itself (written the response and any body to the
// request's connection); any other answer lets the core go on, and a handler
// that set a status in the response ends the search with that response.
//
// Bad requests: a head that cannot be read is answered with 400, a request
// line over the line bound with 414, a head over the header bounds with 431
// (NHttpResponse's limits) and one that did not come whole in time with 408;
// the connection is closed after each of them.
// A request without a handler that sets a status gets 500.
//
// Threads: handleConnection runs on several threads at once, one connection
// each; the handler list is guarded by its lock, and handlers must be safe to
// call from several threads. Handlers are added before connections are
// served and removed after.

#include "base/flock.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // A null or empty name gives "NHttpServerCore/1.0".
    explicit NHttpServerCore(const char* serverName = nullptr);
    NHttpServerCore(const NHttpServerCore&) = delete;
    NHttpServerCore& operator=(const NHttpServerCore&) = delete;
    virtual ~NHttpServerCore() = default;

    const std::string& getServerName() const { return serverName; }

    // Not counted.
    void addHandler(IHttpRequestHandler* handler);
    void removeHandler(IHttpRequestHandler* handler);

    // Serves one request. closeAfter tells the caller to close the
    // connection; otherwise it may read another request from it.
    // firstRequest: whether this is the connection's first request; a
    // connection that ends (or stays silent past its time-out) before a
    // later request is closed without an answer, while one that never sent
    // anything gets 400. The last handler's result, 0 when a handler
    // answered, 1 when none ran.
    virtual std::int32_t handleConnection(NHttpConnection& connection, bool& closeAfter, bool firstRequest = true);

private:
    std::string serverName;
    FLock lock;
    std::vector<IHttpRequestHandler*> handlers;
};
