/*
 * Carries method calls between this process and its peers in both directions. Outgoing,
 * RemoteNode::call writes a message into a pooled stream, sends it over the node's channel and
 * puts the decoded return value back into the message. Incoming, receiveCall decodes a request,
 * has its sender checked, finds the target in the RemoteObjectRegistry, invokes it and writes the
 * reply. The manager comes to life in instance(), which connects the protocol handler; the
 * handler's nodeAvailable and nodeUnavailable then add and drop nodes. shutdownRemoteObjects ends
 * the manager first, then the registry and the stub factory that calls rely on.
 */
#include "network/remotenode.h"

#include "base/cmlinkedlist.h"
#include "base/cmuid.h"
#include "base/cmvariant.h"
#include "base/lockscope.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "network/idtext.h"
#include "network/protocolhandler.h"
#include "network/remotecallform.h"
#include "network/remotefactory.h"
#include "network/remoteinterfaces.h"
#include "network/remoteobject.h"
#include "network/remotevalues.h"

#include <algorithm>
#include <typeinfo>

// Only NodeMemoryStream passes a creator: RemoteChannel is abstract and RemoteNode has no default
// constructor, so neither can be made from its class record alone.
MetaClass RemoteChannel::metaClassRecord("RemoteChannel", nullptr, nullptr, nullptr);
MetaClass NodeMemoryStream::metaClassRecord("NodeMemoryStream", createObject<NodeMemoryStream>, nullptr,
                                            &FMemoryStream::metaClassRecord);
MetaClass RemoteNode::metaClassRecord("RemoteNode", nullptr, nullptr, nullptr);

namespace
{

FLock& managerLock()
{
    // Local to the function, so it is built on the first call and is ready even for a caller that
    // runs during static initialisation.
    static FLock lock("FLock");
    return lock;
}

// This pointer and protocolName are read and written under managerLock() only.
RemoteNodeManager* managerInstance = nullptr;
std::string protocolName;

// The file type requests and replies carry.
const FFileType& xmlFileType()
{
    static const FFileType type(u"XML File", u"TEXT", u"xml", nullptr, u"text/xml");
    return type;
}

} // namespace

FMemoryStream* memoryStreamOf(FStream* stream)
{
    if (!stream)
        return nullptr;
    // The type records are compared by address: where a type has two (one
    // of a loaded module, say) the cast below answers just as well.
    const std::type_info* type = &typeid(*stream);
    if (type == &typeid(NodeMemoryStream))
        return static_cast<NodeMemoryStream*>(stream);
    if (type == &typeid(FMemoryStream))
        return static_cast<FMemoryStream*>(stream);
    return dynamic_cast<FMemoryStream*>(stream);
}

// ---- RemoteChannel

std::string RemoteChannel::getPeerAttribute(const std::string& name) const
{
    LockScope scope(attributesLock);
    auto found = peerAttributes.find(name);
    // An unknown name gives an empty text. The result is a copy, so it stays valid when another
    // thread sets the attribute later.
    return found == peerAttributes.end() ? std::string() : found->second;
}

void RemoteChannel::setPeerAttribute(const std::string& name, const std::string& value)
{
    LockScope scope(attributesLock);
    peerAttributes[name] = value;
}

// ---- wire values

CmObject* toWireValue(CmVariant* value)
{
    // Null travels as an empty value, so the caller gets an object with a reference to release in
    // every case.
    if (!value)
        return new CmVariant;
    // Values mostly hold objects of the classes the call writes itself,
    // which are told by their type at once, before the walk over class
    // names that finds a remote Object.
    CmObject* held = value->getObject();
    if (held && !isCallValue(held) && held->isTypeOf("Object", true))
        return new Reference(static_cast<Object*>(held)->getReference());
    value->addRef();
    return value;
}

CmVariant* fromWireValue(CmObject* object)
{
    // Mostly a value itself, told by its type at once.
    if (object && &typeid(*object) == &typeid(CmVariant))
    {
        object->addRef();
        return static_cast<CmVariant*>(object);
    }
    if (object && object->isTypeOf("Reference", false))
    {
        auto* value = new CmVariant;
        // When the registry has nothing for the reference, the value stays empty and the call goes
        // on with it.
        if (Object* found = RemoteObjectRegistry::instance().getObject(*static_cast<Reference*>(object)))
        {
            // The value holds a reference of its own: the registry may let
            // a stub go while the call still uses it.
            found->addRef();
            value->adoptObject(found);
        }
        return value;
    }
    if (object && object->isTypeOf("CmVariant", false))
    {
        object->addRef();
        return static_cast<CmVariant*>(object);
    }
    // Null ends here too, so a reply without a returned object still gives the message an empty
    // value.
    return new CmVariant;
}

// ---- RemoteNode

RemoteNode::RemoteNode(const std::string& name, const std::string& address, const FUID& uniqueID,
                       RemoteChannel* transport)
    : name(name), address(address), uniqueID(uniqueID), transportLock("FLock"), transport(transport),
      poolLock("FLock")
{
    if (transport)
        transport->addRef();
}

RemoteNode::~RemoteNode()
{
    // Both drops do nothing the second time, so a node that dropNode already emptied passes
    // through here unchanged.
    dropFactory();
    dropTransport();
    for (NodeMemoryStream* stream : pool)
        stream->release();
}

RemoteChannel* RemoteNode::getTransport()
{
    LockScope scope(transportLock);
    // The lock covers only the reading of the pointer. Code that uses the channel for longer takes
    // a reference under the lock, as call() does.
    return transport;
}

void RemoteNode::dropTransport()
{
    RemoteChannel* leaving = nullptr;
    {
        LockScope scope(transportLock);
        leaving = transport;
        transport = nullptr;
    }
    // Released after the lock is gone, because the last release runs the channel's destructor. A
    // call that starts from now on finds no transport and answers E_FAIL.
    if (leaving)
        leaving->release();
}

NodeMemoryStream* RemoteNode::takeStream(bool forRequests)
{
    // The pool grows to the largest number of overlapping calls and shrinks only with the node:
    // two calls at once make four streams, two of each role, and later calls reuse them.
    for (NodeMemoryStream* stream : pool)
        if (!stream->inUse && stream->forRequests == forRequests)
        {
            stream->inUse = true;
            return stream;
        }
    auto* stream = new NodeMemoryStream;
    stream->inUse = true;
    stream->forRequests = forRequests;
    if (forRequests)
        stream->setFileType(xmlFileType());
    pool.push_back(stream);
    return stream;
}

void RemoteNode::acquireStreams(NodeMemoryStream*& request, NodeMemoryStream*& reply)
{
    LockScope scope(poolLock);
    request = takeStream(true);
    reply = takeStream(false);
}

void RemoteNode::releaseStreams(NodeMemoryStream* request, NodeMemoryStream* reply)
{
    LockScope scope(poolLock);
    for (NodeMemoryStream* stream : {request, reply})
    {
        // Reset on the way back, so takeStream can hand the stream out without preparing it.
        stream->reset();
        stream->inUse = false;
    }
}

std::int32_t RemoteNode::call(const Reference& target, DispatchMessage& message)
{
    NodeMemoryStream* request = nullptr;
    NodeMemoryStream* reply = nullptr;
    acquireStreams(request, reply);
    // Stays E_FAIL when the request cannot be written or the node has no transport; otherwise the
    // channel's own result replaces it.
    std::int32_t result = E_FAIL;
    if (writeRemoteCall(*request, RemoteObjectRegistry::instance().getNodeID(), target, message))
    {
        // Writing left the position at the end; the channel reads from the start.
        request->rewind();
        RemoteChannel* channel = nullptr;
        {
            // The extra reference keeps the channel alive if dropTransport runs on another thread
            // during the call. The lock is not held while sending, since the call has no time
            // limit and would block everyone who asks for the transport.
            LockScope scope(transportLock);
            channel = transport;
            if (channel)
                channel->addRef();
        }
        if (channel)
        {
            result = channel->call(request, reply, message.wantsReply(), -1);
            channel->release();
        }
        if (result == 0 && message.wantsReply())
        {
            reply->rewind();
            CmObject* returned = nullptr;
            if (readRemoteReply(*reply, returned) != 0)
            {
                result = E_FAIL;
            }
            else
            {
                message.setReturnValue(fromWireValue(returned), false);
                // fromWireValue added a reference of its own or made a new value, so the one that
                // came with the decoded object is given up here.
                if (returned)
                    returned->release();
            }
        }
    }
    releaseStreams(request, reply);
    return result;
}

bool RemoteNode::getFactory()
{
    if (factory)
        return false;
    // The reference is put together from what is already known, the peer's ID and the fixed object
    // ID of its factory, so the peer need not be asked for it.
    auto* info = new TypeInfo;
    info->addInterface(IRemoteFactory::iid);
    Reference reference(uniqueID, RemoteFactory::kObjectID, "RemoteFactory", info);
    info->release();
    Object* object = RemoteObjectRegistry::instance().getObject(reference);
    void* found = nullptr;
    // A successful queryInterface brings a reference, which dropFactory releases.
    if (object && object->queryInterface(IRemoteFactory::iid, &found) == 0)
        factory = static_cast<IRemoteFactory*>(found);
    return factory == nullptr;
}

void RemoteNode::dropFactory()
{
    if (!factory)
        return;
    // Leaves the registry while the pointer is still valid; the release below may destroy the
    // proxy.
    RemoteObjectRegistry::instance().removeObject(factory);
    factory->release();
    factory = nullptr;
}

// ---- RemoteNodeManager

RemoteNodeManager::RemoteNodeManager() : lock("FLock") {}

RemoteNodeManager::~RemoteNodeManager()
{
    // After shutdownRemoteObjects this finds no nodes and no handler, and does nothing more.
    disconnectAll();
}

RemoteNodeManager& RemoteNodeManager::instance()
{
    RemoteNodeManager* manager = nullptr;
    {
        LockScope scope(managerLock());
        if (managerInstance)
            return *managerInstance;
        manager = managerInstance = new RemoteNodeManager;
    }
    // Runs outside the lock, since start() takes managerLock() itself to read the protocol name.
    manager->start();
    return *manager;
}

bool RemoteNodeManager::exists()
{
    LockScope scope(managerLock());
    return managerInstance != nullptr;
}

void RemoteNodeManager::setProtocolName(const char* name)
{
    LockScope scope(managerLock());
    // Null is kept as an empty name, which start() turns back into null for
    // ProtocolHandler::create.
    protocolName = name ? name : "";
}

void RemoteNodeManager::start()
{
    if (handler)
        return;
    // Must come before connect: a peer reported from there leads to nodeAvailable, whose
    // getFactory needs the proxy for IRemoteFactory.
    registerRemoteInterfaces();
    std::string name;
    {
        LockScope scope(managerLock());
        name = protocolName;
    }
    handler = ProtocolHandler::create(name.empty() ? nullptr : name.c_str());
    if (!handler)
        return;
    RemoteObjectRegistry& registry = RemoteObjectRegistry::instance();
    // Both texts are set before connect, because the handler may ask for them through
    // getNodeAttribute, which reads them without a lock.
    nodeName = registry.getNodeName();
    nodeID = idText(registry.getNodeID());
    (void)handler->connect(this);
}

std::string RemoteNodeManager::getNodeAttribute(const std::string& name)
{
    if (name == "name")
        return nodeName;
    if (name == "uniqueID")
        return nodeID;
    return {};
}

RemoteNode* RemoteNodeManager::findNode(const FUID& id)
{
    LockScope scope(lock);
    for (RemoteNode* node : nodes)
        if (node->getUniqueID() == id)
            return node;
    return nullptr;
}

std::int32_t RemoteNodeManager::countNodes()
{
    LockScope scope(lock);
    return static_cast<std::int32_t>(nodes.size());
}

void RemoteNodeManager::addListener(IRemoteNodeListener* listener)
{
    LockScope scope(lock);
    // Null is ignored. A listener added twice is told twice, and removeListener takes out both
    // entries.
    if (listener)
        listeners.push_back(listener);
}

void RemoteNodeManager::removeListener(IRemoteNodeListener* listener)
{
    LockScope scope(lock);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void RemoteNodeManager::nodeAvailable(RemoteChannel* channel)
{
    if (!channel)
        return;
    FUID id;
    // A channel whose peer has no readable ID is passed over, since nodes are told apart by that
    // ID alone.
    if (!id.fromString(channel->getPeerAttribute("uniqueID").c_str()))
        return;
    LockScope scope(lock);
    // One node per peer: a second channel to a known node is not a new node.
    for (RemoteNode* node : nodes)
        if (node->getUniqueID() == id)
            return;
    auto* node =
        new RemoteNode(channel->getPeerAttribute("name"), channel->getPeerAttribute("address"), id, channel);
    (void)node->getFactory();
    // The list keeps the reference from new until the node is dropped. A node is listed even when
    // getFactory made no proxy; getFactoryProxy then answers null.
    nodes.push_back(node);
    for (IRemoteNodeListener* listener : listeners)
        listener->nodeAdded(node);
}

void RemoteNodeManager::dropNode(RemoteNode* node)
{
    // The listeners hear first, while the node still has its transport and factory, though
    // findNode no longer finds it.
    for (IRemoteNodeListener* listener : listeners)
        listener->nodeRemoved(node);
    RemoteObjectRegistry::instance().removeObjectsOfNode(node);
    // The transport goes before the factory, so a call attempted through the node from here on
    // fails at once instead of being sent to the departed peer.
    node->dropTransport();
    node->dropFactory();
    node->release();
}

void RemoteNodeManager::nodeUnavailable(RemoteChannel* channel)
{
    LockScope scope(lock);
    // Matched by channel, not by peer ID: when a second channel to a known peer goes away, which
    // nodeAvailable had passed over, no node matches and the peer's node stays.
    auto found = std::find_if(nodes.begin(), nodes.end(),
                              [channel](RemoteNode* node) { return node->getTransport() == channel; });
    if (found == nodes.end())
        return;
    RemoteNode* node = *found;
    nodes.erase(found);
    dropNode(node);
}

bool RemoteNodeManager::disconnectAll()
{
    std::vector<RemoteNode*> leaving;
    ProtocolHandler* leavingHandler = nullptr;
    {
        LockScope scope(lock);
        // Taking the list and the handler away under the lock makes a second call find nothing to
        // do, and each node is let go exactly once.
        leaving.swap(nodes);
        for (RemoteNode* node : leaving)
            for (IRemoteNodeListener* listener : listeners)
                listener->nodeRemoved(node);
        leavingHandler = handler;
        handler = nullptr;
    }
    // Without the lock: a call still under way on a transport thread may
    // look a node up, and the handler waits for those threads.
    for (RemoteNode* node : leaving)
    {
        RemoteObjectRegistry::instance().removeObjectsOfNode(node);
        node->dropTransport();
        node->dropFactory();
        node->release();
    }
    if (leavingHandler)
    {
        leavingHandler->disconnect();
        leavingHandler->release();
    }
    return true;
}

// The checks run in a fixed order: tag, readability, sender, reference, target, arguments. The
// sender is settled before the registry is searched and before arguments are restored, so a
// refused call makes no stubs and runs no method.
std::int32_t RemoteNodeManager::receiveCall(FStream* input, FStream* output, const ISenderCheck& check)
{
    if (!input || !output)
        return E_INVALIDARG;
    RemoteCallRequest request;
    const RemoteCallRequest::Read read = request.read(*input);
    if (read == RemoteCallRequest::Read::WrongTag)
        return E_FAIL;
    if (read == RemoteCallRequest::Read::Unreadable)
        return 1;

    if (!request.hasSender)
        return E_INVALIDARG;
    // The transport knows who is at the other end; a call naming another
    // node as its sender is not answered.
    if (!check.accepts(request.sender))
        return kRemoteAccessDenied;
    if (!request.hasReference)
        return E_INVALIDARG;
    Object* target = RemoteObjectRegistry::instance().findByReference(
        Reference(request.nodeID, request.objectID, request.name.c_str(), nullptr));
    if (!target)
        return E_FAIL;
    // Keeps the target alive through invoke even if the registry lets it go on another thread
    // meanwhile.
    target->addRef();
    CmLinkedList arguments;
    std::int32_t result = 0;
    const RemoteCallRequest::Restore restored = request.hasMessage
                                                    ? request.restoreArguments(*input, arguments)
                                                    : RemoteCallRequest::Restore::Invalid;
    if (restored == RemoteCallRequest::Restore::Unreadable)
    {
        // The same result as for a request whose head could not be read.
        result = 1;
    }
    else if (restored != RemoteCallRequest::Restore::Ok || arguments.count() > DispatchMessage::kMaxArguments)
    {
        // Covers a call without a message as well as one with more than kMaxArguments arguments,
        // which is refused before any is added to a message.
        result = E_INVALIDARG;
    }
    else
    {
        auto* message = new DispatchMessage(request.iid, static_cast<std::int32_t>(request.dispatchID),
                                            static_cast<std::int32_t>(request.flags));
        for (std::int32_t i = 0; i < arguments.count(); ++i)
            message->addArgument(fromWireValue(arguments.at(i)));
        message->setSender(request.sender);
        result = target->invoke(message);
        if (result == 0 && message->wantsReply())
        {
            // A transport's stream may still hold an earlier reply, and a shorter one must not
            // leave the tail of the longer one behind it.
            if (FMemoryStream* memory = memoryStreamOf(output))
                memory->reset();
            // The method has already run by now, so E_FAIL from here does not mean that the call
            // had no effect.
            if (!writeRemoteReply(*output, message->getReturnValue()))
                result = E_FAIL;
            output->rewind();
            // The reply streams that come here are the transports' own, and
            // only this gives them a type: one that has a type has this one
            // from an earlier reply (a transport keeps its stream from call
            // to call), and copying the type's texts again costs a small
            // reply a third of what writing it costs.
            if (!output->getFileType().isSet())
                output->setFileType(xmlFileType());
        }
        message->release();
    }
    // Elements the list holds came with a reference from the reader.
    arguments.setOwnership(CmContainer::kOwning);
    // Reached after every outcome of restoreArguments, so the elements of a list that was restored
    // only in part are released too.
    arguments.removeAll();
    target->release();
    return result;
}

void shutdownRemoteObjects()
{
    RemoteNodeManager* manager = nullptr;
    {
        LockScope scope(managerLock());
        manager = managerInstance;
        // Cleared before the teardown, so exists() answers false at once and a later instance()
        // makes a new manager.
        managerInstance = nullptr;
    }
    if (manager)
    {
        manager->disconnectAll();
        manager->release();
    }
    // Only after disconnectAll, which waits for the transport threads: a call still running there
    // may use the registry and its stubs.
    RemoteObjectRegistry::destroy();
    StubFactory::destroy();
}
