#pragma once

// The shared-memory channel: two processes of this user on one machine
// exchange request and reply messages through a named shared block of 5 MB
// and two named events. Each process listens under its own name and talks to
// the other under the other's name: the sending side is a
// SharedMemoryChannel (a RemoteChannel) whose call copies a request into the
// block of the peer's name, signals the peer and waits for the reply in the
// same block; the receiving side is a SharedMemoryServerThread that waits on
// its own block, hands each request to a handler and writes the reply back.
//
// Names: for a channel name N, the block "N-write", the request event
// "N-remote" and the reply event "N" (platform/win32/sharedmemory.h guards
// them: this user's only).
//
// The block: offset 0 the message length L (int32), offset 4 the server's
// answer (int32: 0 when the block holds a reply, else the handler's failure,
// so a sender never takes its own request for the reply), 8-15 reserved, the
// message from offset 16. Both sides check L against the block before they
// copy (at most kMaxMessage bytes).
//
// Threads: calls on one channel are serialised by its lock; the server runs
// the handler on its own thread. stop may be called from any thread.

#include "base/flock.h"
#include "network/remotenode.h"
#include "platform/win32/sharedmemory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class FMemoryStream;
class SharedMemoryServerThread;

// What a shared-memory server hands each request to.
class ISharedMemoryRequestHandler
{
public:
    // 0 when reply holds a valid reply.
    virtual std::int32_t receiveCall(FMemoryStream* request, FMemoryStream* reply) = 0;

protected:
    ~ISharedMemoryRequestHandler() = default;
};

// A channel that can also serve under a name of its own.
class RemoteChannelServer : public RemoteChannel
{
public:
    virtual bool startServer(ISharedMemoryRequestHandler* handler, const char* ownName) = 0;
    virtual void stop() = 0;
    virtual bool isServerRunning() const = 0;
    virtual const std::string& getName() const = 0;
};

class SharedMemoryChannel : public RemoteChannelServer
{
public:
    static constexpr std::size_t kBlockSize = 0x500000;
    static constexpr std::size_t kDataOffset = 16;
    static constexpr std::int64_t kMaxMessage = static_cast<std::int64_t>(kBlockSize - kDataOffset);

    // name: the peer's name N. The objects are made or opened at once;
    // getError tells when that failed (every call then answers E_FAIL).
    SharedMemoryChannel(const char* name, bool serverFlag);
    SharedMemoryChannel(const SharedMemoryChannel&) = delete;
    SharedMemoryChannel& operator=(const SharedMemoryChannel&) = delete;
    ~SharedMemoryChannel() override;
    CmObject* clone() const override { return nullptr; }

    // Both streams must be memory streams (E_INVALIDARG); E_FAIL for a
    // request over kMaxMessage or failed signalling; 1 when the channel was
    // stopped; the server's answer when it did not give a reply. A timeout of
    // -1 waits without limit; a call that runs out answers E_FAIL.
    std::int32_t call(FStream* request, FStream* reply, bool wantReply, std::int32_t timeoutMs) override;

    // Starts serving under ownName (the handler is not counted).
    bool startServer(ISharedMemoryRequestHandler* handler, const char* ownName) override;
    // Ends a waiting call (it answers 1) and the server; the peer is taken to
    // be gone, so the channel removes the peer's names when it goes.
    void stop() override;
    bool isServerRunning() const override;
    const std::string& getName() const override { return name; }
    const std::string& getError() const { return error; }

private:
    std::string name;
    // Whether this is the master side of the pair; the channel is made with
    // it but works the same on both sides.
    [[maybe_unused]] bool serverFlag;
    std::atomic<bool> stopped{false};
    FLock lock{"FLock"};
    win32::SharedMemoryBlock block;
    win32::NamedEvent replyEvent;
    win32::NamedEvent requestEvent;
    std::string error;
    std::unique_ptr<SharedMemoryServerThread> server;
};

// A new channel (count 1) for the peer's name.
SharedMemoryChannel* createSharedMemoryChannel(const char* name, bool serverFlag);
