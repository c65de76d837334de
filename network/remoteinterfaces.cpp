/*
 * Carries the remote interfaces over the wire at both ends. On the calling side a proxy method
 * packs its arguments into a DispatchMessage, sends it and unpacks the return value; on the
 * answering side the dispatch function of the same interface picks the method by dispatch ID,
 * calls the target and stores the result in the message. The two sides agree only through the ID
 * numbers, argument counts and class names written here, so a change to a proxy needs the same
 * change in its dispatch function. registerRemoteInterfaces makes the proxies known to the
 * StubFactory.
 */
#include "network/remoteinterfaces.h"

#include "base/cmcontainer.h"
#include "base/cmuid.h"
#include "base/cmvariant.h"
#include "base/onetimeprocedure.h"
#include "network/remoteobject.h"
#include "network/remotevalues.h"

namespace
{

// Passed by the methods that read a return value; the others pass 0 and drop the result of the
// send.
constexpr std::int32_t kReply = DispatchMessage::kWantsReply;

// An object value holding a copy of the object, owned by the value.
CmVariant* valueOwning(CmObject* object)
{
    auto* value = new CmVariant;
    if (object)
        value->adoptObject(object);
    return value;
}

// An object value holding the object behind an interface.
CmVariant* valueOf(FUnknown* unknown)
{
    auto* value = new CmVariant;
    if (!unknown)
        return value;
    value->setObject(unknown);
    // The value holds a reference of its own (a wrapper it made already is
    // its own), so the object outlives the caller's use of it while the call
    // is on its way.
    if (CmObject* held = value->getObject(); held && !value->isOwned())
    {
        held->addRef();
        value->setOwned(true);
    }
    return value;
}

// The returned object when it is of the class, with a reference added.
template <class T> T* returnedObject(DispatchMessage& message, const char* className)
{
    // Asking by class name is what allows the cast below: an object of another class comes back as
    // null.
    CmObject* object = message.getReturnValue()->getObject(className);
    if (!object)
        return nullptr;
    // The message is a local of the proxy method and takes its return value with it, so the caller
    // needs a reference of its own.
    object->addRef();
    return static_cast<T*>(object);
}

// The common part of every proxy: counting and interfaces of the proxy
// object, the interface part being Interface.
template <class Interface> class ProxyOf : public InterfaceProxy, public Interface
{
public:
    const FUID& getInterfaceID() const override { return Interface::iid; }
    FUnknown* getInterface() override { return static_cast<Interface*>(this); }
    std::int32_t queryInterface(const FUID& iid, void** obj) override { return proxyQueryInterface(iid, obj); }
    std::uint32_t addRef() override { return InterfaceProxy::addRef(); }
    std::uint32_t release() override { return InterfaceProxy::release(); }

protected:
    // Sends one method; 0 on success.
    std::int32_t send(DispatchMessage& message) { return dispatch(message); }
};

class RemoteFactoryProxy : public ProxyOf<IRemoteFactory>
{
public:
    CmContainer* getClassIDs() override
    {
        DispatchMessage message(IRemoteFactory::iid, 0, kReply);
        return send(message) == 0 ? returnedObject<CmContainer>(message, "CmContainer") : nullptr;
    }
    FUnknown* createObject(const CmUID& classID) override
    {
        DispatchMessage message(IRemoteFactory::iid, 1, kReply);
        // The value owns what it holds, so it gets a copy and the caller's classID stays
        // untouched.
        message.addArgument(valueOwning(new CmUID(classID)));
        if (send(message) != 0)
            return nullptr;
        CmObject* object = message.getReturnValue()->getObject();
        if (!object)
            return nullptr;
        // The object is this node's to release once its proxies go.
        if (object->isTypeOf("ObjectStub", false))
            static_cast<ObjectStub*>(object)->setMadeForThisNode();
        object->addRef();
        return object;
    }
    void releaseObject(FUnknown* object) override
    {
        // No reply is asked for and the result is dropped, so the caller does not learn whether
        // the peer refused the release.
        DispatchMessage message(IRemoteFactory::iid, 2, 0);
        message.addArgument(valueOf(object));
        (void)send(message);
    }
};

class RefCountProxy : public ProxyOf<IRefCount>
{
public:
    void addRemoteReference() override
    {
        DispatchMessage message(IRefCount::iid, 0, 0);
        (void)send(message);
    }
    void releaseRemoteReference() override
    {
        DispatchMessage message(IRefCount::iid, 1, 0);
        (void)send(message);
    }
};

class RemoteSystemInfoProxy : public ProxyOf<IRemoteSystemInfo>
{
public:
    SystemInfo* getSystemInfo() override
    {
        DispatchMessage message(IRemoteSystemInfo::iid, 0, kReply);
        return send(message) == 0 ? returnedObject<SystemInfo>(message, "SystemInfo") : nullptr;
    }
};

class TestMeProxy : public ProxyOf<ITestMe>
{
public:
    void testObject(FUnknown* object) override
    {
        DispatchMessage message(ITestMe::iid, 0, 0);
        message.addArgument(valueOf(object));
        (void)send(message);
    }
    Collection* testCollection(Collection* collection) override
    {
        DispatchMessage message(ITestMe::iid, 1, kReply);
        message.addArgument(valueOf(collection));
        return send(message) == 0 ? returnedObject<Collection>(message, "Collection") : nullptr;
    }
};

class StreamClientProxy : public ProxyOf<IStreamClient>
{
public:
    std::int32_t connectStreams(ConnectionDescription* description) override
    {
        DispatchMessage message(IStreamClient::iid, 0, kReply);
        message.addArgument(valueOf(description));
        // The peer widens its 32-bit answer to 64 bits and this narrows it back, so -1 arrives as
        // -1. A failed send also gives 0, which the caller cannot tell from an answer of 0.
        return send(message) == 0 ? static_cast<std::int32_t>(message.getReturnValue()->getInt64()) : 0;
    }
    std::int32_t disconnectStreams() override
    {
        DispatchMessage message(IStreamClient::iid, 1, kReply);
        return send(message) == 0 ? static_cast<std::int32_t>(message.getReturnValue()->getInt64()) : 0;
    }
};

// Gives each proxy class a plain function of the same signature, which the StubFactory can store
// and call.
template <class T> InterfaceProxy* makeProxy()
{
    return new T;
}

// The one argument's object of the class (any class for null); null when
// the message has not exactly one such argument.
CmObject* onlyArgument(DispatchMessage& message, const char* className)
{
    if (message.countArguments() != 1)
        return nullptr;
    return message.getArgument(0)->getObject(className);
}

bool registerAtStartUp()
{
    registerRemoteInterfaces();
    return true;
}

bool destroyAtExit()
{
    StubFactory::destroy();
    return true;
}

OneTimeProcedure interfacesProcedure(true, registerAtStartUp, "RemoteInterfaces", 50);
OneTimeProcedure stubFactoryExit(false, destroyAtExit, "StubFactory", 50);

} // namespace

void registerRemoteInterfaces()
{
    StubFactory& factory = StubFactory::instance();
    // The name of the first interface stands for the whole set: if it is known, all five were
    // registered by an earlier call, and this one changes nothing.
    if (factory.getName(IRemoteFactory::iid))
        return;
    factory.registerInterface(IRemoteFactory::iid, makeProxy<RemoteFactoryProxy>, "IRemoteFactory");
    factory.registerInterface(IRefCount::iid, makeProxy<RefCountProxy>, "IRefCount");
    factory.registerInterface(IRemoteSystemInfo::iid, makeProxy<RemoteSystemInfoProxy>, "IRemoteSystemInfo");
    factory.registerInterface(ITestMe::iid, makeProxy<TestMeProxy>, "ITestMe");
    factory.registerInterface(IStreamClient::iid, makeProxy<StreamClientProxy>, "IStreamClient");
}

std::int32_t dispatchRemoteFactory(IRemoteFactory& target, DispatchMessage& message)
{
    switch (message.getDispatchID())
    {
    case 0:
        // getClassIDs makes a new list for each call, and the value takes it over.
        message.setReturnValue(valueOwning(target.getClassIDs()), true);
        return 0;
    case 1:
    {
        auto* classID = static_cast<CmUID*>(onlyArgument(message, "CmUID"));
        if (!classID)
            return E_INVALIDARG;
        FUnknown* created = target.createObject(*classID);
        // The value must take its own reference before the one from createObject is released; in
        // the other order the object could be gone before it is wrapped. When nothing was created
        // the value stays empty and the call still returns 0, so the proxy answers null.
        CmVariant* value = valueOf(created);
        if (created)
            created->release();
        message.setReturnValue(value, true);
        return 0;
    }
    case 2:
        // Unlike onlyArgument, this tells a wrong count from an argument without an object; the
        // latter goes on to the target as null.
        if (message.countArguments() != 1)
            return E_INVALIDARG;
        target.releaseObject(message.getArgument(0)->getObject());
        return 0;
    default:
        return E_NOTIMPL;
    }
}

// Neither method has arguments or a result, so no return value is set, matching the flags of 0 in
// RefCountProxy.
std::int32_t dispatchRefCount(IRefCount& target, DispatchMessage& message)
{
    switch (message.getDispatchID())
    {
    case 0:
        target.addRemoteReference();
        return 0;
    case 1:
        target.releaseRemoteReference();
        return 0;
    default:
        return E_NOTIMPL;
    }
}

std::int32_t dispatchRemoteSystemInfo(IRemoteSystemInfo& target, DispatchMessage& message)
{
    if (message.getDispatchID() != 0)
        return E_NOTIMPL;
    message.setReturnValue(valueOwning(target.getSystemInfo()), true);
    return 0;
}

std::int32_t dispatchTestMe(ITestMe& target, DispatchMessage& message)
{
    switch (message.getDispatchID())
    {
    case 0:
        if (message.countArguments() != 1)
            return E_INVALIDARG;
        // The object is passed on even when null, whereas testCollection below refuses a missing
        // Collection with E_INVALIDARG.
        target.testObject(message.getArgument(0)->getObject());
        return 0;
    case 1:
    {
        auto* collection = static_cast<Collection*>(onlyArgument(message, "Collection"));
        if (!collection)
            return E_INVALIDARG;
        // The value takes over the returned reference, so a target that answers with the
        // collection it was given must add a reference first; the argument still belongs to the
        // message.
        message.setReturnValue(valueOwning(target.testCollection(collection)), true);
        return 0;
    }
    default:
        return E_NOTIMPL;
    }
}

std::int32_t dispatchStreamClient(IStreamClient& target, DispatchMessage& message)
{
    switch (message.getDispatchID())
    {
    case 0:
    {
        // onlyArgument has checked the class, which the cast relies on; no argument, two arguments
        // or an object of another class all end in E_INVALIDARG before the target is called.
        auto* description = static_cast<ConnectionDescription*>(onlyArgument(message, "ConnectionDescription"));
        if (!description)
            return E_INVALIDARG;
        auto* value = new CmVariant;
        value->setInt64(target.connectStreams(description));
        message.setReturnValue(value, true);
        return 0;
    }
    case 1:
    {
        auto* value = new CmVariant;
        // The target's number travels as a 64-bit value, the form StreamClientProxy reads back
        // with getInt64.
        value->setInt64(target.disconnectStreams());
        message.setReturnValue(value, true);
        return 0;
    }
    default:
        return E_NOTIMPL;
    }
}
