/*
 * Keeps named sets of edit modifiers and answers lookups by set and action name. Controls reach
 * the global pool through a service object installed during static initialization, which creates
 * sets as actions are registered. Adding the first set can also bring in the preference page. The
 * store and restore pair serves both the settings and the copying of keys from one pool to
 * another, matching sets by name.
 */
#include "editing/trees/geditmodifierpool.h"

#include "editing/commands/gpreferencemanager.h"
#include "editing/trees/geditmodifierpreference.h"
#include "editing/trees/geditmodifiers.h"
#include "files/fattributes.h"
#include "files/translator.h"
#include "ui/values/editmodifierservice.h"

#include <cstring>

MetaClass GEditModifierPool::metaClassRecord("GEditModifierPool", createObject<GEditModifierPool>, nullptr,
                                             &CmObject::metaClassRecord);

namespace
{
// Read only while the global pool is still empty, so switching it on after the first set was added
// has no effect.
bool pageEnabled = false;

// The global pool as the controls' edit modifier service.
class PoolModifierService : public EditModifierService
{
public:
    void registerAction(const char* setName, const char* action, std::int32_t modifiers) override
    {
        GEditModifierPool& pool = GEditModifierPool::global();
        GEditModifiers* set = pool.findModifiers(setName);
        const bool made = !set;
        if (made)
            set = new GEditModifiers(setName);
        // Keys already in the set win: an action that now has 8 keeps it when it is registered
        // again with 4.
        if (!set->hasAction(action))
            set->setModifiers(action, modifiers);
        if (made)
            pool.addModifiers(set);
    }
    bool findModifiers(const char* setName, const char* action, std::int32_t& out) override
    {
        GEditModifiers* set = GEditModifierPool::global().findModifiers(setName);
        // The result tells an unknown action from one whose keys are 0; for an unknown one, out
        // stays untouched.
        if (!set || !set->hasAction(action))
            return false;
        out = set->getModifiers(action);
        return true;
    }
};

PoolModifierService service;
// The comma expression gives the constant a value, so that install runs as part of its
// initialization. The service is defined above it and is therefore constructed first.
const bool serviceInstalled = (EditModifierService::install(&service), true);
} // namespace

GEditModifierPool::GEditModifierPool(const GEditModifierPool& other) : CmObject(other)
{
    sets.reserve(other.sets.size());
    // Each set is duplicated, not shared, so editing a copied pool leaves the keys of the original
    // alone. The destructor gives up the new references.
    for (GEditModifiers* set : other.sets)
        sets.push_back(new GEditModifiers(*set));
}

GEditModifierPool::~GEditModifierPool()
{
    for (GEditModifiers* set : sets)
        set->release();
}

GEditModifierPool& GEditModifierPool::global()
{
    // Built on the first call, which lets static initializers in other files use the pool whatever
    // their order.
    static GEditModifierPool pool;
    return pool;
}

void GEditModifierPool::enablePreferencePage(bool on)
{
    pageEnabled = on;
}

GEditModifiers* GEditModifierPool::findModifiers(const char* setName) const
{
    if (!setName)
        return nullptr;
    for (GEditModifiers* set : sets)
        if (std::strcmp(set->getName(), setName) == 0)
            return set;
    return nullptr;
}

GEditModifiers* GEditModifierPool::getSet(std::int32_t index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return sets[static_cast<std::size_t>(index)];
}

void GEditModifierPool::addModifiers(GEditModifiers* set)
{
    if (!set)
        return;
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    // Tested before the set is appended, since an empty list is what marks the first one. If the
    // manager is missing or the page is off at that moment, later sets do not register it either.
    if (this == &global() && sets.empty() && manager && pageEnabled)
    {
        const char16_t* path[] = {Translator::translate(u"Editing"), nullptr};
        static_cast<void>(manager->addPreference(new GEditModifierPreference, path));
    }
    sets.push_back(set);
}

bool GEditModifierPool::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (GEditModifiers* set : sets)
        attributes->storeObject(set->getName(), set);
    return true;
}

bool GEditModifierPool::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // The existing set objects are filled in place, so pointers borrowed from findModifiers stay
    // valid.
    for (GEditModifiers* set : sets)
        attributes->restoreObject(set->getName(), set);
    return true;
}
