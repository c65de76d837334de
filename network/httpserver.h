#pragma once

// HttpServer: the HTTP server of the remote objects. It listens on the first
// free port of its range and accepts connections on its own thread; an event
// loop (its own thread, WSAPoll over every connection it holds) admits each
// connection, reads each request's head and body as the bytes come
// (NHttpRequestReader), and only a request that came whole goes to the
// worker pool, where the embedded NHttpServerCore serves it. A client that
// sends slowly, or keeps its connection open and says nothing, holds no
// worker: only the loop waits for it.
//
// Answers: a worker sends what the socket takes at once and leaves the rest
// to the loop (NHttpConnection over a received request), which writes it as
// the client reads; of a file's body (NHttpFileBody, from the file
// handler) the worker sends the first block, and the loop reads the rest a
// block at a time as the client takes it. What of a handler's answer
// neither the socket nor the connection's share of memory takes waits in a
// temporary file (NHttpSpool), which the loop sends from as it sends a
// file. So a client that reads slowly holds no worker either: an answer
// holds one only while its handler runs (unless the temporary files are
// full, below: then a write waits for room). A connection whose answer
// went out whole and is kept alive stays with its worker for the next
// request, as long as no other request needs the worker
// (IPoolJob::offerWorker): then a client that sends one request after the
// other is served without passing through the loop. Otherwise the
// connection goes back to the loop (HTTP/1.1 keep-alive) until the core or
// the client ends it.
//
// Bounds, because every byte comes from outside:
// - at most maxConnections connections at a time, and at most
//   maxConnectionsPerAddress of one peer address. A new connection over
//   either bound makes room (among those of its address, for the second):
//   a connection being closed goes first, then the one that has waited
//   longest, either for its next request after it was served, or in a
//   request that began more than headTimeoutMs ago (a connection's first
//   request begins when it is admitted). It is closed (one in a request
//   with 408). A connection admitted more recently that has not been
//   served never goes, as its request may be on its way. Connections that
//   wait with a worker for their next request are called back to the loop
//   first (the new one waits for them), so the choice is made among all.
//   A connection that finds no room is answered 503 and closed;
// - a connection that stays silent for idleTimeoutMs between requests (or
//   while sending one) is closed (a first request that never came gets
//   400);
// - a client that takes nothing of its answer is closed at most about
//   twice sendTimeoutMs after it last took something, whoever sends the
//   answer (the loop, or a worker whose handler's write waits for room):
//   what it took is what it acknowledged (NSendProgress), looked at
//   whenever the socket has room and at least once a send time. A client
//   whose system acknowledges something at least once a send time gets its
//   whole answer, however slowly it reads. A system acknowledges only once
//   its program has read a good part of what it holds (a segment of 64 KiB
//   on the loopback address, hundreds of KiB once it grew its buffer), so
//   the send time is five minutes unless told otherwise, apart from the
//   idle time: a client that reads 2 KB a second acknowledges about every
//   30 to 65 seconds at first, and only every few minutes once its system
//   grew its buffer (over three minutes seen with curl at that rate). A
//   client that takes nothing costs its connection's bounded share
//   (below) for at most about ten minutes;
// - a request (head and body) must have arrived requestTimeoutMs after its
//   first byte (408);
// - the core bounds each request's head (NHttpRequestReader), and a body
//   over maxBodySize is refused (413) before it is read. The loop holds a
//   request's body until a worker takes it, reading it straight into a
//   buffer of the announced length; the bodies of all requests, from their
//   first byte until a worker takes them to serve them, hold at most
//   maxWaitingBodies bytes together (128 MiB unless told otherwise): a body
//   that would pass it is refused (503) and its connection closed. A body
//   is given back before its answer goes out, whatever the answer (so a
//   client that has its answer finds its body's room free); the bodies the
//   workers hold are bounded by their number and maxBodySize. Once a
//   request is taken, a connection's other buffers give back the room a
//   large read, head or answer took (getBufferedBytes counts what they hold);
// - an answer a client has not taken holds in memory, per connection, at
//   most about NHttpConnection::kMaxUnsent bytes (and a block of a file or
//   of a temporary file) beyond the system's buffer of the connection,
//   which is fixed (kSendBufferSize, so slow readers cannot exhaust the
//   host's socket memory either): what a handler writes beyond that, at
//   once or in pieces, waits in a temporary file in the system's
//   temporary folder ($TMPDIR or /tmp, read at start), without a name and
//   for the server's user alone, removed once it was sent or its
//   connection ended; a file's body is read a block at a time as it
//   goes. So the answers of all connections hold at most about
//   maxConnections times that in memory, however large they are; the
//   temporary files hold at most maxSpooledBytes together (1 GiB unless
//   told otherwise, room for a hundred answers of 8 MiB that their clients
//   do not read; getSpooledBytes), and a write past it waits, in its
//   worker, until its connection's file is empty and its memory has room;
// - the loop sends at most 16 KiB to one connection in a turn (as it reads
//   at most 16 times from one), so a client that reads as fast as the loop
//   writes does not keep it from the others.
// A connection the server ends is shut down for sending first and closed
// when the client has closed its side (or after idleTimeoutMs), so the
// client reads the last answer; one whose client took nothing of its answer
// is closed at once. The server binds the loopback address unless
// told otherwise, so only programs of this machine reach it.
//
// start and stop from one thread (the owner's). stop closes the listening
// socket, ends the loop, cancels the requests being served and waits for
// the workers; after stop the server may be started again, with every count
// (connections, those on their way back from workers) from zero: stop
// lowers each count it raised, whatever the connection was doing. The
// counts may be read from any thread.

#include "base/flock.h"
#include "network/nhttpconnection.h"
#include "network/nhttpservercore.h"
#include "network/nhttpspool.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class MultiWorkerPool;
class NServer;
class NStream;
class WakeSocket;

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
        // Both positive.
        std::int32_t maxConnections = 1000;
        std::int32_t maxConnectionsPerAddress = 100;
        // Positive: the most a connection may stay silent between requests
        // (or while sending one).
        std::int32_t idleTimeoutMs = 10000;
        // Positive: the most a connection sending an answer may go without
        // the client acknowledging any of it. A client's system acknowledges
        // only once its program has read a good part of what it holds (a
        // segment of 64 KiB on the loopback address, much more once the
        // system grew its buffer), which a client that reads slowly takes
        // its time for: at 2 KB a second, minutes.
        std::int32_t sendTimeoutMs = 5 * 60 * 1000;
        // The most one request (its head and body) may take to arrive.
        std::int32_t requestTimeoutMs = 30000;
        // A head unfinished for longer may be closed to make room.
        std::int32_t headTimeoutMs = 5000;
        std::int64_t maxBodySize = NHttpServerCore::kDefaultMaxBodySize;
        // The most the bodies of all requests may hold together, from their
        // first byte until a worker takes them; a body past it is refused
        // (503).
        std::int64_t maxWaitingBodies = 128 * 1024 * 1024;
        // The most the answers' bytes that wait in temporary files (beyond
        // what their connections keep in memory) may hold together; a write
        // past it waits for room. 0: answers wait in no file.
        std::int64_t maxSpooledBytes = 1024 * 1024 * 1024;
        // The worker pool: threads, FThread priority, idle time-out.
        std::int32_t maxThreads = 10;
        std::int32_t threadPriority = 3;
        std::int32_t workerIdleTimeoutMs = 5000;
    };

    // The send buffer of each connection (SO_SNDBUF): what the system holds
    // of an answer the client has not taken yet (Linux counts twice this,
    // its bookkeeping included). Left to itself the system grows the buffer
    // of a slow reader to its most, megabytes, and a server full of slow
    // readers exhausts the host's socket memory; this is a few of the
    // loop's blocks, so a client that reads fast still finds bytes waiting.
    static constexpr std::int32_t kSendBufferSize = 128 * 1024;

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
    // Connections open now (admitted, not yet closed).
    std::int32_t getConnectionCount() const { return connectionCount; }
    // Connections of which part of a request came, waiting for the rest.
    std::int32_t getPartialRequestCount() const { return partialRequests; }
    // Connections whose answer the loop is writing as the client takes it.
    std::int32_t getSendingCount() const { return sendingAnswers; }
    // Connections served whose worker waits for their next request (and
    // hands them back to the loop when one must make room).
    std::int32_t getWaitingCount() const;
    // Bytes of request bodies held now (received, not yet taken by a
    // worker).
    std::int64_t getBodyBytes() const { return bodyBytes; }
    // The room of the connections' other buffers now: bytes read ahead of
    // a request, a head being read, an answer being sent (by the loop or
    // kept by a worker's handler). An idle connection keeps little of it.
    std::int64_t getBufferedBytes() const { return bufferedBytes; }
    // Bytes of answers waiting in temporary files now.
    std::int64_t getSpooledBytes() const { return spools.held; }

private:
    class AcceptThread;
    class EventLoop;
    class RequestJob;
    struct Connection;
    enum class Phase;
    enum class Progress;

    void accepted(NStream* stream);
    // A worker is done with the connection: back to the loop.
    void handBack(Connection* connection);
    void closeConnection(Connection* connection);
    // The connection's owner (the loop or the worker that holds it).
    void setPhase(Connection& connection, Phase phase);
    // One read of the connection's socket for its request: a body's bytes
    // straight into the body, others through scratch into the request. The
    // read's result (0 at the end, negative on failure or when nothing
    // waits; 0 too when the body found no room); progress: whether the
    // request came whole, was refused, found no room or needs more.
    int receive(Connection& connection, char* scratch, std::size_t scratchSize, Progress& progress);
    // Moves pending bytes into the request, as receive, and settles the
    // connection's buffers.
    Progress absorb(Connection& connection);
    // absorb's taking, before the settling.
    Progress takePending(Connection& connection);
    // Takes what of data belongs to the body (used), when the bodies held
    // together stay within their bound.
    Progress takeBody(Connection& connection, const char* data, std::size_t size, std::size_t& used);
    // Asks the workers that wait for their connections' next requests (of
    // address, when given) to hand them back to the loop; how many will
    // come back (with those given back already and not yet taken).
    std::int32_t recallWaiting(const std::string* address);
    // A wake socket for a worker that waits for its connection's next
    // request; null when none can be made.
    WakeSocket* takeWakeSocket();
    void returnWakeSocket(WakeSocket* socket);

    Options options;
    NHttpServerCore core;
    NServer* listener = nullptr;
    std::uint16_t port = 0;
    std::unique_ptr<AcceptThread> acceptThread;
    std::unique_ptr<EventLoop> loop;
    std::unique_ptr<MultiWorkerPool> pool;
    // Every admitted connection, and those handed to the loop (new or back
    // from a worker) that it has not taken yet.
    FLock connectionsLock;
    std::set<Connection*> connections;
    std::vector<Connection*> arrivals;
    // The jobs whose workers wait for their connections' next requests.
    mutable FLock waitingLock;
    std::vector<RequestJob*> waitingJobs;
    // Connections given back by such workers, not yet taken by the loop.
    std::atomic<std::int32_t> returningConnections{0};
    // The wake sockets of waiting workers: all made, and those free.
    FLock wakeSocketsLock;
    std::vector<std::unique_ptr<WakeSocket>> wakeSockets;
    std::vector<WakeSocket*> freeWakeSockets;
    std::atomic<std::int32_t> connectionCount{0};
    std::atomic<std::int32_t> partialRequests{0};
    std::atomic<std::int32_t> sendingAnswers{0};
    std::atomic<std::int64_t> bodyBytes{0};
    std::atomic<std::int64_t> bufferedBytes{0};
    // The spools of the answers, and what the workers' connections keep
    // their answers within (set at start).
    NHttpSpool::Budget spools;
    NHttpConnection::AnswerRoom answerRoom;
    std::atomic<bool> stopping{false};
};
