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
// A remote call over HTTP is accepted only with the binding's call token
// (calltoken.h) in its "Authorization" header, and only from a peer the
// binding knows: the call's "Sender" must be the "UID" of one of its channels
// whose host is the address the request came from. Any other call is
// answered 403 and changes nothing. The token is made when the server starts
// and reaches a peer only with describeForPeer, the description that the
// application hands its peer over a road of its own (a pipe, a private
// file); the announcement a find-service manager spreads carries no token,
// so a peer known only from the announcement cannot call this node. Bodies
// are bounded by the server's maxBodySize (413 beyond).
//
// HttpChannel: the client side to one peer. It presents the token of the
// peer's description ("Call Token") with every call, keeps one connection
// open between calls (HTTP/1.1 without "Connection"), switches TCP no-delay
// on, and serialises its exchanges with its lock. A kept connection that the
// peer closed meanwhile (its server ends idle connections) is replaced
// before the call goes out, and a request that cannot be written on a kept
// connection goes once more on a new one; a call whose request went out
// whole is never sent twice, since the peer may have run it. A call made on the main thread
// runs on the channel's worker thread while the main thread goes on
// delivering posted messages, so the program stays alive while it waits; a
// call that wants no reply returns at once there.
//
// Threads: handleRequest runs on the server's workers; serviceAdded and
// serviceRemoved on the finder's thread (the channel list is locked);
// receiveMessage on the main thread.

#include "base/flock.h"
#include "network/calltoken.h"
#include "network/httpserver.h"
#include "network/inetworkfindservicemanager.h"
#include "network/nhttpservercore.h"
#include "network/nnetworkservicedescription.h"
#include "network/remotenode.h"
#include "network/streamprotocolhandler.h"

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

    // The peer's description, without its call token.
    const NNetworkServiceDescription& getService() const { return service; }
    const std::string& getHost() const { return host; }
    // How many connections the channel opened so far.
    std::int32_t getConnectionCount() const { return connectionsOpened; }

private:
    // The connected stream (borrowed), connecting when there is none or the
    // peer closed the kept one; null when the peer cannot be reached. kept:
    // whether it is a connection of an earlier call.
    NStream* getStream(bool& kept);
    void closeStream();
    // Sends the head and body; false (and the connection closed) when the
    // request could not be written, not even once more on a new connection
    // after a kept one failed.
    bool sendRequest(const std::string& bytes);

    NNetworkServiceDescription service;
    std::string host;
    // The peer's token, presented with every call.
    CallToken token;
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
    // The property of a description handed to a peer that carries the token.
    static constexpr const char* kTokenProperty = "Call Token";

    HttpBinding() = default;
    HttpBinding(const HttpBinding&) = delete;
    HttpBinding& operator=(const HttpBinding&) = delete;
    ~HttpBinding() override;
    CmObject* clone() const override { return nullptr; }

    // The server's options for the next connect (the port range, bounds).
    static void setServerOptions(const HttpServer::Options& options);

    // Makes the call token and starts the server; false (and no server) when
    // no port is free or the system gives no random bytes.
    bool connect(IProtocolOwner* newOwner) override;
    void disconnect() override;

    // This node's service as it is announced (its port once the server
    // listens); without the call token.
    const NNetworkServiceDescription& getService() const { return ownService; }
    // This node's service with the call token: what a peer needs to call this
    // node. It goes to the peer over a private road only, never into a log,
    // a URL, a command line or an announcement.
    NNetworkServiceDescription describeForPeer() const;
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

    // The server and the owner are set at connect before the server takes
    // calls, as the token is made, and cleared at disconnect once its
    // workers have ended; the workers read all three.
    std::unique_ptr<HttpServer> server;
    NNetworkServiceDescription ownService;
    CallToken token;
    // Held while connected; null without a find-service component.
    INetworkFindServiceManager* finder = nullptr;
    FLock channelsLock{"FLock"};
    std::vector<HttpChannel*> channels;
};
