#pragma once

// StreamProtocolHandler: a protocol handler (the base of the HTTP binding)
// that also offers direct stream connections between two nodes: a pair of
// plain TCP streams per peer, one for each direction. A listener asks for a
// pair of stream servers (addStreamServer); their addresses, URLs of the
// scheme "kivrtp" whose host is this node's ID and whose port is the
// server's, travel to the peer in a ConnectionDescription; the peer connects
// one stream to each (connectToStreamServer) and names on both the remote
// object the connection is for. Polling (every second on the thread that
// added the first server, or pollStreamServers) pairs the accepted streams
// and hands the connection to the listener with that object's
// IStreamClient.
//
// The stream servers listen on the loopback address, on the first free
// ports from 50000 to 60000. An accepted stream is paired only with one from
// the same address that names the same object, and only for an object this
// node has registered; streams that name nothing readable are closed.
//
// Threads: streams are accepted, read and paired on the polling thread,
// which also calls the listener.

#include "base/winplatformtimer.h"
#include "network/protocolhandler.h"

#include <cstdint>
#include <string>
#include <vector>

class IStreamClient;
class NetworkConnection;
class NServer;
class NStream;
class StreamServerInternal;

class IStreamServerListener
{
public:
    // The addresses of the new stream servers, to give to the peer.
    virtual void streamServerReady(ConnectionDescription* description) = 0;
    // A new connection (the listener takes over its reference) and the
    // stream client of the object it was made for, or null.
    virtual void streamConnected(NetworkConnection* connection, IStreamClient* client) = 0;

protected:
    ~IStreamServerListener() = default;
};

class StreamProtocolHandler : public ProtocolHandler, public ITimerCallback
{
public:
    static constexpr std::uint16_t kFirstStreamPort = 50000;
    static constexpr std::uint16_t kLastStreamPort = 60000;
    static constexpr const char* kScheme = "kivrtp";

    StreamProtocolHandler() = default;
    StreamProtocolHandler(const StreamProtocolHandler&) = delete;
    StreamProtocolHandler& operator=(const StreamProtocolHandler&) = delete;
    ~StreamProtocolHandler() override;

    // 0, or kPeerUnreachable (-667) when no ports are free.
    std::int32_t addStreamServer(IStreamServerListener* listener) override;
    void removeStreamServer(IStreamServerListener* listener) override;
    // A new connection (a reference for the caller) to the peer's stream
    // servers for the object; null when the peer is unknown or a stream
    // cannot connect.
    NetworkConnection* connectToStreamServer(FUnknown* object, ConnectionDescription* description) override;
    // Accepts and pairs what came since the last poll.
    void pollStreamServers();
    std::int32_t countStreamServers() const { return static_cast<std::int32_t>(servers.size()); }

    void onTimer(WinPlatformTimer* timer) override;

private:
    std::vector<StreamServerInternal*> servers;
    WinPlatformTimer* timer = nullptr;
};
