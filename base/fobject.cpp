#include "base/fobject.h"

#include "base/atomic.h"
#include "base/flock.h"
#include "base/iupdatehandler.h"
#include "base/lockscope.h"
#include "base/tarray.h"
#include "base/updatehandler.h"

#include <cstring>

#include <malloc.h>

namespace
{

// The count an object holds while its destructors run, so that an addRef and
// release pair made by code the destructor calls does not delete it again.
constexpr std::int32_t kCountWhileDeleting = -1000;

FUID objectIid;
IUpdateHandler* updateHandler = nullptr;

// The registered singletons and whether they were deleted. The lock also
// guards every registered instance pointer.
struct SingletonRegistry
{
    FLock lock;
    TArray<FObject**>* pointers = nullptr; // guarded by lock
    bool gone = false;                     // guarded by lock
};

// Constructed before every ordinary static initialiser of the program (and so
// destroyed after every global): FObject's ID and the singletons' registry
// exist before the first class registers, and the singletons are released
// only once all globals are gone.
//
// It also sets up the C heap for the object model. Framework data lives in
// many small objects made and freed in bulk (a settings tree read from a
// file, a tree view's entries, a document's values). With the C library's
// fast bins every such block, once freed, waits unmerged, and the next large
// request or large free walks all of them to merge them: freeing a tree of a
// million objects and reading the next one touched every freed block again,
// which doubled the cost of reading an attribute file. Without fast bins a
// freed block merges with its free neighbours at once, and small requests
// are still served from the per-thread caches.
struct ObjectModelLifetime
{
    ObjectModelLifetime()
    {
        mallopt(M_MXFAST, 0);
        objectIid.generate();
    }
    ~ObjectModelLifetime() { FObject::deleteSingletons(); }

    SingletonRegistry singletons;
};
__attribute__((init_priority(101))) ObjectModelLifetime objectModelLifetime;

} // namespace

const FUID& FObject::iid = objectIid;

std::int32_t FObject::queryInterface(const FUID& id, void** obj)
{
    if (id == FUnknown::iid || id == IDependent::iid || id == FObject::iid)
    {
        addRef();
        *obj = static_cast<IDependent*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t FObject::addRef()
{
    return static_cast<std::uint32_t>(interlockedAdd(&refCount, 1));
}

std::uint32_t FObject::release()
{
    const std::int32_t before = atomicExchangeAdd(&refCount, -1);
    if (before == 1)
    {
        refCount = kCountWhileDeleting;
        deleteAtLastRelease();
        return 0;
    }
    // Computed rather than read back: once another thread drops the last
    // reference the object is gone.
    return static_cast<std::uint32_t>(before - 1);
}

void FObject::notifyChanged(FUnknown*, std::int32_t) {}

bool FObject::isTypeOf(const char* name, bool) const
{
    return isSameName(name, "FObject");
}

void FObject::changed(std::int32_t message)
{
    if (!updateHandler)
        afterUpdate();
    else if (UpdateHandler* handler = UpdateHandler::installed())
        handler->notifyObjectNow(this, message);
    else
        updateHandler->notifyNow(this, message);
}

void FObject::deferChanged(std::int32_t message)
{
    if (updateHandler)
        updateHandler->notifyDeferred(this, message);
    else
        afterUpdate();
}

void FObject::addDependent(IDependent* dependent)
{
    if (updateHandler)
        updateHandler->addDependent(this, dependent);
}

void FObject::removeDependent(IDependent* dependent)
{
    if (updateHandler)
        updateHandler->removeDependent(this, dependent);
}

void FObject::setUpdateHandler(IUpdateHandler* handler)
{
    updateHandler = handler;
    UpdateHandler::publishInstalled();
}

IUpdateHandler* FObject::getUpdateHandler()
{
    return updateHandler;
}

FObject* FObject::lockedSingletonInstance(FObject*& instance, FObject* (*make)())
{
    SingletonRegistry& registry = objectModelLifetime.singletons;
    LockScope<FLock> scope(registry.lock);
    if (!instance && make && !registry.gone)
    {
        instance = make();
        addSingleton(&instance);
    }
    return instance;
}

void FObject::addSingleton(FObject** instancePointer)
{
    SingletonRegistry& registry = objectModelLifetime.singletons;
    LockScope<FLock> scope(registry.lock);
    if (registry.gone)
        return;
    if (!registry.pointers)
        registry.pointers = new TArray<FObject**>(0, 10);
    registry.pointers->add(instancePointer);
}

bool FObject::singletonsDestroyed()
{
    SingletonRegistry& registry = objectModelLifetime.singletons;
    LockScope<FLock> scope(registry.lock);
    return registry.gone;
}

void FObject::deleteSingletons()
{
    SingletonRegistry& registry = objectModelLifetime.singletons;
    {
        LockScope<FLock> scope(registry.lock);
        registry.gone = true;
    }
    // Released one at a time, in the order they were made, outside the lock:
    // a destructor may still ask for the singletons not yet released, and
    // may wait for a thread that asks for one.
    for (std::int32_t i = 0;; ++i)
    {
        FObject* instance = nullptr;
        {
            LockScope<FLock> scope(registry.lock);
            if (!registry.pointers || i >= registry.pointers->count())
                break;
            FObject** instancePointer = *registry.pointers->at(i);
            instance = *instancePointer;
            *instancePointer = nullptr;
        }
        if (instance)
            instance->release();
    }
    LockScope<FLock> scope(registry.lock);
    delete registry.pointers;
    registry.pointers = nullptr;
}

bool FObject::isSameName(const char* name, const char* className)
{
    return name && className && std::strcmp(name, className) == 0;
}
