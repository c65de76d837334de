#pragma once

// NHttpConnection: the stream an HTTP server reads requests from and writes
// responses to, over one accepted socket stream (counted), or over any two
// streams (what is read, where writes go), as tests and fuzzing use it. Reads come from a
// 4 KB read-ahead, so the head can be scanned byte by byte without a system
// call per byte, and a body read after the head gets the bytes the
// read-ahead already holds. Writes collect until flush (or until 16 KB are
// waiting), so a head and a small body leave in one packet.
//
// Reads deliver what one wait for the peer brings (at least one byte, or 0
// at the end, on failure or when the socket stream's time-out ran out; after
// that every read gives 0); use readFully for exact counts.
//
// Over a request the server has received (the second constructor) sending
// does not wait for a client that keeps up: what the socket takes goes at
// once, the rest is kept (takeUnsent), and the server's event loop sends it
// as the client reads. A file's body (sendFile) goes the same way: its first
// block is sent with the head (a small file's answer then goes out whole),
// the rest is kept (takeFile), and the loop reads it a block at a time as
// the client takes it. What is kept in memory is bounded: at most
// kMaxUnsent bytes beyond what the socket holds (and a block of a file or of
// the spool). What a write brings beyond that, when the socket takes no
// more, waits in a temporary file (NHttpSpool, takeSpool) that the loop
// sends from as it sends a file, so a handler that writes a large answer
// to a client that reads slowly holds its worker only while it runs. The
// spools of all the server's connections hold at most the server's bound
// together; past it a write waits for room, until its connection's spool is
// empty and its memory has room. The wait ends as the server's send rule
// ends a connection: once the client took nothing (acknowledged no byte,
// NSendProgress) for the server's send time-out since the writes first
// waited, the connection fails, so a client that reads nothing holds the
// worker for at most about twice that time; a client whose system
// acknowledges something at least once a send time-out gets its whole
// answer. Whatever the connection still keeps when it goes (failed, or
// never taken) is given back, and the server's counts lowered.
//
// Threads: one thread uses a connection; another may call cancel.

#include "base/fstream.h"
#include "network/nhttpbytes.h"
#include "network/nhttpspool.h"
#include "network/nsendprogress.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NHttpFileBody;
class NStream;

class NHttpConnection : public FStream
{
public:
    // What a connection over a received request keeps its answer within:
    // the server's, which outlives its connections.
    struct AnswerRoom
    {
        // The server's count of the room of what its connections keep in
        // memory (null: not counted).
        std::atomic<std::int64_t>* heldBytes = nullptr;
        // What the spools of the server's connections hold together, and
        // their bound (null: nothing is spooled); the folder of their files.
        NHttpSpool::Budget* spools = nullptr;
        std::string spoolFolder;
        // How long a write that waits for room may go while the client
        // takes nothing (0: without limit).
        std::int32_t sendTimeoutMs = 0;
    };

    explicit NHttpConnection(NStream* stream);
    // Over a socket stream whose request the server has already received:
    // reads give those bytes and then nothing (the socket is not read
    // again); writes go to the socket as above, within room. The socket must
    // be non-blocking.
    NHttpConnection(NStream* stream, NHttpBytes received, const AnswerRoom& room);
    // Reads from source and writes to sink (both counted; sink may be the
    // source).
    NHttpConnection(FStream* source, FStream* sink);
    NHttpConnection(const NHttpConnection&) = delete;
    NHttpConnection& operator=(const NHttpConnection&) = delete;
    ~NHttpConnection() override;
    CmObject* clone() const override { return nullptr; }

    // The socket stream, null over other streams.
    NStream* getSocketStream() const { return socketStream; }

    // Waits for the next byte without taking it; false when none comes.
    [[nodiscard]] bool peek(char& next);
    // Exactly size bytes (waiting as long as it takes); false on a short read.
    [[nodiscard]] bool readFully(void* buffer, std::int64_t size);
    // Sends what is waiting; false when not all of it went (over a received
    // request: when the connection failed; what the socket did not take is
    // kept).
    [[nodiscard]] bool send();
    // Over a received request: the bytes written that the socket did not
    // take yet; they are no longer the connection's.
    [[nodiscard]] std::vector<std::uint8_t> takeUnsent();
    // Sends body after what was written, as the last of the answer. Over a
    // received request its first block goes as the rest of the answer and
    // what follows is kept for the server's loop (takeFile), so nobody
    // waits for the client; over other streams it is written
    // through at once. False when the connection failed or the file gave
    // less than it owes (nothing more may be written then).
    [[nodiscard]] bool sendFile(std::unique_ptr<NHttpFileBody> body);
    // Over a received request: the bytes still to send after the unsent
    // ones that wait in a temporary file (null when none); they are no
    // longer the connection's.
    [[nodiscard]] std::unique_ptr<NHttpSpool> takeSpool();
    // Over a received request: the file body still to send after the
    // unsent and spooled bytes (null when none); it is no longer the
    // connection's.
    [[nodiscard]] std::unique_ptr<NHttpFileBody> takeFile();
    // Ends the connection for good (any thread).
    void cancel();

    // Reads give nothing once the deadline has passed (none: no limit), so a
    // peer that trickles its bytes cannot keep the connection for ever.
    void setDeadline(std::chrono::steady_clock::time_point when) { deadline = when; }
    void clearDeadline() { deadline.reset(); }
    // Whether a read ended because the deadline or the socket's time-out
    // passed, or a write because the client took nothing for the time-out.
    bool hasTimedOut() const;

    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;
    std::int64_t seek(std::int64_t, std::int32_t) override { return 0; }
    std::int64_t tell() override { return received; }
    using FStream::seek;
    using FStream::tell;
    void rewind() override {}
    void flush() override { (void)send(); }
    bool isValid() override { return !failed; }

    // Over a received request: the most of an answer kept in memory beyond
    // what the socket holds.
    static constexpr std::int64_t kMaxUnsent = 256 * 1024;

private:
    static constexpr std::int64_t kReadAhead = 4096;
    static constexpr std::int64_t kSendThreshold = 16384;

    // Over a received request: sends what the socket takes now, the
    // spool's bytes after those in memory.
    bool sendAvailable();
    // Over a received request: whether bytes wait in the spool (writes go
    // after them).
    bool spooling() const { return spool && spool->getRemaining() > 0; }
    // Over a received request: puts what of count bytes the server's bound
    // lets it into the spool; how many.
    std::size_t spoolSome(const std::uint8_t* bytes, std::size_t count);
    // Over a received request: the bytes written and not yet sent.
    std::int64_t kept() const { return static_cast<std::int64_t>(output.size() - sentAt); }
    // Over a received request: keeps count bytes after those kept, which
    // leaves room for them.
    void keep(const std::uint8_t* bytes, std::size_t count);
    // Over a received request: waits until the spool is empty and fewer
    // than kMaxUnsent bytes are kept; false when the connection failed or
    // the client took nothing for the send time-out.
    bool waitForRoom();
    // Counts the room of output in the server's count.
    void countHeld();

    FStream* source;
    FStream* sink;
    NStream* socketStream;
    NHttpBytes input;
    std::size_t inputAt = 0;
    std::vector<std::uint8_t> output;
    // Over a received request: output before this has been sent.
    std::size_t sentAt = 0;
    bool keepsUnsent = false;
    // Over a received request: the bytes that follow output in a
    // temporary file (made when first needed; none when it could not be),
    // and the file body that follows them.
    std::unique_ptr<NHttpSpool> spool;
    bool spoolUnavailable = false;
    std::unique_ptr<NHttpFileBody> file;
    // Over a received request, from the first wait for room: what the
    // client takes, and when it last took something.
    NSendProgress progress;
    bool watching = false;
    std::chrono::steady_clock::time_point lastTaken;
    const AnswerRoom* room = nullptr;
    std::int64_t heldCounted = 0;
    std::int64_t received = 0;
    bool failed = false;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    bool pastDeadline = false;
    bool timedOut = false;
    bool ended = false;
};
