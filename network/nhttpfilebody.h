#pragma once

// NHttpFileBody: the body of an answer that comes from an open file, read a
// block at a time as the connection can take it, so a download holds a
// block, never the file, and the file handler need not stay to send it.
// Over a request the HTTP server received, NHttpConnection::sendFile sends
// the first block and hands the rest to the server's event loop, which
// reads and writes it as the client takes it; over other streams it is copied through at once
// (copyTo).
//
// The length is fixed when the body is made (the announced Content-Length):
// a file that comes out shorter ends the body with a failure, never with
// other bytes than announced.
//
// Threads: one thread at a time (the worker that made it, then the loop).

#include <cstddef>
#include <cstdint>
#include <vector>

class FStream;

class NHttpFileBody
{
public:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    // Takes the open file descriptor (closed with the body); length bytes
    // from where it stands.
    NHttpFileBody(int descriptor, std::int64_t length);
    NHttpFileBody(const NHttpFileBody&) = delete;
    NHttpFileBody& operator=(const NHttpFileBody&) = delete;
    ~NHttpFileBody();

    // Bytes not read yet.
    std::int64_t getRemaining() const { return remaining; }
    // Appends the next block (at most most bytes) to out; false when the
    // file gave fewer bytes than it still owes.
    [[nodiscard]] bool readBlock(std::vector<std::uint8_t>& out, std::size_t most = kBlockSize);
    // Writes the rest to stream, a block at a time; whether all of it went.
    [[nodiscard]] bool copyTo(FStream& stream);

private:
    int descriptor;
    std::int64_t remaining;
};
