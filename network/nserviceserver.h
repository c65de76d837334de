#pragma once

// NServiceServer: the base of a server that the program announces on the
// local network. start binds the first free port of a range on a background
// thread (NServiceConnectorThread), announces the service through the
// find-service manager once it listens, and hands every accepted connection
// to the subclass (onConnection) on the main thread: the connector posts
// "NServiceConnectorThread Server Up" ("port"), "NServiceConnectorThread
// Server Failed" and "NServiceConnectorThread Connection Established"
// ("NStream") to the server through the framework's messenger (delivered at
// once when there is none).
//
// Without a find-service manager (inetworkfindservicemanager.h) a service
// server does not start: start answers 1 and nothing listens. The connector
// listens on the loopback address unless the server is opened to the
// network (setListenOnNetwork).
//
// A subclass calls stop in its destructor, so no connection reaches it once
// it is going.
//
// Threads: start, stop and the reactions run on the main thread; the
// connector thread only binds, accepts and posts.

#include "base/cmobject.h"
#include "network/nnetworkservicedescription.h"

#include <cstdint>

class INetworkFindServiceManager;
class NServiceConnectorThread;
class NStream;

class NServiceServer : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(NServiceServer, CmObject)

    static constexpr const char* kServerUp = "NServiceConnectorThread Server Up";
    static constexpr const char* kServerFailed = "NServiceConnectorThread Server Failed";
    static constexpr const char* kConnectionEstablished = "NServiceConnectorThread Connection Established";

    // Ports tried: firstPort up to but not including endPort.
    NServiceServer(const char* name, const char* type, const char* protocol, const char* domain,
                   std::uint16_t firstPort, std::uint16_t endPort);
    NServiceServer(const NServiceServer&) = delete;
    NServiceServer& operator=(const NServiceServer&) = delete;
    // Does what stop does.
    ~NServiceServer() override;

    void setListenOnNetwork(bool open) { listenOnNetwork = open; }

    // 0 when the connector runs, 1 without a find-service manager.
    virtual std::int32_t start();
    // Withdraws the announcement and ends the connector; 0.
    virtual std::int32_t stop();

    NNetworkServiceDescription& getDescription() { return description; }
    INetworkFindServiceManager* getManager() const { return manager; }

    // The connector's messages; 1 for those, 0 for others.
    std::int32_t receiveMessage(FMessage* message) override;

protected:
    // A new connection (borrowed: a subclass that keeps it adds a
    // reference).
    virtual void onConnection(NStream* stream) = 0;
    virtual void onServerUp(std::uint16_t port) { (void)port; }
    virtual void onServerFailed() {}

private:
    NNetworkServiceDescription description;
    NServiceConnectorThread* connector = nullptr;
    INetworkFindServiceManager* manager = nullptr;
    std::uint16_t firstPort;
    std::uint16_t endPort;
    bool listenOnNetwork = false;
};
