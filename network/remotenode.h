#pragma once

// The node layer of the remote objects. A process that uses remote objects
// is a node; one RemoteNodeManager per process owns a protocol handler
// (protocolhandler.h; by default the HTTP binding), which finds peer nodes and
// reports each one with a transport channel (RemoteChannel). For every peer
// the manager keeps a RemoteNode. A method call on an ObjectStub becomes a
// DispatchMessage that the RemoteNode encodes into a request and sends over
// its channel; the peer's manager decodes it, invokes the target object and,
// when asked, encodes the return value into the reply.
//
// The remote call (request): the tag 0x726F7420 (little-endian), then one set
// in the binary attribute format holding "Sender" (the calling node's ID),
// "Reference" (the target), "Message" (interface, dispatch ID, flags) and
// "Arguments" (a list: a Reference for each remote object, the value
// itself otherwise). The reply, written only for a successful call that
// wants one: the same tag and a set with "returnValue".
//
// Incoming calls are outside input. Their reader accepts only the classes of
// remote values (isRemoteValueClass), the transport vouches for the sender
// (ISenderCheck: a call whose "Sender" is not the peer the transport knows is
// refused with kRemoteAccessDenied), and only registered objects are called.
// A claimed "Sender" alone proves nothing: the transport takes a call only
// from a peer it can tell apart (the HTTP binding asks for its secret call
// token, the shared-memory channel is this user's only).
//
// Threads: incoming calls run on the transports' threads, several at once;
// outgoing calls on the caller's. The manager's lock guards the node list;
// each node's lock its stream pool.

#include "base/cmobject.h"
#include "base/flock.h"
#include "files/fmemorystream.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CmVariant;
class DispatchMessage;
class IRemoteFactory;
class ProtocolHandler;
class Reference;

// The tag at the start of a remote call and of its reply.
constexpr std::uint32_t kRemoteCallTag = 0x726F7420;
// The result of a transport that cannot reach its peer.
constexpr std::int32_t kPeerUnreachable = -667;

// A transport to one peer node.
class RemoteChannel : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(RemoteChannel, CmObject)

    // Sends the whole request to the peer and, for a reply, fills reply; 0 on
    // success. timeoutMs -1: no time limit.
    virtual std::int32_t call(FStream* request, FStream* reply, bool wantReply, std::int32_t timeoutMs) = 0;

    // "name", "uniqueID" (32 hex digits) and "address" (host:port) of the
    // peer.
    std::string getPeerAttribute(const std::string& name) const;
    void setPeerAttribute(const std::string& name, const std::string& value);

protected:
    RemoteChannel() = default;

private:
    mutable FLock attributesLock{"FLock"};
    std::map<std::string, std::string> peerAttributes;
};

// Says whether an incoming call's sender is the peer the transport knows.
class ISenderCheck
{
public:
    virtual bool accepts(const FUID& sender) const = 0;

protected:
    ~ISenderCheck() = default;
};

// What a protocol handler reports to (the node manager).
class IProtocolOwner
{
public:
    // This node's "name" and "uniqueID" (32 hex digits).
    virtual std::string getNodeAttribute(const std::string& name) = 0;
    // Decodes and runs one incoming call; the reply goes to output.
    virtual std::int32_t receiveCall(FStream* input, FStream* output, const ISenderCheck& check) = 0;
    virtual void nodeAvailable(RemoteChannel* channel) = 0;
    virtual void nodeUnavailable(RemoteChannel* channel) = 0;

protected:
    ~IProtocolOwner() = default;
};

// A pooled request or reply stream of a node. A stream serves one of the two
// roles for its whole life: a request stream is given the file type of calls
// once, when it is made (the transports never change a request's type, only
// a reply's), which spares copying the type's texts at every call.
class NodeMemoryStream : public FMemoryStream
{
public:
    DECLARE_CMOBJECT_CLASS(NodeMemoryStream, FMemoryStream)
    bool inUse = false;
    bool forRequests = false;
};

// The memory stream the stream is; null when it is none (or null). Calls
// travel in memory streams, mostly a node's pooled ones: those two types are
// told by their exact type at once, without the walk of a cast through the
// stream's bases.
FMemoryStream* memoryStreamOf(FStream* stream);

class RemoteNode : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(RemoteNode, CmObject)

    // The transport gains a reference.
    RemoteNode(const std::string& name, const std::string& address, const FUID& uniqueID, RemoteChannel* transport);
    RemoteNode(const RemoteNode&) = delete;
    RemoteNode& operator=(const RemoteNode&) = delete;
    ~RemoteNode() override;
    CmObject* clone() const override { return nullptr; }

    const std::string& getName() const { return name; }
    const std::string& getAddress() const { return address; }
    const FUID& getUniqueID() const { return uniqueID; }
    // Borrowed; null once the node went away.
    RemoteChannel* getTransport();
    void dropTransport();

    // Sends the call to the object of the reference on this node; the return
    // value lands in the message. 0 on success.
    std::int32_t call(const Reference& target, DispatchMessage& message);

    // Makes the proxy of the node's RemoteFactory; true when there is none
    // afterwards.
    bool getFactory();
    // Borrowed; null when there is none.
    IRemoteFactory* getFactoryProxy() const { return factory; }
    void dropFactory();

    // A free pooled request stream and reply stream, marked in use; give
    // them back with releaseStreams.
    void acquireStreams(NodeMemoryStream*& request, NodeMemoryStream*& reply);
    void releaseStreams(NodeMemoryStream* request, NodeMemoryStream* reply);

private:
    std::string name;
    std::string address;
    FUID uniqueID;
    FLock transportLock;
    RemoteChannel* transport;
    IRemoteFactory* factory = nullptr;
    // A free stream of the role, marked in use; made when there is none.
    // Under poolLock.
    NodeMemoryStream* takeStream(bool forRequests);

    FLock poolLock;
    std::vector<NodeMemoryStream*> pool;
};

// Hears of nodes coming and going (on the thread that reports them).
class IRemoteNodeListener
{
public:
    virtual void nodeAdded(RemoteNode* node) = 0;
    virtual void nodeRemoved(RemoteNode* node) = 0;

protected:
    ~IRemoteNodeListener() = default;
};

class RemoteNodeManager : public CmObject, public IProtocolOwner
{
public:
    DECLARE_CLASS_NAMES(RemoteNodeManager, CmObject)

    // The manager, made and started (its protocol handler connected) on
    // first use.
    static RemoteNodeManager& instance();
    // Whether the manager exists now.
    static bool exists();
    // The class name of the protocol handler to make at start (empty: the
    // HTTP binding); before the first instance().
    static void setProtocolName(const char* name);

    // Borrowed; null for an unknown node.
    RemoteNode* findNode(const FUID& id);
    std::int32_t countNodes();
    // Drops every node and disconnects the protocol handler; true.
    bool disconnectAll();
    // Borrowed; null when none could be made.
    ProtocolHandler* getProtocolHandler() const { return handler; }

    // Not counted.
    void addListener(IRemoteNodeListener* listener);
    void removeListener(IRemoteNodeListener* listener);

    std::string getNodeAttribute(const std::string& name) override;
    std::int32_t receiveCall(FStream* input, FStream* output, const ISenderCheck& check) override;
    void nodeAvailable(RemoteChannel* channel) override;
    void nodeUnavailable(RemoteChannel* channel) override;

private:
    friend void shutdownRemoteObjects();

    RemoteNodeManager();
    ~RemoteNodeManager() override;
    void start();
    // Under lock: removes the node's objects and factory and lets it go.
    void dropNode(RemoteNode* node);

    FLock lock;
    std::vector<RemoteNode*> nodes;
    ProtocolHandler* handler = nullptr;
    std::string nodeName;
    std::string nodeID;
    std::vector<IRemoteNodeListener*> listeners;
};

// Disconnects and releases the manager, then ends the object registry and
// the stub factory.
void shutdownRemoteObjects();

// A value as it travels: the Reference of a remote object (a new object),
// else the value itself (a reference added).
CmObject* toWireValue(CmVariant* value);
// The mirror image: a Reference becomes a value holding the registered
// object or its stub; a CmVariant is itself (a reference added); anything
// else an empty value.
CmVariant* fromWireValue(CmObject* object);
