/*
 * Keeps one process-wide manager, made on demand from the first registered component of the
 * category. obtain goes through the class factory, which reaches makeManager by the class ID
 * registered in managerRecord. makeManager fills the two kept pointers under keptLock, and
 * releaseProcessWide empties them, called by the exit procedure among others.
 */
#include "network/inetworkfindservicemanager.h"

#include "base/classfactory.h"
#include "base/componentcategories.h"
#include "base/flock.h"
#include "base/icomponentbase.h"
#include "base/lockscope.h"
#include "base/metaclass.h"
#include "base/onetimeprocedure.h"

namespace
{

// Built on first use, so a request made while other files' static objects are still being
// constructed finds a working lock.
FLock& keptLock()
{
    static FLock lock("FLock");
    return lock;
}

// Under keptLock: the manager, and a component that did not answer it.
INetworkFindServiceManager* keptManager = nullptr;
FUnknown* keptComponent = nullptr;

// By the queryInterface convention the answer carries its own reference, which the caller releases
// apart from the one it already holds on unknown.
template <class Interface> Interface* ask(FUnknown* unknown)
{
    void* found = nullptr;
    if (!unknown || unknown->queryInterface(Interface::iid, &found) != 0)
        return nullptr;
    return static_cast<Interface*>(found);
}

// The class ID's create function: the kept manager with a reference for the
// caller, or null.
FUnknown* makeManager()
{
    LockScope scope(keptLock());
    if (!keptManager)
    {
        // A component that did not answer earlier is asked again here instead of a second one
        // being made.
        FUnknown* component = keptComponent;
        if (!component)
        {
            ComponentCategories* registry = ComponentCategories::get();
            component = registry ? registry->createByIndex(INetworkFindServiceManager::kCategory, 0) : nullptr;
        }
        if (!component)
            return nullptr;
        keptManager = ask<INetworkFindServiceManager>(component);
        if (keptManager)
        {
            // The manager pointer holds its own reference from ask, so the component's can go.
            component->release();
            keptComponent = nullptr;
        }
        else if (!keptComponent)
        {
            // A component that serves as a plug-in first: initialised once,
            // asked again next time.
            keptComponent = component;
            if (auto* base = ask<IComponentBase>(component))
            {
                ComponentCategories* registry = ComponentCategories::get();
                (void)base->initialize(registry ? registry->getHostContext() : nullptr);
                base->release();
            }
        }
    }
    if (!keptManager)
        return nullptr;
    keptManager->addRef();
    return keptManager;
}

MetaClass managerRecord("INetworkFindServiceManager", makeManager, &INetworkFindServiceManager::iid);

bool releaseAtExit()
{
    INetworkFindServiceManager::releaseProcessWide();
    return true;
}

OneTimeProcedure exitProcedure(false, releaseAtExit, "INetworkFindServiceManager", 50);

} // namespace

INetworkFindServiceManager* INetworkFindServiceManager::obtain()
{
    ClassFactory* factory = ClassFactory::instance();
    FUnknown* created = factory ? factory->createByClassID(iid) : nullptr;
    // The manager has its own reference, so dropping the one on created leaves the caller with
    // exactly one.
    auto* manager = ask<INetworkFindServiceManager>(created);
    if (created)
        created->release();
    return manager;
}

void INetworkFindServiceManager::releaseProcessWide()
{
    INetworkFindServiceManager* manager = nullptr;
    FUnknown* component = nullptr;
    {
        // The pointers are taken out under the lock, but terminate and release run after it, so
        // component code never runs here with keptLock held.
        LockScope scope(keptLock());
        manager = keptManager;
        component = keptComponent;
        keptManager = nullptr;
        keptComponent = nullptr;
    }
    if (manager)
    {
        if (auto* base = ask<IComponentBase>(manager))
        {
            (void)base->terminate();
            base->release();
        }
        manager->release();
    }
    if (component)
        component->release();
}
