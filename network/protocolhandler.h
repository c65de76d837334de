#pragma once

// Protocol handlers: the transports of the remote-object node layer. A
// handler connects this process's node to other nodes and hands incoming
// calls to its owner, the node manager (IProtocolOwner). ProtocolHandler is
// the base with neutral answers; the node manager makes its handler by class
// name, so an application picks its transport by naming a registered
// subclass. The HTTP binding (httpbinding.h) is the default.
//
// IPCBinding connects two processes of one machine through the
// shared-memory channel: the master starts the other as a child process
// (FSystemProcess, its arguments the two node IDs) and waits until the child
// has called in; the child binds the same name with the master's ID. Each
// channel is announced to the owner once it is bound (nodeAvailable) and
// withdrawn when the child ends or the binding disconnects
// (nodeUnavailable). Calls that arrive on a channel must name the peer bound
// to it as their sender.
//
// Threads: bind blocks its caller while the master waits for the child.
// processEnded comes on the process monitor thread and receiveCall on the
// channels' server threads; the binding's tables are guarded by its lock.

#include "base/cmobject.h"
#include "base/flock.h"
#include "network/fsystemprocess.h"
#include "network/sharedmemorychannel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ConnectionDescription;
class IProtocolOwner;
class IStreamServerListener;
class NetworkConnection;

class ProtocolHandler : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(ProtocolHandler, CmObject)

    // A new handler of the registered class (null: the HTTP binding); null
    // for an unknown name or a class that is no protocol handler.
    static ProtocolHandler* create(const char* className);

    ProtocolHandler() = default;
    ProtocolHandler(const ProtocolHandler& other) : CmObject(other), owner(other.owner) {}
    CmObject* clone() const override { return new ProtocolHandler(*this); }

    // Stores the owner (not counted); true.
    virtual bool connect(IProtocolOwner* newOwner);
    virtual void disconnect() { owner = nullptr; }
    // The direct stream connections (streamprotocolhandler.h); this base
    // has none.
    virtual std::int32_t addStreamServer(IStreamServerListener* listener);
    virtual void removeStreamServer(IStreamServerListener*) {}
    virtual NetworkConnection* connectToStreamServer(FUnknown* object, ConnectionDescription* description);

    IProtocolOwner* getOwner() const { return owner; }

protected:
    IProtocolOwner* owner = nullptr;
};

// Told when the child process of a channel ended.
class IIPCChannelCallback
{
public:
    virtual void channelEnded(RemoteChannel* channel) = 0;

protected:
    ~IIPCChannelCallback() = default;
};

class IPCBinding : public ProtocolHandler, public ISharedMemoryRequestHandler, public IProcessListener
{
public:
    DECLARE_CMOBJECT_CLASS(IPCBinding, ProtocolHandler)

    // How long a master waits for its child's first call.
    static constexpr std::int32_t kChildWaitMs = 10100;

    IPCBinding() = default;
    IPCBinding(const IPCBinding&) = delete;
    IPCBinding& operator=(const IPCBinding&) = delete;
    ~IPCBinding() override;
    CmObject* clone() const override { return nullptr; }

    // Withdraws every channel from the owner and lets them go.
    void disconnect() override;

    // Binds the name N to the peer. With a childPath this side is the master:
    // it serves under N, sends to N + "_master", starts the child with the
    // peer ID and this node's ID (32 hex digits each) and waits up to
    // kChildWaitMs for its first call (false, nothing kept, when it does not
    // come or the child cannot start). Without one it serves under
    // N + "_master" and sends to N. The channel is announced to the owner.
    [[nodiscard]] bool bind(const char* name, const FUID& peerID, const char* childPath,
                            IIPCChannelCallback* callback);
    // The started child of the name's channel (borrowed), null on the child's
    // side.
    FSystemProcess* getProcess(const char* name);
    std::int32_t countChannels();

    // The owner's answer for a call that names one of the bound peers as its
    // sender; 0 without an owner. (Each channel's server checks for its own
    // peer.)
    std::int32_t receiveCall(FMemoryStream* request, FMemoryStream* reply) override;
    void processEnded(FSystemProcess* process) override;

private:
    struct Entry
    {
        SharedMemoryChannel* channel;
        FSystemProcess* process;
        IIPCChannelCallback* callback;
        FUID peerID;
        // The channel's server hands its requests here: calls must name
        // this channel's peer.
        std::shared_ptr<ISharedMemoryRequestHandler> handler;
    };
    class PeerCalls;
    IProtocolOwner* currentOwner();
    void dropEntry(const Entry& entry);
    // Withdraws and lets go of every channel and process.
    void dropAll();
    bool hasChannel(SharedMemoryChannel* channel);
    // Stops a process and lets go of the binding's watch on it.
    void stopProcess(FSystemProcess* process);
    // Ends the watch on a process: whether it was still held (the caller
    // then releases the binding's reference for it).
    bool endWatch(FSystemProcess* process);

    FLock lock{"FLock"};
    std::vector<Entry> entries;
    // Processes whose end was reported: released at disconnect, since the
    // monitor thread still holds them while it reports.
    std::vector<FSystemProcess*> endedProcesses;
    // Started processes the monitor may still report; the binding holds a
    // reference to itself for each, so it outlives a report under way.
    std::vector<FSystemProcess*> watched;
};
