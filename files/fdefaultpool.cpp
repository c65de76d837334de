/*
 * Keeps named groups of settings in memory and moves them to and from object files. A call for a
 * value takes the pool's recursive lock, has getDefaults find or make the group and passes the key
 * on to that FDefaults. restoreAttributes refills the groups but only sets the auto-savers' states
 * aside; afterLoad hands these out, runs the load hooks and sets the flag that save(bool)
 * requires. The hook arrays are shared by all pools, the rest belongs to one pool.
 */
#include "files/fdefaultpool.h"

#include "base/cmiterator.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fdefaults.h"
#include "files/fxmlobject.h"
#include "files/objectfile.h"

#include <cstring>

namespace
{

constexpr const char* kFileName = "Defaults";
constexpr const char* kEntries = "Entries";
constexpr const char* kAutoSavers = "AutoSavers";

// A static inside a function is ready whatever order static initialisers run in, so a hook can be
// added that early. It is returned by reference because addHook and the pool's destructor replace
// the pointer.
TArray<FDefaultPool::Hook>*& loadHooks()
{
    static TArray<FDefaultPool::Hook>* hooks = nullptr;
    return hooks;
}

TArray<FDefaultPool::Hook>*& saveHooks()
{
    static TArray<FDefaultPool::Hook>* hooks = nullptr;
    return hooks;
}

void addHook(TArray<FDefaultPool::Hook>*& hooks, FDefaultPool::Hook hook)
{
    if (!hook)
        return;
    if (!hooks)
        hooks = new TArray<FDefaultPool::Hook>(0, 10);
    hooks->add(hook);
}

void runHooks(TArray<FDefaultPool::Hook>* hooks)
{
    for (std::int32_t i = 0; hooks && i < hooks->count(); ++i)
        (*hooks->at(i))();
}

// Components reach the program's pool by three class IDs, and make a pool
// of their own, which also reads and writes files, by a fourth.
FUnknown* createPoolInterface()
{
    FDefaultPool& pool = FDefaultPool::instance();
    // This is the reference the component releases later. The pool is a static object, so that
    // release must not use up a reference of its own.
    pool.addRef();
    return static_cast<IDefaults*>(&pool);
}

FUnknown* createFilePool()
{
    return static_cast<IDefaultsFile*>(new FDefaultPool(true));
}

MetaClass poolByID1(nullptr, createPoolInterface, &IDefaults::iid);
MetaClass poolByID2(nullptr, createPoolInterface, &IDefaults::iid2);
MetaClass poolByID3(nullptr, createPoolInterface, &IDefaults::iid3);
MetaClass filePoolByID(nullptr, createFilePool, &IDefaultsFile::iid);

} // namespace

FDefaultPool::FDefaultPool(bool withFile) : withFile(withFile)
{
    // This list takes over the reference of a group put into it, so new groups go in without an
    // addRef. Auto-savers have other owners and are only shared.
    groups.setOwnership(CmContainer::kOwning);
    autoSavers.setOwnership(CmContainer::kSharing);
}

FDefaultPool::FDefaultPool(const FDefaultPool& other)
    : CmObject(other), IDefaultsFile(), withFile(other.withFile)
{
    // The lists are assigned in the body because other's lock must be held while they are read.
    // The copy locks with a mutex of its own.
    const auto guard = other.lock();
    groups = other.groups;
    autoSavers = other.autoSavers;
    pendingAutoSavers = other.pendingAutoSavers;
    loaded = other.loaded;
    closed = other.closed;
    // Both pools release this set in their destructors, so the copy needs its own reference.
    if (pendingAutoSavers)
        pendingAutoSavers->addRef();
}

FDefaultPool::~FDefaultPool()
{
    if (pendingAutoSavers)
        pendingAutoSavers->release();
    // The hook arrays serve the whole program, so the end of a copy or of a file pool must leave
    // them alone.
    if (this == &instance())
    {
        delete loadHooks();
        loadHooks() = nullptr;
        delete saveHooks();
        saveHooks() = nullptr;
    }
}

FDefaultPool& FDefaultPool::instance()
{
    static FDefaultPool pool;
    return pool;
}

std::int32_t FDefaultPool::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IDefaults::iid || iid == IDefaults::iid2 || iid == IDefaults::iid3)
    {
        addRef();
        *obj = static_cast<IDefaults*>(this);
        return S_OK;
    }
    if (withFile && iid == IDefaultsFile::iid)
    {
        addRef();
        *obj = static_cast<IDefaultsFile*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

// The result stays the pool's and must not be used after a remove, clear, restore or request for
// another version of the name. With "View" stored as version 1, asking for version 2 with create
// set drops that group and returns a new, empty one.
FDefaults* FDefaultPool::getDefaults(const char* name, std::int32_t version, bool create)
{
    const auto guard = lock();
    if (closed || !name || !*name)
        return nullptr;
    CmIterator* iterator = groups.newIterator();
    while (!iterator->isDone())
    {
        auto* group = static_cast<FDefaults*>(iterator->next());
        if (!group->getName().equals8(name))
            continue;
        if (group->getVersion() == version)
        {
            delete iterator;
            return group;
        }
        // Another version: its values are dropped.
        groups.remove(group);
        break;
    }
    delete iterator;
    // The drop above has already happened, so even a lookup without create can discard a stored
    // group.
    if (!create)
        return nullptr;
    auto* group = new FDefaults(name, version);
    if (!groups.insertSorted(group))
        return nullptr;
    return group;
}

void FDefaultPool::remove(const char* name, std::int32_t version)
{
    const auto guard = lock();
    if (!name || !*name)
        return;
    for (std::int32_t i = 0; i < groups.count(); ++i)
    {
        auto* group = static_cast<FDefaults*>(groups.at(i));
        if (group->getName().equals8(name) && group->getVersion() == version)
        {
            groups.remove(group);
            return;
        }
    }
}

bool FDefaultPool::setObject(const char* group, const char* key, CmObject* object, std::int32_t version)
{
    // getDefaults locks too, but holding the lock across both steps keeps another thread from
    // dropping the group between finding and using it. The other calls for values do the same.
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, version, true);
    return defaults && defaults->setObject(key, object);
}

CmObject* FDefaultPool::getObjectOfClass(const char* group, const char* key, const char* className,
                                         std::int32_t version)
{
    const auto guard = lock();
    // A mere read also makes a missing group. It stays empty until a value is set, and
    // storeAttributes leaves empty groups out.
    FDefaults* defaults = getDefaults(group, version, true);
    return defaults ? defaults->getObjectOfClass(key, className) : nullptr;
}

bool FDefaultPool::getInt(const char* group, const char* key, std::int32_t& value)
{
    const auto guard = lock();
    // Calls without a version parameter mean version 0. With "View" stored as version 3, this read
    // drops that group and its values, makes an empty one and returns false with value unchanged.
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->getIntValue(key, value);
}

bool FDefaultPool::setInt64(const char* group, const char* key, std::int64_t value)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setInt64(key, value);
}

bool FDefaultPool::getInt64(const char* group, const char* key, std::int64_t& value)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->getInt64Value(key, value);
}

bool FDefaultPool::getFloat(const char* group, const char* key, double& value)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->getFloat(key, value);
}

// To get its stored state back, an auto-saver must be added before afterLoad; one added later is
// only written on saving.
void FDefaultPool::addEntry(CmObject* autoSaver)
{
    const auto guard = lock();
    if (autoSaver)
        autoSavers.add(autoSaver);
}

void FDefaultPool::addLoadHook(Hook hook)
{
    addHook(loadHooks(), hook);
}

void FDefaultPool::addSaveHook(Hook hook)
{
    addHook(saveHooks(), hook);
}

bool FDefaultPool::storeAttributes(FAttributes* attributes)
{
    const auto guard = lock();
    if (!attributes)
        return false;
    for (std::int32_t i = 0; i < groups.count(); ++i)
    {
        auto* group = static_cast<FDefaults*>(groups.at(i));
        if (group->isEmpty())
            continue;
        // The attribute set takes over one reference per group; adding it here leaves the pool's
        // own intact.
        group->addRef();
        attributes->appendObject(kEntries, group, true);
    }
    if (autoSavers.count() == 0)
        return true;
    auto* saved = new FAttributes;
    for (std::int32_t i = 0; i < autoSavers.count(); ++i)
    {
        CmObject* autoSaver = autoSavers.at(i);
        auto* state = new FAttributes;
        // The class name is the key, so two auto-savers of one class would claim the same entry.
        // One that returns false is left out.
        if (autoSaver->storeAttributes(state))
            saved->setObject(autoSaver->className(), state, true);
        else
            state->release();
    }
    attributes->setObject(kAutoSavers, saved, true);
    return true;
}

bool FDefaultPool::restoreAttributes(FAttributes* attributes)
{
    const auto guard = lock();
    if (!attributes)
        return false;
    // Emptied before anything is read, so a set without "Entries" leaves the pool without groups
    // and the result is still true.
    groups.removeAll();
    // The groups are read from their stored state (records are not asked
    // for objects: groups are not made by class name), in file order.
    FStringIDAttribute* value = attributes->getList().find(kEntries);
    auto* entries = value ? dynamic_cast<FObjectList*>(value->getCmObject()) : nullptr;
    for (std::int32_t i = 0; entries && i < entries->count(); ++i)
    {
        CmObject* item = entries->at(i);
        auto* group = new FDefaults;
        bool restored = false;
        // A record carries attributes to restore from, while a set filled in memory by
        // storeAttributes holds live groups. Those are cloned, so that the pool does not share a
        // group with the set.
        if (auto* record = dynamic_cast<FXmlObject*>(item))
        {
            FAttributes* state = record->getAttributes();
            restored = state && group->restoreAttributes(state);
        }
        else if (auto* live = dynamic_cast<FDefaults*>(item))
        {
            group->release();
            group = static_cast<FDefaults*>(live->clone());
            restored = true;
        }
        // getDefaults refuses an empty name, so a nameless group could not be reached. It is
        // dropped, like a record without attributes.
        if (restored && !group->getName().isEmpty())
            groups.add(group);
        else
            group->release();
    }
    if (pendingAutoSavers)
        pendingAutoSavers->release();
    // The set is borrowed from attributes, so a reference keeps it until afterLoad. Auto-savers
    // added in between still get their state.
    pendingAutoSavers = attributes->getAttributes(kAutoSavers);
    if (pendingAutoSavers)
        pendingAutoSavers->addRef();
    return true;
}

void FDefaultPool::afterLoad()
{
    {
        const auto guard = lock();
        if (pendingAutoSavers)
        {
            for (std::int32_t i = 0; i < autoSavers.count(); ++i)
            {
                CmObject* autoSaver = autoSavers.at(i);
                pendingAutoSavers->restoreObject(autoSaver->className(), autoSaver);
            }
            pendingAutoSavers->release();
            pendingAutoSavers = nullptr;
        }
    }
    // The hooks are the program's own code: they run without the lock.
    runHooks(loadHooks());
    // The flag is set after the hooks, so during the first load a hook that calls save(bool) gets
    // false. It does not depend on the result of load, so a first run without a settings file can
    // save too.
    const auto guard = lock();
    loaded = true;
}

bool FDefaultPool::load()
{
    return loadObjectFile(ConstString(kFileName), kFileName, this);
}

bool FDefaultPool::save(bool runSaveHooks)
{
    // Before afterLoad the pool may lack what the file holds, and writing it would lose those
    // settings.
    if (!isLoaded())
        return false;
    // The hooks come before the writing, so values they set now are saved as well.
    if (runSaveHooks)
        runHooks(saveHooks());
    return saveObjectFile(ConstString(kFileName), kFileName, this, false);
}

// Belongs after the last save: loaded stays set, so a later save would write the pool without its
// groups.
void FDefaultPool::clear()
{
    const auto guard = lock();
    groups.removeAll();
    autoSavers.removeAll();
    closed = true;
}

bool FDefaultPool::load(const char16_t* fileName, const char* rootName)
{
    return fileName && loadObjectFile(ConstString(fileName), rootName, this);
}

bool FDefaultPool::save(const char16_t* fileName, const char* rootName)
{
    return fileName && saveObjectFile(ConstString(fileName), rootName, this, false);
}

// ---- IDefaults ----

bool FDefaultPool::setInt(const char* group, const char* key, std::int32_t value)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setInt(key, value);
}

bool FDefaultPool::setFloat(const char* group, const char* key, double value)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setFloat(key, value);
}

bool FDefaultPool::setString(const char* group, const char* key, const char* text)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setString(key, text);
}

const char* FDefaultPool::getString(const char* group, const char* key)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults ? defaults->getString(key) : nullptr;
}

bool FDefaultPool::setObject(const char* group, const char* key, FUnknown* object)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    if (!defaults || !object)
        return false;
    // The caller keeps its own reference, while FDefaults::setObject takes one over, hence the
    // addRef. An object from outside the framework is stored as a shared interface instead.
    if (CmObject* framework = unknownToCmObject(object))
    {
        framework->addRef();
        return defaults->setObject(key, framework);
    }
    return defaults->getValues().setUnknown(key, object, FAttributeList::kShared);
}

FUnknown* FDefaultPool::getObject(const char* group, const char* key)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    FStringIDAttribute* value = defaults ? defaults->getValues().find(key) : nullptr;
    if (!value)
        return nullptr;
    // Either pointer is returned without an addRef, so the caller must not release it.
    if (CmObject* object = value->getCmObject())
        return object;
    return value->getUnknown();
}

bool FDefaultPool::setWideString(const char* group, const char* key, const char16_t* text)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setWideString(key, text);
}

const char16_t* FDefaultPool::getWideString(const char* group, const char* key)
{
    const auto guard = lock();
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults ? defaults->getWideString(key) : nullptr;
}

bool FDefaultPool::setWideString2(const char* group, const char* key, const char16_t* text)
{
    return setWideString(group, key, text);
}

const char16_t* FDefaultPool::getWideString2(const char* group, const char* key)
{
    return getWideString(group, key);
}
