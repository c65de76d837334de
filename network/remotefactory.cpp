/*
 * Lets peers list, create and release this node's remote objects through one registered factory. A
 * peer's call reaches invoke, which hands it to dispatchRemoteFactory; that unpacks the arguments
 * and calls back into getClassIDs, createObject or releaseObject. Around this step invoke keeps
 * the ownership rule: the sender becomes owner of what it creates and must be owner of what it
 * releases. factoryLock guards the one instance, classesLock the class list that the constructor
 * starts with RemoteSystemInfo.
 */
#include "network/remotefactory.h"

#include "base/cmlinkedlist.h"
#include "base/cmuid.h"
#include "base/cmvariant.h"
#include "base/lockscope.h"

MetaClass RemoteFactory::metaClassRecord("RemoteFactory", nullptr, nullptr, nullptr);
MetaClass RemoteSystemInfo::metaClassRecord("RemoteSystemInfo", nullptr, nullptr, nullptr);

namespace
{

Object* makeSystemInfo()
{
    return new RemoteSystemInfo;
}

FLock& factoryLock()
{
    static FLock lock("FLock");
    return lock;
}

RemoteFactory* factoryInstance = nullptr;

} // namespace

RemoteFactory* RemoteFactory::instance()
{
    // Held over both the check and the creation, so two threads asking at once cannot each make a
    // factory.
    LockScope scope(factoryLock());
    RemoteObjectRegistry& registry = RemoteObjectRegistry::instance();
    // A registry made anew (after shutdown) gets a factory of its own.
    if (factoryInstance && registry.contains(factoryInstance))
        return factoryInstance;
    if (factoryInstance)
        factoryInstance->release();
    factoryInstance = new RemoteFactory;
    // The new object's count of 1, plus this one, less the release below leaves one for
    // factoryInstance; the release above gives it back once the registry no longer holds the
    // factory.
    factoryInstance->addRef();
    registry.registerObject(factoryInstance);
    factoryInstance->release();
    return factoryInstance;
}

RemoteFactory::RemoteFactory() : Object("RemoteFactory")
{
    getReference().setObjectID(kObjectID);
    auto* info = new TypeInfo;
    info->addInterface(IRemoteFactory::iid);
    getReference().adoptTypeInfo(info);
    addClass(makeSystemInfo, IRemoteSystemInfo::iid);
}

std::int32_t RemoteFactory::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IRemoteFactory::iid)
    {
        addRef();
        *obj = static_cast<IRemoteFactory*>(this);
        return 0;
    }
    return Object::queryInterface(iid, obj);
}

std::int32_t RemoteFactory::invoke(DispatchMessage* message)
{
    if (!message || !(message->getInterfaceID() == IRemoteFactory::iid))
        return E_NOTIMPL;
    // Checked before the dispatch, because the dispatch already removes the object.
    if (message->getDispatchID() == 2)
    {
        // Only the node an object was made for may let it go.
        if (message->countArguments() != 1)
            return E_INVALIDARG;
        Object* target = asRemoteObject(message->getArgument(0)->getObject());
        if (!target || !(target->getOwner() == message->getSender()))
            return kRemoteAccessDenied;
    }
    const std::int32_t result = dispatchRemoteFactory(*this, *message);
    // createObject is not told who is calling, so the new object gets its owner here, from the
    // return value.
    if (result == 0 && message->getDispatchID() == 1)
        if (Object* created = asRemoteObject(message->getReturnValue()->getObject()))
            created->setOwner(message->getSender());
    return result;
}

// A null create function is ignored. Duplicate class IDs are kept: getClassIDs lists both, but
// createObject takes the first match.
void RemoteFactory::addClass(CreateFunction create, const FUID& classID)
{
    if (!create)
        return;
    LockScope scope(classesLock);
    classes.push_back({create, classID});
}

CmContainer* RemoteFactory::getClassIDs()
{
    auto* list = new CmLinkedList;
    list->setOwnership(CmContainer::kOwning);
    LockScope scope(classesLock);
    for (const ClassEntry& entry : classes)
    {
        auto* id = new CmUID;
        id->uid = entry.classID;
        list->add(id);
    }
    return list;
}

FUnknown* RemoteFactory::createObject(const CmUID& classID)
{
    CreateFunction create = nullptr;
    {
        // Only the search is locked; the create function runs after the lock is gone.
        LockScope scope(classesLock);
        for (const ClassEntry& entry : classes)
            if (entry.classID == classID.uid)
            {
                create = entry.create;
                break;
            }
    }
    Object* object = create ? create() : nullptr;
    if (!object)
        return nullptr;
    RemoteObjectRegistry::instance().registerObject(object);
    // The caller gets the reference the object was made with; dispatchRemoteFactory releases it
    // after wrapping the object in a value.
    return static_cast<IRemoteDispatch*>(object);
}

void RemoteFactory::releaseObject(FUnknown* object)
{
    RemoteObjectRegistry::instance().removeObject(object);
}

std::int32_t RemoteSystemInfo::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IRemoteSystemInfo::iid)
    {
        addRef();
        *obj = static_cast<IRemoteSystemInfo*>(this);
        return 0;
    }
    return Object::queryInterface(iid, obj);
}

std::int32_t RemoteSystemInfo::invoke(DispatchMessage* message)
{
    if (!message || !(message->getInterfaceID() == IRemoteSystemInfo::iid))
        return E_NOTIMPL;
    return dispatchRemoteSystemInfo(*this, *message);
}

SystemInfo* RemoteSystemInfo::getSystemInfo()
{
    auto* info = new SystemInfo;
    info->fill();
    return info;
}
