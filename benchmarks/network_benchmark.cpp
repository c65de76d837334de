// The network library's servers and remote calls against bare transports of
// the same bytes, each pair in the same run (the baseline runs first):
//
//   bare_socket_http / http_server      one keep-alive connection, one GET and
//                                       its 64-byte answer after another: a
//                                       plain socket loop that only finds the
//                                       head's end and sends a fixed answer,
//                                       against the HTTP server (event loop,
//                                       core, handler chain, worker pool).
//                                       The goal is 1.5 at most: a kept-alive
//                                       connection stays with its worker
//                                       between requests, so a request
//                                       crosses no thread but the one that
//                                       serves it.
//   http_server / http_request_among_slow_clients
//                                       the same GETs while 60 other clients
//                                       (six times the workers) each send one
//                                       byte of an unfinished head a second:
//                                       the server reads heads on its event
//                                       loop, so they hold no worker and the
//                                       ratio stays near 1 (the goal: 1.2 at
//                                       most). Both report the median time of
//                                       one request (median_us).
//   http_server / http_request_among_slow_readers
//                                       the same GETs while as many clients
//                                       as the server has workers download a
//                                       4 MB file through the file handler,
//                                       taking 4 KB of it every 10 ms and
//                                       starting again when it is whole: the
//                                       event loop writes the files as they
//                                       are taken, so the downloads hold no
//                                       worker (the goal: 1.2 at most).
//   http_small_file / http_small_file_among_fast_downloads
//                                       a GET of a 64-byte file through the
//                                       file handler, one after another on
//                                       a kept connection: alone, and while
//                                       4 clients each download a file of
//                                       64 MiB as fast as they can take it,
//                                       again and again (on CPUs as Run
//                                       says). The worker sends a
//                                       file's first block itself, so the
//                                       small answer goes out whole and the
//                                       connection stays with its worker for
//                                       the next request (the goal: 1.5 at
//                                       most).
//   http_small_file_new_connection /
//   http_small_file_new_connection_among_fast_downloads
//                                       the same GETs, each on a connection
//                                       of its own, so that each is admitted
//                                       and read by the event loop: the loop
//                                       sends at most 16 KiB to one
//                                       connection in a turn and reads
//                                       requests before it sends, so the
//                                       small request waits for little of
//                                       the downloads (the goal: 1.5 at
//                                       most; a loop that wrote a file until
//                                       the socket was full held it for a
//                                       whole download, over 100 times).
//   bare_socket_body / http_server_body
//                                       a POST with a body of the most the
//                                       server takes (about 5 MB) and its
//                                       64-byte answer after another, on one
//                                       kept connection: a plain socket loop
//                                       that reads the head and then the body
//                                       into a buffer of its size, against
//                                       the HTTP server, which reads the body
//                                       straight into its buffer and hands it
//                                       to a worker (the goal: 1.5 at most).
//   bare_http_exchange / remote_call_http
//                                       a remote call (ITestMe's
//                                       testCollection with a text) over an
//                                       HTTP channel, against posting the same
//                                       request bytes and getting the same
//                                       reply bytes back over the same
//                                       channel with no remote objects.
//   bare_shared_memory / remote_call_shared_memory
//                                       the same over the shared-memory
//                                       channel.
//
// Each pair is repeated, and after the table the program prints each pair's
// ratio: the median time per request or call over the baseline's median
// (medianratio.h). The calls are made as a thread other than the main thread
// makes them (the main thread hands each call to its channel's worker and
// delivers posted messages while it waits), so both of a pair cross the same
// threads. heap_allocs_per_call counts the process's allocations per call,
// both sides of the call included.
//
// Then a call's form alone, without a channel, for a collection of 65,536
// texts (a collection's most): remote_call_form_write writes the request,
// remote_call_form_read reads it and makes the arguments. A call's values
// cost a lookup each, never a walk over the values before them.
//
// Run: taskset -c 2-5 network_benchmark (release build; the figures to
// compare are the ratios printed at the end). The first CPU of the set runs
// the program's threads, servers and their clients alike. Each request
// passes from one thread to another and back: on one core the threads do so
// without waking another core, whose wake-up time, long on an idle machine
// and uneven on a busy one, otherwise dwarfs what a pair tells apart. The
// pairs among fast downloads measure the event loop's share instead: there
// the server's loop runs on the second CPU and the downloads' clients on
// the others, so that the loop is kept busy by clients that take what it
// writes as fast as a CPU lets them, while the small requests, their
// workers and clients, never wait for a CPU the loop or the downloads
// hold. (An idle loop on a CPU of its own wakes up for a new connection,
// which a busy one need not: the ratio of the new connections' pair may
// fall below 1.) Given fewer than three CPUs, every thread runs on the
// first, and the pairs among fast downloads measure how the downloads share
// it with the server.

#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/cmvariant.h"
#include "base/onetimeprocedure.h"
#include "files/fmemorystream.h"
#include "base/fmessenger.h"
#include "base/mainthread.h"
#include "network/httpbinding.h"
#include "network/httpserver.h"
#include "network/nhttpconnection.h"
#include "network/nhttpfilehandler.h"
#include "network/nhttpmessage.h"
#include "network/nserver.h"
#include "network/nsocket.h"
#include "network/nstream.h"
#include "network/remoteinterfaces.h"
#include "network/remotecallform.h"
#include "network/remotenode.h"
#include "network/remoteobject.h"
#include "network/sharedmemorychannel.h"
#include "platform/win32/ws2_32.h"
#include "tests/network/echotestobject.h"
#include "tests/platform/heapallocations.h"

#include "medianratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

const std::string kAnswerBody(64, 'a');

std::string fixedAnswer()
{
    return "HTTP/1.1 200 OK\r\nContent-Length: 64\r\nServer: NHttpServerCore/1.0\r\n\r\n" + kAnswerBody;
}

const std::string kRequest = "GET /page HTTP/1.1\r\nHost: bench\r\n\r\n";

struct Release
{
    void operator()(CmObject* object) const { object->release(); }
};

// One client exchange: the request, then the head and body of the answer
// (64 bytes).
bool exchange(NStream& stream, NHttpConnection& connection, const std::string& request = kRequest)
{
    if (stream.writeRaw(request.data(), static_cast<std::int64_t>(request.size())) !=
        static_cast<std::int64_t>(request.size()))
        return false;
    NHttpResponse response;
    if (response.read(connection) != NHttpReadResult::Ok)
        return false;
    std::int64_t length = 0;
    char body[256];
    return response.getHeaders().getContentLength(length) && length == 64 && connection.readFully(body, length);
}

// The process's allocations per iteration since before.
void countAllocations(benchmark::State& state, std::uint64_t before)
{
    state.counters["heap_allocs_per_call"] =
        static_cast<double>(processHeapAllocations() - before) / static_cast<double>(state.iterations());
}

void BareSocketHttp(benchmark::State& state)
{
    std::unique_ptr<NServer, Release> server(new NServer(0, 6));
    if (!server->listenLocal(1))
    {
        state.SkipWithError("no server");
        return;
    }
    const std::uint16_t port = server->getPort();
    std::thread loop([&] {
        std::unique_ptr<NStream, Release> connection(server->accept());
        if (!connection)
            return;
        const std::string answer = fixedAnswer();
        std::string pending;
        char buffer[4096];
        NSocket* socket = connection->getSocket();
        for (;;)
        {
            const std::int32_t got = socket->receive(buffer, sizeof buffer);
            if (got <= 0)
                return;
            pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pending.find("\r\n\r\n")) != std::string::npos;)
            {
                pending.erase(0, end + 4);
                if (socket->send(answer.data(), static_cast<std::int32_t>(answer.size())) <= 0)
                    return;
            }
        }
    });
    {
        std::unique_ptr<NStream, Release> client(new NStream(true));
        client->connect("127.0.0.1", port, 6);
        (void)client->getSocket()->setNoDelay(true);
        NHttpConnection connection(client.get());
        for (auto _ : state)
            if (!exchange(*client, connection))
            {
                state.SkipWithError("exchange failed");
                break;
            }
        client->close();
    }
    loop.join();
}

class FixedAnswer : public IHttpRequestHandler
{
public:
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        response.getHeaders().setContentLength(64);
        const std::string bytes = response.headText() + kAnswerBody;
        (void)request.getConnection()->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return 0;
    }
};

double medianOf(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// Connections that each send one byte of an unfinished head a second until
// they go.
class SlowClients
{
public:
    SlowClients(std::uint16_t port, int count)
    {
        static const std::string start = "GET /slow HTTP/1.1\r\nX-Slow: ";
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<NStream, Release> client(new NStream(true));
            if (client->connect("127.0.0.1", port, 6) &&
                client->writeRaw(start.data(), static_cast<std::int64_t>(start.size())) ==
                    static_cast<std::int64_t>(start.size()))
                clients.push_back(std::move(client));
        }
        trickler = std::thread([this] { trickle(); });
    }
    ~SlowClients()
    {
        {
            std::lock_guard<std::mutex> scope(lock);
            stopping = true;
        }
        wake.notify_all();
        trickler.join();
    }
    int count() const { return static_cast<int>(clients.size()); }

private:
    void trickle()
    {
        const auto gap = std::chrono::milliseconds(1000) / (clients.empty() ? 1 : clients.size());
        std::unique_lock<std::mutex> scope(lock);
        for (std::size_t next = 0; !stopping; next = (next + 1) % clients.size())
        {
            if (wake.wait_for(scope, gap, [this] { return stopping; }))
                break;
            const char byte = 'a';
            (void)clients[next]->writeRaw(&byte, 1);
        }
    }

    std::vector<std::unique_ptr<NStream, Release>> clients;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::thread trickler;
};

void timeRequests(benchmark::State& state, int slowClientCount)
{
    HttpServer::Options options;
    options.firstPort = 0;
    options.idleTimeoutMs = 600000;
    options.requestTimeoutMs = 600000;
    HttpServer server(nullptr, options);
    FixedAnswer handler;
    server.getCore().addHandler(&handler);
    if (!server.start())
    {
        state.SkipWithError("no server");
        return;
    }
    {
        std::unique_ptr<SlowClients> slow;
        if (slowClientCount > 0)
        {
            slow = std::make_unique<SlowClients>(server.getPort(), slowClientCount);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (server.getPartialRequestCount() < slow->count() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (slow->count() < slowClientCount || server.getPartialRequestCount() < slowClientCount)
            {
                state.SkipWithError("the slow clients did not connect");
                return;
            }
        }
        std::unique_ptr<NStream, Release> client(new NStream(true));
        client->connect("127.0.0.1", server.getPort(), 6);
        (void)client->getSocket()->setNoDelay(true);
        NHttpConnection connection(client.get());
        std::vector<double> samples;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            if (!exchange(*client, connection))
            {
                state.SkipWithError("exchange failed");
                break;
            }
            samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.counters["median_us"] = medianOf(samples) * 1e6;
    }
    server.stop();
    server.getCore().removeHandler(&handler);
}

void HttpServerRequests(benchmark::State& state)
{
    timeRequests(state, 0);
}

void HttpRequestAmongSlowClients(benchmark::State& state)
{
    timeRequests(state, 60);
}

// A file for the downloads, in the folder the program runs in.
struct DownloadFile
{
    static constexpr std::int64_t kSize = 4 * 1024 * 1024;
    DownloadFile()
    {
        std::filesystem::create_directories(folder);
        std::ofstream file(folder + "/file.bin", std::ios::binary | std::ios::trunc);
        file << std::string(static_cast<std::size_t>(kSize), 'f');
    }
    ~DownloadFile() { std::filesystem::remove_all(folder); }
    const std::string folder = "network-benchmark-files";
};

// Connections that each download the file, take 4 KB of it every 10 ms and
// start the next download when one is whole.
class SlowReaders
{
public:
    SlowReaders(std::uint16_t port, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<NStream, Release> client(new NStream(true));
            if (client->connect("127.0.0.1", port, 6) && ask(*client))
                readers.emplace_back(std::move(client));
        }
        thread = std::thread([this] { read(); });
    }
    ~SlowReaders()
    {
        {
            std::lock_guard<std::mutex> scope(lock);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    int count() const { return static_cast<int>(readers.size()); }

private:
    struct Reader
    {
        explicit Reader(std::unique_ptr<NStream, Release> stream) : stream(std::move(stream)) {}
        std::unique_ptr<NStream, Release> stream;
        // The answer's head so far, then the bytes of its body still to come.
        std::string head;
        std::int64_t bodyLeft = -1;
    };

    static bool ask(NStream& stream)
    {
        static const std::string request = "GET /file.bin HTTP/1.1\r\nHost: bench\r\n\r\n";
        return stream.writeRaw(request.data(), static_cast<std::int64_t>(request.size())) ==
               static_cast<std::int64_t>(request.size());
    }

    void read()
    {
        char buffer[4096];
        std::unique_lock<std::mutex> scope(lock);
        while (!wake.wait_for(scope, std::chrono::milliseconds(10), [this] { return stopping; }))
            for (Reader& reader : readers)
            {
                NSocket* socket = reader.stream->getSocket();
                if (!socket || !socket->wait(NSocket::kReadable, 0))
                    continue;
                const std::int64_t want =
                    reader.bodyLeft < 0 ? 1 : std::min<std::int64_t>(reader.bodyLeft, sizeof buffer);
                const std::int32_t got = socket->receive(buffer, static_cast<std::int32_t>(want));
                if (got <= 0)
                    continue;
                if (reader.bodyLeft < 0)
                {
                    reader.head.push_back(buffer[0]);
                    if (reader.head.size() >= 4 &&
                        reader.head.compare(reader.head.size() - 4, 4, "\r\n\r\n") == 0)
                    {
                        reader.head.clear();
                        reader.bodyLeft = DownloadFile::kSize;
                    }
                    continue;
                }
                reader.bodyLeft -= got;
                if (reader.bodyLeft == 0)
                {
                    reader.bodyLeft = -1;
                    (void)ask(*reader.stream);
                }
            }
    }

    std::vector<Reader> readers;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};

// The file for its own target; any other is left to the next handler.
class Downloads : public IHttpRequestHandler
{
public:
    explicit Downloads(const std::string& folder) : files(folder) {}
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        return request.getUri() == "/file.bin" ? files.handleRequest(request) : 1;
    }

private:
    NHttpFileHandler files;
};

// GETs of a small answer while as many clients as the server has workers
// download a file slowly.
void HttpRequestAmongSlowReaders(benchmark::State& state)
{
    DownloadFile file;
    HttpServer::Options options;
    options.firstPort = 0;
    options.idleTimeoutMs = 600000;
    options.requestTimeoutMs = 600000;
    HttpServer server(nullptr, options);
    Downloads files(file.folder);
    FixedAnswer handler;
    server.getCore().addHandler(&files);
    server.getCore().addHandler(&handler);
    if (!server.start())
    {
        state.SkipWithError("no server");
        return;
    }
    {
        SlowReaders readers(server.getPort(), options.maxThreads);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server.getSendingCount() < readers.count() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (readers.count() < options.maxThreads)
        {
            state.SkipWithError("the slow readers did not connect");
            return;
        }
        std::unique_ptr<NStream, Release> client(new NStream(true));
        client->connect("127.0.0.1", server.getPort(), 6);
        (void)client->getSocket()->setNoDelay(true);
        NHttpConnection connection(client.get());
        std::vector<double> samples;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            if (!exchange(*client, connection))
            {
                state.SkipWithError("exchange failed");
                break;
            }
            samples.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.counters["median_us"] = medianOf(samples) * 1e6;
    }
    server.stop();
    server.getCore().removeHandler(&handler);
    server.getCore().removeHandler(&files);
}

// The files of the fast downloads: a large one (the most the file handler
// serves) and one of the 64 bytes exchange expects, in the folder the
// program runs in.
struct FastDownloadFiles
{
    static constexpr std::int64_t kLargeSize = NHttpFileHandler::kMaxFileSize;
    FastDownloadFiles()
    {
        std::filesystem::create_directories(folder);
        std::ofstream large(folder + "/large.bin", std::ios::binary | std::ios::trunc);
        large << std::string(static_cast<std::size_t>(kLargeSize), 'l');
        std::ofstream small(folder + "/small.bin", std::ios::binary | std::ios::trunc);
        small << kAnswerBody;
    }
    ~FastDownloadFiles() { std::filesystem::remove_all(folder); }
    const std::string folder = "network-benchmark-fast-downloads";
};

// Where the threads run (see Run).
struct CpuPlan
{
    // Whether the program has CPUs enough for the plan (three); without,
    // every thread runs on the first.
    bool made = false;
    // The first CPU: every thread but those below.
    cpu_set_t program;
    // The second: the event loop of the server among fast downloads.
    cpu_set_t loop;
    // The others: the fast downloads' clients.
    cpu_set_t downloads;
};
CpuPlan cpuPlan;

// Makes the plan of the program's CPUs and keeps the calling thread, and
// the threads it starts from now, to the first.
void planCpus()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    CPU_ZERO(&cpuPlan.program);
    CPU_ZERO(&cpuPlan.loop);
    CPU_ZERO(&cpuPlan.downloads);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        CPU_SET(cpu, taken == 0 ? &cpuPlan.program : taken == 1 ? &cpuPlan.loop : &cpuPlan.downloads);
        ++taken;
    }
    cpuPlan.made = ::pthread_setaffinity_np(::pthread_self(), sizeof cpuPlan.program, &cpuPlan.program) == 0 &&
                   taken >= 3;
}

// The threads of this process whose names (as the system keeps them, cut
// to 15 characters) begin with prefix, by their thread IDs.
std::vector<pid_t> threadsNamed(const std::string& prefix)
{
    std::vector<pid_t> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind(prefix, 0) == 0)
            threads.push_back(static_cast<pid_t>(std::stoi(task.path().filename().string())));
    }
    return threads;
}

const char* const kLoopThread = "HttpServer Loop";
const char* const kWorkerThreads = "MultiWorker";

// Makes the server start every worker it may have, while nothing else asks
// for one: connections each keep one waiting for its next request until
// they close (a worker that finds a request queued as it would wait takes
// that instead, so it may take more connections than workers). The loop
// starts the workers, and a thread takes the CPUs of the thread that starts
// it: so none is started after placeServerThreads, as long as the workers
// stay when idle.
bool startEveryWorker(HttpServer& server, const std::string& request)
{
    const auto workers = static_cast<std::size_t>(server.getOptions().maxThreads);
    std::vector<std::unique_ptr<NStream, Release>> clients;
    while (threadsNamed(kWorkerThreads).size() < workers)
    {
        if (clients.size() >= 10 * workers)
            return false;
        clients.emplace_back(new NStream(true));
        clients.back()->setTimeout(60000);
        if (!clients.back()->connect("127.0.0.1", server.getPort(), 6))
            return false;
        NHttpConnection connection(clients.back().get());
        if (!exchange(*clients.back(), connection, request))
            return false;
    }
    return true;
}

// Moves the server's event loop to its CPU of the plan and its workers to
// the program's.
void placeServerThreads()
{
    if (!cpuPlan.made)
        return;
    for (pid_t thread : threadsNamed(kLoopThread))
        (void)::sched_setaffinity(thread, sizeof cpuPlan.loop, &cpuPlan.loop);
    for (pid_t thread : threadsNamed(kWorkerThreads))
        (void)::sched_setaffinity(thread, sizeof cpuPlan.program, &cpuPlan.program);
}

// Clients that each download the large file as fast as they can take it,
// each on a thread of its own (on the downloads' CPUs), and ask for it
// again when it is whole.
class FastReaders
{
public:
    FastReaders(std::uint16_t port, int count)
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this, port] { download(port); });
    }
    ~FastReaders()
    {
        stopping = true;
        for (std::thread& thread : threads)
            thread.join();
    }
    // Waits until every reader takes a body (or one failed); whether all do.
    bool waitUntilAllRead() const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (reading < static_cast<int>(threads.size()) && !failed && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return reading == static_cast<int>(threads.size()) && !failed;
    }
    bool hasFailed() const { return failed; }
    // Body bytes taken by all readers so far.
    std::int64_t getTaken() const { return taken; }

private:
    void download(std::uint16_t port)
    {
        if (cpuPlan.made)
            (void)::pthread_setaffinity_np(::pthread_self(), sizeof cpuPlan.downloads, &cpuPlan.downloads);
        static const std::string request = "GET /large.bin HTTP/1.1\r\nHost: bench\r\n\r\n";
        std::unique_ptr<NStream, Release> client(new NStream(true));
        NSocket* socket = client->connect("127.0.0.1", port, 6) ? client->getSocket() : nullptr;
        std::vector<char> buffer(256 * 1024);
        std::string head;
        // The bytes of the body still to come; -1 while the head is read.
        std::int64_t bodyLeft = -1;
        bool counted = false;
        bool asked = false;
        while (socket && !stopping)
        {
            if (!asked)
            {
                if (socket->send(request.data(), static_cast<std::int32_t>(request.size())) !=
                    static_cast<std::int32_t>(request.size()))
                    break;
                asked = true;
            }
            // Bounded, so that the reader sees the stop.
            if (!socket->wait(NSocket::kReadable, 100))
                continue;
            // Not NSocket::receive, which clears the buffer first.
            const int got = ::recv(socket->getHandle(), buffer.data(), static_cast<int>(buffer.size()), 0);
            if (got <= 0)
                break;
            std::size_t at = 0;
            if (bodyLeft < 0)
            {
                const std::size_t before = head.size();
                head.append(buffer.data(), static_cast<std::size_t>(got));
                const std::size_t end = head.find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                at = end + 4 - before;
                head.clear();
                bodyLeft = FastDownloadFiles::kLargeSize;
            }
            bodyLeft -= static_cast<std::int64_t>(static_cast<std::size_t>(got) - at);
            taken += static_cast<std::int64_t>(static_cast<std::size_t>(got) - at);
            if (!counted && bodyLeft < FastDownloadFiles::kLargeSize)
            {
                counted = true;
                ++reading;
            }
            if (bodyLeft < 0)
                break;
            if (bodyLeft == 0)
            {
                bodyLeft = -1;
                asked = false;
            }
        }
        if (!stopping)
            failed = true;
    }

    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    std::atomic<bool> failed{false};
    std::atomic<int> reading{0};
    std::atomic<std::int64_t> taken{0};
};

// How the small files' client connects.
enum class SmallFileClient
{
    // One connection kept for all requests.
    Kept,
    // A new connection for each request, so that each comes through the
    // event loop (admitted, its head read there).
    NewEach,
};

// One GET of the small file on a connection of its own. (The ports the
// closed ones leave waiting are taken again: on loopback the system reuses
// them.)
bool exchangeOnNewConnection(std::uint16_t port, const std::string& request)
{
    std::unique_ptr<NStream, Release> client(new NStream(true));
    client->setTimeout(60000);
    if (!client->connect("127.0.0.1", port, 6))
        return false;
    (void)client->getSocket()->setNoDelay(true);
    bool done = false;
    {
        NHttpConnection connection(client.get());
        done = exchange(*client, connection, request);
    }
    client->close();
    return done;
}

// GETs of a small file through the file handler, while fastReaders clients
// download the large file as fast as they can.
void timeSmallFiles(benchmark::State& state, int fastReaders, SmallFileClient connecting)
{
    FastDownloadFiles files;
    HttpServer::Options options;
    options.firstPort = 0;
    // The workers started before the server's threads are placed stay
    // (placeServerThreads).
    options.workerIdleTimeoutMs = -1;
    HttpServer server(nullptr, options);
    NHttpFileHandler handler(files.folder);
    server.getCore().addHandler(&handler);
    static const std::string request = "GET /small.bin HTTP/1.1\r\nHost: bench\r\n\r\n";
    if (!server.start() || !startEveryWorker(server, request))
    {
        state.SkipWithError("no server");
        return;
    }
    {
        FastReaders readers(server.getPort(), fastReaders);
        if (!readers.waitUntilAllRead())
        {
            state.SkipWithError("the fast readers did not read");
            return;
        }
        // The kept connection (none for new ones).
        std::unique_ptr<NStream, Release> client;
        std::optional<NHttpConnection> connection;
        if (connecting == SmallFileClient::Kept)
        {
            client.reset(new NStream(true));
            client->connect("127.0.0.1", server.getPort(), 6);
            (void)client->getSocket()->setNoDelay(true);
            connection.emplace(client.get());
        }
        placeServerThreads();
        const std::int64_t takenBefore = readers.getTaken();
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
            if (!(connection ? exchange(*client, *connection, request)
                             : exchangeOnNewConnection(server.getPort(), request)))
            {
                state.SkipWithError("exchange failed");
                break;
            }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (fastReaders > 0)
            state.counters["downloads_MB_per_s"] =
                static_cast<double>(readers.getTaken() - takenBefore) / 1e6 / std::max(seconds, 1e-9);
        if (readers.hasFailed())
            state.SkipWithError("a fast reader failed");
    }
    server.stop();
    server.getCore().removeHandler(&handler);
}

void HttpSmallFile(benchmark::State& state)
{
    timeSmallFiles(state, 0, SmallFileClient::Kept);
}

void HttpSmallFileAmongFastDownloads(benchmark::State& state)
{
    timeSmallFiles(state, 4, SmallFileClient::Kept);
}

void HttpSmallFileNewConnection(benchmark::State& state)
{
    timeSmallFiles(state, 0, SmallFileClient::NewEach);
}

void HttpSmallFileNewConnectionAmongFastDownloads(benchmark::State& state)
{
    timeSmallFiles(state, 4, SmallFileClient::NewEach);
}

// One request with a body of the most the server takes and its 64-byte
// answer after another, on one kept connection.
const std::string& bodyRequest()
{
    static const std::string request =
        "POST /upload HTTP/1.1\r\nHost: bench\r\nContent-Length: " +
        std::to_string(NHttpServerCore::kDefaultMaxBodySize) + "\r\n\r\n" +
        std::string(static_cast<std::size_t>(NHttpServerCore::kDefaultMaxBodySize), 'b');
    return request;
}

bool postBody(NStream& stream, NHttpConnection& connection)
{
    const std::string& request = bodyRequest();
    if (stream.writeRaw(request.data(), static_cast<std::int64_t>(request.size())) !=
        static_cast<std::int64_t>(request.size()))
        return false;
    NHttpResponse response;
    if (response.read(connection) != NHttpReadResult::Ok)
        return false;
    std::int64_t length = 0;
    char body[256];
    return response.getHeaders().getContentLength(length) && length == 64 &&
           connection.readFully(body, length);
}

void timeBodies(benchmark::State& state, std::uint16_t port)
{
    std::unique_ptr<NStream, Release> client(new NStream(true));
    client->setTimeout(60000);
    client->connect("127.0.0.1", port, 6);
    (void)client->getSocket()->setNoDelay(true);
    NHttpConnection connection(client.get());
    for (auto _ : state)
        if (!postBody(*client, connection))
        {
            state.SkipWithError("exchange failed");
            break;
        }
    state.SetBytesProcessed(state.iterations() * NHttpServerCore::kDefaultMaxBodySize);
    client->close();
}

// A plain socket loop that reads each request's head to its end, then its
// body into a buffer of its size, and sends a fixed answer.
void BareSocketBody(benchmark::State& state)
{
    std::unique_ptr<NServer, Release> server(new NServer(0, 6));
    if (!server->listenLocal(1))
    {
        state.SkipWithError("no server");
        return;
    }
    std::thread loop(
        [&]
        {
            std::unique_ptr<NStream, Release> connection(server->accept());
            if (!connection)
                return;
            const std::string answer = fixedAnswer();
            std::vector<char> body;
            std::string head;
            char byte = 0;
            NSocket* socket = connection->getSocket();
            for (;;)
            {
                head.clear();
                while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0)
                {
                    if (socket->receive(&byte, 1) != 1)
                        return;
                    head.push_back(byte);
                }
                body.resize(static_cast<std::size_t>(NHttpServerCore::kDefaultMaxBodySize));
                for (std::size_t got = 0; got < body.size();)
                {
                    const std::int32_t count = socket->receive(
                        body.data() + got,
                        static_cast<std::int32_t>(std::min<std::size_t>(body.size() - got, 262144)));
                    if (count <= 0)
                        return;
                    got += static_cast<std::size_t>(count);
                }
                if (socket->send(answer.data(), static_cast<std::int32_t>(answer.size())) <= 0)
                    return;
            }
        });
    timeBodies(state, server->getPort());
    loop.join();
}

void HttpServerBody(benchmark::State& state)
{
    HttpServer::Options options;
    options.firstPort = 0;
    HttpServer server(nullptr, options);
    FixedAnswer handler;
    server.getCore().addHandler(&handler);
    if (!server.start())
    {
        state.SkipWithError("no server");
        return;
    }
    timeBodies(state, server.getPort());
    server.stop();
    server.getCore().removeHandler(&handler);
}

// The node's remote objects with an echo target, called through a channel to
// this very node.
struct LoopNode
{
    LoopNode()
    {
        HttpServer::Options options;
        options.firstPort = 0;
        HttpBinding::setServerOptions(options);
        RemoteNodeManager& manager = RemoteNodeManager::instance();
        binding = static_cast<HttpBinding*>(manager.getProtocolHandler());
        target = new EchoTestObject;
        target->registerObject();
        char id[FUID::kStringSize];
        RemoteObjectRegistry::instance().getNodeID().toString(id);
        ownID = id;
    }
    ~LoopNode()
    {
        target->unregisterObject();
        target->release();
        shutdownRemoteObjects();
    }
    static DispatchMessage* newCall()
    {
        auto* message = new DispatchMessage(ITestMe::iid, 1, DispatchMessage::kWantsReply);
        auto* collection = new Collection;
        collection->setOwnership(CmContainer::kOwning);
        collection->add(new CmString("a short text"));
        auto* argument = new CmVariant;
        argument->adoptObject(collection);
        message->addArgument(argument);
        return message;
    }
    // The request and reply bytes of one call.
    bool recordCall(FMemoryStream& request, FMemoryStream& reply)
    {
        std::unique_ptr<DispatchMessage, Release> message(newCall());
        if (!writeRemoteCall(request, RemoteObjectRegistry::instance().getNodeID(), target->getReference(), *message))
            return false;
        request.rewind();
        class Any : public ISenderCheck
        {
        public:
            bool accepts(const FUID&) const override { return true; }
        };
        const bool done = RemoteNodeManager::instance().receiveCall(&request, &reply, Any()) == 0;
        request.rewind();
        reply.rewind();
        return done;
    }

    HttpBinding* binding = nullptr;
    EchoTestObject* target = nullptr;
    std::string ownID;
};

NNetworkServiceDescription serviceAt(const char* name, std::uint16_t port, const std::string& uid)
{
    NNetworkServiceDescription service(name, HttpBinding::kServiceType, "tcp");
    service.host = "127.0.0.1";
    service.port = port;
    service.setProperty("Protocol Version", HttpBinding::kProtocolVersion);
    service.setProperty("UID", uid.c_str());
    return service;
}

// Answers POST RemoteCall with fixed reply bytes.
class FixedReply : public IHttpRequestHandler
{
public:
    explicit FixedReply(FMemoryStream& reply) : reply(reply) {}
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        auto* connection = static_cast<NHttpConnection*>(request.getConnection());
        std::int64_t length = 0;
        if (!request.getHeaders().getContentLength(length) || length <= 0)
            return 1;
        std::string body(static_cast<std::size_t>(length), '\0');
        if (!connection->readFully(body.data(), length))
            return 1;
        NHttpResponse& response = request.getResponse();
        response.setStatus(200);
        response.getHeaders().setContentLength(reply.getSize());
        response.getHeaders().setContentType(reply.getFileType());
        std::string bytes = response.headText();
        bytes.append(reinterpret_cast<const char*>(reply.getData()), static_cast<std::size_t>(reply.getSize()));
        (void)connection->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return 0;
    }
    FMemoryStream& reply;
};

void BareHttpExchange(benchmark::State& state)
{
    LoopNode node;
    FMemoryStream request;
    FMemoryStream reply;
    if (!node.binding || !node.recordCall(request, reply))
    {
        state.SkipWithError("no call to record");
        return;
    }
    HttpServer::Options options;
    options.firstPort = 0;
    HttpServer server(nullptr, options);
    FixedReply handler(reply);
    server.getCore().addHandler(&handler);
    if (!server.start())
    {
        state.SkipWithError("no server");
        return;
    }
    {
        std::unique_ptr<HttpChannel, Release> channel(new HttpChannel(serviceAt("bare", server.getPort(), node.ownID)));
        FMemoryStream answer;
        const std::uint64_t allocations = processHeapAllocations();
        for (auto _ : state)
        {
            request.rewind();
            if (channel->callSync(&request, &answer, true) != 0)
            {
                state.SkipWithError("exchange failed");
                break;
            }
        }
        countAllocations(state, allocations);
    }
    server.stop();
    server.getCore().removeHandler(&handler);
}

void RemoteCallHttp(benchmark::State& state)
{
    LoopNode node;
    if (!node.binding)
    {
        state.SkipWithError("no binding");
        return;
    }
    // The node's own description, token included, under another name: its
    // own service is no peer.
    NNetworkServiceDescription loopService = node.binding->describeForPeer();
    loopService.name = "loop";
    node.binding->serviceAdded(&loopService);
    if (FMessenger* messenger = FMessenger::instance())
        messenger->deliverPosted();
    RemoteNode* loop = RemoteNodeManager::instance().findNode(RemoteObjectRegistry::instance().getNodeID());
    if (!loop)
    {
        state.SkipWithError("no node");
        return;
    }
    std::unique_ptr<DispatchMessage, Release> message(LoopNode::newCall());
    const std::uint64_t allocations = processHeapAllocations();
    for (auto _ : state)
        if (loop->call(node.target->getReference(), *message) != 0)
        {
            state.SkipWithError("call failed");
            break;
        }
    countAllocations(state, allocations);
}

// Serves a shared-memory name in this process: either the fixed reply, or
// the node's own call handling.
class SharedServer : public ISharedMemoryRequestHandler
{
public:
    explicit SharedServer(FMemoryStream* fixed) : fixed(fixed) {}
    std::int32_t receiveCall(FMemoryStream* request, FMemoryStream* reply) override
    {
        if (fixed)
        {
            reply->reset();
            return reply->writeRaw(fixed->getData(), fixed->getSize()) == fixed->getSize() ? 0 : 1;
        }
        class Any : public ISenderCheck
        {
        public:
            bool accepts(const FUID&) const override { return true; }
        };
        return RemoteNodeManager::instance().receiveCall(request, reply, Any());
    }
    FMemoryStream* fixed;
};

std::string sharedName(const char* what)
{
    return std::string("bench-") + what + "-" + std::to_string(::getpid());
}

void BareSharedMemory(benchmark::State& state)
{
    LoopNode node;
    FMemoryStream request;
    FMemoryStream reply;
    if (!node.recordCall(request, reply))
    {
        state.SkipWithError("no call to record");
        return;
    }
    SharedServer handler(&reply);
    const std::string name = sharedName("bare");
    std::unique_ptr<SharedMemoryChannel, Release> server(createSharedMemoryChannel((name + "-x").c_str(), true));
    server->startServer(&handler, name.c_str());
    std::unique_ptr<SharedMemoryChannel, Release> channel(createSharedMemoryChannel(name.c_str(), false));
    FMemoryStream answer;
    const std::uint64_t allocations = processHeapAllocations();
    for (auto _ : state)
        if (channel->call(&request, &answer, true, 5000) != 0)
        {
            state.SkipWithError("exchange failed");
            break;
        }
    countAllocations(state, allocations);
    server->stop();
    channel->stop();
}

void RemoteCallSharedMemory(benchmark::State& state)
{
    LoopNode node;
    SharedServer handler(nullptr);
    const std::string name = sharedName("call");
    std::unique_ptr<SharedMemoryChannel, Release> server(createSharedMemoryChannel((name + "-x").c_str(), true));
    server->startServer(&handler, name.c_str());
    SharedMemoryChannel* channel = createSharedMemoryChannel(name.c_str(), false);
    channel->setPeerAttribute("uniqueID", node.ownID);
    channel->setPeerAttribute("name", "loop");
    RemoteNodeManager::instance().nodeAvailable(channel);
    RemoteNode* loop = RemoteNodeManager::instance().findNode(RemoteObjectRegistry::instance().getNodeID());
    if (!loop)
    {
        state.SkipWithError("no node");
        channel->release();
        return;
    }
    std::unique_ptr<DispatchMessage, Release> message(LoopNode::newCall());
    const std::uint64_t allocations = processHeapAllocations();
    for (auto _ : state)
        if (loop->call(node.target->getReference(), *message) != 0)
        {
            state.SkipWithError("call failed");
            break;
        }
    countAllocations(state, allocations);
    server->stop();
    channel->stop();
    channel->release();
}

// A call carrying a collection of a collection's most texts, every one a
// value of its own.
DispatchMessage* newLargeCall()
{
    auto* message = new DispatchMessage(ITestMe::iid, 1, DispatchMessage::kWantsReply);
    auto* collection = new Collection;
    collection->setOwnership(CmContainer::kOwning);
    for (std::int32_t i = 0; i < Collection::kMaxElements; ++i)
        collection->add(new CmString("a short text"));
    auto* argument = new CmVariant;
    argument->adoptObject(collection);
    message->addArgument(argument);
    return message;
}

const Reference& formTarget()
{
    static const Reference target(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), "target", nullptr);
    return target;
}

void RemoteCallFormWrite(benchmark::State& state)
{
    std::unique_ptr<DispatchMessage, Release> message(newLargeCall());
    FMemoryStream request;
    for (auto _ : state)
    {
        request.reset();
        if (!writeRemoteCall(request, FUID(9, 9, 9, 9), formTarget(), *message))
        {
            state.SkipWithError("not written");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(request.getSize());
}

void RemoteCallFormRead(benchmark::State& state)
{
    std::unique_ptr<DispatchMessage, Release> message(newLargeCall());
    FMemoryStream request;
    if (!writeRemoteCall(request, FUID(9, 9, 9, 9), formTarget(), *message))
    {
        state.SkipWithError("not written");
        return;
    }
    for (auto _ : state)
    {
        request.rewind();
        RemoteCallRequest read;
        CmLinkedList arguments;
        if (read.read(request) != RemoteCallRequest::Read::Ok ||
            read.restoreArguments(request, arguments) != RemoteCallRequest::Restore::Ok)
        {
            state.SkipWithError("not read");
            break;
        }
        arguments.setOwnership(CmContainer::kOwning);
        arguments.removeAll();
    }
}

// The pairs repeat, so that each ratio is one of medians.
constexpr int kRepetitions = 9;

BENCHMARK(BareSocketHttp)->Name("bare_socket_http")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(HttpServerRequests)->Name("http_server")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(HttpRequestAmongSlowClients)
    ->Name("http_request_among_slow_clients")
    ->UseRealTime()
    ->Repetitions(kRepetitions);
BENCHMARK(HttpRequestAmongSlowReaders)
    ->Name("http_request_among_slow_readers")
    ->UseRealTime()
    ->Repetitions(kRepetitions);
BENCHMARK(HttpSmallFile)->Name("http_small_file")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(HttpSmallFileAmongFastDownloads)
    ->Name("http_small_file_among_fast_downloads")
    ->UseRealTime()
    ->Repetitions(kRepetitions);
BENCHMARK(HttpSmallFileNewConnection)
    ->Name("http_small_file_new_connection")
    ->UseRealTime()
    ->Repetitions(kRepetitions);
BENCHMARK(HttpSmallFileNewConnectionAmongFastDownloads)
    ->Name("http_small_file_new_connection_among_fast_downloads")
    ->UseRealTime()
    ->Repetitions(kRepetitions);
BENCHMARK(BareSocketBody)->Name("bare_socket_body")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(HttpServerBody)->Name("http_server_body")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(BareHttpExchange)->Name("bare_http_exchange")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(RemoteCallHttp)->Name("remote_call_http")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(BareSharedMemory)->Name("bare_shared_memory")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(RemoteCallSharedMemory)
    ->Name("remote_call_shared_memory")
    ->UseRealTime()
    ->Repetitions(kRepetitions);
BENCHMARK(RemoteCallFormWrite)->Name("remote_call_form_write")->Unit(benchmark::kMillisecond);
BENCHMARK(RemoteCallFormRead)->Name("remote_call_form_read")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    planCpus();
    if (!OneTimeProcedure::runInit(99))
        return 1;
    setMainThreadTest([] { return false; });
    const int result = runWithMedianRatios(argc, argv,
                                           {
                                               {"http_server", "bare_socket_http"},
                                               {"remote_call_http", "bare_http_exchange"},
                                               {"remote_call_shared_memory", "bare_shared_memory"},
                                               {"http_request_among_slow_clients", "http_server"},
                                               {"http_request_among_slow_readers", "http_server"},
                                               {"http_server_body", "bare_socket_body"},
                                               {"http_small_file_among_fast_downloads", "http_small_file"},
                                               {"http_small_file_new_connection_among_fast_downloads",
                                                "http_small_file_new_connection"},
                                           });
    OneTimeProcedure::runTerminate();
    return result;
}
