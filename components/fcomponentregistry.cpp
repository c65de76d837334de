/*
 * Keeps a sorted list of component descriptions and answers lookups and creations from it.
 * Category lookups go through categoryRange, which lets the folder scan run and then finds the run
 * of neighbours with that category; class ID lookups walk the whole list. The create methods find
 * a description and let it make the object, whose reference passes straight to the caller. Views
 * sit in a separate list in order of registration. One static instance installs itself in the
 * framework's hooks and withdraws before its lists are emptied, and Face forwards the interface's
 * calls to its registry.
 */
#include "components/fcomponentregistry.h"

#include "base/cmdelegatingunknown.h"
#include "base/ffiletype.h"
#include "base/fstring.h"
#include "base/metaclass.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "components/fcompiledincomponentdescription.h"
#include "components/fmodule.h"
#include "components/fplugincomponent.h"
#include "components/fpluginwrapper.h"
#include "components/fviewcomponent.h"
#include "components/hostcontext.h"
#include "components/imodulefactory.h"
#include "components/modulerecords.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnpath.h"
#include "platform/win32.h"
#include "ui/shell/fregistry.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/umenu.h"
#include "ui/values/ustringlistvalue.h"

#include <algorithm>
#include <cstring>

namespace
{
// Set to null before any constructor runs, so another static initialiser that asks too early gets
// null and not a stray pointer.
FComponentRegistry* current = nullptr;

// For the category "Audio" this gives "Components\Category Audio\Available". addComponent reads
// and writeAvailability writes under this name, so both must keep using this function.
std::string availabilityGroup(const char* category)
{
    return std::string("Components\\Category ") + (category ? category : "") + "\\Available";
}

bool sameCategory(const FComponentDescription* description, const char* category)
{
    // A null category matches nothing, which makes every lookup by a null category come back
    // empty.
    return category && std::strcmp(description->getCategory(), category) == 0;
}

FUnknown* createRegistryInterface()
{
    // Asked anew on each call, so the answer turns to null once the program's registry has gone.
    return current ? current->asInterface() : nullptr;
}

MetaClass registryRecord(nullptr, createRegistryInterface, &IComponentRegistry::iid);

bool registerModuleFileType()
{
    FFileType::registerType(&FModuleFileRegistry::moduleFileType());
    return true;
}

OneTimeProcedure moduleFileTypeProcedure(true, registerModuleFileType, "FComponentRegistry", 0);
} // namespace

// The program's registry, from static initialisation to exit.
class GlobalComponentRegistry
{
public:
    GlobalComponentRegistry()
    {
        // The member is fully built when this body runs, so the hooks never see a half-made
        // registry.
        current = &registry;
        ComponentLookup::setRegistry(&registry);
        ComponentCategories::set(&registry);
    }
    ~GlobalComponentRegistry()
    {
        // The hooks go first, so a release during the clearing below that asks the framework for a
        // component no longer reaches this registry.
        ComponentLookup::setRegistry(nullptr);
        ComponentCategories::set(nullptr);
        current = nullptr;
        // Descriptions point at modules, which the base class releases.
        registry.removeAll();
    }

private:
    FComponentRegistry registry;
};

namespace
{
GlobalComponentRegistry globalRegistry;
} // namespace

FComponentRegistry::FComponentRegistry(const char16_t* name, FDefaultPool* cache)
    : FModuleFileRegistry(name, cache)
{
}

FComponentRegistry::~FComponentRegistry()
{
    // Descriptions must go while the base class still holds the modules they point at. For the
    // program's registry the lists are already empty by now and this does nothing.
    removeAll();
}

FComponentRegistry* FComponentRegistry::instance()
{
    return current;
}

FModuleBase* FComponentRegistry::createModule(const FNPath& path)
{
    return new FModule(&path);
}

bool FComponentRegistry::restoreModule(FDefaults* group, FModuleBase* module)
{
    // The type test comes before the cast; a null module or one of another type is reported as not
    // restored.
    return module && module->isTypeOf("FModule", true) &&
           factoryCache.restoreModule(group, static_cast<FModule*>(module));
}

bool FComponentRegistry::storeModule(FDefaults* group, FModuleBase* module)
{
    return module && module->isTypeOf("FModule", true) &&
           factoryCache.storeModule(group, static_cast<FModule*>(module));
}

bool FComponentRegistry::addComponent(FComponentDescription* description)
{
    if (!description)
        return false;
    // Stays 1 when the group or the value is missing, so a component the user never decided on is
    // active.
    std::int32_t available = 1;
    if (FDefaults* group =
            cachePool().getDefaults(availabilityGroup(description->getCategory()).c_str(), 0, true))
        group->getIntValue(description->getName8().c_str(), available);
    description->setActive(available != 0);
    // Components registered during static initialisation may come before there is an application,
    // and are then not reported to it. The report also comes before the insertion, so a lookup
    // made from it does not find the description yet.
    if (UApplication* application = UApplication::get())
        application->componentRegistered(description);
    // upper_bound finds the place after all equal entries, which keeps equal components in order
    // of arrival. With names A, B, B a further B goes in at position 3. categoryRange depends on
    // this sorting, so entries must not be added in another way.
    auto place = std::upper_bound(components.begin(), components.end(), description,
                                  [](const FComponentDescription* a, const FComponentDescription* b)
                                  { return a->compare(b) < 0; });
    components.insert(place, description);
    return true;
}

bool FComponentRegistry::registerCompiledIn(const char* category, const char* name, std::int32_t cardinality,
                                            FComponentDescription::CreateFunction create, const FUID* classID)
{
    return addComponent(new FComponentDescription(category, name, create, cardinality, classID));
}

bool FComponentRegistry::registerCompiledIn(std::int32_t cardinality, const char* name, const char* category,
                                            const FUID* classID, FUnknown* (*create)(std::int32_t userData),
                                            std::int32_t userData)
{
    return addComponent(
        new FCompiledInComponentDescription(cardinality, name, category, classID, create, userData));
}

bool FComponentRegistry::addViewComponent(const char* className, const char* viewName,
                                          FUnknown* (*create)(CmObject* object, FUnknown* argument))
{
    // The list owns the reference until removeAll. Views are not sorted: the order of registration
    // decides which one an index in createView reaches.
    views.push_back(new FViewComponent(className, viewName, create));
    return true;
}

bool FComponentRegistry::registerWrapperByName(const char* category, FPluginWrapper::CreateFunction create)
{
    // The record goes to FPluginWrapper through a static call and not into this registry, so
    // removeAll does not take it back.
    FPluginWrapper::registerByName(category, create);
    return true;
}

bool FComponentRegistry::registerWrapperByInterface(const FUID& interfaceID,
                                                    FPluginWrapper::CreateFunction create)
{
    FPluginWrapper::registerByInterface(interfaceID, create);
    return true;
}

void FComponentRegistry::addKnownCategory(const char* category)
{
    // Duplicates are kept, which makes no difference to isKnownCategory, as it only asks whether
    // an entry exists.
    if (category)
        knownCategories.emplace_back(category);
}

bool FComponentRegistry::isKnownCategory(const char* category) const
{
    return category &&
           std::find(knownCategories.begin(), knownCategories.end(), category) != knownCategories.end();
}

bool FComponentRegistry::removeComponent(const FUID& classID)
{
    // Looks only at what is listed now, without starting a scan, and removes the first match
    // alone. The loop must end after the erase, because that invalidates the iterator.
    for (auto it = components.begin(); it != components.end(); ++it)
        if ((*it)->getClassID() == classID)
        {
            FComponentDescription* description = *it;
            components.erase(it);
            // Gives up the registry's reference. Borrowed pointers to this description may dangle
            // from here on.
            description->release();
            return true;
        }
    return false;
}

bool FComponentRegistry::setKeepModuleLoaded(const FUID& classID, bool keep)
{
    FComponentDescription* description = findByClassID(classID);
    // Only an FPluginComponent has a module, so the type test must pass before the cast.
    if (!description || !description->isTypeOf("FPluginComponent", true))
        return false;
    FModule* module = static_cast<FPluginComponent*>(description)->getModule();
    if (!module)
        return false;
    module->setKeepLoaded(keep);
    return true;
}

// Relies on the sorting: equal categories are neighbours. With the categories A, B, B, C, asking
// for B gives {1, 3}. An unknown category gives {size, size}, an empty range that callers need not
// treat specially.
std::pair<std::size_t, std::size_t> FComponentRegistry::categoryRange(const char* category)
{
    // Must come before the indexes are taken, as the scan may insert components and shift
    // positions. For the same reason a range holds only until the next addition or removal.
    scan();
    std::size_t first = 0;
    while (first < components.size() && !sameCategory(components[first], category))
        ++first;
    std::size_t last = first;
    while (last < components.size() && sameCategory(components[last], category))
        ++last;
    return {first, last};
}

std::int32_t FComponentRegistry::countCategory(const char* category)
{
    auto [first, last] = categoryRange(category);
    return static_cast<std::int32_t>(last - first);
}

FComponentDescription* FComponentRegistry::findByIndex(const char* category, std::int32_t index)
{
    auto [first, last] = categoryRange(category);
    // The index counts within the category: with the range {4, 7} the indexes 0 to 2 are accepted
    // and 2 answers components[6].
    if (index < 0 || static_cast<std::size_t>(index) >= last - first)
        return nullptr;
    return components[first + static_cast<std::size_t>(index)];
}

FComponentDescription* FComponentRegistry::findByName(const char* category, const char* name)
{
    if (!name)
        return nullptr;
    auto [first, last] = categoryRange(category);
    const ConstString wanted(name);
    // Case is ignored here but not in the sorting, so several entries can match and the first in
    // order wins. With "Gain" and "gain" listed, "GAIN" finds "Gain", as capitals sort first.
    for (std::size_t i = first; i < last; ++i)
        if (ConstString(components[i]->getName8().c_str()).compare(0, wanted, -1, true) == 0)
            return components[i];
    return nullptr;
}

FComponentDescription* FComponentRegistry::findByClassID(const FUID& classID)
{
    // Module classes are listed only after the scan, so it has to run before the walk.
    scan();
    for (FComponentDescription* description : components)
        if (description->getClassID() == classID)
            return description;
    return nullptr;
}

bool FComponentRegistry::hasClassID(const FUID& classID) const
{
    return std::any_of(components.begin(), components.end(),
                       [&classID](const FComponentDescription* d) { return d->getClassID() == classID; });
}

FComponentDescription* FComponentRegistry::findByNumber(const char* category, std::int32_t number)
{
    auto [first, last] = categoryRange(category);
    // getNumber numbers every description it is asked on, so the search itself hands out numbers.
    // In a fresh category of three, a search that finds nothing still leaves all three numbered,
    // in sorted order.
    for (std::size_t i = first; i < last; ++i)
        if (components[i]->getNumber() == number)
            return components[i];
    return nullptr;
}

const char* FComponentRegistry::getName(const char* category, std::int32_t index)
{
    FComponentDescription* description = findByIndex(category, index);
    // The text belongs to the description: it is valid only while the component stays listed and
    // keeps its name.
    return description ? description->getName8().c_str() : nullptr;
}

const char* FComponentRegistry::getNameByClassID(const FUID& classID)
{
    FComponentDescription* description = findByClassID(classID);
    return description ? description->getName8().c_str() : nullptr;
}

std::int32_t FComponentRegistry::getCardinality(const char* category, std::int32_t index)
{
    FComponentDescription* description = findByIndex(category, index);
    return description ? description->getCardinality() : 1;
}

bool FComponentRegistry::isActive(const FUID& classID)
{
    FComponentDescription* description = findByClassID(classID);
    // An unknown class counts as inactive, so false does not tell the two cases apart.
    return description && description->isActive();
}

FUnknown* FComponentRegistry::createByName(FUnknown* context, const char* category, const char* name)
{
    FComponentDescription* description = findByName(category, name);
    return description ? description->createInstance(context) : nullptr;
}

FUnknown* FComponentRegistry::createByIndex(FUnknown* context, const char* category, std::int32_t index)
{
    FComponentDescription* description = findByIndex(category, index);
    return description ? description->createInstance(context) : nullptr;
}

FUnknown* FComponentRegistry::createByClassID(FUnknown* context, const FUID& classID)
{
    FComponentDescription* description = findByClassID(classID);
    return description ? description->createInstance(context) : nullptr;
}

FUnknown* FComponentRegistry::typed(FUnknown* object, const char* className)
{
    // Takes over the caller's reference. A match passes it on; an object of another class, or one
    // that is no framework object, is released here, so the createTyped methods can return the
    // result directly.
    CmObject* cm = unknownToCmObject(object);
    if (cm && cm->isTypeOf(className, true))
        return object;
    if (object)
        object->release();
    return nullptr;
}

FUnknown* FComponentRegistry::createTypedByName(const char* className, FUnknown* context,
                                                const char* category, const char* name)
{
    return typed(createByName(context, category, name), className);
}

FUnknown* FComponentRegistry::createTypedByIndex(const char* className, FUnknown* context,
                                                 const char* category, std::int32_t index)
{
    return typed(createByIndex(context, category, index), className);
}

FUnknown* FComponentRegistry::createTypedByClassID(const char* className, FUnknown* context,
                                                   const FUID& classID)
{
    return typed(createByClassID(context, classID), className);
}

FUnknown* FComponentRegistry::createObjectByClassID(const FUID& classID, bool wrapped)
{
    FComponentDescription* description = findByClassID(classID);
    // The description decides what wrapped means. The base class ignores it, while a compiled-in
    // description with user data returns the bare object when it is false.
    return description ? description->getObject(wrapped) : nullptr;
}

FUnknown* FComponentRegistry::createForObject(CmObject* object, const char* category)
{
    if (!object)
        return nullptr;
    auto [first, last] = categoryRange(category);
    FComponentDescription* match = nullptr;
    // The exact class is tried over the whole range before any base class. If Knob derives from
    // Dial and both names are listed, a single walk by isTypeOf would stop at "Dial" for a Knob,
    // because it sorts first.
    for (std::size_t i = first; i < last && !match; ++i)
        if (object->isA(components[i]->getName8().c_str()))
            match = components[i];
    for (std::size_t i = first; i < last && !match; ++i)
        if (object->isTypeOf(components[i]->getName8().c_str(), true))
            match = components[i];
    return match ? match->createInstance(object) : nullptr;
}

FUnknown* FComponentRegistry::wrapObject(FUnknown* object)
{
    if (!object)
        return nullptr;
    for (const FPluginWrapper* record : FPluginWrapper::all())
    {
        // Records without a valid interface ID are skipped, as there is nothing to ask the object
        // for.
        if (!record->getInterfaceID().isValid() || !QueryPtr<FUnknown>(object, record->getInterfaceID()))
            continue;
        auto* wrapper = new CmDelegatingUnknown(object);
        FUnknown* adapted = record->wrap(wrapper, nullptr);
        // Drops this method's own reference to the wrapper; only what the adapter holds keeps it
        // alive. If wrap made nothing, the wrapper goes here.
        wrapper->release();
        // The first record whose interface the object answers decides, even when its wrap gives
        // null; later records are not tried.
        return adapted;
    }
    return nullptr;
}

// Two walks share one counter of matches: the first over views for the
// object's exact class, the second over views for any of its classes. The
// match at which the counter equals the index is asked and ends its walk
// without counting, so with index 0 a view for the exact class that makes
// nothing leaves the first view for any class to be tried.
FUnknown* FComponentRegistry::createView(CmObject* object, FUnknown* argument, const char* viewName,
                                         std::int32_t index)
{
    if (!object || !viewName)
        return nullptr;
    // The counter starts at 0 and only grows, so a negative index matches no view and gives null.
    std::int32_t counter = 0;
    for (const FViewComponent* view : views)
    {
        if (!object->isA(view->getClassName().c_str()) || view->getViewName() != viewName)
            continue;
        if (counter != index)
        {
            ++counter;
            continue;
        }
        if (FUnknown* made = view->createView(object, argument))
            return made;
        break;
    }
    for (const FViewComponent* view : views)
    {
        if (!object->isTypeOf(view->getClassName().c_str(), true) || view->getViewName() != viewName)
            continue;
        // The view reached here has the last word: if it makes nothing, null goes back and no
        // other view is asked.
        if (counter == index)
            return view->createView(object, argument);
        ++counter;
    }
    return nullptr;
}

std::int32_t FComponentRegistry::countViews(CmObject* object, const char* viewName)
{
    if (!object || !viewName)
        return 0;
    std::int32_t count = 0;
    // Each view counts once, whether it was registered for the object's own class or for a base
    // class.
    for (const FViewComponent* view : views)
        if (object->isTypeOf(view->getClassName().c_str(), true) && view->getViewName() == viewName)
            ++count;
    return count;
}

UStringListValue* FComponentRegistry::makeNameList(const char* category)
{
    auto [first, last] = categoryRange(category);
    if (first == last)
        return nullptr;
    auto* list = new UStringListValue;
    // Added in range order, so a position in the list is also the index for findByIndex, as long
    // as no component of the category comes or goes.
    for (std::size_t i = first; i < last; ++i)
        list->addString(components[i]->getName().c_str());
    return list;
}

UMenu* FComponentRegistry::makeMenu(const char* category, CmObject* receiver)
{
    auto [first, last] = categoryRange(category);
    if (first == last)
        return nullptr;
    auto* menu = new UMenu(nullptr, 0, nullptr);
    // The tag is relative to the category: a range {4, 7} gives the tags 0, 1 and 2, which the
    // receiver can pass to createByIndex with the same category.
    for (std::size_t i = first; i < last; ++i)
        menu->addItem(components[i]->getName().c_str(), static_cast<std::int32_t>(i - first), receiver);
    return menu;
}

std::int32_t FComponentRegistry::scanSharedFolder()
{
    String folder;
    WCHAR common[MAX_PATH] = {};
    // FALSE asks Windows not to create the folder when it is missing.
    if (SHGetSpecialFolderPathW(nullptr, common, CSIDL_PROGRAM_FILES_COMMON, FALSE))
        folder.assign16(common);
    else
    {
        // The last part of the path names the value and the parts before it the key. This is the
        // fallback when the shell gives no common folder, and the result then lies directly under
        // the program files folder.
        const FNPath programFiles(String(u"Software\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir"),
                                  FPath::kFile);
        static_cast<void>(FRegistry::readString(FRegistry::kLocalMachine, &programFiles, folder));
    }
    if (!folder.isEmpty())
        folder.append16(u"\\Velmorant\\Shared Components");
    const FNPath setting(String(u"Software\\Velmorant\\Shared Components\\Path"), FPath::kFile);
    String stored;
    // A stored path wins over the one worked out above, so an installation can move the folder.
    // The computed path is written only when no stored one could be read.
    if (FRegistry::readString(FRegistry::kLocalMachine, &setting, stored))
        folder = stored;
    else if (!folder.isEmpty())
        // An empty text is not stored: it would stand for the folder on
        // every later run, although none was found.
        FRegistry::writeString(FRegistry::kLocalMachine, &setting, folder.text16());
    if (folder.isEmpty())
        return 0;
    return scanFolder(FNPath(folder, FPath::kFolder), nullptr);
}

void FComponentRegistry::writeAvailability(const char* category)
{
    auto [first, last] = categoryRange(category);
    // Uses the same group and the same 8-bit names as addComponent, which reads the flags back
    // when the component is next registered. Components of one category that share a name share
    // one value, and the last one written stays.
    FDefaults* group = cachePool().getDefaults(availabilityGroup(category).c_str(), 0, true);
    for (std::size_t i = first; group && i < last; ++i)
        group->setInt(components[i]->getName8().c_str(), components[i]->isActive() ? 1 : 0);
}

void FComponentRegistry::removeAll()
{
    std::vector<FComponentDescription*> oldComponents;
    // The list is emptied before the first release, so a destructor that calls back into the
    // registry finds no entry that is about to go, and cannot disturb the loop. A second call
    // finds nothing to do.
    oldComponents.swap(components);
    for (FComponentDescription* description : oldComponents)
        description->release();
    std::vector<FViewComponent*> oldViews;
    oldViews.swap(views);
    for (FViewComponent* view : oldViews)
        view->release();
}

FUnknown* FComponentRegistry::queryClassInfo(const FUID& classID)
{
    return createObjectByClassID(classID, true);
}

FUnknown* FComponentRegistry::createByIndex(const char* category, std::int32_t index)
{
    return createByIndex(nullptr, category, index);
}

FUnknown* FComponentRegistry::createInCategory(FUnknown* context, FUnknown* argument, const char* category,
                                               std::int32_t index)
{
    // The context is the object to be viewed, and the category is used as the view name, so this
    // searches the view list and not the components.
    return createView(unknownToCmObject(context), argument, category, index);
}

FUnknown* FComponentRegistry::createByName(const char* category, const char* name)
{
    return createByName(nullptr, category, name);
}

FUnknown* FComponentRegistry::getHostContext()
{
    return &HostContext::instance();
}

void FComponentRegistry::releaseObject(FUnknown* object)
{
    if (!object)
        return;
    // An object can have a different pointer for each interface. Asking for FUnknown gives the one
    // pointer that identifies it, and the given pointer serves when that query fails.
    FUnknown* identity = object;
    {
        QueryPtr<FUnknown> asked(object);
        if (asked)
            identity = asked.get();
    }
    // Walks the list as it stands, without a scan: a plug-in component that handed the object out
    // must be listed already.
    for (FComponentDescription* description : components)
    {
        if (!description->isTypeOf("FPluginComponent", true))
            continue;
        auto* plugin = static_cast<FPluginComponent*>(description);
        // Asks and strikes off in one call, so the first component that knows the object ends the
        // search.
        if (!plugin->forgetHandedOut(identity))
            continue;
        // The object goes before the use of its module is given up, because its release may run
        // code inside that module, which must still be loaded.
        object->release();
        if (plugin->getModule())
            plugin->getModule()->releaseUse(identity);
        return;
    }
    // No plug-in component claims the object, so releasing the caller's reference is all there is
    // to do.
    object->release();
}

std::int32_t FComponentRegistry::registerFactory(FUnknown* factoryObject, FUnknown* pathProvider)
{
    QueryPtr<FUnknown> factoryIdentity(factoryObject);
    FModule* module = nullptr;
    // The factory must belong to a module already listed here, as each new description needs its
    // FModule. Factories are compared by their FUnknown identity, since the caller may pass
    // another interface of the same object.
    for (std::int32_t i = 0; i < getModuleCount() && !module; ++i)
    {
        FModuleBase* candidate = getModuleAt(i);
        if (!candidate->isTypeOf("FModule", true))
            continue;
        QueryPtr<FUnknown> candidateIdentity(static_cast<FModule*>(candidate)->getFactory(false));
        // Without the first test, a null factory would match a module that has no factory either.
        if (factoryIdentity && candidateIdentity.get() == factoryIdentity.get())
            module = static_cast<FModule*>(candidate);
    }
    if (!module)
        return E_INVALIDARG;
    IModuleFactory* factory = module->getFactory(false);
    QueryPtr<IModulePathProvider> paths(pathProvider);
    // The factory's own count is capped at kMaxClasses; a count of zero or less skips the loop,
    // and the call still returns S_OK.
    const std::int32_t count = std::min(factory->countClasses(), ModuleFactoryCache::kMaxClasses);
    for (std::int32_t i = 0; i < count; ++i)
    {
        ModuleClassInfoWide info{};
        // Classes already listed are skipped, so registering a factory again adds only what is
        // new. As each class is listed at once, an ID that the factory reports twice is also taken
        // just once.
        if (!ModuleFactoryCache::readClassInfo(factory, i, info) || hasClassID(classIDOf(info)))
            continue;
        char16_t filePath[IModulePathProvider::kPathSize] = {};
        char16_t location[IModulePathProvider::kPathSize] = {};
        const bool hasPath = paths && paths->getFilePath(info.classID, filePath) == S_OK;
        const bool hasLocation = paths && paths->getLocation(info.classID, location) == S_OK;
        // The provider fills fixed buffers, so the last character is set to zero to keep a text
        // that fills its buffer from running on past the end.
        filePath[IModulePathProvider::kPathSize - 1] = 0;
        location[IModulePathProvider::kPathSize - 1] = 0;
        auto* description = new FPluginComponent(module, info, hasPath ? filePath : nullptr);
        description->setLocation(hasLocation ? location : u"");
        // Hands over the new reference; addComponent also applies the user's stored choice.
        addComponent(description);
    }
    return S_OK;
}

// Face is a member of the registry and not counted: addRef and release do nothing, so no reference
// is taken here, and the pointer is good only while the registry lives. obj must not be null.
std::int32_t FComponentRegistry::Face::queryInterface(const FUID& iid, void** obj)
{
    if (iid == FUnknown::iid || iid == IComponentRegistry::iid)
    {
        *obj = static_cast<IComponentRegistry*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

std::int32_t FComponentRegistry::Face::countCategory(const char* category)
{
    return registry.countCategory(category);
}

const char* FComponentRegistry::Face::getName(const char* category, std::int32_t index)
{
    return registry.getName(category, index);
}

FUnknown* FComponentRegistry::Face::getObject(const char* category, const char* name)
{
    FComponentDescription* description = nullptr;
    // The category "UID" is reserved on this path: the name is then read as a class ID in text
    // form, and a text that does not parse gives null. Components in a category really named so
    // cannot be reached by name here.
    if (category && std::strcmp(category, "UID") == 0)
    {
        FUID classID;
        if (classIDFromText(name, classID))
            description = registry.findByClassID(classID);
    }
    else
        description = registry.findByName(category, name);
    // Asks for the raw object, so callers of the interface get no framework wrapper from
    // descriptions that tell the two apart.
    return description ? description->getObject(false) : nullptr;
}

void FComponentRegistry::Face::releaseObject(FUnknown* object)
{
    registry.releaseObject(object);
}

std::int32_t FComponentRegistry::Face::registerFactory(FUnknown* factory, FUnknown* pathProvider)
{
    return registry.registerFactory(factory, pathProvider);
}
