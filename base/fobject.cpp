#include "base/fobject.h"

#include "base/atomic.h"
#include "base/iupdatehandler.h"
#include "base/tarray.h"

#include <cstring>

namespace
{

// The count an object holds while its destructors run, so that an addRef and
// release pair made by code the destructor calls does not delete it again.
constexpr std::int32_t kCountWhileDeleting = -1000;

FUID objectIid;
IUpdateHandler* updateHandler = nullptr;
TArray<FObject**>* singletons = nullptr;
bool singletonsGone = false;

// Constructed before every ordinary static initialiser of the program (and so
// destroyed after every global): FObject's ID exists before the first class
// registers, and the singletons are released only once all globals are gone.
struct ObjectModelLifetime
{
    ObjectModelLifetime() { objectIid.generate(); }
    ~ObjectModelLifetime() { FObject::deleteSingletons(); }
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
        delete this;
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
    if (updateHandler)
        updateHandler->notifyNow(this, message);
    else
        afterUpdate();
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
}

IUpdateHandler* FObject::getUpdateHandler()
{
    return updateHandler;
}

void FObject::addSingleton(FObject** instancePointer)
{
    if (singletonsGone)
        return;
    if (!singletons)
        singletons = new TArray<FObject**>(0, 10);
    singletons->add(instancePointer);
}

bool FObject::singletonsDestroyed()
{
    return singletonsGone;
}

void FObject::deleteSingletons()
{
    singletonsGone = true;
    if (!singletons)
        return;
    for (std::int32_t i = 0; i < singletons->count(); ++i)
    {
        FObject** instancePointer = *singletons->at(i);
        if (FObject* instance = *instancePointer)
        {
            *instancePointer = nullptr;
            instance->release();
        }
    }
    delete singletons;
    singletons = nullptr;
}

bool FObject::isSameName(const char* name, const char* className)
{
    return name && className && std::strcmp(name, className) == 0;
}
