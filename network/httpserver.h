#pragma once

// HttpServer: the HTTP server of the remote objects. It listens on the first
// free port of its range and accepts connections on its own thread; an event
// loop (its own thread, WSAPoll over every connection) reads each request's
// head and body as the bytes come (NHttpRequestReader), and only a request
// that came whole goes to the worker pool, where the embedded
// NHttpServerCore serves it. A client that sends slowly, or keeps its
// connection open and says nothing, holds no worker: only the loop waits
// for it. After the answer the connection goes back to the loop for its next
// request (HTTP/1.1 keep-alive) until the core or the client ends it.
//
// Bounds, because every byte comes from outside: at most maxConnections
// connections at a time (one more is answered 503 and closed), a
// connection that stays silent for idleTimeoutMs between requests (or while
// sending one) is closed (a first request that never came gets 400), a
// request (head and body) must have arrived requestTimeoutMs after its
// first byte (408), the core bounds each request's head (NHttpResponse's
// limits), and a body over maxBodySize is refused (413) before it is read.
// The loop holds a request's body until a worker takes it. A worker's write
// that the client does not take for idleTimeoutMs ends the connection. A
// connection the server ends is shut down for sending first and closed when
// the client has closed its side (or after idleTimeoutMs), so the client
// reads the last answer. The server binds the loopback address unless told
// otherwise, so only programs of this machine reach it.
//
// start and stop from one thread (the owner's). stop closes the listening
// socket, ends the loop, cancels the requests being served and waits for
// the workers; after stop the server may be started again.

#include "base/flock.h"
#include "network/nhttpservercore.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class MultiWorkerPool;
class NServer;
class NStream;

class HttpServer
{
public:
    struct Options
    {
        // Ports tried: firstPort up to but not including endPort; a
        // firstPort of 0 takes a port the system chooses.
        std::uint16_t firstPort = 45000;
        std::uint16_t endPort = 45010;
        bool loopbackOnly = true;
        std::int32_t maxConnections = 64;
        // Positive.
        std::int32_t idleTimeoutMs = 10000;
        // The most one request (its head and body) may take to arrive.
        std::int32_t requestTimeoutMs = 30000;
        std::int64_t maxBodySize = NHttpServerCore::kDefaultMaxBodySize;
        // The worker pool: threads, FThread priority, idle time-out.
        std::int32_t maxThreads = 10;
        std::int32_t threadPriority = 3;
        std::int32_t workerIdleTimeoutMs = 5000;
    };

    // The service name goes into the "Server" header (empty: the core's
    // default).
    explicit HttpServer(const char* serviceName = nullptr);
    HttpServer(const char* serviceName, const Options& options);
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    NHttpServerCore& getCore() { return core; }
    const Options& getOptions() const { return options; }

    // Binds and starts accepting; false when no port of the range is free.
    [[nodiscard]] bool start();
    void stop();
    bool isRunning() const { return listener != nullptr; }
    // The bound port; 0 when not running.
    std::uint16_t getPort() const { return port; }
    // Connections open now.
    std::int32_t getConnectionCount() const { return connectionCount; }
    // Connections of which the loop has received part of a request, waiting
    // for the rest.
    std::int32_t getPartialRequestCount() const { return partialRequests; }

private:
    class AcceptThread;
    class EventLoop;
    class RequestJob;
    struct Connection;

    void accepted(NStream* stream);
    // A worker is done with the connection: back to the loop.
    void handBack(Connection* connection);
    void closeConnection(Connection* connection);

    Options options;
    NHttpServerCore core;
    NServer* listener = nullptr;
    std::uint16_t port = 0;
    std::unique_ptr<AcceptThread> acceptThread;
    std::unique_ptr<EventLoop> loop;
    std::unique_ptr<MultiWorkerPool> pool;
    // Every open connection, and those handed to the loop (new or back
    // from a worker) that it has not taken yet.
    FLock connectionsLock;
    std::set<Connection*> connections;
    std::vector<Connection*> arrivals;
    std::atomic<std::int32_t> connectionCount{0};
    std::atomic<std::int32_t> partialRequests{0};
    std::atomic<bool> stopping{false};
};
