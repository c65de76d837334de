#pragma once

// HttpBinding: the default protocol handler of the remote objects (with the
// direct stream connections of StreamProtocolHandler). It makes
// this node reachable through an HttpServer (remote calls are HTTP POST
// requests to the path "RemoteCall"; the server listens on the loopback
// address) and keeps an HttpChannel for every compatible peer it is told of
// (serviceAdded: a service of type "kivrot" over "tcp" whose "Protocol
// Version" is "1.0" and whose "UID" property names the peer node). Peers
// reach the node manager as posted messages ("Port Available", "Port
// Unavailable"), on the main thread.
//
// Where a component provides the find-service manager
// (inetworkfindservicemanager.h), the binding announces its service once the
// server listens and browses for its peers' services; without one, peers are
// named to it with serviceAdded.
//
// A remote call over HTTP is accepted only from a peer the binding knows:
// the call's "Sender" must be the "UID" of one of its channels whose host is
// the address the request came from. Bodies are bounded by the server's
// maxBodySize (413 beyond).
//
// HttpChannel: the client side to one peer. It keeps one connection open
// between calls (HTTP/1.1 without "Connection"), switches TCP no-delay on,
// and serialises its exchanges with its lock. A call made on the main thread
// runs on the channel's worker thread while the main thread goes on
// delivering posted messages, so the program stays alive while it waits; a
// call that wants no reply returns at once there.
//
// Threads: handleRequest runs on the server's workers; serviceAdded and
// serviceRemoved on the finder's thread (the channel list is locked);
// receiveMessage on the main thread.

#include "base/flock.h"
#include "network/httpserver.h"
#include "network/inetworkfindservicemanager.h"
#include "network/nhttpservercore.h"
#include "network/nnetworkservicedescription.h"
#include "network/streamprotocolhandler.h"
#include "network/remotenode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NStream;
class WorkerThread;

class HttpChannel : public RemoteChannel
{
public:
    DECLARE_CMOBJECT_CLASS(HttpChannel, RemoteChannel)

    // How long a channel waits for its peer at each step (connecting and
    // every read or write of an exchange).
    static constexpr std::int32_t kTimeoutMs = 30000;

    explicit HttpChannel(const NNetworkServiceDescription& service);
    HttpChannel(const HttpChannel&) = delete;
    HttpChannel& operator=(const HttpChannel&) = delete;
    ~HttpChannel() override;
    CmObject* clone() const override { return nullptr; }

    // -667 when the peer cannot be reached or the exchange breaks, 1 for a
    // status other than 200 or a missing reply that was wanted, 0 on
    // success.
    std::int32_t call(FStream* request, FStream* reply, bool wantReply, std::int32_t timeoutMs) override;
    std::int32_t callSync(FStream* request, FStream* reply, bool wantReply);
    // On the worker thread, delivering posted messages while it waits; a
    // timeout of -1 waits without limit, one that runs out answers -667
    // (the exchange itself still ends on the worker).
    std::int32_t callAsync(FStream* request, FStream* reply, bool wantReply, std::int32_t timeoutMs);

    const NNetworkServiceDescription& getService() const { return service; }
    const std::string& getHost() const { return host; }
    // How many connections the channel opened so far.
    std::int32_t getConnectionCount() const { return connectionsOpened; }

private:
    // The connected stream (borrowed), connecting when there is none; null
    // when the peer cannot be reached.
    NStream* getStream();
    void closeStream();

    NNetworkServiceDescription service;
    std::string host;
    // Serialises the exchanges (held while one waits for its peer).
    FLock lock{"FLock"};
    NStream* stream = nullptr;
    std::int32_t connectionsOpened = 0;
    // Made on the first call from the main thread, under a lock of its own:
    // a main-thread call never waits for an exchange under way.
    FLock workerLock{"FLock"};
    WorkerThread* worker = nullptr;
};

class HttpBinding : public StreamProtocolHandler, public IHttpRequestHandler, public INetworkServiceListener
{
public:
    DECLARE_CMOBJECT_CLASS(HttpBinding, ProtocolHandler)

    static constexpr const char* kServiceType = "kivrot";
    static constexpr const char* kProtocolVersion = "1.0";

    HttpBinding() = default;
    HttpBinding(const HttpBinding&) = delete;
    HttpBinding& operator=(const HttpBinding&) = delete;
    ~HttpBinding() override;
    CmObject* clone() const override { return nullptr; }

    // The server's options for the next connect (the port range, bounds).
    static void setServerOptions(const HttpServer::Options& options);

    // Starts the server; false (and no server) when no port is free.
    bool connect(IProtocolOwner* newOwner) override;
    void disconnect() override;

    // This node's service (its port once the server listens).
    const NNetworkServiceDescription& getService() const { return ownService; }
    HttpServer* getServer() const { return server.get(); }

    void serviceAdded(INetworkServiceDescription* service) override;
    void serviceRemoved(INetworkServiceDescription* service) override;
    std::int32_t countChannels();

    // "Port Available" and "Port Unavailable" reach the owner here.
    std::int32_t receiveMessage(FMessage* message) override;

    // The remote-call handler: 0 when it answered, 1 when the request is not
    // for it.
    std::int32_t handleRequest(NHttpRequest& request) override;

private:
    // Posts to this binding (takes over the message).
    void postToSelf(FMessage* message);
    // Whether sender is the UID of a channel to the host.
    bool isKnownPeer(const FUID& sender, const std::string& peerHost);

    std::unique_ptr<HttpServer> server;
    NNetworkServiceDescription ownService;
    // Held while connected; null without a find-service component.
    INetworkFindServiceManager* finder = nullptr;
    FLock channelsLock{"FLock"};
    std::vector<HttpChannel*> channels;
};
