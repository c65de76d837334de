/*
 * Keeps counted path objects in one vector, newest at the front, and trims it from the back so
 * that it holds fewer entries than the maximum, or none. Storing walks the vector front to back
 * and restoring appends in the same order, so the ranking survives a restart. A menu selection
 * uses the item's tag as an index into this vector.
 */
#include "editing/commands/grecentdocumentpaths.h"

#include "base/fmessage.h"
#include "editing/commands/gapplication.h"
#include "files/fattributes.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"

#include <algorithm>

MetaClass GRecentDocumentPaths::metaClassRecord("GRecentDocumentPaths", createObject<GRecentDocumentPaths>,
                                                nullptr, &CmObject::metaClassRecord);

// The copy gets path objects of its own, so either list can release its entries without touching
// the other; both point to the same owner.
GRecentDocumentPaths::GRecentDocumentPaths(const GRecentDocumentPaths& other)
    : CmObject(other), maximum(other.maximum), owner(other.owner)
{
    for (FNPath* path : other.paths)
        paths.push_back(new FNPath(*path));
}

GRecentDocumentPaths::~GRecentDocumentPaths()
{
    clear();
}

GRecentDocumentPaths& GRecentDocumentPaths::shared()
{
    // The defaults pool keeps the list to save it and lets it go when the
    // program ends, after the function statics made later than the pool
    // are gone: the list is made once and never destroyed.
    static GRecentDocumentPaths* list = new GRecentDocumentPaths;
    return *list;
}

void GRecentDocumentPaths::clear()
{
    for (FNPath* path : paths)
        path->release();
    paths.clear();
}

void GRecentDocumentPaths::removeOldest()
{
    paths.back()->release();
    paths.pop_back();
}

void GRecentDocumentPaths::setMaxCount(std::int32_t count)
{
    maximum = count;
    // With a count of 10, at most 9 paths stay. The test for empty ends the loop when the count is
    // zero or negative.
    while (!paths.empty() && static_cast<std::int32_t>(paths.size()) >= maximum)
        removeOldest();
}

bool GRecentDocumentPaths::addPath(const FNPath& path)
{
    bool changed = false;
    // Room is made before the search: at maximum 10, a list of 9 drops to 8 and an insert brings
    // it back to 9. If the dropped entry was the path being added, the search misses it and a new
    // copy goes in.
    while (!paths.empty() && static_cast<std::int32_t>(paths.size()) >= maximum - 1)
    {
        removeOldest();
        changed = true;
    }
    const auto found =
        std::find_if(paths.begin(), paths.end(), [&path](FNPath* listed) { return listed->isEqual(&path); });
    // In an empty list begin equals end, so the second test keeps "not found" from passing as
    // "already first".
    if (found == paths.begin() && found != paths.end())
        return changed;
    if (found != paths.end())
    {
        FNPath* moved = *found;
        paths.erase(found);
        paths.insert(paths.begin(), moved);
        return true;
    }
    if (maximum > 1)
        paths.insert(paths.begin(), new FNPath(path));
    return true;
}

bool GRecentDocumentPaths::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (FNPath* path : paths)
    {
        auto* entry = new FAttributes;
        path->storeAttributes(entry);
        attributes->appendSubAttributes("Paths", entry);
    }
    return true;
}

bool GRecentDocumentPaths::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    clear();
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    const std::int32_t count = attributes->countList("Paths");
    attributes->rewindList("Paths");
    for (std::int32_t index = 0; index < count; ++index)
    {
        FAttributes* entry = attributes->nextSubAttributes("Paths");
        if (!entry)
            continue;
        auto* path = new FNPath;
        if (path->restoreAttributes(entry) && fileSystem.exists(path) &&
            static_cast<std::int32_t>(paths.size()) < std::max(maximum - 1, 0))
            paths.push_back(path);
        else
            path->release();
        entry->release();
    }
    return true;
}

std::int32_t GRecentDocumentPaths::receiveMessage(FMessage* message)
{
    if (message->isNamed("MenuCanSelect"))
        return 1;
    if (!message->isNamed("MenuSelect"))
        return 0;
    const std::int64_t index = message->getInt("Tag");
    if (owner && index >= 0 && index < static_cast<std::int64_t>(paths.size()))
    {
        // The local copy stays valid even if opening the document reorders the list or releases
        // the entry.
        FNPath copy(*paths[static_cast<std::size_t>(index)]);
        if (GDocument* document = owner->openDocument(&copy, 0))
            static_cast<void>(document);
    }
    return 1;
}
