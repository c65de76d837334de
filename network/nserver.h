#pragma once

// NServer: a listening TCP socket that hands out each accepted connection as
// a connected NStream. created (0) -> binding (1) -> listening (2) ->
// closed (3); a closed server is not opened again.
//
// Threads: one thread accepts; another may call close to end a blocking
// accept.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "network/nsocket.h"

#include <atomic>
#include <cstdint>

class NStream;

class NServer : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(NServer, CmObject)

    static constexpr std::int32_t kCreated = 0;
    static constexpr std::int32_t kBinding = 1;
    static constexpr std::int32_t kListening = 2;
    static constexpr std::int32_t kClosed = 3;

    // Port 0 binds a port the system chooses. Makes the socket at once.
    explicit NServer(std::uint16_t port = 0, std::int32_t protocol = 6);
    NServer(const NServer&) = delete;
    NServer& operator=(const NServer&) = delete;
    ~NServer() override;
    // A clone is a new server of the same port and protocol, not listening.
    CmObject* clone() const override { return new NServer(static_cast<std::uint16_t>(port), protocol); }

    // Binds every local address at the port and listens. False, with the
    // socket closed (state 3), when either step fails.
    bool listen(std::int32_t backlog);
    // Binds the loopback address only (127.0.0.1), so that only programs of
    // this machine can connect; otherwise as listen.
    bool listenLocal(std::int32_t backlog);
    // One accepted connection as a new connected stream (count 1), or null.
    NStream* accept();
    // Whether a connection waits to be accepted (looks without waiting).
    bool hasPendingConnection();
    // Closes the socket; state 3.
    void close();
    // The bound port (stored), 0 when it cannot be queried.
    std::uint16_t getPort();
    // Resolved from the bound address on first use; empty when the reverse
    // lookup fails (tried again on the next call).
    const FString& getHostName();
    const FString& getAddress();
    std::int32_t getState() const { return state; }

private:
    // address in host byte order.
    bool bindAndListen(std::int32_t backlog, std::uint32_t address);
    void resolveBoundAddress();

    FString hostName;
    FString address;
    std::uint32_t port;
    std::int32_t protocol;
    NSocket socket;
    std::atomic<std::int32_t> state{kCreated};
};
