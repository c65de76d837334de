/*
 * Tests the file handler at three depths: the mapping from a request target to a path, real
 * transfers to curl over a loopback socket, and a large download through the server core on
 * in-memory streams. Each test builds its own temporary tree, whose root holds links that lead out
 * of it. The last test puts a sink in the client's place that samples the process's allocations at
 * every write, which lets it bound what a download holds.
 */
#include "files/fmemorystream.h"
#include "network/fsystemprocess.h"
#include "network/httpserver.h"
#include "network/nhttpconnection.h"
#include "network/nhttpfilehandler.h"
#include "network/nhttpservercore.h"
#include "platform/sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#if QF_ADDRESS_SANITIZER
// The sanitizer runtime's count (its header is not installed with every
// compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace
{

namespace fs = std::filesystem;

// The bytes the process holds in allocations now.
std::size_t allocatedBytes()
{
#if QF_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped on their own and counted in hblkhd, not in uordblks. Without the
    // sum, a buffer holding a whole file could go unseen.
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The far end of a connection that keeps nothing: it counts what it is
// given and notes the most the process held at any write.
class CountingSink : public FStream
{
public:
    CmObject* clone() const override { return nullptr; }
    std::int64_t writeRaw(const void*, std::int64_t size) override
    {
        received += size;
        // Sampled inside the write, while the sender still holds the bytes it is passing on.
        mostHeld = std::max(mostHeld, allocatedBytes());
        // Reports the whole block as taken, so the sender sees no short write.
        return size;
    }
    std::int64_t readRaw(void*, std::int64_t) override { return 0; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return 0; }
    std::int64_t tell() override { return received; }
    using FStream::seek;
    using FStream::tell;

    std::int64_t received = 0;
    std::size_t mostHeld = 0;
};

// A served root with a file, a folder with a file, a link that leads out and
// a file beside the root that must stay unreachable.
struct ServedFolder
{
    ServedFolder()
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        base = fs::temp_directory_path() / ("qf-served-" + std::to_string(::getpid()));
        // Ids get reused, and a link left from an earlier run would make create_symlink throw. A
        // missing folder is no error here.
        fs::remove_all(base);
        fs::create_directories(base / "root" / "sub");
        write(base / "root" / "index.txt", "index");
        write(base / "root" / "sub" / "a b.txt", "spaced");
        write(base / "secret.txt", "secret");
        fs::create_symlink(base / "secret.txt", base / "root" / "leak.txt");
        // A link to a folder: /up/secret.txt reaches the outside file without any dot-dot in the
        // target.
        fs::create_symlink(base, base / "root" / "up");
    }
    // remove_all deletes links without following them, so the link back to the base does not send
    // it round in circles.
    ~ServedFolder() { fs::remove_all(base); }
    // The temporary stream closes at the end of the statement, so the text is in the file when
    // this returns.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    std::string root() const { return (base / "root").string(); }

    fs::path base;
};

TEST(NHttpFileHandler, APathNeverLeavesTheServedRoot)
{
    ServedFolder folder;
    NHttpFileHandler handler(folder.root());
    // An empty result from resolve() means refused. Note /sub/%2E%2E/index.txt: it would land on a
    // file inside the root, yet the decoded dot-dot alone is enough to refuse it. Folders, broken
    // escapes and an encoded zero byte are refused too.
    const struct
    {
        const char* target;
        bool served;
    } cases[] = {
        {"/index.txt", true},
        {"/sub/a%20b.txt", true},
        {"/index.txt?x=1", true},
        {"/../secret.txt", false},
        {"/sub/../../secret.txt", false},
        {"/%2e%2e/secret.txt", false},
        {"/sub/%2E%2E/index.txt", false},
        {"/%2e%2e%2fsecret.txt", false},
        {"/..%5csecret.txt", false},
        {"/leak.txt", false},
        {"/up/secret.txt", false},
        {"/sub", false},
        {"/", false},
        {"//etc/passwd", false},
        {"/index.txt%00.png", false},
        {"/index.txt%", false},
        {"/%zz", false},
        {"index.txt", false},
        {"/missing.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!handler.resolve(c.target).empty(), c.served) << c.target;
}

TEST(NHttpFileHandler, CurlGetsAFileAndNothingOutside)
{
    ServedFolder folder;
    NHttpFileHandler handler(folder.root());
    HttpServer::Options options;
    // With port 0 the system picks a free port, so the address can be put together only after
    // start().
    options.firstPort = 0;
    HttpServer server(nullptr, options);
    server.getCore().addHandler(&handler);
    ASSERT_TRUE(server.start());
    const std::string base = "http://127.0.0.1:" + std::to_string(server.getPort());
    auto fetch = [](const std::string& url) {
        FSystemProcess curl("/usr/bin/curl", nullptr, FSystemProcess::kCaptureOutput);
        // Without --path-as-is curl would shorten /../secret.txt to /secret.txt before sending.
        // The -w text follows the body: "spaced" with status 200 gives "spaced 200", an empty 404
        // gives " 404".
        EXPECT_TRUE(curl.start({"-s", "--path-as-is", "-w", " %{http_code}", url}));
        // Read first, then wait: a child whose output pipe is full cannot end until it is emptied.
        const std::string output = curl.readAllOutput();
        EXPECT_TRUE(curl.waitForEnd(10000));
        return output;
    };
    EXPECT_EQ(fetch(base + "/sub/a%20b.txt"), "spaced 200");
    EXPECT_EQ(fetch(base + "/../secret.txt"), " 404");
    EXPECT_EQ(fetch(base + "/leak.txt"), " 404");
    // The server stops before its handler is taken out, so no request is being served during the
    // removal.
    server.stop();
    server.getCore().removeHandler(&handler);
}

// A download holds a block of the file at a time, never the file: the most
// the process held while the file went out stays far below its size.
TEST(NHttpFileHandler, ALargeFileIsSentABlockAtATime)
{
    ServedFolder folder;
    constexpr std::int64_t kSize = 16 * 1024 * 1024;
    {
        // The inner scope closes the file, so its buffered end is written before the handler opens
        // it.
        std::ofstream big(fs::path(folder.root()) / "big.bin", std::ios::binary);
        const std::string block(NHttpFileHandler::kBlockSize, 'b');
        for (std::int64_t written = 0; written < kSize; written += NHttpFileHandler::kBlockSize)
            big << block;
    }
    NHttpFileHandler handler(folder.root());
    NHttpServerCore core;
    core.addHandler(&handler);
    auto* request = new FMemoryStream;
    const std::string text = "GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(request->writeRaw(text.data(), static_cast<std::int64_t>(text.size())),
              static_cast<std::int64_t>(text.size()));
    // Writing left the position at the end, and the connection has to read from the first byte.
    request->rewind();
    auto* sink = new CountingSink;
    std::size_t before = 0;
    {
        NHttpConnection connection(request, sink);
        bool closeAfter = false;
        // Taken once the connection exists, so what its construction allocates is not charged to
        // the download.
        before = allocatedBytes();
        EXPECT_EQ(core.handleConnection(connection, closeAfter), 0);
        EXPECT_FALSE(closeAfter);
        EXPECT_TRUE(connection.send());
    }
    // Strictly greater, because the head is counted on top of the 16 MiB body.
    EXPECT_GT(sink->received, kSize);
    // The bound is 16 MiB / 16 = 1 MiB. std::min keeps the unsigned difference from wrapping: with
    // 500 bytes before and at most 400 during the writes, it gives 0 and not a huge number.
    EXPECT_LT(sink->mostHeld - std::min(before, sink->mostHeld), static_cast<std::size_t>(kSize / 16));
    request->release();
    sink->release();
}

} // namespace
