/*
 * Exercises a shared-memory request channel by running server and sender in one process, so that
 * every test can inspect both ends. A test builds a Pair, which starts a server with a Reverser
 * behind it and opens a sender on the same name. Pair::send then carries a string through the
 * channel and hands back the result code and the reply bytes. The handler's public fields steer
 * its next answer and count the requests that reached it. The last two tests go around the full
 * pair: one has no server at all, the other writes into the block directly.
 */
#include "files/fmemorystream.h"
#include "network/nstream.h"
#include "network/sharedmemorychannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

// Answers each request with its bytes reversed, or fails when told to.
class Reverser : public ISharedMemoryRequestHandler
{
public:
    std::int32_t receiveCall(FMemoryStream* request, FMemoryStream* reply) override
    {
        // Counted before the failure check, so failed calls count too; a count of 0 proves that
        // the request never got this far.
        ++calls;
        if (failWith)
            return failWith;
        std::string bytes(reinterpret_cast<const char*>(request->getData()), static_cast<std::size_t>(request->getSize()));
        std::string reversed(bytes.rbegin(), bytes.rend());
        // A negative size keeps the reversed bytes; zero or more replaces them with that many 'r'
        // characters.
        if (replySize >= 0)
            reversed.assign(static_cast<std::size_t>(replySize), 'r');
        return reply->writeRaw(reversed.data(), static_cast<std::int64_t>(reversed.size())) ==
                       static_cast<std::int64_t>(reversed.size())
                   ? 0
                   : 1;
    }
    std::int32_t failWith = 0;
    std::int64_t replySize = -1;
    int calls = 0;
};

struct Release
{
    // Lets unique_ptr give the channel back through release() instead of delete.
    void operator()(CmObject* object) const { object->release(); }
};

// A server under its own name and a channel that sends to it, in one process.
struct Pair
{
    // The process id separates parallel test runs and the counter separates pairs within one run,
    // so no two share a block or events.
    Pair() : name("test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter))
    {
        // The server object is created under a different name; the name that the sender uses is
        // only given to startServer.
        server.reset(createSharedMemoryChannel((name + "_other").c_str(), true));
        EXPECT_TRUE(server->startServer(&handler, name.c_str()));
        sender.reset(createSharedMemoryChannel(name.c_str(), false));
        EXPECT_TRUE(sender->getError().empty()) << sender->getError();
    }
    ~Pair()
    {
        server->stop();
        sender->stop();
    }
    std::int32_t send(const std::string& bytes, std::string& answer)
    {
        FMemoryStream request;
        FMemoryStream reply;
        if (!bytes.empty())
        {
            EXPECT_EQ(request.writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())),
                      static_cast<std::int64_t>(bytes.size()));
        }
        const std::int32_t result = sender->call(&request, &reply, true, 5000);
        answer.assign(reinterpret_cast<const char*>(reply.getData()), static_cast<std::size_t>(reply.getSize()));
        return result;
    }

    static inline int counter = 0;
    std::string name;
    // Declared before the channels, so it is destroyed after them and the server's pointer to it
    // stays valid.
    Reverser handler;
    std::unique_ptr<SharedMemoryChannel, Release> server;
    std::unique_ptr<SharedMemoryChannel, Release> sender;
};

TEST(SharedMemoryChannel, ARequestIsAnsweredThroughTheBlock)
{
    Pair pair;
    // The server reports running only once a first request has been served, as the second check
    // below shows.
    EXPECT_FALSE(pair.server->isServerRunning());
    std::string answer;
    ASSERT_EQ(pair.send("abc", answer), 0);
    EXPECT_EQ(answer, "cba");
    EXPECT_TRUE(pair.server->isServerRunning());
    ASSERT_EQ(pair.send("second", answer), 0);
    EXPECT_EQ(answer, "dnoces");
}

TEST(SharedMemoryChannel, MessagesUpToTheBlockFitAndOneByteMoreDoesNot)
{
    Pair pair;
    std::string answer;
    const std::string largest(static_cast<std::size_t>(SharedMemoryChannel::kMaxMessage), 'x');
    EXPECT_EQ(pair.send(largest, answer), 0);
    EXPECT_EQ(answer.size(), largest.size());
    EXPECT_EQ(pair.send(largest + "y", answer), E_FAIL);
    // A reply too large for the block is a failure, not the request read
    // back.
    pair.handler.replySize = SharedMemoryChannel::kMaxMessage + 1;
    // The handler itself returns 0 here, so E_FAIL has to come from the channel; a short write in
    // the handler would have given 1.
    EXPECT_EQ(pair.send("small", answer), E_FAIL);
}

TEST(SharedMemoryChannel, AFailedHandlerIsReportedAndTheRequestNotTakenForTheReply)
{
    Pair pair;
    pair.handler.failWith = 0x80070057;
    std::string answer;
    EXPECT_EQ(pair.send("request", answer), static_cast<std::int32_t>(0x80070057));
    EXPECT_EQ(answer, "");
}

TEST(SharedMemoryChannel, AnEmptyRequestReachesNoHandlerAndAnswersEmpty)
{
    Pair pair;
    std::string answer;
    EXPECT_EQ(pair.send("", answer), 0);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(pair.handler.calls, 0);
    EXPECT_TRUE(pair.server->isServerRunning());
}

TEST(SharedMemoryChannel, OtherStreamsAreRefusedAndAStoppedChannelAnswersOne)
{
    Pair pair;
    FMemoryStream memory;
    FMemoryStream reply;
    NStream socketStream(true);
    EXPECT_EQ(pair.sender->call(&socketStream, &reply, true, -1), E_INVALIDARG);
    EXPECT_EQ(pair.sender->call(&memory, nullptr, true, -1), E_INVALIDARG);
    pair.sender->stop();
    EXPECT_EQ(pair.sender->call(&memory, &reply, true, -1), 1);
}

TEST(SharedMemoryChannel, StoppingEndsACallThatWaits)
{
    const std::string name = "lonely-" + std::to_string(::getpid());
    std::unique_ptr<SharedMemoryChannel, Release> sender(createSharedMemoryChannel(name.c_str(), false));
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sender->stop();
    });
    FMemoryStream request;
    FMemoryStream reply;
    ASSERT_TRUE(request.writeInt32(std::int32_t(1)));
    // Nobody serves this name and -1 sets no limit, so only stop() can end the wait. Should stop()
    // run first, the result is still 1, as for any stopped channel.
    EXPECT_EQ(sender->call(&request, &reply, true, -1), 1);
    stopper.join();
}

TEST(SharedMemoryChannel, ALengthOutsideTheBlockIsRefusedByTheServer)
{
    Pair pair;
    // A writer that does not keep to the layout puts a length beyond the
    // block; the server refuses it instead of reading past its mapping.
    win32::SharedMemoryBlock block;
    ASSERT_EQ(block.open(win32::sharedObjectName(pair.name, "-write"), SharedMemoryChannel::kBlockSize), "");
    win32::NamedEvent request;
    win32::NamedEvent reply;
    ASSERT_EQ(request.open(win32::sharedObjectName(pair.name, "-remote")), "");
    ASSERT_EQ(reply.open(win32::sharedObjectName(pair.name, nullptr)), "");
    // Positive as a signed 32-bit value, so a check for negative lengths alone would not catch it.
    const std::int32_t hostile = 0x7FFFFFF0;
    std::memcpy(block.data(), &hostile, sizeof hostile);
    ASSERT_TRUE(request.signal());
    ASSERT_TRUE(reply.wait(5000));
    std::int32_t answer = 0;
    // The request length sits at offset 0 and the server's result code at offset 4.
    std::memcpy(&answer, block.data() + 4, sizeof answer);
    EXPECT_EQ(answer, E_INVALIDARG);
    EXPECT_EQ(pair.handler.calls, 0);
}

} // namespace
