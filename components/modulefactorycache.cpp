/*
 * Turns a module's class factory into registered components, either from stored settings or from
 * the library itself. restoreModule reads a cache group and adds a component for each listed class
 * the registry lacks; storeModule asks the factory instead, writing the group and adding
 * components in one pass. Both tell the listeners of the components they add. readClassInfo brings
 * the three factory generations to one wide record, which storeClass and restoreClass move to and
 * from the group. The paths of modules that gave storeModule nothing new are kept, so that it
 * turns them away at once afterwards.
 */
#include "components/modulefactorycache.h"

#include "base/fstring.h"
#include "base/sharedref.h"
#include "components/fcomponentregistry.h"
#include "components/fmodule.h"
#include "components/fplugincomponent.h"
#include "components/imodulefactory.h"
#include "components/imodulescanlistener.h"
#include "files/fdefaults.h"
#include "files/fnpath.h"
#include "files/translator.h"
#include "ui/shell/uapplication.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::string classKey(std::int32_t index, const char* field)
{
    // The index is padded to at least two digits: 3 gives "Class 03 - Name", 100 gives "Class 100
    // - Name". Storing and restoring both build their keys here, so a changed format no longer
    // finds the values of existing groups.
    char key[64];
    std::snprintf(key, sizeof key, "Class %02i - %s", static_cast<int>(index), field);
    return key;
}

std::u16string pathText(FModule* module)
{
    String text;
    if (const FNPath* path = module->getPath())
        path->getFullPath(text);
    return text.text16();
}

void showStartupText(const std::u16string& text)
{
    if (UApplication* application = UApplication::get())
        application->setStartupStatus(text.c_str());
}

std::u16string moduleName(FModule* module)
{
    String name;
    module->getName(name);
    return name.text16();
}

// The 8-bit form of a stored text, whichever width it was stored in.
std::string storedText8(FDefaults* group, const std::string& key, bool& present)
{
    const char* text = group->getString(key.c_str());
    present = text != nullptr;
    return text ? text : "";
}

std::u16string storedText16(FDefaults* group, const std::string& key, bool& present)
{
    const char16_t* text = group->getWideString(key.c_str());
    present = text != nullptr;
    return text ? text : u"";
}

// Reads one class of a cache group; false when a required value is missing
// or the ID is not 32 hex digits.
bool restoreClass(FDefaults* group, std::int32_t index, ModuleClassInfoWide& info)
{
    bool present = false;
    const std::u16string idText = storedText16(group, classKey(index, "CID"), present);
    String id8(idText.c_str());
    FUID classID;
    if (!present || !classIDFromText(id8.text8(), classID))
        return false;
    std::copy(classID.getData(), classID.getData() + 16, info.classID);
    if (!group->getIntValue(classKey(index, "Cardinality").c_str(), info.cardinality))
        return false;
    const std::string category = storedText8(group, classKey(index, "Category"), present);
    if (!present)
        return false;
    // The field has 32 bytes, so a longer stored category is cut to 31 characters and a zero, not
    // refused.
    setField8(info.category, category.c_str());
    const std::u16string name = storedText16(group, classKey(index, "Name"), present);
    if (!present)
        return false;
    setField16(info.name, name.c_str());

    // From here on a missing value no longer refuses the class: flags starts at 0, a missing text
    // becomes empty, and present is not looked at again.
    std::int32_t flags = 0;
    group->getIntValue(classKey(index, "ClassFlags").c_str(), flags);
    info.classFlags = static_cast<std::uint32_t>(flags);
    setField8(info.subCategories, storedText8(group, classKey(index, "SubCategories"), present).c_str());
    setField16(info.vendor, storedText16(group, classKey(index, "Vendor"), present).c_str());
    setField16(info.version, storedText16(group, classKey(index, "Version"), present).c_str());
    setField16(info.sdkVersion, storedText16(group, classKey(index, "SdkVersion"), present).c_str());
    return true;
}

// Counterpart of restoreClass: both must use the same key names. The texts pass through fieldText8
// and fieldText16 because a factory may fill a field to its end without a zero.
void storeClass(FDefaults* group, std::int32_t index, const ModuleClassInfoWide& info)
{
    char idText[FUID::kStringSize];
    FUID(info.classID).toString(idText);
    String id(idText);
    group->setWideString(classKey(index, "CID").c_str(), id.text16());
    group->setInt(classKey(index, "Cardinality").c_str(), info.cardinality);
    group->setString(classKey(index, "Category").c_str(), fieldText8(info.category).c_str());
    group->setWideString(classKey(index, "Name").c_str(), fieldText16(info.name).c_str());
    // Flags are stored as a signed number and cast back on reading, which keeps all 32 bits:
    // 0x80000000 is written as -2147483648 and returns unchanged.
    group->setInt(classKey(index, "ClassFlags").c_str(), static_cast<std::int32_t>(info.classFlags));
    group->setString(classKey(index, "SubCategories").c_str(), fieldText8(info.subCategories).c_str());
    group->setWideString(classKey(index, "Vendor").c_str(), fieldText16(info.vendor).c_str());
    group->setWideString(classKey(index, "Version").c_str(), fieldText16(info.version).c_str());
    group->setWideString(classKey(index, "SdkVersion").c_str(), fieldText16(info.sdkVersion).c_str());
}
} // namespace

bool ModuleFactoryCache::readClassInfo(IModuleFactory* factory, std::int32_t index, ModuleClassInfoWide& info)
{
    info = ModuleClassInfoWide{};
    // The newest interface the factory offers decides alone. When its call fails the class counts
    // as unreadable, and the older interfaces are not tried.
    if (QueryPtr<IModuleFactory3> factory3(factory); factory3)
        return factory3->getClassInfoWide(index, &info) == 0;
    ModuleClassInfo2 narrow{};
    bool read = false;
    if (QueryPtr<IModuleFactory2> factory2(factory); factory2)
        read = factory2->getClassInfo2(index, &narrow) == 0;
    else
        read = factory->getClassInfo(index, &narrow.base) == 0;
    if (read)
        info = toWideClassInfo(narrow);
    return read;
}

bool ModuleFactoryCache::checkCategories(IModuleFactory* factory)
{
    const std::int32_t count = std::min(factory->countClasses(), kMaxClasses);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // A fresh zeroed record for each class, since the call's result is not checked: after a
        // failed call the category of the class before must not be judged again.
        ModuleClassInfo2 info{};
        factory->getClassInfo(i, &info.base);
        if (!registry.isKnownCategory(fieldText8(info.base.category).c_str()))
            return false;
    }
    return true;
}

bool ModuleFactoryCache::restoreModule(FDefaults* group, FModule* module)
{
    ModuleFactoryInfo factoryInfo{};
    if (const char* text = group->getString("Vendor"))
        setField8(factoryInfo.vendor, text);
    if (const char* text = group->getString("Url"))
        setField8(factoryInfo.url, text);
    if (const char* text = group->getString("Email"))
        setField8(factoryInfo.email, text);
    std::int32_t flags = 0;
    group->getIntValue("Flags", flags);
    factoryInfo.flags = static_cast<std::uint32_t>(flags);
    // Set before any of the refusals below, so the module has the stored vendor texts and flags
    // even when this method answers false.
    module->setFactoryInfo(factoryInfo);
    if (factoryInfo.flags & ModuleFactoryInfo::kNoCache)
        return false;
    // Without kAnyCategory the stored classes are not enough: the factory itself is asked whether
    // the registry knows its categories, before any component is added.
    if (!(factoryInfo.flags & ModuleFactoryInfo::kAnyCategory))
    {
        IModuleFactory* factory = module->getFactory(true);
        const bool known = factory && checkCategories(factory);
        // Runs on both outcomes, before the result is judged, so that the use taken by getFactory
        // is given back even when the module is refused.
        module->releaseUse(nullptr);
        if (!known)
            return false;
    }
    showStartupText(moduleName(module));

    std::int32_t count = 0;
    group->getIntValue("NumClasses", count);
    // Checked before the vector is sized from it. A stored 1024 passes, while 1025, 0 and the -1
    // of an uncached factory are refused.
    if (count <= 0 || count > kMaxClasses)
        return false;
    std::vector<ModuleClassInfoWide> classes(static_cast<std::size_t>(count));
    // All classes are read before the first is registered. If class 5 of 8 is damaged, the method
    // leaves without having added classes 0 to 4.
    for (std::int32_t i = 0; i < count; ++i)
        if (!restoreClass(group, i, classes[static_cast<std::size_t>(i)]))
            return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ModuleClassInfoWide& info = classes[static_cast<std::size_t>(i)];
        // A class already registered is passed over without telling the listeners, but the restore
        // still counts as successful.
        if (registry.hasClassID(classIDOf(info)))
            continue;
        auto* description = new FPluginComponent(module, info, nullptr);
        description->setLocation(registry.getLocation(module));
        registry.addComponent(description);
        for (IModuleScanListener* listener : listeners)
            listener->classRestored(module, info, i, group);
    }
    return true;
}

bool ModuleFactoryCache::storeModule(FDefaults* group, FModule* module)
{
    // Stands before getFactory, so a module marked earlier in the run is not asked for its factory
    // again.
    if (hasFailed(module))
        return false;
    IModuleFactory* factory = module->getFactory(true);
    if (!factory || factory->countClasses() <= 0)
    {
        module->releaseUse(nullptr);
        markFailed(module);
        return false;
    }
    ModuleFactoryInfo factoryInfo{};
    factory->getFactoryInfo(&factoryInfo);
    // A module's texts need not end inside their fields; the copy does.
    setField8(factoryInfo.vendor, fieldText8(factoryInfo.vendor).c_str());
    setField8(factoryInfo.url, fieldText8(factoryInfo.url).c_str());
    setField8(factoryInfo.email, fieldText8(factoryInfo.email).c_str());
    module->setFactoryInfo(factoryInfo);
    // kNoCache holds back only the class values. The factory's texts and flags are still written,
    // and the classes still become components for this run.
    const bool cached = !(factoryInfo.flags & ModuleFactoryInfo::kNoCache);
    group->setString("Vendor", factoryInfo.vendor);
    group->setString("Url", factoryInfo.url);
    group->setString("Email", factoryInfo.email);
    group->setInt("Flags", static_cast<std::int32_t>(factoryInfo.flags));
    group->setInt("NumClasses", cached ? std::min(factory->countClasses(), kMaxClasses) : -1);

    // Unlike a factory without classes, one with an unknown category is not marked as failed, so a
    // later call examines it again. Its texts, flags and class count are in the group by then.
    if (!(factoryInfo.flags & ModuleFactoryInfo::kAnyCategory) && !checkCategories(factory))
    {
        module->releaseUse(nullptr);
        return false;
    }

    bool added = false;
    for (std::int32_t i = 0; i < std::min(factory->countClasses(), kMaxClasses); ++i)
    {
        ModuleClassInfoWide info{};
        // Unreadable classes and those the registry already has are skipped one by one; the rest
        // of the factory is still taken.
        if (!readClassInfo(factory, i, info) || registry.hasClassID(classIDOf(info)))
            continue;
        if (cached)
            storeClass(group, i, info);
        added = true;
        auto* description = new FPluginComponent(module, info, nullptr);
        description->setLocation(registry.getLocation(module));
        registry.addComponent(description);
        if (UApplication::get())
        {
            const std::u16string category = String(fieldText8(info.category).c_str()).text16();
            // A category without a translation is shown as the module wrote it, followed by the
            // arrow and the class name.
            const char16_t* translated = Translator::translate(category.c_str());
            showStartupText((translated ? translated : category.c_str()) + std::u16string(u" -> ") +
                            fieldText16(info.name));
        }
        // The listeners are called after storeClass and addComponent, so they find the class's
        // values written, if it is cached, and its component added.
        for (IModuleScanListener* listener : listeners)
            listener->classScanned(module, info, i, group);
    }
    module->releaseUse(nullptr);
    // Also reached when every class was skipped above, for example because all were registered
    // before: nothing new marks the module just as an empty factory does.
    if (!added)
        markFailed(module);
    return added;
}

// Listeners are called in the order they were added, and one added twice is called twice. The scan
// loops walk this vector directly, so a listener must not add or remove listeners from within its
// callback.
void ModuleFactoryCache::addListener(IModuleScanListener* listener)
{
    if (listener)
        listeners.push_back(listener);
}

void ModuleFactoryCache::removeListener(IModuleScanListener* listener)
{
    // Takes out every entry of the listener, so one call undoes repeated adds; an unknown listener
    // changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool ModuleFactoryCache::hasFailed(FModule* module) const
{
    // Modules are recognised by path text, not by pointer, so another FModule object with the same
    // path counts as failed too.
    const std::u16string path = pathText(module);
    return std::find(failedModules.begin(), failedModules.end(), path) != failedModules.end();
}

void ModuleFactoryCache::markFailed(FModule* module)
{
    // Keeps each path in the list once, however often its module fails.
    if (!hasFailed(module))
        failedModules.push_back(pathText(module));
}
