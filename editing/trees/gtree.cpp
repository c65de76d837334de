/*
 * Keeps a tree of entries under one root, filled either by direct insertion or, on demand, from
 * data objects that an informer supplies. Where an informer and the data objects are present, a
 * removal or move asks the informer first and touches the entries only once it agrees. Loading
 * goes through loadSubEntries, which opening, marking, reloading and path searches share.
 * Searches, counts and ID work walk the tree with GTreeIterator, and the stored forms replace the
 * root through adoptRoot.
 */
#include "editing/trees/gtree.h"

#include "base/cmcontainer.h"
#include "base/cmlinkedlist.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeiterator.h"
#include "files/fattributes.h"

#include <memory>
#include <vector>

MetaClass GTree::metaClassRecord("GTree", createObject<GTree>, nullptr, &CmObject::metaClassRecord, 2);
MetaClass GContainerTree::metaClassRecord("GContainerTree", createObject<GContainerTree>, nullptr,
                                          &GTree::metaClassRecord, 0);

GTree::GTree() : root(new GTreeEntry(this, String(), this, nullptr)) {}

GTree::GTree(const ConstString& title, CmObject* dataObject, std::uint32_t flags)
    : flags(flags), root(new GTreeEntry(this, title, this, dataObject))
{
}

// Both trees share one root entry afterwards; nothing below it is copied. The root's parent still
// points to the tree it was made for, not to this copy.
GTree::GTree(const GTree& other)
    : CmObject(other), flags(other.flags), lastID(other.lastID), root(other.root), informer(other.informer)
{
    if (root)
        root->addRef();
}

GTree::~GTree()
{
    if (root)
    {
        // A copy of this tree may keep the root: it must not find this tree
        // through it any more.
        if (root->parent == this)
            root->parent = nullptr;
        root->release();
    }
}

// Tries to answer without loading. Only when the informer gives no answer are the sub-entries
// fetched and looked at.
bool GTree::hasChildren(GTreeEntry* entry, bool onlyExpandable)
{
    if (!entry)
        return false;
    if (!entry->hasLoadedSubEntries() && informer && entry->getDataObject())
    {
        const std::int32_t answer = informer->hasSubObjects(entry->getDataObject(), onlyExpandable);
        // A negative answer means the informer does not know; 0 is a definite no.
        if (answer >= 0)
            return answer > 0;
    }
    if (!entry->hasLoadedSubEntries() && !loadSubEntries(entry))
        return false;
    if (!onlyExpandable)
        return entry->hasLoadedSubEntries();
    for (GTreeEntry* sub = entry->getFirstSubEntry(); sub; sub = sub->getNextSibling())
        if (sub->hasFlags(GTreeEntry::kExpandable))
            return true;
    return false;
}

GTreeEntry* GTree::setRootObject(CmObject* dataObject)
{
    if (root)
        root->release();
    // The old entries are given up with their root, so numbering can start again without clashing.
    lastID = 0;
    root = new GTreeEntry(this, String(), this, dataObject);
    setModified(true);
    return root;
}

void GTree::takeOver(GTree* other)
{
    if (!other || other == this)
        return;
    if (root)
        root->release();
    // The reference moves with the pointer. Clearing other->root keeps the other tree's destructor
    // from releasing it, and leaves that tree without a root. The informer is not taken over: this
    // tree goes on with its own.
    root = other->root;
    other->root = nullptr;
    lastID = other->lastID;
    flags = other->flags;
    if (root)
    {
        // The parent is set before the entry is opened, as opening may load sub-entries on behalf
        // of this tree.
        root->parent = this;
        openEntry(root, true);
    }
    deferChanged(1);
}

GTreeEntry* GTree::insertObject(GTreeEntry* parent, CmObject* dataObject, const ConstString& title,
                                std::int32_t index)
{
    return parent ? parent->insertObject(this, title, dataObject, index) : nullptr;
}

GTreeEntry* GTree::insertTitle(GTreeEntry* parent, const ConstString& title, std::int32_t index)
{
    return parent ? parent->insertObject(this, title, nullptr, index) : nullptr;
}

bool GTree::addEntry(GTreeEntry* parent, GTreeEntry* entry, std::int32_t index)
{
    if (!parent || !entry)
        return false;
    // The informer can only take the expandable flag away here; an entry that came without it does
    // not gain it.
    if (informer && entry->getDataObject() && !informer->isExpandable(entry->getDataObject(), parent))
        entry->setFlags(GTreeEntry::kExpandable, false);
    return parent->insertEntry(this, entry, index);
}

bool GTree::insertObjects(GTreeEntry* parent, CmContainer& objects)
{
    if (!informer || !parent || !parent->getDataObject())
        return false;
    // The container is tested for emptiness after prepareInsert, because the informer is handed
    // the container itself and may take objects out of it.
    if (!informer->prepareInsert(objects, parent) || objects.isEmpty())
        return false;
    std::unique_ptr<CmIterator> it(objects.newIterator());
    while (CmObject* object = it->next())
        parent->insertObject(this, String(), object, -1);
    return true;
}

bool GTree::removeEntry(GTreeEntry* entry)
{
    GTreeEntry* parent = entry ? entry->getParentEntry() : nullptr;
    // The root has no parent entry and so cannot be removed this way.
    if (!parent)
        return false;
    // The data goes first, and a refusal leaves the entry in place. If the parent or the entry has
    // no data object, the informer is not asked and only the tree changes, which marks it
    // modified.
    if (informer && parent->getDataObject() && entry->getDataObject())
    {
        CmLinkedList objects;
        objects.add(entry->getDataObject());
        if (!informer->removeObjects(objects, parent->getDataObject()))
            return false;
    }
    else
        setModified(true);
    return parent->removeSubEntry(entry);
}

// Removes entries of one common parent. The first loop only checks and collects, so a foreign
// object, a root or an entry of a second parent refuses the whole call before anything has
// changed.
bool GTree::removeEntries(CmContainer& entries)
{
    if (entries.isEmpty())
        return false;
    std::vector<GTreeEntry*> list;
    GTreeEntry* parent = nullptr;
    CmLinkedList objects;
    std::unique_ptr<CmIterator> it(entries.newIterator());
    while (CmObject* item = it->next())
    {
        auto* entry = dynamic_cast<GTreeEntry*>(item);
        GTreeEntry* itsParent = entry ? entry->getParentEntry() : nullptr;
        if (!itsParent || (parent && itsParent != parent))
            return false;
        parent = itsParent;
        list.push_back(entry);
        // Entries with only a title are not reported to the informer but are still removed with
        // the others below.
        if (entry->getDataObject())
            objects.add(entry->getDataObject());
    }
    if (informer && parent->getDataObject())
    {
        if (!informer->removeObjects(objects, parent->getDataObject()))
            return false;
    }
    else
        setModified(true);
    for (GTreeEntry* entry : list)
        parent->removeSubEntry(entry);
    return true;
}

bool GTree::removeObject(CmObject* dataObject)
{
    GTreeEntry* entry = findEntry(dataObject);
    return entry && removeEntry(entry);
}

bool GTree::removeEquivalentObject(CmObject* object)
{
    GTreeEntry* entry = findEquivalentEntry(object);
    return entry && removeEntry(entry);
}

// Must run before the informer moves the data. Loaded afterwards, the target could already bring
// in the moved object, and relink would then add it a second time.
void GTree::prepareTarget(GTreeEntry* newParent)
{
    if (newParent->hasFlags(GTreeEntry::kExpandable) && !newParent->hasFlags(GTreeEntry::kLoaded))
        loadSubEntries(newParent);
}

// Moves one entry between two lists and tries to restore the old state on failure. The caller has
// to rule out a target inside the entry itself.
bool GTree::relink(GTreeEntry* entry, GTreeEntry* oldParent, GTreeEntry* newParent)
{
    // The extra reference carries the entry from one list to the other: a
    // list adopts the reference it is given.
    entry->addRef();
    // The parent is checked again because the informer's move may have changed the tree in the
    // meantime.
    if (entry->getParentEntry() != oldParent || !oldParent->removeSubEntry(entry))
    {
        entry->release();
        return false;
    }
    if (newParent->insertEntry(this, entry, -1))
        return true;
    // The entry goes back to its old parent, though not necessarily to its old position. If that
    // list refuses it too, no list has adopted the extra reference and it is dropped here.
    if (!oldParent->insertEntry(this, entry, -1))
        entry->release();
    return false;
}

bool GTree::moveEntry(GTreeEntry* entry, GTreeEntry* newParent)
{
    GTreeEntry* oldParent = entry ? entry->getParentEntry() : nullptr;
    // A target inside the entry would cut the branch off from the root and close it into a ring.
    if (!oldParent || !newParent || newParent == entry || entry->contains(newParent, true))
        return false;
    if (informer && entry->getDataObject() && oldParent->getDataObject() && newParent->getDataObject())
    {
        prepareTarget(newParent);
        CmLinkedList objects;
        objects.add(entry->getDataObject());
        if (!informer->moveObjects(objects, oldParent->getDataObject(), newParent->getDataObject()))
            return false;
    }
    if (!relink(entry, oldParent, newParent))
        return false;
    setModified(true);
    return true;
}

// Moves entries of one common parent. As in removeEntries, the whole batch is checked before the
// first change; one entry that is the target or contains it refuses the move.
bool GTree::moveEntries(CmContainer& entries, GTreeEntry* newParent)
{
    if (!newParent || entries.isEmpty())
        return false;
    std::vector<GTreeEntry*> list;
    GTreeEntry* oldParent = nullptr;
    CmLinkedList objects;
    std::unique_ptr<CmIterator> it(entries.newIterator());
    while (CmObject* item = it->next())
    {
        auto* entry = dynamic_cast<GTreeEntry*>(item);
        GTreeEntry* itsParent = entry ? entry->getParentEntry() : nullptr;
        if (!itsParent || (oldParent && itsParent != oldParent) || entry == newParent ||
            entry->contains(newParent, true))
            return false;
        oldParent = itsParent;
        list.push_back(entry);
        if (entry->getDataObject())
            objects.add(entry->getDataObject());
    }
    if (informer && oldParent->getDataObject() && newParent->getDataObject())
    {
        prepareTarget(newParent);
        if (!informer->moveObjects(objects, oldParent->getDataObject(), newParent->getDataObject()))
            return false;
        if (flags & kFollowsData)
        {
            // The data model tells the entries of the move itself.
            setModified(true);
            return true;
        }
        if (oldParent->hasFlags(GTreeEntry::kLoaded) && newParent->hasFlags(GTreeEntry::kLoaded))
        {
            // Both parents show what the informer supplies: they are loaded
            // again instead of moving entries.
            // A parent inside the other is reloaded with it.
            if (!oldParent->contains(newParent, true))
                informer->updateEntry(newParent, false, true);
            if (!newParent->contains(oldParent, true))
                informer->updateEntry(oldParent, false, true);
            return true;
        }
    }
    // Reached when the informer was not asked, or when one of the parents is not marked as loaded.
    // The entries are appended one by one in the container's order.
    for (GTreeEntry* entry : list)
        relink(entry, oldParent, newParent);
    setModified(true);
    return true;
}

bool GTree::canAccept(GTreeEntry* parent, CmObject* object)
{
    if (!parent || !parent->hasFlags(GTreeEntry::kAccepts))
        return false;
    if (!informer)
        return true;
    // An entry without data stands in for its own data object, so the informer always gets a
    // target to judge.
    CmObject* target = parent->getDataObject() ? parent->getDataObject() : parent;
    return informer->acceptsObject(object, target);
}

// Judges flags and the informer's opinion only. It still allows the present parent and a target
// inside the entry; canMoveInto rules these out, together with an informer that forbids dragging.
bool GTree::canMove(GTreeEntry* entry, GTreeEntry* target)
{
    if (!entry || !entry->getParentEntry() || !target || target == entry)
        return false;
    if (!entry->hasFlags(GTreeEntry::kEditable) || !target->hasFlags(GTreeEntry::kAccepts))
        return false;
    if (!informer)
        return true;
    CmObject* object = entry->getDataObject() ? entry->getDataObject() : entry;
    CmObject* into = target->getDataObject() ? target->getDataObject() : target;
    return informer->acceptsObject(object, into);
}

bool GTree::canMoveInto(GTreeEntry* entry, GTreeEntry* target)
{
    if (!canMove(entry, target) || target == entry->getParentEntry())
        return false;
    if (informer && (informer->getOptions() & GTreeInformer::kNoDragging))
        return false;
    return !entry->contains(target, true);
}

// With an informer the whole branch below the entry must agree: a single sub-entry that may not go
// keeps its ancestors too. isChild tells the informer that the object would go along with a
// parent. Without an informer only the entry's own flag counts.
bool GTree::canRemove(GTreeEntry* entry, bool isChild)
{
    if (!entry || entry == root || !entry->hasFlags(GTreeEntry::kEditable))
        return false;
    if (!informer)
        return true;
    if (entry->getDataObject() && !informer->canRemove(entry->getDataObject(), isChild))
        return false;
    for (GTreeEntry* sub = entry->getFirstSubEntry(); sub; sub = sub->getNextSibling())
        if (!canRemove(sub, true))
            return false;
    return true;
}

// False does not always mean failure: it is also returned when sub-entries are already there.
// Callers that need to know whether there are any ask hasLoadedSubEntries().
bool GTree::loadSubEntries(GTreeEntry* entry)
{
    if (!informer || !entry || !entry->hasFlags(GTreeEntry::kExpandable) || !entry->getDataObject() ||
        entry->hasLoadedSubEntries())
        return false;
    // Loaded before, but without sub-entries. The informer is not asked again until the entry is
    // unloaded.
    if (entry->hasFlags(GTreeEntry::kLoaded))
        return true;
    CmLinkedList objects;
    std::int32_t outFlags = 0;
    if (!informer->getSubEntries(entry, objects, outFlags) &&
        !informer->getSubObjects(entry->getDataObject(), objects, outFlags))
        return false;
    entry->setFlags(GTreeEntry::kLoaded, true);
    // Bit 1 of outFlags reverses the tree's sorting choice for this entry. Bit 2 keeps the order
    // in which the objects were supplied: with a sorting tree and outFlags = 2, the objects are
    // inserted with sorting off and the entry is set to sorted only afterwards.
    bool sorted = (flags & kSortsEntries) != 0;
    if (outFlags & 0x1)
        sorted = !sorted;
    if (outFlags & 0x2)
        entry->setSorted(false);
    else
        entry->setSorted(sorted);
    std::unique_ptr<CmIterator> it(objects.newIterator());
    while (CmObject* object = it->next())
        entry->insertObject(this, String(), object, -1);
    entry->setSorted(sorted);
    return true;
}

bool GTree::openEntry(GTreeEntry* entry, bool open)
{
    if (!entry)
        return false;
    // hasLoadedSubEntries() is asked twice because loadSubEntries also succeeds for an entry that
    // turned out empty. Such an entry cannot be opened; closing does not fail.
    if (open && !entry->hasLoadedSubEntries() && (!loadSubEntries(entry) || !entry->hasLoadedSubEntries()))
        return false;
    // The counts are dropped only when the state really changes, and this has to be tested before
    // the flag is set.
    if (entry->hasFlags(GTreeEntry::kOpen) != open)
        entry->invalidateCounts();
    entry->setFlags(GTreeEntry::kOpen, open);
    return true;
}

bool GTree::openAll(bool open)
{
    // Each entry is changed before the walk steps on, so that it goes on
    // into freshly loaded sub-entries.
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.current())
    {
        // Closing leaves the root as it is, so the first level stays in view.
        if (open)
            openEntry(entry, true);
        else if (entry != root)
            openEntry(entry, false);
        it.next();
    }
    return true;
}

bool GTree::markEntry(GTreeEntry* entry, bool on)
{
    if (!entry)
        return false;
    // The result is ignored on purpose of the flag alone: an entry with nothing to load is marked
    // all the same.
    if (on)
        loadSubEntries(entry);
    entry->setFlags(GTreeEntry::kMarked, on);
    return true;
}

void GTree::loadAll()
{
    // current() with a later next() is needed here. next() returns the entry and steps past it in
    // one go, so loading after it would come too late for the walk to enter the new sub-entries.
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.current())
    {
        loadSubEntries(entry);
        it.next();
    }
}

void GTree::unloadAll()
{
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.current())
    {
        entry->setVisibleRows(-1);
        // Only entries filled by an informer are emptied; those inserted by hand stay. Unloading
        // before next() means the walk does not enter the dropped sub-entries. The open flag goes
        // too, as an entry without sub-entries does not count as open.
        if (entry->hasFlags(GTreeEntry::kLoaded))
        {
            entry->unload();
            entry->setFlags(GTreeEntry::kOpen, false);
        }
        it.next();
    }
}

// Fetches the sub-entries again and keeps the open state where possible. An entry that is not
// expandable has nothing to reload, which counts as success.
bool GTree::reloadEntry(GTreeEntry* entry)
{
    if (!entry)
        return false;
    if (!entry->hasFlags(GTreeEntry::kExpandable))
        return true;
    entry->unload();
    if (!entry->hasFlags(GTreeEntry::kOpen))
        loadSubEntries(entry);
    else
    {
        // Marked closed first, so that openEntry sees a change of state and drops the old counts.
        // An entry that comes back empty stays closed.
        entry->setFlags(GTreeEntry::kOpen, false);
        loadSubEntries(entry);
        if (entry->hasLoadedSubEntries())
            openEntry(entry, true);
        if (entry->hasFlags(GTreeEntry::kSorted))
            entry->sortSubEntries(this);
    }
    return true;
}

void GTree::closeRoot()
{
    if (!root)
        return;
    root->unload();
    setModified(true);
}

void GTree::invalidateCounts()
{
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.next())
        if (entry->getDataObject())
            entry->invalidateCounts();
}

void GTree::sortAll()
{
    if (!root)
        return;
    // Collected first and sorted afterwards: sorting rearranges the sibling links that the
    // iterator is following.
    std::vector<GTreeEntry*> entries;
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.next())
    {
        // The root's sort key, with its sign for the direction, is passed on to the whole tree.
        if (entry != root)
            entry->setSortKey(root->getSortKey());
        entries.push_back(entry);
    }
    for (GTreeEntry* entry : entries)
        entry->sortSubEntries(this);
}

// An entry's own title wins; the informer is asked only for entries without one.
bool GTree::getEntryName(GTreeEntry* entry, String& out)
{
    if (!entry)
        return false;
    if (const String* title = entry->getTitle())
    {
        out.assign(*title);
        return true;
    }
    return informer && informer->getDisplayName(entry->getDataObject(), out);
}

// Collects the entries upwards and writes them downwards. For C below B below the root A, the
// separator '/' gives "A/B/C"; with A as stopEntry it gives "B/C". A stopEntry that is not an
// ancestor has no effect, and a null entry gives an empty text. If one name is missing, out is
// left untouched.
bool GTree::getPathText(GTreeEntry* entry, String& out, char16_t separator, GTreeEntry* stopEntry)
{
    std::vector<GTreeEntry*> chain;
    for (GTreeEntry* at = entry; at && at != stopEntry; at = at->getParentEntry())
        chain.push_back(at);
    String text;
    String name;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        name.assign(String());
        if (!getEntryName(*it, name))
            return false;
        if (it != chain.rbegin())
            text.appendChar16(separator);
        text.append(name);
    }
    out.take(text);
    return true;
}

void GTree::recomputeLastID()
{
    lastID = 0;
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.next())
        if (entry->getID() > lastID)
            lastID = entry->getID();
}

// An ID of 0 means none yet. lastID must be at least the highest ID in use, or numbers would
// repeat: with the IDs 3, 0, 7, 0 and lastID 7, the two gaps get 8 and 9. The root is passed over.
void GTree::assignMissingIDs()
{
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.next())
        if (entry != root && entry->getID() == 0)
            entry->setID(++lastID);
}

std::int32_t GTree::compareEntries(GTreeEntry* a, GTreeEntry* b)
{
    GTreeEntry* parent = a->getParentEntry();
    // A negative sort key on the parent means descending order.
    const bool descending = parent && parent->getSortKey() < 0;
    if (informer && a->getDataObject() && b->getDataObject())
    {
        const std::int32_t result = informer->compareEntries(a, b);
        return descending ? -result : result;
    }
    // The grouping by sub-entries and by the editable flag is not turned round for descending
    // order; only the title comparison is.
    const bool aFolder = a->hasSubEntries();
    if (aFolder != b->hasSubEntries())
        return aFolder ? 1 : -1;
    const bool aEditable = a->hasFlags(GTreeEntry::kEditable);
    if (aEditable != b->hasFlags(GTreeEntry::kEditable))
        return aEditable ? 1 : -1;
    const std::int32_t result = a->title.compare(0, b->title);
    return descending ? -result : result;
}

// ---- Queries ----

GTreeEntry* GTree::findEntry(const CmObject* object)
{
    if (!object)
        return nullptr;
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.next())
        if (entry->getDataObject() == object)
            return entry;
    return nullptr;
}

// Compares by isEqual, while findEntry wants the very same object. With several equal objects the
// first in walking order is returned.
GTreeEntry* GTree::findEquivalentEntry(const CmObject* object)
{
    if (!object)
        return nullptr;
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.next())
        if (entry->getDataObject() && entry->getDataObject()->isEqual(object))
            return entry;
    return nullptr;
}

GTreeEntry* GTree::findParentEntry(const CmObject* object)
{
    GTreeEntry* entry = findEquivalentEntry(object);
    return entry ? entry->getParentEntry() : nullptr;
}

GTreeEntry* GTree::findEntryByID(std::int32_t id)
{
    GTreeIterator it(this, kDefaultWalk);
    while (GTreeEntry* entry = it.next())
        if (entry->getID() == id)
            return entry;
    return nullptr;
}

bool GTree::containsEquivalentObject(const CmObject* object)
{
    // Entries without data are left out of this walk, which is why the data object is used below
    // without a test for null.
    GTreeIterator it(this, GTreeIterator::kOnlyWithData | GTreeIterator::kDescend);
    while (GTreeEntry* entry = it.next())
        if (entry->getDataObject()->isEqual(object))
            return true;
    return false;
}

std::int32_t GTree::countEntries(std::int32_t walkFlags)
{
    std::int32_t count = 0;
    GTreeIterator it(this, walkFlags);
    while (it.next())
        ++count;
    return count;
}

// The index counts from 0 in walking order and fits getEntryIndex only if both get the same
// walkFlags.
GTreeEntry* GTree::getEntryAt(std::int32_t index, std::int32_t walkFlags)
{
    if (index < 0)
        return nullptr;
    GTreeIterator it(this, walkFlags);
    for (std::int32_t i = 0; i < index && !it.done(); ++i)
        it.next();
    return it.current();
}

CmObject* GTree::getObjectAt(std::int32_t index, std::int32_t walkFlags)
{
    GTreeEntry* entry = getEntryAt(index, walkFlags);
    return entry ? entry->getDataObject() : nullptr;
}

std::int32_t GTree::getEntryIndex(const GTreeEntry* entry, std::int32_t walkFlags)
{
    std::int32_t index = 0;
    GTreeIterator it(this, walkFlags);
    while (GTreeEntry* at = it.next())
    {
        if (at == entry)
            return index;
        ++index;
    }
    return -1;
}

std::int32_t GTree::getObjectIndex(const CmObject* object, std::int32_t walkFlags)
{
    std::int32_t index = 0;
    GTreeIterator it(this, walkFlags);
    while (GTreeEntry* at = it.next())
    {
        // Without the test of object, a null argument would match the first entry that has only a
        // title.
        if (object && at->getDataObject() == object)
            return index;
        ++index;
    }
    return -1;
}

bool GTree::collectEntries(CmObjectFilter& filter, CmContainer& container)
{
    bool added = false;
    GTreeIterator it(this, kDefaultWalk);
    // An entry that matches but is refused by the container does not count as added.
    while (GTreeEntry* entry = it.next())
        if (filter.matches(entry) && container.add(entry))
            added = true;
    return added;
}

bool GTree::nameMatches(GTreeEntry* entry, const ConstString& name)
{
    String entryName;
    if (!getEntryName(entry, entryName))
        return false;
    return entryName.compare(0, name, -1, true) == 0;
}

// Follows the path one name at a time. Without a start the first name must be the root's; with
// one, the path begins below it and leaves its name out. The first sibling with a matching name is
// taken, and a dead end further down does not lead back to a second one.
GTreeEntry* GTree::findEntryByPath(const ConstString& path, char16_t separator, GTreeEntry* start,
                                   bool noLoad)
{
    String rest(path);
    GTreeEntry* at = start;
    if (!at)
    {
        if (rest.isEmpty() || !root)
            return nullptr;
        const std::int32_t cut = rest.findFirstChar16(0, separator);
        String first(rest, cut < 0 ? -1 : cut);
        if (!nameMatches(root, first))
            return nullptr;
        if (cut < 0)
            return root;
        rest.remove(0, cut + 1);
        at = root;
    }
    // A path that ends in a separator finds nothing: for "A/B/" the rest is empty after B, and the
    // loop ends without a result.
    while (!rest.isEmpty())
    {
        const std::int32_t cut = rest.findFirstChar16(0, separator);
        String name(rest, cut < 0 ? -1 : cut);
        if (!noLoad)
            loadSubEntries(at);
        GTreeEntry* found = nullptr;
        for (GTreeEntry* sub = at->getFirstSubEntry(); sub && !found; sub = sub->getNextSibling())
            if (nameMatches(sub, name))
                found = sub;
        if (!found || cut < 0)
            return found;
        rest.remove(0, cut + 1);
        at = found;
    }
    return nullptr;
}

// ---- Stored forms ----

void GTree::adoptRoot(GTreeEntry* newRoot)
{
    // Takes over the caller's reference to newRoot, which must not be null. Renumbering starts
    // above the highest ID found, so later entries do not repeat a stored one.
    if (root)
        root->release();
    root = newRoot;
    root->parent = this;
    setModified(false);
    recomputeLastID();
}

bool GTree::writeBinary(FObjectArchive& archive)
{
    // A root filled by the informer is written as null, as its entries can be fetched again. The
    // flags follow the root, and readBinary relies on this order.
    GTreeEntry* stored = root && !root->hasFlags(GTreeEntry::kLoaded) ? root : nullptr;
    if (!archive.writeObject(stored) || !archive.stream->writeInt32(flags & ~kModified))
        return false;
    setModified(false);
    return archive.status() == FObjectArchive::kOk;
}

bool GTree::readBinary(FObjectArchive& archive)
{
    const std::int16_t version = archive.getVersion();
    CmObject* object = archive.readContainedObject("GTreeEntry");
    auto* newRoot = static_cast<GTreeEntry*>(object);
    // A root that already has a parent belongs elsewhere and is refused. Up to this point the tree
    // itself is unchanged.
    if (archive.status() != FObjectArchive::kOk || (newRoot && newRoot->parent))
    {
        if (newRoot)
            newRoot->release();
        return false;
    }
    // Version 0 holds no flags, so the tree then keeps its present ones.
    std::uint32_t storedFlags = flags;
    if (version > 0 && !archive.stream->readInt32(storedFlags))
    {
        if (newRoot)
            newRoot->release();
        return false;
    }
    // A root that was left out (it had been loaded) comes back as an empty
    // root: the tree always has one.
    adoptRoot(newRoot ? newRoot : new GTreeEntry(this, String(), this, nullptr));
    flags = storedFlags & ~kModified;
    return archive.status() == FObjectArchive::kOk;
}

bool GTree::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // A loaded root is left out unless kPersistentEntries asks for it to be kept.
    if (root && !(root->hasFlags(GTreeEntry::kLoaded) && !(flags & kPersistentEntries)))
        attributes->setObject("Root", root, false);
    attributes->setInt64("Flags", flags & ~kModified);
    setModified(false);
    return true;
}

bool GTree::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    CmObject* object = attributes->getObjectOfClass("Root", "GTreeEntry");
    auto* newRoot = dynamic_cast<GTreeEntry*>(object);
    // Unlike in readBinary, a missing root is a failure here and leaves the tree as it was. The
    // object is released even if it is of another class.
    if (!newRoot || newRoot->parent)
    {
        if (object)
            object->release();
        return false;
    }
    std::int64_t storedFlags = 0;
    attributes->getInt64("Flags", storedFlags);
    adoptRoot(newRoot);
    // Set after adoptRoot, from the stored value alone; if "Flags" is absent, it stays 0.
    flags = static_cast<std::uint32_t>(storedFlags) & ~kModified;
    return true;
}

bool GTree::getSelectedEntries(CmContainer& container)
{
    return informer && informer->collectSelection(container, false, nullptr);
}
