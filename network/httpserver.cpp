#include "network/httpserver.h"

#include "base/fthread.h"
#include "base/lockscope.h"
#include "network/multiworkerpool.h"
#include "network/nhttpconnection.h"
#include "network/nserver.h"
#include "network/nsocket.h"
#include "network/nstream.h"

#include <chrono>

// Accepts connections until the listening socket is closed.
class HttpServer::AcceptThread : public FThread
{
public:
    AcceptThread(HttpServer& server, NServer& listener) : FThread("HttpServer Accept"), server(server), listener(listener)
    {
    }

protected:
    std::int32_t run() override
    {
        while (!isStopRequested())
        {
            NStream* stream = listener.accept();
            if (!stream)
            {
                if (listener.getState() == NServer::kClosed)
                    break;
                continue;
            }
            server.accepted(stream);
        }
        return 0;
    }

private:
    HttpServer& server;
    NServer& listener;
};

// Serves one connection on a pool worker.
class HttpServer::ConnectionJob final : public IPoolJob
{
public:
    ConnectionJob(HttpServer& server, NStream* stream) : server(server), connection(stream) {}

    void run(std::int32_t) override
    {
        bool closeAfter = false;
        bool first = true;
        while (!closeAfter && !server.stopping)
        {
            // The next request may wait (idle time-out); once its first byte
            // came, the whole of it has requestTimeoutMs.
            connection.clearDeadline();
            char ahead = 0;
            if (!connection.peek(ahead))
            {
                if (first)
                    server.core.handleConnection(connection, closeAfter, first);
                break;
            }
            connection.setDeadline(std::chrono::steady_clock::now() +
                                   std::chrono::milliseconds(server.options.requestTimeoutMs));
            server.core.handleConnection(connection, closeAfter, first);
            first = false;
        }
    }
    void finish() override { server.connectionEnded(this); }
    void cancel() override { connection.cancel(); }

private:
    HttpServer& server;
    NHttpConnection connection;
};

HttpServer::HttpServer(const char* serviceName) : HttpServer(serviceName, Options())
{
}

HttpServer::HttpServer(const char* serviceName, const Options& options)
    : options(options), core(serviceName), connectionsLock("FLock")
{
}

HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::start()
{
    if (listener)
        return true;
    stopping = false;
    const std::uint32_t first = options.firstPort;
    const std::uint32_t end = options.firstPort == 0 ? 1 : options.endPort;
    for (std::uint32_t candidate = first; candidate < end && !listener; ++candidate)
    {
        auto* server = new NServer(static_cast<std::uint16_t>(candidate), 6);
        const bool listening = options.loopbackOnly ? server->listenLocal(32) : server->listen(32);
        if (listening)
            listener = server;
        else
            server->release();
    }
    if (!listener)
        return false;
    port = listener->getPort();
    pool = std::make_unique<MultiWorkerPool>(options.maxThreads, options.threadPriority);
    pool->setIdleTimeout(options.workerIdleTimeoutMs);
    acceptThread = std::make_unique<AcceptThread>(*this, *listener);
    if (!acceptThread->start())
    {
        stop();
        return false;
    }
    return true;
}

void HttpServer::stop()
{
    if (!listener)
        return;
    stopping = true;
    listener->close();
    if (acceptThread)
    {
        acceptThread->requestStop();
        acceptThread->waitForEnd(-1);
        acceptThread.reset();
    }
    {
        LockScope scope(connectionsLock);
        for (ConnectionJob* job : connections)
            job->cancel();
    }
    // The pool's destructor cancels what runs, waits for its workers and
    // finishes the connections still waiting for one.
    pool.reset();
    listener->release();
    listener = nullptr;
    port = 0;
}

void HttpServer::accepted(NStream* stream)
{
    if (NSocket* socket = stream->getSocket())
        (void)socket->setNoDelay(true);
    stream->setTimeout(options.idleTimeoutMs);
    if (connectionCount >= options.maxConnections || stopping)
    {
        static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n\r\n";
        (void)stream->writeRaw(busy, sizeof busy - 1);
        stream->close();
        stream->release();
        return;
    }
    auto* job = new ConnectionJob(*this, stream);
    stream->release();
    {
        LockScope scope(connectionsLock);
        connections.insert(job);
        ++connectionCount;
    }
    if (!pool->addJob(job, 0))
        job->finish();
}

void HttpServer::connectionEnded(ConnectionJob* job)
{
    {
        LockScope scope(connectionsLock);
        connections.erase(job);
        --connectionCount;
    }
    delete job;
}
