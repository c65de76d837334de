#pragma once

// FComponentRegistry: the program's one catalogue of components, classes
// found by category and made by category and name, by category and
// position, or by class ID, whether compiled into the program or offered by
// the plug-in modules in the "Components" folder beside the program. The
// first lookup scans that folder once (FModuleFileRegistry), restoring what
// the factory cache knows.
//
// Components are kept sorted by category, then name (both case-sensitive;
// equal ones in the order they came). The registry also keeps the user's
// choice of which components are active (defaults group
// "Components\Category <category>\Available", one value per name, missing
// meaning active), a list of view components (views made for the objects
// of a class) and the categories it accepts from modules whose factory does
// not waive the check.
//
// The program's registry (instance) is built by a static initialiser and
// answers the framework's component hooks (ComponentLookup,
// ComponentCategories) and, made by its class ID, IComponentRegistry.
// Other instances serve tests and tools and are not installed.
//
// Threads: main thread; no locks. Modules guard their own loading.

#include "base/componentcategories.h"
#include "base/componentservices.h"
#include "components/fcomponentdescription.h"
#include "components/fmodulefileregistry.h"
#include "components/fpluginwrapper.h"
#include "components/icomponentregistry.h"
#include "components/modulefactorycache.h"

#include <cstdint>
#include <string>
#include <vector>

class CmObject;
class FViewComponent;
class UMenu;
class UStringListValue;

class FComponentRegistry : public FModuleFileRegistry, public ComponentLookup, public ComponentCategories
{
public:
    // The name of the folder scanned and of the cache groups; the cache is
    // kept in the given pool, the program's when null.
    explicit FComponentRegistry(const char16_t* name = u"Components", FDefaultPool* cache = nullptr);
    ~FComponentRegistry() override;

    // The program's registry; null before it is built and after it went.
    static FComponentRegistry* instance();

    // FModuleFileRegistry: modules are FModules, cached by ModuleFactoryCache.
    FModuleBase* createModule(const FNPath& path) override;
    bool restoreModule(FDefaults* group, FModuleBase* module) override;
    bool storeModule(FDefaults* group, FModuleBase* module) override;

    // Registration. addComponent takes over the caller's reference and
    // sets the description's active flag from the user's choice.
    bool addComponent(FComponentDescription* description);
    bool registerCompiledIn(const char* category, const char* name, std::int32_t cardinality,
                            FComponentDescription::CreateFunction create, const FUID* classID);
    bool registerCompiledIn(std::int32_t cardinality, const char* name, const char* category,
                            const FUID* classID, FUnknown* (*create)(std::int32_t userData),
                            std::int32_t userData);
    bool addViewComponent(const char* className, const char* viewName,
                          FUnknown* (*create)(CmObject* object, FUnknown* argument));
    // Plug-in wrappers for a category or an interface (FPluginWrapper).
    bool registerWrapperByName(const char* category, FPluginWrapper::CreateFunction create);
    bool registerWrapperByInterface(const FUID& interfaceID, FPluginWrapper::CreateFunction create);
    void addKnownCategory(const char* category);
    bool isKnownCategory(const char* category) const;
    bool removeComponent(const FUID& classID);
    // For a plug-in component: keep its module loaded, or not. False when
    // the class is unknown, not a plug-in's or has no module.
    bool setKeepModuleLoaded(const FUID& classID, bool keep);

    // Lookup; descriptions are borrowed. Categories compare exactly, names
    // in findByName ignoring case.
    std::int32_t countCategory(const char* category) override;
    FComponentDescription* findByIndex(const char* category, std::int32_t index);
    FComponentDescription* findByName(const char* category, const char* name);
    FComponentDescription* findByClassID(const FUID& classID);
    FComponentDescription* findByNumber(const char* category, std::int32_t number);
    // Whether a component has the class ID, as listed now: without the
    // first scan, for the scan itself to ask.
    bool hasClassID(const FUID& classID) const;
    // Null when not found.
    const char* getName(const char* category, std::int32_t index);
    const char* getNameByClassID(const FUID& classID);
    // 1 when not found.
    std::int32_t getCardinality(const char* category, std::int32_t index);
    bool isActive(const FUID& classID);

    // Creation: a new object with one reference for the caller, or null.
    FUnknown* createByName(FUnknown* context, const char* category, const char* name);
    FUnknown* createByIndex(FUnknown* context, const char* category, std::int32_t index);
    FUnknown* createByClassID(FUnknown* context, const FUID& classID);
    // As above, but only an object of that class (with base classes).
    FUnknown* createTypedByName(const char* className, FUnknown* context, const char* category,
                                const char* name);
    FUnknown* createTypedByIndex(const char* className, FUnknown* context, const char* category,
                                 std::int32_t index);
    FUnknown* createTypedByClassID(const char* className, FUnknown* context, const FUID& classID);
    FUnknown* createObjectByClassID(const FUID& classID, bool wrapped);
    // The component of the category named after the object's class, else
    // after one of its base classes, made with the object as context.
    FUnknown* createForObject(CmObject* object, const char* category);
    // The first interface-bound plug-in wrapper that the object answers
    // adapts it; null when none does.
    FUnknown* wrapObject(FUnknown* object);

    // Views: the index-th view component of that view name for the object's
    // exact class, then for any of its classes; see the source.
    FUnknown* createView(CmObject* object, FUnknown* argument, const char* viewName, std::int32_t index);
    std::int32_t countViews(CmObject* object, const char* viewName);

    // The names of the category's components, a new value; null when none.
    UStringListValue* makeNameList(const char* category);
    // A new menu with an item per component of the category: its name,
    // its position in the category as tag, and the receiver of the items'
    // "MenuSelect" (not owned). Null when the category is empty.
    UMenu* makeMenu(const char* category, CmObject* receiver);
    // Scans the folder of components that programs share: the path stored
    // under "Software\Velmorant\Shared Components" ("Path") of the local
    // machine's registry, else "Velmorant\Shared Components" in the common
    // program files, which is then stored there. On this host both the
    // folder and that registry are the user's own. The number of modules
    // added.
    std::int32_t scanSharedFolder();
    // Stores every component's active flag of the category.
    void writeAvailability(const char* category);
    // Empties the component and view lists (at the end of the run).
    void removeAll();

    ModuleFactoryCache& getFactoryCache() { return factoryCache; }
    IComponentRegistry* asInterface() { return &face; }

    // ComponentLookup and ComponentCategories: the framework's hooks.
    FUnknown* queryClassInfo(const FUID& classID) override;
    FUnknown* createByIndex(const char* category, std::int32_t index) override;
    FUnknown* createInCategory(FUnknown* context, FUnknown* argument, const char* category,
                               std::int32_t index) override;
    FUnknown* createByName(const char* category, const char* name) override;
    FUnknown* getHostContext() override;

private:
    class Face : public IComponentRegistry
    {
    public:
        explicit Face(FComponentRegistry& registry) : registry(registry) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override;
        std::uint32_t addRef() override { return 1; }
        std::uint32_t release() override { return 1; }
        std::int32_t countCategory(const char* category) override;
        const char* getName(const char* category, std::int32_t index) override;
        FUnknown* getObject(const char* category, const char* name) override;
        void releaseObject(FUnknown* object) override;
        std::int32_t registerFactory(FUnknown* factory, FUnknown* pathProvider) override;

    private:
        FComponentRegistry& registry;
    };

    friend class GlobalComponentRegistry;

    // The components of one category: [first, last).
    std::pair<std::size_t, std::size_t> categoryRange(const char* category);
    FUnknown* typed(FUnknown* object, const char* className);
    std::int32_t registerFactory(FUnknown* factory, FUnknown* pathProvider);
    void releaseObject(FUnknown* object);

    std::vector<FComponentDescription*> components;
    std::vector<FViewComponent*> views;
    std::vector<std::string> knownCategories;
    ModuleFactoryCache factoryCache{*this};
    Face face{*this};
};
