/*
 * Moves requests and replies between two processes through one block that both directions
 * overwrite in turn. A call copies its request in, signals the request event and sleeps on the
 * reply event; the server loop wakes, copies the request into its own stream, runs the handler and
 * puts the reply where the request was. The order is message, answer, signal, as the waiting side
 * reads the block once it wakes. A channel calls under the peer's name; the server it may own
 * works on another block, under its own name.
 */
#include "network/sharedmemorychannel.h"

#include "base/fthread.h"
#include "base/lockscope.h"
#include "files/fmemorystream.h"

#include <cstring>


namespace
{

std::int32_t readInt(const std::uint8_t* at)
{
    std::int32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void writeInt(std::uint8_t* at, std::int32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

// Copies the message of the block into stream; false when its length does
// not fit the block.
bool takeMessage(const std::uint8_t* block, FMemoryStream& stream)
{
    // Read once into a local, so the length that was checked is also the one copied, even if the
    // other process writes the block meanwhile. The limit is 0x500000 - 16 = 5242864 bytes;
    // 5242865 or -1 is refused and the stream keeps its old content.
    const std::int32_t length = readInt(block);
    if (length < 0 || length > SharedMemoryChannel::kMaxMessage)
        return false;
    stream.reset();
    if (length > 0 &&
        stream.writeRaw(block + SharedMemoryChannel::kDataOffset, length) != static_cast<std::int64_t>(length))
        return false;
    stream.rewind();
    return true;
}

// Puts the stream's bytes into the block; false when they do not fit.
bool putMessage(std::uint8_t* block, FMemoryStream& stream)
{
    const std::int64_t length = stream.getSize();
    if (length > SharedMemoryChannel::kMaxMessage)
        return false;
    writeInt(block, static_cast<std::int32_t>(length));
    if (length > 0)
        std::memcpy(block + SharedMemoryChannel::kDataOffset, stream.getData(), static_cast<std::size_t>(length));
    return true;
}

} // namespace

// Serves the requests that arrive under one name.
class SharedMemoryServerThread : public FThread
{
public:
    SharedMemoryServerThread(ISharedMemoryRequestHandler* handler, const std::string& name)
        : FThread("FThread"), handler(handler), name(name)
    {
        setPriority(4);
    }

    ~SharedMemoryServerThread() override
    {
        // The names are this side's: nobody serves under them any more.
        win32::SharedMemoryBlock::unlink(win32::sharedObjectName(name, "-write"));
        win32::NamedEvent::unlink(win32::sharedObjectName(name, "-remote"));
        win32::NamedEvent::unlink(win32::sharedObjectName(name, nullptr));
    }

    // Empty on success.
    std::string open()
    {
        std::string error = block.open(win32::sharedObjectName(name, "-write"), SharedMemoryChannel::kBlockSize);
        if (error.empty())
            error = requestEvent.open(win32::sharedObjectName(name, "-remote"));
        if (error.empty())
            error = replyEvent.open(win32::sharedObjectName(name, nullptr));
        // Signals left over from an earlier server of the name.
        requestEvent.reset();
        return error;
    }

    void stopAndWait()
    {
        // Set before the signal: a thread that woke first and still saw false would take the
        // wake-up for a request and go back to waiting, and waitForEnd would not return.
        stopRequested = true;
        requestEvent.signal();
        waitForEnd(-1);
    }

    bool isRunning() const { return running; }

protected:
    std::int32_t run() override
    {
        FMemoryStream request;
        FMemoryStream reply;
        std::uint8_t* data = block.data();
        for (;;)
        {
            requestEvent.wait(-1);
            if (stopRequested)
                break;
            // Turns true with the first request, not with the start of the thread, so
            // isServerRunning is still false right after startServer.
            running = true;
            // An empty request never reaches the handler: answer stays 0 and the length in the
            // block is still 0, so the caller gets an empty reply.
            std::int32_t answer = 0;
            if (!takeMessage(data, request))
                answer = E_INVALIDARG;
            else if (request.getSize() > 0)
                answer = handler ? handler->receiveCall(&request, &reply) : E_FAIL;
            if (answer == 0 && request.getSize() > 0 && !putMessage(data, reply))
                answer = E_FAIL;
            // After a failure the block may still hold the request, say 40 bytes; the length 0
            // keeps it from being read as a reply.
            if (answer != 0)
                writeInt(data, 0);
            writeInt(data + 4, answer);
            replyEvent.signal();
            request.reset();
            reply.reset();
        }
        return 0;
    }

private:
    ISharedMemoryRequestHandler* handler;
    std::string name;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};
    win32::SharedMemoryBlock block;
    win32::NamedEvent requestEvent;
    win32::NamedEvent replyEvent;
};

SharedMemoryChannel::SharedMemoryChannel(const char* peerName, bool serverFlag)
    : name(peerName ? peerName : ""), serverFlag(serverFlag)
{
    error = block.open(win32::sharedObjectName(name, "-write"), kBlockSize);
    if (error.empty())
        error = replyEvent.open(win32::sharedObjectName(name, nullptr));
    if (error.empty())
        error = requestEvent.open(win32::sharedObjectName(name, "-remote"));
}

SharedMemoryChannel::~SharedMemoryChannel()
{
    // The thread uses members of the server object, so it must have ended before the unique_ptr
    // destroys that object.
    if (server)
        server->stopAndWait();
    // A channel stopped because its peer went removes the peer's names, which
    // nobody serves any more.
    if (stopped)
    {
        win32::SharedMemoryBlock::unlink(win32::sharedObjectName(name, "-write"));
        win32::NamedEvent::unlink(win32::sharedObjectName(name, "-remote"));
        win32::NamedEvent::unlink(win32::sharedObjectName(name, nullptr));
    }
}

SharedMemoryChannel* createSharedMemoryChannel(const char* name, bool serverFlag)
{
    return new SharedMemoryChannel(name, serverFlag);
}

// The unnamed flag has no effect: the call waits for the server's answer in either case.
std::int32_t SharedMemoryChannel::call(FStream* request, FStream* reply, bool, std::int32_t timeoutMs)
{
    if (stopped)
        return 1;
    LockScope scope(lock);
    FMemoryStream* requestMemory = memoryStreamOf(request);
    FMemoryStream* replyMemory = memoryStreamOf(reply);
    if (!requestMemory || !replyMemory)
        return E_INVALIDARG;
    if (!error.empty())
        return E_FAIL;
    std::uint8_t* data = block.data();
    if (requestMemory->getSize() > kMaxMessage)
        return E_FAIL;
    // A reply that came after an earlier call gave up is not this call's.
    replyEvent.reset();
    // Overwrites the 0 a former exchange may have left. If the wait ended with no new answer, that
    // 0 would let a 40-byte request come back as its own reply.
    writeInt(data + 4, E_FAIL);
    if (!putMessage(data, *requestMemory) || !requestEvent.signal())
        return E_FAIL;
    if (!replyEvent.wait(timeoutMs))
        return E_FAIL;
    // stop ends the wait with the same event as a reply, so only the flag tells them apart.
    if (stopped)
        return 1;
    const std::int32_t answer = readInt(data + 4);
    if (answer != 0)
        return answer;
    if (!takeMessage(data, *replyMemory))
        return E_FAIL;
    return 0;
}

bool SharedMemoryChannel::startServer(ISharedMemoryRequestHandler* handler, const char* ownName)
{
    if (server || !ownName)
        return false;
    auto thread = std::make_unique<SharedMemoryServerThread>(handler, ownName);
    // The thread becomes server only once it has started, so after a failure server is still null
    // and startServer may be tried again.
    if (!thread->open().empty() || !thread->start())
        return false;
    server = std::move(thread);
    return true;
}

void SharedMemoryChannel::stop()
{
    stopped = true;
    replyEvent.signal();
    if (server)
        server->stopAndWait();
}

bool SharedMemoryChannel::isServerRunning() const
{
    return server && server->isRunning();
}
