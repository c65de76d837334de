#include "network/httpserver.h"

#include "base/fthread.h"
#include "base/lockscope.h"
#include "network/multiworkerpool.h"
#include "network/nhttpconnection.h"
#include "network/nhttpfilebody.h"
#include "network/nhttprequestreader.h"
#include "network/nhttpspool.h"
#include "network/nsendprogress.h"
#include "network/nserver.h"
#include "network/nsocket.h"
#include "network/nstream.h"
#include "network/wakesocket.h"
#include "platform/win32/ws2_32.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>

namespace
{

using Clock = std::chrono::steady_clock;

SOCKET handleOf(NStream& stream)
{
    NSocket* socket = stream.getSocket();
    return socket ? socket->getHandle() : INVALID_SOCKET;
}

std::chrono::milliseconds milliseconds(std::int32_t count)
{
    return std::chrono::milliseconds(count);
}

// What one read of a worker waiting for its connection's next request takes
// at most.
constexpr int kReadSize = 16384;
// What one read of the event loop, or of a body (straight into it), takes
// at most.
constexpr int kLoopReadSize = 256 * 1024;
// What the loop sends to one connection in one turn at most: a client that
// reads as fast as the loop writes would otherwise take a whole file in one
// turn while every other connection waits.
constexpr std::size_t kSendPerTurn = 16 * 1024;
// The room a connection's read-ahead keeps when it holds fewer bytes: a
// read of a large body leaves its room behind, which a connection that then
// waits idle would hold for its life.
constexpr std::size_t kKeptRoom = 4096;

} // namespace

enum class HttpServer::Phase
{
    // Waiting for a request's first byte.
    Idle,
    // Part of the head came.
    Head,
    // The head came whole; part of the body is missing.
    Body,
    // A worker serves the request (or waits for the next one).
    Handling,
    // The loop writes the rest of an answer.
    Sending,
    // Shut down for sending; waiting for the client to close.
    Closing,
};

enum class HttpServer::Progress
{
    More,
    Whole,
    Refused,
    // The bodies waiting together would pass their bound (503).
    Busy,
};

// One accepted connection. The loop owns it while it waits for a request or
// writes an answer; a worker owns it while it serves a request and waits for
// the next.
struct HttpServer::Connection
{
    Connection(NStream* stream, std::int64_t maxBodySize, std::atomic<std::int64_t>& bodyBytes,
               std::atomic<std::int64_t>& bufferedBytes)
        : stream(stream), address(stream->getPeerAddress().text8()), reader(maxBodySize), bodyBytes(bodyBytes),
          bufferedBytes(bufferedBytes)
    {
        stream->addRef();
        settle();
    }
    // Its body was given back when it was closed (closeConnection), before
    // the client saw the end; a connection never admitted read none.
    ~Connection()
    {
        bufferedBytes -= buffered;
        stream->release();
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isPartial() const { return phase == Phase::Head || phase == Phase::Body; }

    // Counts count more bytes of body among all the server's; false (and
    // nothing counted) when they would pass most.
    [[nodiscard]] bool countBody(std::size_t count, std::int64_t most)
    {
        const auto more = static_cast<std::int64_t>(count);
        std::int64_t now = bodyBytes.load();
        do
        {
            if (now + more > most)
                return false;
        } while (!bodyBytes.compare_exchange_weak(now, now + more));
        bodyCounted += more;
        return true;
    }
    // The body is gone (served, refused or the connection ends): its bytes
    // are no longer counted.
    void dropBody()
    {
        NHttpBytes().swap(body);
        uncountBody(bodyCounted);
    }
    void uncountBody(std::int64_t count)
    {
        bodyBytes -= count;
        bodyCounted -= count;
    }
    // Gives back the room of the buffers beyond what they hold (a large
    // read, a large answer sent leave theirs behind) and counts what they
    // hold now among the server's. The owner calls it whenever it is done
    // with them for a while.
    void settle()
    {
        if (pendingAt == pending.size())
            clearPending();
        if (pending.capacity() > kKeptRoom && pending.capacity() > 2 * pending.size())
            pending.shrink_to_fit();
        if (unsentAt == unsent.size() && !spool && !file)
        {
            std::vector<std::uint8_t>().swap(unsent);
            unsentAt = 0;
        }
        const auto now = static_cast<std::int64_t>(pending.capacity() + unsent.capacity() + reader.getRoom());
        bufferedBytes += now - buffered;
        buffered = now;
    }

    NStream* stream;
    // The peer's address, whose connections are counted together.
    const std::string address;
    NHttpRequestReader reader;
    // Received bytes the reader has not taken (the rest of a read, or the
    // next requests sent before this one was answered): those of pending
    // from pendingAt. Taking a request moves only pendingAt, and the taken
    // bytes go once before the next read, so many small requests in one
    // read cost what they are, not a copy of the rest for each.
    bool hasPending() const { return pendingAt < pending.size(); }
    const char* pendingData() const { return pending.data() + pendingAt; }
    std::size_t pendingSize() const { return pending.size() - pendingAt; }
    void takenFromPending(std::size_t count) { pendingAt += count; }
    void appendPending(const char* data, std::size_t size)
    {
        pending.erase(0, pendingAt);
        pendingAt = 0;
        pending.append(data, size);
    }
    void clearPending()
    {
        pending.clear();
        pendingAt = 0;
    }
    std::string pending;
    std::size_t pendingAt = 0;
    NHttpBytes body;
    // The server's count of body bytes held, and what of it is this
    // connection's (from the body's first byte until it is dropped).
    std::atomic<std::int64_t>& bodyBytes;
    std::int64_t bodyCounted = 0;
    // The server's count of the room of buffers (settle), and what of it is
    // this connection's.
    std::atomic<std::int64_t>& bufferedBytes;
    std::int64_t buffered = 0;
    // An answer's bytes the client has not taken yet, from unsentAt on.
    std::vector<std::uint8_t> unsent;
    std::size_t unsentAt = 0;
    // What follows them, read a block at a time: the bytes the worker's
    // connection spooled, then a file's body.
    std::unique_ptr<NHttpSpool> spool;
    std::unique_ptr<NHttpFileBody> file;
    // While the loop sends: what the client takes of it.
    NSendProgress progress;
    Phase phase = Phase::Idle;
    Clock::time_point lastActivity = Clock::now();
    // When the request's first byte came.
    Clock::time_point requestStart;
    // A request of it was served.
    bool served = false;
    // Set by the worker: the connection ends after its answer.
    bool closeAfter = false;
    // Set by the worker: the connection is over (the client ended its side,
    // or its answer could not go out, because the connection failed or the
    // client took nothing of it for the idle time): closed at once, without
    // waiting for the client.
    bool ended = false;
    // Set by the worker: it gave its worker up and is on its way back.
    bool returning = false;
    // Accepted, not yet admitted by the loop.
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

// Serves a connection's request on a pool worker; then, while the
// connection stays open, its answer went out whole and no other job waits
// for a worker, waits for its next request and serves that too. Hands the
// connection back to the loop when done.
class HttpServer::RequestJob final : public IPoolJob
{
public:
    // pool: the pool that runs the job, which outlives its run (stop lets
    // go of the server's pointer to it before its workers have ended).
    RequestJob(HttpServer& server, MultiWorkerPool& pool, Connection& connection)
        : server(server), pool(pool), connection(connection)
    {
    }

    void run(std::int32_t) override
    {
        while (serve() && next())
        {
        }
        if (wake)
            server.returnWakeSocket(wake.exchange(nullptr));
    }
    void finish() override
    {
        server.handBack(&connection);
        delete this;
    }
    void cancel() override
    {
        if (state.exchange(State::Cancelled) == State::Waiting)
            if (WakeSocket* socket = wake.load())
                socket->wake();
        connection.stream->cancel();
    }
    const std::string& getAddress() const { return connection.address; }
    bool hasYielded() const { return state == State::Yielded; }

    bool offerWorker() override
    {
        State waiting = State::Waiting;
        if (!state.compare_exchange_strong(waiting, State::Yielded))
            return false;
        // Null once the wait is over anyway.
        if (WakeSocket* socket = wake.load())
            socket->wake();
        return true;
    }

private:
    enum class State
    {
        Serving,
        // Waiting for the connection's next request: may give the worker up.
        Waiting,
        // Gave the worker up.
        Yielded,
        Cancelled,
    };

    // Serves the whole request the connection holds; whether the connection
    // may wait here for the next one.
    bool serve()
    {
        Connection& c = connection;
        server.setPhase(c, Phase::Handling);
        bool closeAfter = false;
        {
            NHttpConnection served(c.stream, std::move(c.body), server.answerRoom);
            // The body no longer waits: it is given back before any of the
            // answer goes out, so a client that has its answer may send the
            // next body at once (what workers hold is bounded by their
            // number and the largest body).
            c.dropBody();
            (void)server.core.serve(c.reader.getRequest(), c.reader.getBodyLength(), served, closeAfter);
            if (!served.send())
            {
                closeAfter = true;
                c.ended = true;
            }
            c.unsent = served.takeUnsent();
            c.unsentAt = 0;
            c.spool = served.takeSpool();
            c.file = served.takeFile();
        }
        c.reader.reset();
        c.served = true;
        c.closeAfter = closeAfter;
        c.lastActivity = Clock::now();
        return !closeAfter && c.unsent.empty() && !c.spool && !c.file && !server.stopping &&
               state == State::Serving;
    }

    // Whether the connection's next request came whole while this worker
    // was not needed elsewhere.
    bool next()
    {
        Connection& c = connection;
        server.setPhase(c, Phase::Idle);
        c.settle();
        // A request sent before the last one was answered.
        if (c.hasPending())
        {
            const Progress progress = server.absorb(c);
            if (progress != Progress::More)
                return progress == Progress::Whole;
        }
        if (!wake)
        {
            wake = server.takeWakeSocket();
            if (!wake)
                return false;
        }
        {
            LockScope scope(server.waitingLock);
            State serving = State::Serving;
            // Cancelled meanwhile.
            if (!state.compare_exchange_strong(serving, State::Waiting))
                return false;
            server.waitingJobs.push_back(this);
        }
        // A job queued before this one said it waits found no worker to
        // ask: it goes first.
        bool whole = pool.getQueuedJobCount() == 0 && waitForRequest();
        {
            LockScope scope(server.waitingLock);
            server.waitingJobs.erase(std::find(server.waitingJobs.begin(), server.waitingJobs.end(), this));
            State waiting = State::Waiting;
            if (!state.compare_exchange_strong(waiting, State::Serving))
                whole = false;
            // Counted from here until the loop has it back, so a new
            // connection waiting for room waits for it too.
            if (state == State::Yielded)
            {
                connection.returning = true;
                ++server.returningConnections;
            }
        }
        return whole;
    }

    bool waitForRequest()
    {
        Connection& c = connection;
        const SOCKET handle = handleOf(*c.stream);
        WakeSocket& socket = *wake.load();
        char bytes[kReadSize];
        for (;;)
        {
            Clock::time_point deadline = c.lastActivity + milliseconds(server.options.idleTimeoutMs);
            if (c.isPartial())
                deadline = std::min(deadline, c.requestStart + milliseconds(server.options.requestTimeoutMs));
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            WSAPOLLFD polled[2] = {{handle, POLLRDNORM, 0}, {socket.getHandle(), POLLRDNORM, 0}};
            if (WSAPoll(polled, 2, static_cast<INT>(std::min<std::int64_t>(left + 1, 0x7FFFFFFF))) < 0)
                return false;
            if (polled[1].revents != 0)
                socket.clear();
            if (state != State::Waiting)
                return false;
            if (polled[0].revents == 0)
                continue;
            Progress progress = Progress::More;
            const int got = server.receive(c, bytes, sizeof bytes, progress);
            // A body the server has no room for goes back to the loop,
            // which refuses it.
            if (progress != Progress::More)
                return progress == Progress::Whole;
            if (got > 0)
                continue;
            if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
                continue;
            c.ended = true;
            return false;
        }
    }

    HttpServer& server;
    MultiWorkerPool& pool;
    Connection& connection;
    std::atomic<State> state{State::Serving};
    // Held from the first wait for a next request to the end of run.
    std::atomic<WakeSocket*> wake{nullptr};
};

// Admits new connections, waits for every connection that no worker holds,
// reads what comes, hands whole requests to the workers, writes the rest of
// answers and ends connections whose time ran out. Its wake socket tells it
// when a connection arrives or comes back.
class HttpServer::EventLoop : public FThread
{
public:
    explicit EventLoop(HttpServer& server) : FThread("HttpServer Loop"), server(server) {}

    [[nodiscard]] bool open() { return wakeSocket.open(); }
    // Any thread.
    void wake() { wakeSocket.wake(); }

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
            polled.push_back(WSAPOLLFD{wakeSocket.getHandle(), POLLRDNORM, 0});
            for (Connection* connection : held)
                polled.push_back(WSAPOLLFD{
                    handleOf(*connection->stream),
                    static_cast<SHORT>(connection->phase == Phase::Sending ? POLLWRNORM : POLLRDNORM), 0});
            if (WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), nextTimeout()) < 0)
                break;
            if (polled[0].revents != 0)
                wakeSocket.clear();
            ready.clear();
            for (std::size_t i = 1; i < polled.size(); ++i)
                if (polled[i].revents != 0)
                    ready.push_back(held[i - 1]);
            // Requests first: a request read waits for no answer's block.
            const auto sending = std::stable_partition(ready.begin(), ready.end(), [](const Connection* c)
                                                       { return c->phase != Phase::Sending; });
            for (auto at = ready.begin(); at != sending; ++at)
                receive(**at);
            for (auto at = sending; at != ready.end(); ++at)
                (void)sendMore(**at);
        }
        for (Connection* connection : held)
            server.closeConnection(connection);
        held.clear();
        for (Connection* connection : deferred)
        {
            connection->stream->close();
            delete connection;
        }
        deferred.clear();
        return 0;
    }

private:
    void takeArrivals()
    {
        std::vector<Connection*> arrived;
        {
            LockScope scope(server.connectionsLock);
            arrived.swap(server.arrivals);
        }
        // New connections that waited for room come first, after those
        // that came back.
        std::stable_partition(arrived.begin(), arrived.end(), [](const Connection* c) { return !c->isNew; });
        arrived.insert(
            std::find_if(arrived.begin(), arrived.end(), [](const Connection* c) { return c->isNew; }),
            deferred.begin(), deferred.end());
        deferred.clear();
        for (Connection* connection : arrived)
        {
            if (connection->isNew)
            {
                admit(connection);
                continue;
            }
            // Back from a worker.
            held.push_back(connection);
            if (connection->returning)
            {
                connection->returning = false;
                --server.returningConnections;
            }
            if (connection->ended || server.stopping)
            {
                if (connection->isPartial() && !server.stopping)
                    refuse(*connection, 400);
                close(*connection);
                continue;
            }
            if (connection->phase == Phase::Handling)
            {
                answered(*connection);
                // The first of the rest goes at once, not a turn later.
                if (connection->phase == Phase::Sending)
                    (void)sendMore(*connection);
            }
            else
                (void)advance(*connection);
        }
    }

    // A new connection: within the bounds it is held, over one of them it
    // makes room or is turned away.
    void admit(Connection* connection)
    {
        const HttpServer::Options& options = server.options;
        for (;;)
        {
            const auto count = addressCounts.find(connection->address);
            const bool addressFull =
                count != addressCounts.end() && count->second >= options.maxConnectionsPerAddress;
            if (!server.stopping && !addressFull && server.connectionCount < options.maxConnections)
                break;
            const std::string* address = addressFull ? &connection->address : nullptr;
            // Connections that wait with a worker for their next request
            // come back first, so the choice is made among all of them; the
            // new one waits for them.
            if (!server.stopping && server.recallWaiting(address) > 0)
            {
                deferred.push_back(connection);
                return;
            }
            Connection* room = server.stopping ? nullptr : roomMaker(address);
            if (!room)
            {
                static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n\r\n";
                (void)::send(handleOf(*connection->stream), busy, static_cast<int>(sizeof busy - 1), 0);
                connection->stream->close();
                delete connection;
                return;
            }
            // A request that did not come in time hears why it is cut off.
            if (room->phase == Phase::Head || (room->phase == Phase::Idle && !room->served))
                refuse(*room, 408);
            close(*room);
        }
        connection->isNew = false;
        {
            LockScope scope(server.connectionsLock);
            server.connections.insert(connection);
        }
        ++server.connectionCount;
        ++addressCounts[connection->address];
        connection->lastActivity = Clock::now();
        held.push_back(connection);
    }

    // The connection that goes to make room for a new one (of address, when
    // given): one being closed, else the one that has waited longest for its
    // next request after it was served, or for a request that began more
    // than the head time-out ago (the first request of a connection begins
    // when it is admitted); null when none may go. A connection admitted a
    // moment ago never goes: its request may be on its way, and its client
    // would get the end and no answer.
    Connection* roomMaker(const std::string* address) const
    {
        const Clock::time_point now = Clock::now();
        const auto headTimeout = milliseconds(server.options.headTimeoutMs);
        Connection* chosen = nullptr;
        Clock::time_point chosenSince = Clock::time_point::max();
        for (Connection* connection : held)
        {
            if (address && connection->address != *address)
                continue;
            Clock::time_point since = Clock::time_point::max();
            switch (connection->phase)
            {
            case Phase::Closing:
                since = Clock::time_point::min();
                break;
            case Phase::Idle:
                if (connection->served || now - connection->lastActivity >= headTimeout)
                    since = connection->lastActivity;
                break;
            case Phase::Head:
                if (now - connection->requestStart >= headTimeout)
                    since = connection->requestStart;
                break;
            default:
                break;
            }
            if (since < chosenSince)
            {
                chosen = connection;
                chosenSince = since;
            }
        }
        return chosen;
    }

    // A worker answered the connection's request.
    void answered(Connection& connection)
    {
        connection.lastActivity = Clock::now();
        connection.settle();
        if (connection.unsentAt < connection.unsent.size() || connection.spool || connection.file)
        {
            server.setPhase(connection, Phase::Sending);
            connection.progress.start(handleOf(*connection.stream));
            return;
        }
        if (connection.closeAfter)
        {
            startClosing(connection);
            return;
        }
        server.setPhase(connection, Phase::Idle);
        // A request that came before the last one was answered.
        (void)advance(connection);
    }

    Clock::time_point deadlineOf(const Connection& connection) const
    {
        if (connection.phase == Phase::Sending)
            return connection.lastActivity + milliseconds(server.options.sendTimeoutMs);
        const auto idle = connection.lastActivity + milliseconds(server.options.idleTimeoutMs);
        if (connection.isPartial())
            return std::min(idle, connection.requestStart + milliseconds(server.options.requestTimeoutMs));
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
            case Phase::Idle:
                // A client that never asked anything hears why it is cut off.
                if (!connection->served)
                    refuse(*connection, 400);
                else
                    close(*connection);
                break;
            case Phase::Head:
            case Phase::Body:
                refuse(*connection, 408);
                break;
            case Phase::Sending:
                // The poll tells of room only once a good part of what the
                // socket holds went out, which a client that reads slowly
                // may take longer than the send time for: what it took is
                // looked at here too, and only one that took nothing since
                // it was last looked at is cut off (so at most about twice
                // the send time after it last took something).
                if (!sendMore(*connection))
                    close(*connection);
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
        // A few reads a turn, so a client that sends without pause does not
        // starve the others; the poll reports what it left.
        for (int reads = 0; reads < 16; ++reads)
        {
            int got = 0;
            if (connection.phase == Phase::Closing)
            {
                // What a closing connection still sends is dropped and does
                // not put off its end.
                got = ::recv(handle, readBuffer.data(), static_cast<int>(readBuffer.size()), 0);
                if (got > 0)
                    continue;
            }
            else
            {
                Progress progress = Progress::More;
                got = server.receive(connection, readBuffer.data(), readBuffer.size(), progress);
                if (got > 0 || progress != Progress::More)
                {
                    // A whole request: the rest waits until it is answered.
                    if (!advance(connection, progress))
                        return;
                    continue;
                }
            }
            if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
                return;
            ended = true;
            break;
        }
        if (!ended)
            return;
        // The client closed its side (or the connection failed).
        if (connection.isPartial())
            refuse(connection, 400);
        close(connection);
    }

    // Writes what the socket takes of the rest of the answer, at most
    // kSendPerTurn bytes (the poll reports the rest in the next turn),
    // reading the spooled bytes and then a file's body a block at a time as
    // the last block went. False when the client took nothing since this
    // was last asked (the connection is still held, as it was): what the
    // socket accepts tells nothing of the client, only what it acknowledged
    // does.
    bool sendMore(Connection& connection)
    {
        const SOCKET handle = handleOf(*connection.stream);
        std::size_t allowed = kSendPerTurn;
        for (;;)
        {
            if (connection.unsentAt == connection.unsent.size())
            {
                if (connection.spool && connection.spool->getRemaining() == 0)
                    connection.spool.reset();
                if (!connection.spool && (!connection.file || connection.file->getRemaining() == 0))
                {
                    connection.file.reset();
                    answered(connection);
                    return true;
                }
                if (allowed == 0)
                    break;
                connection.unsent.clear();
                connection.unsentAt = 0;
                // A file that gives fewer bytes than announced (or a spool
                // that fails) ends the connection: the client would take
                // other bytes for them.
                const bool whole = connection.spool
                                       ? connection.spool->readBlock(connection.unsent, NHttpFileBody::kBlockSize)
                                       : connection.file->readBlock(connection.unsent);
                if (!whole)
                {
                    close(connection);
                    return true;
                }
            }
            if (allowed == 0)
                break;
            const std::size_t left = connection.unsent.size() - connection.unsentAt;
            const int sent =
                ::send(handle, reinterpret_cast<const char*>(connection.unsent.data() + connection.unsentAt),
                       static_cast<int>(std::min(left, allowed)), 0);
            if (sent > 0)
            {
                connection.unsentAt += static_cast<std::size_t>(sent);
                allowed -= static_cast<std::size_t>(sent);
                connection.progress.sent(static_cast<std::size_t>(sent));
                continue;
            }
            if (sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
                break;
            close(connection);
            return true;
        }
        // The rest goes when the socket has room, in a later turn.
        connection.settle();
        if (!connection.progress.tookSinceLastCheck())
            return false;
        connection.lastActivity = Clock::now();
        return true;
    }

    // Takes pending bytes into the request; hands a whole one to a worker.
    // Whether the loop still holds the connection.
    bool advance(Connection& connection) { return advance(connection, server.absorb(connection)); }
    // Acts on what taking bytes into the request gave.
    bool advance(Connection& connection, Progress progress)
    {
        switch (progress)
        {
        case Progress::Whole:
            dispatch(connection);
            return false;
        case Progress::Refused:
            refuse(connection, connection.reader.getRefusal());
            return true;
        case Progress::Busy:
            refuse(connection, 503);
            return true;
        case Progress::More:
            return true;
        }
        return true;
    }

    void dispatch(Connection& connection)
    {
        server.setPhase(connection, Phase::Handling);
        held.erase(std::remove(held.begin(), held.end(), &connection), held.end());
        (void)server.pool->addJob(new RequestJob(server, *server.pool, connection), 0);
    }

    // Answers status (best effort: the client may not be reading) and ends
    // the connection.
    void refuse(Connection& connection, std::int32_t status)
    {
        // Given back before the client hears of it.
        connection.dropBody();
        const std::string answer = server.core.refusal(connection.reader.getRequest(), status);
        (void)::send(handleOf(*connection.stream), answer.data(), static_cast<int>(answer.size()), 0);
        startClosing(connection);
    }

    // Sends the end and waits for the client's: closing at once with bytes
    // of the client unread would reset the connection, and the client could
    // lose the last answer.
    void startClosing(Connection& connection)
    {
        server.setPhase(connection, Phase::Closing);
        connection.clearPending();
        connection.dropBody();
        connection.unsent.clear();
        connection.unsentAt = 0;
        connection.spool.reset();
        connection.file.reset();
        connection.settle();
        connection.lastActivity = Clock::now();
        (void)::shutdown(handleOf(*connection.stream), SD_SEND);
    }

    void close(Connection& connection)
    {
        server.setPhase(connection, Phase::Closing);
        held.erase(std::remove(held.begin(), held.end(), &connection), held.end());
        const auto count = addressCounts.find(connection.address);
        if (count != addressCounts.end() && --count->second <= 0)
            addressCounts.erase(count);
        server.closeConnection(&connection);
    }

    HttpServer& server;
    WakeSocket wakeSocket;
    std::vector<char> readBuffer = std::vector<char>(kLoopReadSize);
    // The connections this loop waits for.
    std::vector<Connection*> held;
    // Connections admitted per peer address (those of the workers too).
    std::unordered_map<std::string, std::int32_t> addressCounts;
    // New connections waiting for connections called back from workers.
    std::vector<Connection*> deferred;
};

HttpServer::HttpServer(const char* serviceName) : HttpServer(serviceName, Options()) {}

HttpServer::HttpServer(const char* serviceName, const Options& options)
    : options(options), core(serviceName), connectionsLock("FLock"), waitingLock("FLock"),
      wakeSocketsLock("FLock")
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
    // stop lowered every count; a start never inherits one.
    connectionCount = 0;
    partialRequests = 0;
    sendingAnswers = 0;
    returningConnections = 0;
    bodyBytes = 0;
    bufferedBytes = 0;
    spools.held = 0;
    spools.most = options.maxSpooledBytes;
    answerRoom.heldBytes = &bufferedBytes;
    answerRoom.spools = options.maxSpooledBytes > 0 ? &spools : nullptr;
    answerRoom.spoolFolder = NHttpSpool::systemTempFolder();
    answerRoom.sendTimeoutMs = options.sendTimeoutMs;
    const std::uint32_t first = options.firstPort;
    const std::uint32_t end = options.firstPort == 0 ? 1 : options.endPort;
    for (std::uint32_t candidate = first; candidate < end && !listener; ++candidate)
    {
        auto* server = new NServer(static_cast<std::uint16_t>(candidate), 6);
        const bool listening = options.loopbackOnly ? server->listenLocal(128) : server->listen(128);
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
    std::vector<Connection*> arrived;
    {
        LockScope scope(connectionsLock);
        left.assign(connections.begin(), connections.end());
        arrived.swap(arrivals);
    }
    // Accepted, never admitted; the others are among those left.
    for (Connection* connection : arrived)
        if (connection->isNew)
        {
            connection->stream->close();
            delete connection;
        }
    for (Connection* connection : left)
        closeConnection(connection);
    loop.reset();
    {
        LockScope scope(wakeSocketsLock);
        freeWakeSockets.clear();
        wakeSockets.clear();
    }
    listener->release();
    listener = nullptr;
    port = 0;
}

void HttpServer::accepted(NStream* stream)
{
    if (NSocket* socket = stream->getSocket())
    {
        (void)socket->setNoDelay(true);
        // Neither the loop nor a worker ever waits in a read or a write of
        // a connection; a worker's answer past the spools' bound waits for
        // room within the send time-out.
        (void)socket->setNonBlocking(true);
        // Fixed, so the system does not grow it for a slow reader (see
        // kSendBufferSize).
        const int sendBuffer = kSendBufferSize;
        (void)setsockopt(socket->getHandle(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer),
                         sizeof sendBuffer);
    }
    stream->setTimeout(options.idleTimeoutMs);
    auto* connection = new Connection(stream, options.maxBodySize, bodyBytes, bufferedBytes);
    stream->release();
    {
        LockScope scope(connectionsLock);
        arrivals.push_back(connection);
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
    }
    // Given back by a worker and closed before the loop took it (by stop).
    if (connection->returning)
    {
        connection->returning = false;
        --returningConnections;
    }
    setPhase(*connection, Phase::Closing);
    // Given back before the client sees the end.
    connection->dropBody();
    connection->stream->close();
    delete connection;
    // Counted out last: whoever finds no connection left finds their
    // buffers and temporary files given back too.
    --connectionCount;
}

void HttpServer::setPhase(Connection& connection, Phase phase)
{
    const bool wasPartial = connection.isPartial();
    const bool wasSending = connection.phase == Phase::Sending;
    connection.phase = phase;
    if (wasPartial != connection.isPartial())
        partialRequests += connection.isPartial() ? 1 : -1;
    if (wasSending != (phase == Phase::Sending))
        sendingAnswers += phase == Phase::Sending ? 1 : -1;
}

int HttpServer::receive(Connection& connection, char* scratch, std::size_t scratchSize, Progress& progress)
{
    const SOCKET handle = handleOf(*connection.stream);
    progress = Progress::More;
    NHttpBytes& body = connection.body;
    const auto length = static_cast<std::size_t>(connection.reader.getBodyLength());
    if (connection.phase != Phase::Body || connection.hasPending() || body.size() >= length)
    {
        const int got = ::recv(handle, scratch, static_cast<int>(scratchSize), 0);
        if (got > 0)
        {
            connection.lastActivity = Clock::now();
            connection.appendPending(scratch, static_cast<std::size_t>(got));
            progress = absorb(connection);
        }
        return got;
    }
    // Straight into the body, counted before it is read (what does not
    // come is given back), so no byte is held past the bound.
    const std::size_t have = body.size();
    const std::size_t want = std::min<std::size_t>(length - have, kLoopReadSize);
    if (!connection.countBody(want, options.maxWaitingBodies))
    {
        progress = Progress::Busy;
        return 0;
    }
    body.resize(have + want);
    const int got = ::recv(handle, reinterpret_cast<char*>(body.data() + have), static_cast<int>(want), 0);
    const std::size_t taken = got > 0 ? static_cast<std::size_t>(got) : 0;
    body.resize(have + taken);
    connection.uncountBody(static_cast<std::int64_t>(want - taken));
    if (got > 0)
    {
        connection.lastActivity = Clock::now();
        if (body.size() == length)
            progress = Progress::Whole;
    }
    return got;
}

HttpServer::Progress HttpServer::absorb(Connection& connection)
{
    const Progress progress = takePending(connection);
    connection.settle();
    return progress;
}

HttpServer::Progress HttpServer::takePending(Connection& connection)
{
    if (connection.phase == Phase::Idle && connection.hasPending())
    {
        setPhase(connection, Phase::Head);
        connection.requestStart = Clock::now();
    }
    if (connection.phase == Phase::Head)
    {
        connection.takenFromPending(connection.reader.take(connection.pendingData(), connection.pendingSize()));
        if (connection.reader.getState() == NHttpRequestReader::State::Refused)
            return Progress::Refused;
        if (connection.reader.getState() == NHttpRequestReader::State::Reading)
            return Progress::More;
        setPhase(connection, Phase::Body);
        // Room for the body it announced, so it grows without moving (its
        // pages are taken only as its bytes come).
        connection.body.reserve(static_cast<std::size_t>(connection.reader.getBodyLength()));
    }
    if (connection.phase != Phase::Body)
        return Progress::More;
    std::size_t used = 0;
    const Progress progress =
        takeBody(connection, connection.pendingData(), connection.pendingSize(), used);
    connection.takenFromPending(used);
    return progress;
}

HttpServer::Progress HttpServer::takeBody(Connection& connection, const char* data, std::size_t size,
                                          std::size_t& used)
{
    used = 0;
    const auto missing = static_cast<std::size_t>(connection.reader.getBodyLength()) - connection.body.size();
    const std::size_t count = std::min(missing, size);
    if (count > 0 && !connection.countBody(count, options.maxWaitingBodies))
        return Progress::Busy;
    connection.body.insert(connection.body.end(), data, data + count);
    used = count;
    return count == missing ? Progress::Whole : Progress::More;
}

std::int32_t HttpServer::getWaitingCount() const
{
    LockScope scope(waitingLock);
    return static_cast<std::int32_t>(waitingJobs.size());
}

std::int32_t HttpServer::recallWaiting(const std::string* address)
{
    std::int32_t recalled = 0;
    LockScope scope(waitingLock);
    for (RequestJob* job : waitingJobs)
        if ((!address || job->getAddress() == *address) && (job->hasYielded() || job->offerWorker()))
            ++recalled;
    return recalled + returningConnections;
}

WakeSocket* HttpServer::takeWakeSocket()
{
    LockScope scope(wakeSocketsLock);
    if (!freeWakeSockets.empty())
    {
        WakeSocket* socket = freeWakeSockets.back();
        freeWakeSockets.pop_back();
        return socket;
    }
    auto socket = std::make_unique<WakeSocket>();
    if (!socket->open())
        return nullptr;
    wakeSockets.push_back(std::move(socket));
    return wakeSockets.back().get();
}

void HttpServer::returnWakeSocket(WakeSocket* socket)
{
    LockScope scope(wakeSocketsLock);
    freeWakeSockets.push_back(socket);
}
