#pragma once

// HttpServer: the HTTP server of the remote objects. It listens on the first
// free port of its range, accepts connections on its own thread and hands
// each one to its worker pool, where the embedded NHttpServerCore serves the
// connection's requests one after another (HTTP/1.1 keep-alive) until the
// core or the client ends it.
//
// Bounds, because every byte comes from outside: at most maxConnections
// connections at a time (one more is answered 503 and closed), a
// connection that stays silent for idleTimeoutMs between requests (or while
// sending one) is closed, a request must have arrived requestTimeoutMs
// after its first byte (408), and the core bounds each request's head
// (NHttpResponse's limits). Handlers bound the bodies they read
// (maxBodySize). The server binds the loopback address unless told
// otherwise, so only programs of this machine reach it.
//
// start and stop from one thread (the owner's). stop closes the listening
// socket, cancels every open connection and waits for the workers; after
// stop the server may be started again.

#include "base/flock.h"
#include "network/nhttpservercore.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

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
        std::int32_t idleTimeoutMs = 10000;
        // The most one request (its head and the body its handler reads)
        // may take to arrive.
        std::int32_t requestTimeoutMs = 30000;
        std::int64_t maxBodySize = 0x4FFFF0;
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

private:
    class AcceptThread;
    class ConnectionJob;

    void accepted(NStream* stream);
    void connectionEnded(ConnectionJob* job);

    Options options;
    NHttpServerCore core;
    NServer* listener = nullptr;
    std::uint16_t port = 0;
    std::unique_ptr<AcceptThread> acceptThread;
    std::unique_ptr<MultiWorkerPool> pool;
    FLock connectionsLock;
    std::set<ConnectionJob*> connections;
    std::atomic<std::int32_t> connectionCount{0};
    std::atomic<bool> stopping{false};
};
