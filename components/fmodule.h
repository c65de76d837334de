#pragma once

// FModule: a plug-in module, a library whose class factory
// (IModuleFactory, from its export "GetPluginFactory") offers components.
// The factory is kept while the library is loaded and handed the host
// context when it takes one. The factory information is the one the module
// was last described by (from the factory or from the factory cache); its
// keep-loaded flag keeps the library loaded.
//
// Threads: as FModuleBase; the factory is kept under the module's lock.

#include "components/fmodulebase.h"
#include "components/modulerecords.h"

class IModuleFactory;

class FModule : public FModuleBase
{
public:
    DECLARE_CMOBJECT_CLASS(FModule, FModuleBase)

    explicit FModule(const FNPath* path = nullptr);
    FModule(const FModule& other);
    ~FModule() override;

    // The factory, borrowed; with load set the library is loaded first when
    // needed. Null while unloaded (without load) or when loading failed.
    IModuleFactory* getFactory(bool load);
    // Keeps a copy; the keep-loaded flag of the information keeps the
    // library loaded.
    void setFactoryInfo(const ModuleFactoryInfo& info);
    const ModuleFactoryInfo& getFactoryInfo() const { return factoryInfo; }

    CmObject* clone() const override { return new FModule(*this); }

protected:
    bool onLoaded() override;
    void onUnloading() override;

private:
    ModuleFactoryInfo factoryInfo{};
    IModuleFactory* factory = nullptr;
};
