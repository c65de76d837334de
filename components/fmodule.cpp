/*
 * Adds a plug-in factory to the loading base: load calls onLoaded, which fetches the factory
 * through an export, and unload calls onUnloading, which releases it while the library is still
 * mapped.
 */
#include "components/fmodule.h"

#include "base/lockscope.h"
#include "base/sharedref.h"
#include "components/hostcontext.h"
#include "components/imodulefactory.h"

MetaClass FModule::metaClassRecord("FModule", createObject<FModule>, nullptr, &FModuleBase::metaClassRecord);

FModule::FModule(const FNPath* path) : FModuleBase(path) {}

FModule::FModule(const FModule& other) : FModuleBase(other), factoryInfo(other.factoryInfo) {}

FModule::~FModule()
{
    // Needed here because in the base destructor onUnloading no longer reaches this class, and the
    // factory would not be released.
    unload();
}

IModuleFactory* FModule::getFactory(bool loadIt)
{
    // load takes this lock again, so it has to be re-entrant.
    LockScope guard(lock);
    if (!factory && loadIt)
        load();
    return factory;
}

void FModule::setFactoryInfo(const ModuleFactoryInfo& info)
{
    factoryInfo = info;
    if (info.flags & ModuleFactoryInfo::kKeepLoaded)
        setKeepLoaded(true);
}

bool FModule::onLoaded()
{
    auto getFactoryProc = reinterpret_cast<GetPluginFactoryProc>(getProcAddress("GetPluginFactory"));
    if (!getFactoryProc)
        return false;
    factory = getFactoryProc();
    if (!factory)
        return false;
    QueryPtr<IModuleFactory3> factory3(factory);
    if (factory3)
        factory3->setHostContext(&HostContext::instance());
    return true;
}

void FModule::onUnloading()
{
    if (factory)
        factory->release();
    factory = nullptr;
}
