#pragma once

// ModuleFactoryCache: what the component registry keeps of a module's
// factory in the module's cache group, so that a later start lists the
// module's classes without loading the library. A group holds the factory's
// texts and flags ("Vendor", "Url", "Email", "Flags"), "NumClasses" and per
// class nine values under keys "Class 00 - CID", "Class 00 - Name", ...
// Factories whose classes may not be cached write "NumClasses" -1 and no
// classes, so they are read from the library at every start.
//
// The group is outside input (the settings file) and so is what a module
// says of itself: class counts are bounded by kMaxClasses, texts are cut to
// their fields, and a group that lacks a required value or holds an ID that
// is not 32 hex digits restores nothing.
//
// A module that offers no class is remembered for the run and not loaded
// again.
//
// Threads: main thread, during the registry's scan.

#include <cstdint>
#include <string>
#include <vector>

class FComponentRegistry;
class FDefaults;
class FModule;
class IModuleFactory;
class IModuleScanListener;
struct ModuleClassInfoWide;

class ModuleFactoryCache
{
public:
    // More classes than this are not read from a factory or a cache group.
    static constexpr std::int32_t kMaxClasses = 1024;

    explicit ModuleFactoryCache(FComponentRegistry& registry) : registry(registry) {}
    ModuleFactoryCache(const ModuleFactoryCache&) = delete;
    ModuleFactoryCache& operator=(const ModuleFactoryCache&) = delete;

    // True when the module's classes were taken from the group (each new
    // class becomes a component).
    bool restoreModule(FDefaults* group, FModule* module);
    // True when at least one class of the loaded module became a new
    // component; the group is written on the way.
    bool storeModule(FDefaults* group, FModule* module);
    // Every class of the factory has a category the registry knows.
    bool checkCategories(IModuleFactory* factory);

    // The wide record of a class from the factory's third interface, else
    // its second or first converted; false when the factory has none.
    static bool readClassInfo(IModuleFactory* factory, std::int32_t index, ModuleClassInfoWide& info);

    // Not owned; a listener is removed before it goes.
    void addListener(IModuleScanListener* listener);
    void removeListener(IModuleScanListener* listener);

private:
    bool hasFailed(FModule* module) const;
    void markFailed(FModule* module);

    FComponentRegistry& registry;
    std::vector<std::u16string> failedModules;
    std::vector<IModuleScanListener*> listeners;
};
