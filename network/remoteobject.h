#pragma once

// Remote objects: ordinary framework objects that other processes (nodes)
// can call. Every one derives from Object, carries a Reference that names it
// across nodes, and is entered in the process-wide RemoteObjectRegistry,
// which finds objects by reference and keeps them alive while peers use
// them. An object of another node is represented here by an ObjectStub,
// whose InterfaceProxy objects turn method calls into DispatchMessages and
// send them to that node (remotenode.h). The StubFactory knows the remote
// interfaces (remoteinterfaces.h): their IDs, names and proxies.
//
// Only registered objects can be called from outside: an incoming call names
// its target by reference, and a reference the registry does not hold is
// refused.
//
// An object a peer's factory made on this node's request (createObject) is
// this node's to release: when no proxy of its stub is held by anyone but
// the stub any more, the stub asks the peer's factory to release the object
// and leaves the registry. Stubs of objects that merely arrived in a call
// never release anything.
//
// Threads: the registry and the stub factory lock themselves; incoming
// calls (transport threads) and the main thread use them at the same time.
// An ObjectStub caches its node under its own lock.

#include "base/cmobject.h"
#include "base/flock.h"
#include "network/remotevalues.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class InterfaceProxy;
class RemoteNode;

// The result codes of remote calls besides S_OK, E_FAIL, E_NOTIMPL and
// E_INVALIDARG.
constexpr std::int32_t kRemoteAccessDenied = static_cast<std::int32_t>(0x80070005u);

class IRemoteDispatch : public FUnknown
{
public:
    // Runs the call; 0 on success.
    virtual std::int32_t invoke(DispatchMessage* message) = 0;

    static constexpr FUID iid{0xBCD807E4, 0x2AD94420, 0xBD5DFC99, 0x686BC683};
};

class Object : public CmObject, public IRemoteDispatch
{
public:
    DECLARE_CMOBJECT_CLASS(Object, CmObject)

    explicit Object(const char* name = nullptr);
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    CmObject* clone() const override { return new Object(*this); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // Another Object with the same node ID and object ID.
    bool isEqual(const CmObject* other) const override;
    std::int32_t hash(std::int32_t tableSize) const override;

    // E_NOTIMPL unless a subclass answers.
    std::int32_t invoke(DispatchMessage* message) override;

    Reference& getReference() { return reference; }
    const Reference& getReference() const { return reference; }
    // The node on whose request a remote createObject made the object.
    const FUID& getOwner() const { return owner; }
    void setOwner(const FUID& node) { owner = node; }

    bool isRegistered();
    bool registerObject();
    bool unregisterObject();

private:
    FUID owner;
    Reference reference;
};

// The object behind an interface when it is an Object (borrowed), else null.
Object* asRemoteObject(FUnknown* unknown);

class RemoteObjectRegistry
{
public:
    // Made on first use.
    static RemoteObjectRegistry& instance();
    // Ends the registry (releasing every object); the next instance() makes a
    // new one with a new node ID.
    static void destroy();

    const FUID& getNodeID() const { return nodeID; }
    // Gives this node the ID a partner expects of it (a child process
    // started by an IPC binding gets its ID as an argument); only while no
    // object is registered. Whether it was taken.
    bool setNodeID(const FUID& id);
    const std::string& getNodeName() const { return nodeName; }

    // Completes the object (this node's ID, a new object ID, a TypeInfo of
    // the interfaces it answers) and enters it with a reference of its own.
    // An object already entered is not entered twice (true).
    bool registerObject(Object* object);
    // Whether this very object is entered.
    bool contains(Object* object);
    // Removes the entry with the object's IDs; whether there was one.
    bool removeObject(Object* object);
    bool removeObject(FUnknown* unknown);
    // Borrowed, null when no object of those IDs is entered (the name and
    // type information do not count).
    Object* findByReference(const Reference& reference);
    // The entered object, or a new ObjectStub for the reference, entered.
    // Borrowed (the registry keeps it).
    Object* getObject(const Reference& reference);
    // Removes the objects of the node and those made on its request, except
    // the object behind its factory proxy (the caller removes that next).
    void removeObjectsOfNode(RemoteNode* node);
    std::int32_t countObjects();

private:
    RemoteObjectRegistry();
    ~RemoteObjectRegistry();
    // The bytes of the node ID and then the object ID.
    using Key = std::array<std::uint8_t, 32>;
    static Key keyOf(const FUID& node, const FUID& object);
    // Under lock.
    void complete(Object* object);

    FUID nodeID;
    std::string nodeName = "Unknown Node";
    FLock lock;
    // Each entry holds a reference.
    std::map<Key, Object*> objects;
    bool closing = false;
};

// The local stand-in for an object of another node.
class ObjectStub : public Object
{
public:
    DECLARE_CMOBJECT_CLASS(ObjectStub, Object)

    ObjectStub() = default;
    ObjectStub(const ObjectStub&) = delete;
    ObjectStub& operator=(const ObjectStub&) = delete;
    // Detaches and releases the proxies, releases the node.
    ~ObjectStub() override;
    CmObject* clone() const override { return nullptr; }

    // The proxy of that interface (a reference added) when the object has it.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    // Sends the call to the node that holds the object: E_FAIL when that node
    // is not known.
    std::int32_t invoke(DispatchMessage* message) override;

    // Takes over the proxy's reference and becomes its owner.
    void addProxy(InterfaceProxy* proxy);
    // The object was made by the peer's factory for this node.
    void setMadeForThisNode() { madeForThisNode = true; }
    // A proxy was taken by someone besides the stub, or given back.
    void proxyTaken() { ++proxiesInUse; }
    // May release this stub (and the proxy): the caller touches neither after.
    void proxyGivenBack();
    // The node, looked up on first use; borrowed, may be null.
    RemoteNode* getNode();
    // Forgets the node (it went away).
    void dropNode();

private:
    // Asks the peer to release the object, once, and leaves the registry.
    void releaseRemoteObject();

    std::vector<InterfaceProxy*> proxies;
    FLock nodeLock;
    RemoteNode* node = nullptr;
    std::atomic<bool> madeForThisNode{false};
    std::atomic<bool> released{false};
    std::atomic<std::int32_t> proxiesInUse{0};
};

// The base of every proxy: implements one remote interface on the calling
// side by sending each method through its owning stub.
class InterfaceProxy : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(InterfaceProxy, CmObject)

    virtual const FUID& getInterfaceID() const = 0;
    // The interface part.
    virtual FUnknown* getInterface() = 0;

    ObjectStub* getOwner() const { return owner; }
    void setOwner(ObjectStub* stub) { owner = stub; }

    // The owner's hold is the proxy's first reference; it hears when a
    // further one is taken and when only its own is left.
    std::uint32_t addRef() override;
    std::uint32_t release() override;

protected:
    InterfaceProxy() = default;
    ~InterfaceProxy() override;
    // Sends the message through the owner; E_FAIL without one.
    std::int32_t dispatch(DispatchMessage& message);
    // Own interface ID: the interface part; others: the owner's answer.
    std::int32_t proxyQueryInterface(const FUID& iid, void** obj);

private:
    ObjectStub* owner = nullptr;
};

// The remote interfaces this process knows, in registration order.
class StubFactory
{
public:
    using CreateProxy = InterfaceProxy* (*)();

    static StubFactory& instance();
    static void destroy();

    void registerInterface(const FUID& iid, CreateProxy create, const char* name);
    std::int32_t countInterfaces();
    // The empty ID outside the range.
    FUID getInterfaceID(std::int32_t index);
    // Null for an unknown ID.
    const char* getName(const FUID& iid);
    // A new proxy (count 1, no owner) or null.
    InterfaceProxy* createProxy(const FUID& iid);
    // A new stub (count 1) for the reference, with a proxy for each listed
    // interface this process knows.
    ObjectStub* createObjectStub(const Reference& reference);

private:
    struct Entry
    {
        FUID iid;
        CreateProxy create;
        std::string name;
    };
    FLock lock;
    std::vector<Entry> entries;
};
