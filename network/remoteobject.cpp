/*
 * Keeps a map from node ID plus object ID to live objects, and carries calls to objects of other
 * nodes. A reference goes to getObject, which answers the entered object or has the stub factory
 * build an ObjectStub with proxies. A call on a proxy runs through dispatch, the stub's invoke and
 * then RemoteNode::call. Each map entry owns one reference, and proxies tell their stub when
 * outsiders take or give back holds. Interfaces must be registered with the factory before objects
 * are, because registration records only those known at that moment.
 */
#include "network/remoteobject.h"

#include "base/cmstring.h"
#include "base/lockscope.h"
#include "network/remoteinterfaces.h"
#include "network/remotenode.h"

#include <cstring>
#include <vector>

MetaClass Object::metaClassRecord("Object", createObject<Object>, nullptr, &CmObject::metaClassRecord);
MetaClass ObjectStub::metaClassRecord("ObjectStub", createObject<ObjectStub>, nullptr, &Object::metaClassRecord);
// No create function: the class has pure virtual methods, so only concrete proxies can be made.
MetaClass InterfaceProxy::metaClassRecord("InterfaceProxy", nullptr, nullptr, nullptr);

namespace
{

// Read without the lock by every call (acquire): it is set, under the lock,
// only once the registry is made.
std::atomic<RemoteObjectRegistry*> registryInstance{nullptr};
// A local static is built on first use, so the singletons can be asked for while other files'
// globals are still being set up. Code holding this lock must not take a registry's own lock:
// complete() and getObject() take the two in the opposite order.
FLock& registryInstanceLock()
{
    static FLock lock("FLock");
    return lock;
}

// A plain pointer, unlike the registry's, so StubFactory::instance() takes the lock on every call.
StubFactory* stubFactoryInstance = nullptr;

} // namespace

// ---- Object

Object::Object(const char* name)
{
    reference.setName(name);
}

// The copy carries the same IDs, so isEqual() holds between the two. It is not entered, though:
// contains() compares pointers, and registering the copy while the original is entered fails.
Object::Object(const Object& other) : CmObject(other), IRemoteDispatch(), owner(other.owner), reference(other.reference)
{
}

std::int32_t Object::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IRemoteDispatch::iid)
    {
        // The cast picks the IRemoteDispatch base, whose address differs from that of the CmObject
        // base; the caller reads the void pointer as exactly that interface.
        addRef();
        *obj = static_cast<IRemoteDispatch*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

bool Object::isEqual(const CmObject* other) const
{
    if (other == this)
        return true;
    if (!other || !other->isTypeOf("Object", true))
        return false;
    const auto* object = static_cast<const Object*>(other);
    return object->reference.getNodeID() == reference.getNodeID() &&
           object->reference.getObjectID() == reference.getObjectID();
}

// Equal objects share their object ID, so they also share their hash, as isEqual() requires.
// Leaving out the node ID costs at most a few collisions.
std::int32_t Object::hash(std::int32_t tableSize) const
{
    char text[FUID::kStringSize];
    reference.getObjectID().toString(text);
    return CmString(text).hash(tableSize);
}

std::int32_t Object::invoke(DispatchMessage*)
{
    return E_NOTIMPL;
}

bool Object::isRegistered()
{
    return RemoteObjectRegistry::instance().contains(this);
}

bool Object::registerObject()
{
    return RemoteObjectRegistry::instance().registerObject(this);
}

bool Object::unregisterObject()
{
    return RemoteObjectRegistry::instance().removeObject(this);
}

Object* asRemoteObject(FUnknown* unknown)
{
    if (!unknown)
        return nullptr;
    void* found = nullptr;
    if (unknown->queryInterface(FObject::iid, &found) != 0 || !found)
        return nullptr;
    auto* object = static_cast<FObject*>(found);
    // The query added a reference. It goes back at once, because the caller's hold on the unknown
    // keeps the object alive; the result is valid only as long as that hold.
    object->release();
    if (!object->isTypeOf("Object", true))
        return nullptr;
    return static_cast<Object*>(castToCmObject(object));
}

// ---- RemoteObjectRegistry

RemoteObjectRegistry::RemoteObjectRegistry() : lock("FLock")
{
    nodeID.generate();
}

RemoteObjectRegistry::~RemoteObjectRegistry()
{
    std::map<Key, Object*> leaving;
    {
        // The map is emptied under the lock and released outside it, so an object that calls back
        // while being destroyed finds neither a held lock nor a half-cleared map.
        LockScope scope(lock);
        closing = true;
        leaving.swap(objects);
    }
    for (auto& entry : leaving)
        entry.second->release();
}

RemoteObjectRegistry& RemoteObjectRegistry::instance()
{
    if (RemoteObjectRegistry* made = registryInstance.load(std::memory_order_acquire))
        return *made;
    LockScope scope(registryInstanceLock());
    // Checked again because two threads may both have seen null above. The lock orders them here,
    // so a relaxed load is enough; the release store pairs with the acquire load of the fast path.
    if (!registryInstance.load(std::memory_order_relaxed))
        registryInstance.store(new RemoteObjectRegistry, std::memory_order_release);
    return *registryInstance.load(std::memory_order_relaxed);
}

void RemoteObjectRegistry::destroy()
{
    RemoteObjectRegistry* leaving = nullptr;
    {
        LockScope scope(registryInstanceLock());
        // Only the pointer is taken out under the lock. Deleting releases objects, and their
        // destructors may need the same lock.
        leaving = registryInstance.exchange(nullptr);
    }
    delete leaving;
}

RemoteObjectRegistry::Key RemoteObjectRegistry::keyOf(const FUID& node, const FUID& object)
{
    Key key;
    std::memcpy(key.data(), node.getData(), 16);
    std::memcpy(key.data() + 16, object.getData(), 16);
    return key;
}

// Fills in only what is missing, so an object registered again keeps its IDs and lands on the same
// key. An existing TypeInfo is not recomputed.
void RemoteObjectRegistry::complete(Object* object)
{
    Reference& reference = object->getReference();
    if (!reference.getNodeID().isValid())
        reference.setNodeID(nodeID);
    if (!reference.getObjectID().isValid())
    {
        FUID id;
        id.generate();
        reference.setObjectID(id);
    }
    if (!reference.getTypeInfo())
    {
        auto* info = new TypeInfo;
        StubFactory& factory = StubFactory::instance();
        for (std::int32_t i = 0; i < factory.countInterfaces(); ++i)
        {
            const FUID iid = factory.getInterfaceID(i);
            void* answer = nullptr;
            // A successful query adds a reference, given back below; only the fact that the object
            // answers counts.
            if (object->queryInterface(iid, &answer) == 0 && answer)
            {
                info->addInterface(iid);
                static_cast<FUnknown*>(answer)->release();
            }
        }
        reference.adoptTypeInfo(info);
    }
}

bool RemoteObjectRegistry::setNodeID(const FUID& id)
{
    LockScope scope(lock);
    // Keys and references already contain the old ID once objects are entered, so a change then
    // would leave them naming a different node.
    if (!objects.empty() || !id.isValid())
        return false;
    nodeID = id;
    return true;
}

bool RemoteObjectRegistry::registerObject(Object* object)
{
    if (!object)
        return false;
    LockScope scope(lock);
    if (closing)
        return false;
    complete(object);
    const Key key = keyOf(object->getReference().getNodeID(), object->getReference().getObjectID());
    auto found = objects.find(key);
    // The same object counts as success without a second reference; another object with the same
    // IDs is refused.
    if (found != objects.end())
        return found->second == object;
    object->addRef();
    objects.emplace(key, object);
    return true;
}

bool RemoteObjectRegistry::contains(Object* object)
{
    if (!object)
        return false;
    LockScope scope(lock);
    auto found = objects.find(keyOf(object->getReference().getNodeID(), object->getReference().getObjectID()));
    return found != objects.end() && found->second == object;
}

bool RemoteObjectRegistry::removeObject(Object* object)
{
    if (!object)
        return false;
    Object* removed = nullptr;
    {
        LockScope scope(lock);
        if (closing)
            return false;
        auto found = objects.find(keyOf(object->getReference().getNodeID(), object->getReference().getObjectID()));
        if (found == objects.end())
            return false;
        // The entry is found by IDs and may be another object than the argument, so the hold is
        // dropped on what was entered.
        removed = found->second;
        objects.erase(found);
    }
    // Released outside the lock: a stub going away may call into the
    // registry again.
    removed->release();
    return true;
}

bool RemoteObjectRegistry::removeObject(FUnknown* unknown)
{
    Object* object = asRemoteObject(unknown);
    return object ? removeObject(object) : false;
}

Object* RemoteObjectRegistry::findByReference(const Reference& reference)
{
    LockScope scope(lock);
    auto found = objects.find(keyOf(reference.getNodeID(), reference.getObjectID()));
    return found == objects.end() ? nullptr : found->second;
}

Object* RemoteObjectRegistry::getObject(const Reference& reference)
{
    // Under one lock, so two threads asking for the same unknown reference
    // get the same stub.
    LockScope scope(lock);
    if (closing)
        return nullptr;
    const Key key = keyOf(reference.getNodeID(), reference.getObjectID());
    auto found = objects.find(key);
    if (found != objects.end())
        return found->second;
    ObjectStub* stub = StubFactory::instance().createObjectStub(reference);
    // The stub's first reference becomes the registry's hold, so no addRef here, unlike
    // registerObject().
    objects.emplace(key, stub);
    return stub;
}

void RemoteObjectRegistry::removeObjectsOfNode(RemoteNode* node)
{
    if (!node)
        return;
    // Null when the node has no factory proxy; then no entry is spared.
    Object* factoryObject = asRemoteObject(node->getFactoryProxy());
    std::vector<Object*> leaving;
    {
        LockScope scope(lock);
        // Keys sort by node ID, but objects made here on the node's request carry other node IDs,
        // so the whole map is searched.
        for (auto it = objects.begin(); it != objects.end();)
        {
            Object* object = it->second;
            if (object != factoryObject && (object->getReference().getNodeID() == node->getUniqueID() ||
                                            object->getOwner() == node->getUniqueID()))
            {
                leaving.push_back(object);
                it = objects.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    for (Object* object : leaving)
        object->release();
}

std::int32_t RemoteObjectRegistry::countObjects()
{
    LockScope scope(lock);
    return static_cast<std::int32_t>(objects.size());
}

// ---- ObjectStub

ObjectStub::~ObjectStub()
{
    for (InterfaceProxy* proxy : proxies)
    {
        // Someone may still hold the proxy. Without an owner its calls give E_FAIL, and its later
        // release does not reach a stub that is gone.
        proxy->setOwner(nullptr);
        proxy->release();
    }
    if (node)
        node->release();
}

std::int32_t ObjectStub::queryInterface(const FUID& iid, void** obj)
{
    for (InterfaceProxy* proxy : proxies)
        if (proxy->getInterfaceID() == iid)
        {
            // The reference is taken on the proxy, not on the stub; going from 1 to 2 is what
            // reports the proxy as taken.
            proxy->addRef();
            *obj = proxy->getInterface();
            return 0;
        }
    return Object::queryInterface(iid, obj);
}

void ObjectStub::addProxy(InterfaceProxy* proxy)
{
    // createProxy() answers null for an interface this process does not know, and such a null ends
    // here.
    if (!proxy)
        return;
    proxy->setOwner(this);
    proxies.push_back(proxy);
}

RemoteNode* ObjectStub::getNode()
{
    LockScope scope(nodeLock);
    // A failed lookup is not remembered, so a node that becomes known later is found by the next
    // call.
    if (!node)
    {
        node = RemoteNodeManager::instance().findNode(getReference().getNodeID());
        if (node)
            node->addRef();
    }
    return node;
}

void ObjectStub::dropNode()
{
    LockScope scope(nodeLock);
    if (node)
        node->release();
    node = nullptr;
}

std::int32_t ObjectStub::invoke(DispatchMessage* message)
{
    RemoteNode* target = nullptr;
    {
        LockScope scope(nodeLock);
        if (!node)
        {
            node = RemoteNodeManager::instance().findNode(getReference().getNodeID());
            if (node)
                node->addRef();
        }
        // The call needs its own reference, taken under the lock, because dropNode() may release
        // the cached one at any time. The lock is not held while calling, so a slow peer does not
        // block dropNode().
        target = node;
        if (target)
            target->addRef();
    }
    if (!target || !message)
    {
        if (target)
            target->release();
        return E_FAIL;
    }
    const std::int32_t result = target->call(getReference(), *message);
    target->release();
    return result;
}

void ObjectStub::proxyGivenBack()
{
    // With two proxies in outside hands the count is 2; giving back one leaves 1 and nothing
    // happens, giving back the other reaches 0 and the remote object is released.
    if (--proxiesInUse == 0 && madeForThisNode)
        releaseRemoteObject();
}

void ObjectStub::releaseRemoteObject()
{
    // Sending the proxy below can take and give back a hold on it, which would bring the count to
    // 0 again and lead back here.
    if (released.exchange(true))
        return;
    // The peer is told while the registry still holds the stub. Without a node, factory proxy or
    // own proxy there is nothing to send, but the stub still leaves the registry.
    RemoteNode* target = getNode();
    if (target && target->getFactoryProxy() && !proxies.empty())
        // The proxy travels as this stub's reference.
        target->getFactoryProxy()->releaseObject(proxies.front()->getInterface());
    // The registry's hold may be the last one: nothing of this stub is
    // touched after.
    RemoteObjectRegistry::instance().removeObject(this);
}

// ---- InterfaceProxy

InterfaceProxy::~InterfaceProxy() = default;

std::uint32_t InterfaceProxy::addRef()
{
    const std::uint32_t count = CmObject::addRef();
    // Count 1 is the stub's hold, so only the step to 2 is a first outside holder. A second one
    // makes it 3 and is not reported; in the same way release() reports only the step back to 1.
    if (count == 2)
        if (ObjectStub* stub = owner)
            stub->proxyTaken();
    return count;
}

std::uint32_t InterfaceProxy::release()
{
    // Read first, because the release may destroy this proxy. After proxyGivenBack() both may be
    // gone, so only the local count is used.
    ObjectStub* stub = owner;
    const std::uint32_t count = CmObject::release();
    if (count == 1 && stub)
        stub->proxyGivenBack();
    return count;
}

std::int32_t InterfaceProxy::dispatch(DispatchMessage& message)
{
    return owner ? owner->invoke(&message) : E_FAIL;
}

std::int32_t InterfaceProxy::proxyQueryInterface(const FUID& iid, void** obj)
{
    if (iid == getInterfaceID())
    {
        addRef();
        *obj = getInterface();
        return 0;
    }
    // The stub answers for the other interfaces, so a caller can get from one interface of the
    // remote object to its siblings.
    if (owner)
        return owner->queryInterface(iid, obj);
    return CmObject::queryInterface(iid, obj);
}

// ---- StubFactory

StubFactory& StubFactory::instance()
{
    LockScope scope(registryInstanceLock());
    if (!stubFactoryInstance)
        stubFactoryInstance = new StubFactory;
    return *stubFactoryInstance;
}

void StubFactory::destroy()
{
    StubFactory* leaving = nullptr;
    {
        LockScope scope(registryInstanceLock());
        leaving = stubFactoryInstance;
        stubFactoryInstance = nullptr;
    }
    delete leaving;
}

// Duplicate IDs are not refused: lookups by ID stop at the first entry, while countInterfaces()
// counts both.
void StubFactory::registerInterface(const FUID& iid, CreateProxy create, const char* name)
{
    LockScope scope(lock);
    entries.push_back({iid, create, name ? name : ""});
}

std::int32_t StubFactory::countInterfaces()
{
    LockScope scope(lock);
    return static_cast<std::int32_t>(entries.size());
}

// Entries are only ever appended, so an index below an earlier countInterfaces() stays valid
// although the lock is free in between.
FUID StubFactory::getInterfaceID(std::int32_t index)
{
    LockScope scope(lock);
    if (index < 0 || index >= static_cast<std::int32_t>(entries.size()))
        return FUID();
    return entries[static_cast<std::size_t>(index)].iid;
}

const char* StubFactory::getName(const FUID& iid)
{
    LockScope scope(lock);
    for (const Entry& entry : entries)
        if (entry.iid == iid)
            return entry.name.c_str();
    return nullptr;
}

InterfaceProxy* StubFactory::createProxy(const FUID& iid)
{
    CreateProxy create = nullptr;
    {
        LockScope scope(lock);
        for (const Entry& entry : entries)
            if (entry.iid == iid)
            {
                create = entry.create;
                break;
            }
    }
    // Called after the lock is dropped, so a create function may use the factory itself.
    return create ? create() : nullptr;
}

ObjectStub* StubFactory::createObjectStub(const Reference& reference)
{
    auto* stub = new ObjectStub;
    // A deep copy, so the stub does not depend on the incoming reference. If that lists three
    // interfaces and two are known here, the stub gets two proxies.
    stub->getReference().assign(reference);
    if (TypeInfo* info = reference.getTypeInfo())
        for (std::int32_t i = 0; i < info->countInterfaces(); ++i)
            stub->addProxy(createProxy(info->getInterface(i)));
    return stub;
}
