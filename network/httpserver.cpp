#include "network/httpserver.h"

#include "base/fthread.h"
#include "base/lockscope.h"
#include "network/multiworkerpool.h"
#include "network/nhttpconnection.h"
#include "network/nhttprequestreader.h"
#include "network/nserver.h"
#include "network/nsocket.h"
#include "network/nstream.h"
#include "platform/win32/ws2_32.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace
{

using Clock = std::chrono::steady_clock;

SOCKET handleOf(NStream& stream)
{
    NSocket* socket = stream.getSocket();
    return socket ? socket->getHandle() : INVALID_SOCKET;
}

} // namespace

// One accepted connection. The loop owns it while it waits for a request;
// a worker owns it while the request is served.
struct HttpServer::Connection
{
    enum class Phase
    {
        // Waiting for a request's first byte.
        Idle,
        // Part of the head came.
        Head,
        // The head came whole; part of the body is missing.
        Body,
        // A worker serves the request.
        Handling,
        // Shut down for sending; waiting for the client to close.
        Closing,
    };

    Connection(NStream* stream, std::int64_t maxBodySize) : stream(stream), reader(maxBodySize)
    {
        stream->addRef();
    }
    ~Connection() { stream->release(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isPartial() const { return phase == Phase::Head || phase == Phase::Body; }

    NStream* stream;
    NHttpRequestReader reader;
    // Received bytes the reader has not taken (the rest of a read, or the
    // next request sent before this one was answered).
    std::string pending;
    std::vector<std::uint8_t> body;
    Phase phase = Phase::Idle;
    Clock::time_point lastActivity = Clock::now();
    Clock::time_point requestDeadline;
    // A request of it was served.
    bool served = false;
    // Set by the worker: the connection ends after its request.
    bool closeAfter = true;
    bool isNew = true;
};

// Accepts connections until the listening socket is closed.
class HttpServer::AcceptThread : public FThread
{
public:
    AcceptThread(HttpServer& server, NServer& listener)
        : FThread("HttpServer Accept"), server(server), listener(listener)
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

// Serves one request on a pool worker, then hands the connection back.
class HttpServer::RequestJob final : public IPoolJob
{
public:
    RequestJob(HttpServer& server, Connection& connection) : server(server), connection(connection) {}

    void run(std::int32_t) override
    {
        NHttpConnection served(connection.stream, std::move(connection.body));
        bool closeAfter = false;
        (void)server.core.serve(connection.reader.getRequest(), connection.reader.getBodyLength(), served,
                                closeAfter);
        connection.closeAfter = !served.send() || closeAfter;
    }
    void finish() override
    {
        server.handBack(&connection);
        delete this;
    }
    void cancel() override { connection.stream->cancel(); }

private:
    HttpServer& server;
    Connection& connection;
};

// Waits for every connection that is not being served, reads what comes,
// hands whole requests to the workers and ends connections whose time ran
// out. A loopback datagram socket connected to itself wakes it when a
// connection arrives or comes back.
class HttpServer::EventLoop : public FThread
{
public:
    explicit EventLoop(HttpServer& server) : FThread("HttpServer Loop"), server(server) {}
    ~EventLoop() override
    {
        if (wakeSocket != INVALID_SOCKET)
            closesocket(wakeSocket);
    }

    // Makes the wake socket; false when it cannot be made.
    bool open()
    {
        wakeSocket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (wakeSocket == INVALID_SOCKET)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        ULONG on = 1;
        return bind(wakeSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
               getsockname(wakeSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
               connect(wakeSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
               ioctlsocket(wakeSocket, FIONBIO, &on) == 0;
    }

    // Any thread. A full buffer means a wake is already on its way.
    void wake()
    {
        const char byte = 1;
        (void)::send(wakeSocket, &byte, 1, 0);
    }

protected:
    std::int32_t run() override
    {
        std::vector<WSAPOLLFD> polled;
        std::vector<Connection*> ready;
        while (!isStopRequested())
        {
            takeArrivals();
            expire(Clock::now());
            polled.clear();
            polled.push_back(WSAPOLLFD{wakeSocket, POLLRDNORM, 0});
            for (Connection* connection : held)
                polled.push_back(WSAPOLLFD{handleOf(*connection->stream), POLLRDNORM, 0});
            if (WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), nextTimeout()) < 0)
                break;
            if (polled[0].revents != 0)
                drainWakes();
            ready.clear();
            for (std::size_t i = 1; i < polled.size(); ++i)
                if (polled[i].revents != 0)
                    ready.push_back(held[i - 1]);
            for (Connection* connection : ready)
                receive(*connection);
        }
        for (Connection* connection : held)
            server.closeConnection(connection);
        held.clear();
        takeArrivals();
        for (Connection* connection : held)
            server.closeConnection(connection);
        held.clear();
        return 0;
    }

private:
    void drainWakes()
    {
        char bytes[64];
        while (::recv(wakeSocket, bytes, sizeof bytes, 0) > 0)
        {
        }
    }

    void setPhase(Connection& connection, Connection::Phase phase)
    {
        const bool wasPartial = connection.isPartial();
        connection.phase = phase;
        if (wasPartial != connection.isPartial())
            server.partialRequests += connection.isPartial() ? 1 : -1;
    }

    void takeArrivals()
    {
        std::vector<Connection*> arrived;
        {
            LockScope scope(server.connectionsLock);
            arrived.swap(server.arrivals);
        }
        for (Connection* connection : arrived)
        {
            if (connection->isNew)
            {
                connection->isNew = false;
                connection->lastActivity = Clock::now();
                held.push_back(connection);
                continue;
            }
            // Back from a worker.
            connection->served = true;
            connection->reader.reset();
            connection->body.clear();
            held.push_back(connection);
            if (connection->closeAfter || server.stopping)
            {
                startClosing(*connection);
                continue;
            }
            setPhase(*connection, Connection::Phase::Idle);
            connection->lastActivity = Clock::now();
            // A request that came before the last one was answered.
            advance(*connection);
        }
    }

    Clock::time_point deadlineOf(const Connection& connection) const
    {
        const auto idle = connection.lastActivity + std::chrono::milliseconds(server.options.idleTimeoutMs);
        if (connection.isPartial())
            return std::min(idle, connection.requestDeadline);
        return idle;
    }

    INT nextTimeout() const
    {
        if (held.empty())
            return -1;
        Clock::time_point nearest = Clock::time_point::max();
        for (const Connection* connection : held)
            nearest = std::min(nearest, deadlineOf(*connection));
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()).count() + 1;
        return static_cast<INT>(std::clamp<std::int64_t>(left, 0, 0x7FFFFFFF));
    }

    void expire(Clock::time_point now)
    {
        std::vector<Connection*> expired;
        for (Connection* connection : held)
            if (deadlineOf(*connection) <= now)
                expired.push_back(connection);
        for (Connection* connection : expired)
        {
            switch (connection->phase)
            {
            case Connection::Phase::Idle:
                // A client that never asked anything hears why it is cut off.
                if (!connection->served)
                    refuse(*connection, 400);
                else
                    close(*connection);
                break;
            case Connection::Phase::Head:
            case Connection::Phase::Body:
                refuse(*connection, 408);
                break;
            default:
                close(*connection);
                break;
            }
        }
    }

    void receive(Connection& connection)
    {
        const SOCKET handle = handleOf(*connection.stream);
        bool ended = false;
        char bytes[16384];
        // A few reads a turn, so a client that sends without pause does not
        // starve the others; the poll reports what it left.
        for (int reads = 0; reads < 16; ++reads)
        {
            const int got = ::recv(handle, bytes, sizeof bytes, 0);
            if (got > 0)
            {
                // What a closing connection still sends is dropped and does
                // not put off its end.
                if (connection.phase == Connection::Phase::Closing)
                    continue;
                connection.lastActivity = Clock::now();
                connection.pending.append(bytes, static_cast<std::size_t>(got));
                advance(connection);
                // A whole request: the rest waits until it is answered.
                if (connection.phase == Connection::Phase::Handling)
                    return;
                continue;
            }
            if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
                return;
            ended = true;
            break;
        }
        if (!ended)
            return;
        // The client closed its side (or the connection failed).
        switch (connection.phase)
        {
        case Connection::Phase::Head:
        case Connection::Phase::Body:
            refuse(connection, 400);
            close(connection);
            break;
        default:
            close(connection);
            break;
        }
    }

    // Moves pending bytes into the request; hands a whole one to a worker.
    void advance(Connection& connection)
    {
        if (connection.phase == Connection::Phase::Idle && !connection.pending.empty())
        {
            setPhase(connection, Connection::Phase::Head);
            connection.requestDeadline =
                Clock::now() + std::chrono::milliseconds(server.options.requestTimeoutMs);
        }
        if (connection.phase == Connection::Phase::Head)
        {
            const std::size_t used =
                connection.reader.take(connection.pending.data(), connection.pending.size());
            connection.pending.erase(0, used);
            if (connection.reader.getState() == NHttpRequestReader::State::Refused)
            {
                refuse(connection, connection.reader.getRefusal());
                return;
            }
            if (connection.reader.getState() == NHttpRequestReader::State::Reading)
                return;
            setPhase(connection, Connection::Phase::Body);
        }
        if (connection.phase != Connection::Phase::Body)
            return;
        const auto missing =
            static_cast<std::size_t>(connection.reader.getBodyLength()) - connection.body.size();
        const std::size_t count = std::min(missing, connection.pending.size());
        connection.body.insert(connection.body.end(), connection.pending.begin(),
                               connection.pending.begin() + static_cast<std::ptrdiff_t>(count));
        connection.pending.erase(0, count);
        if (count == missing)
            dispatch(connection);
    }

    void dispatch(Connection& connection)
    {
        setPhase(connection, Connection::Phase::Handling);
        held.erase(std::remove(held.begin(), held.end(), &connection), held.end());
        (void)server.pool->addJob(new RequestJob(server, connection), 0);
    }

    // Answers status (best effort: the client may not be reading) and ends
    // the connection.
    void refuse(Connection& connection, std::int32_t status)
    {
        const std::string answer = server.core.refusal(connection.reader.getRequest(), status);
        (void)::send(handleOf(*connection.stream), answer.data(), static_cast<int>(answer.size()), 0);
        startClosing(connection);
    }

    // Sends the end and waits for the client's: closing at once with bytes
    // of the client unread would reset the connection, and the client could
    // lose the last answer.
    void startClosing(Connection& connection)
    {
        setPhase(connection, Connection::Phase::Closing);
        connection.pending.clear();
        connection.body.clear();
        connection.lastActivity = Clock::now();
        (void)::shutdown(handleOf(*connection.stream), SD_SEND);
    }

    void close(Connection& connection)
    {
        setPhase(connection, Connection::Phase::Closing);
        held.erase(std::remove(held.begin(), held.end(), &connection), held.end());
        server.closeConnection(&connection);
    }

    HttpServer& server;
    SOCKET wakeSocket = INVALID_SOCKET;
    // The connections this loop waits for.
    std::vector<Connection*> held;
};

HttpServer::HttpServer(const char* serviceName) : HttpServer(serviceName, Options()) {}

HttpServer::HttpServer(const char* serviceName, const Options& options)
    : options(options), core(serviceName), connectionsLock("FLock")
{
    core.setMaxBodySize(options.maxBodySize);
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
    loop = std::make_unique<EventLoop>(*this);
    acceptThread = std::make_unique<AcceptThread>(*this, *listener);
    if (!loop->open() || !loop->start() || !acceptThread->start())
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
    // The loop closes the connections it waits for.
    if (loop)
    {
        loop->requestStop();
        loop->wake();
        loop->waitForEnd(-1);
    }
    {
        LockScope scope(connectionsLock);
        for (Connection* connection : connections)
            connection->stream->cancel();
    }
    // The pool's destructor cancels what runs and waits for its workers;
    // their connections come back as arrivals.
    pool.reset();
    std::vector<Connection*> left;
    {
        LockScope scope(connectionsLock);
        left.assign(connections.begin(), connections.end());
        arrivals.clear();
    }
    for (Connection* connection : left)
        closeConnection(connection);
    loop.reset();
    listener->release();
    listener = nullptr;
    port = 0;
}

void HttpServer::accepted(NStream* stream)
{
    if (NSocket* socket = stream->getSocket())
    {
        (void)socket->setNoDelay(true);
        // The loop reads what is there and never waits in a read; a
        // worker's writes wait for room within the stream's time-out.
        (void)socket->setNonBlocking(true);
    }
    stream->setTimeout(options.idleTimeoutMs);
    if (connectionCount >= options.maxConnections || stopping)
    {
        static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n\r\n";
        (void)stream->writeRaw(busy, sizeof busy - 1);
        stream->close();
        stream->release();
        return;
    }
    auto* connection = new Connection(stream, options.maxBodySize);
    stream->release();
    {
        LockScope scope(connectionsLock);
        connections.insert(connection);
        arrivals.push_back(connection);
        ++connectionCount;
    }
    loop->wake();
}

void HttpServer::handBack(Connection* connection)
{
    {
        LockScope scope(connectionsLock);
        arrivals.push_back(connection);
    }
    loop->wake();
}

void HttpServer::closeConnection(Connection* connection)
{
    {
        LockScope scope(connectionsLock);
        if (connections.erase(connection) == 0)
            return;
        --connectionCount;
    }
    if (connection->isPartial())
        --partialRequests;
    connection->stream->close();
    delete connection;
}
