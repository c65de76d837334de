/*
 * Edits a path object shared with the program. Changes are assigned into that object, so its other
 * holders see them without being given a new pointer. While a selector is open, attributes are
 * read from and restored into the selector's path, and apply copies that path to the program's;
 * otherwise they work on the program's path directly. Access to the defaults happens under the
 * pool's lock.
 */
#include "editing/commands/gpathpreference.h"

#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnpath.h"
#include "ui/controls/upathselectorview.h"

MetaClass GPathPreference::metaClassRecord("GPathPreference", nullptr, nullptr, nullptr);

namespace
{
constexpr const char* kPathClass = "FNPath";
} // namespace

// The path must not be null, as it is copied at once. The copy belongs to this object from its
// creation; the shared path needs an added reference.
GPathPreference::GPathPreference(const char16_t* title, FNPath* programPath)
    : path(programPath), defaultPath(new FNPath(*programPath))
{
    name.assign16(title);
    path->addRef();
}

GPathPreference::GPathPreference(const GPathPreference& other)
    : GPreference(other), path(other.path), defaultPath(new FNPath(*other.defaultPath))
{
    path->addRef();
}

GPathPreference::~GPathPreference()
{
    path->release();
    defaultPath->release();
}

const FNPath& GPathPreference::getDefaultPath() const
{
    return *defaultPath;
}

FNPath* GPathPreference::editedPath() const
{
    return control ? control->getPath() : path;
}

void GPathPreference::resetToDefault()
{
    *path = *defaultPath;
    if (control)
    {
        // The selector gets its own copy, so editing there does not touch the program's path
        // before apply.
        auto* shown = new FNPath(*path);
        control->setPath(shown);
        shown->release();
    }
}

void GPathPreference::apply()
{
    if (!control)
        return;
    // A typed text that names nothing acceptable leaves the selector's path.
    (void)control->applyText();
    *path = *control->getPath();
}

void GPathPreference::setDefaultsKey(const char* groupText, const char* keyText)
{
    GPreference::setDefaultsKey(groupText, keyText);
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    FDefaults* defaults = pool.getDefaults(groupText, 0, true);
    // An existing path entry is left alone; a missing one, or one of another class, is set from
    // the current path.
    if (defaults && !defaults->getObjectOfClass(keyText, kPathClass))
        (void)defaults->setObject(keyText, new FNPath(*path));
}

void GPathPreference::storeToDefaults()
{
    if (group.isEmpty() || key.isEmpty())
        return;
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    if (FDefaults* defaults = pool.getDefaults(group.text8(), 0, true))
        (void)defaults->setObject(key.text8(), new FNPath(*path));
}

void GPathPreference::loadFromDefaults()
{
    if (group.isEmpty() || key.isEmpty())
        return;
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    FDefaults* defaults = pool.getDefaults(group.text8(), 0, true);
    if (!defaults)
        return;
    // The cast relies on the class name asked for, and the value is copied while the lock is still
    // held.
    if (auto* stored = static_cast<FNPath*>(defaults->getObjectOfClass(key.text8(), kPathClass)))
        *path = *stored;
}

bool GPathPreference::storeAttributes(FAttributes* attributes)
{
    return editedPath()->storeAttributes(attributes);
}

bool GPathPreference::restoreAttributes(FAttributes* attributes)
{
    FNPath* target = editedPath();
    const bool restored = target->restoreAttributes(attributes);
    // The path was changed without the selector's doing, so its text must be refreshed.
    if (control)
        control->updateText();
    return restored;
}
