#pragma once

// NHttpSpool: what of an answer a connection of the HTTP server keeps beyond
// its share of memory, waiting in a temporary file until the client takes
// it, so that a handler that writes a large answer to a client that reads
// slowly need not wait for the client (NHttpConnection). The file is made
// in the system's temporary folder without a name (or its name is removed
// at once), only its owner may read it, and it goes with the spool.
//
// Bytes are appended at the end and read from the front a block at a time.
// The spools of a server hold at most a bound together (Budget, counted in
// the bytes their files hold): an append takes what the bound leaves room
// for. A spool read to its end is emptied (its file cut to nothing) and
// gives its bytes back, so one that drains as fast as it fills holds only
// what waits.
//
// Threads: one thread at a time (the worker that writes the answer, then
// the server's event loop); the budget is shared by all and atomic.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NHttpSpool
{
public:
    // What the spools of a server hold together, and the most they may.
    struct Budget
    {
        std::atomic<std::int64_t> held{0};
        std::int64_t most = 0;
    };

    // The system's temporary folder ($TMPDIR when it names a folder from
    // the root, else /tmp).
    static std::string systemTempFolder();
    // An empty spool whose file lies in folder; null when no file can be
    // made there.
    static std::unique_ptr<NHttpSpool> open(const std::string& folder, Budget& budget);

    NHttpSpool(const NHttpSpool&) = delete;
    NHttpSpool& operator=(const NHttpSpool&) = delete;
    ~NHttpSpool();

    // Bytes appended and not read yet.
    std::int64_t getRemaining() const { return written - readAt; }
    // Appends what of count bytes the budget has room for and the file
    // takes; how many (0 when the budget is spent or the file fails).
    [[nodiscard]] std::size_t append(const std::uint8_t* bytes, std::size_t count);
    // Appends the next bytes (at most most) to out; false when the file
    // gave fewer than it holds.
    [[nodiscard]] bool readBlock(std::vector<std::uint8_t>& out, std::size_t most);

private:
    NHttpSpool(int descriptor, Budget& budget) : descriptor(descriptor), budget(budget) {}

    const int descriptor;
    Budget& budget;
    // Bytes the file holds (counted in the budget), and those read.
    std::int64_t written = 0;
    std::int64_t readAt = 0;
};
