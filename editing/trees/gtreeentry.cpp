/*
 * Builds and edits the nodes of a tree and turns them into their two stored forms and back.
 * Sub-entries sit in an owning list that is created on demand, while parent pointers are
 * uncounted, so each edit keeps list, parent pointer and cached row counts in step. The flags
 * decide how a data object is held, so they must be set before it is attached and stay unchanged
 * until it is detached. Reading gathers sub-entries in a temporary list and adopts them
 * afterwards, with a per-thread depth counter that lets one refusal fail the whole nested read.
 */
#include "editing/trees/gtreeentry.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeinformer.h"
#include "files/fattributes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

MetaClass GTreeEntry::metaClassRecord("GTreeEntry", createObject<GTreeEntry>, nullptr,
                                      &CmIDLink::metaClassRecord, 3);

namespace
{
// How deep the entries being read from a stored form nest. A stored entry
// reads its sub-entries while it reads itself (directly in the binary form,
// through the records of the attribute form), so this bounds the stack a
// crafted tree can take. A refusal anywhere below fails every entry above
// it up to the outermost one: the attribute form would otherwise only skip
// the refused entry and keep a cut-off tree.
thread_local std::int32_t storedDepth = 0;
thread_local bool storedRefused = false;

// Counts one nesting level for as long as it lives, so every return path of a read gives its level
// back. The refusal mark is shared by all levels of the thread, not kept in the guard.
class StoredDepthGuard
{
public:
    StoredDepthGuard() { ++storedDepth; }
    ~StoredDepthGuard()
    {
        // The mark is cleared when the outermost read ends. Clearing it earlier would hide a
        // refusal from the entries above; leaving it set would make the next, unrelated read fail.
        if (--storedDepth == 0)
            storedRefused = false;
    }
    // A copy would lower the depth a second time when destroyed.
    StoredDepthGuard(const StoredDepthGuard&) = delete;
    StoredDepthGuard& operator=(const StoredDepthGuard&) = delete;

    bool tooDeep() const
    {
        // The entry being read counts itself, so with a limit of 128 the 128th nested level passes
        // and the 129th is refused.
        if (storedDepth > GTreeEntry::kMaxStoredDepth)
            storedRefused = true;
        // Answers the shared mark and not just this level's depth, so once something was refused,
        // later siblings stop at once as well.
        return storedRefused;
    }
    // Marks the stored tree refused; answers false.
    bool refuse() const
    {
        storedRefused = true;
        return false;
    }
    bool refused() const { return storedRefused; }
};
} // namespace

GTreeEntry::GTreeEntry() = default;

// The tree's flags are translated first because attachData reads kDependent to decide whether to
// register. Without a tree, the entry keeps the default flags and neither owns nor follows its
// data.
GTreeEntry::GTreeEntry(GTree* tree, const ConstString& title, CmObject* parent, CmObject* dataObject)
    : parent(parent ? parent : tree), title(title)
{
    const std::uint32_t treeFlags = tree ? tree->getFlags() : 0;
    if (treeFlags & GTree::kSortsEntries)
        flags |= kSorted;
    if (treeFlags & GTree::kFollowsData)
        flags |= kDependent;
    if (treeFlags & GTree::kPersistentEntries)
        flags |= kPersistent;
    if (dataObject)
    {
        // Both cases end with the entry owning one reference. With kRetainsData attachData adds
        // it; with kTakesData the caller's reference is taken over, so none is added. With neither
        // flag the pointer is held uncounted.
        if (treeFlags & GTree::kRetainsData)
            flags |= kOwnsData;
        else if (treeFlags & GTree::kTakesData)
            flags |= kOwnsData;
        attachData(dataObject, (treeFlags & GTree::kRetainsData) != 0);
    }
}

// The sub-entry list is shared, not copied, and the sub-entries go on naming the original as their
// parent. That is why the destructor clears just those parent pointers that name the dying entry:
// a copy that dies first leaves the original's sub-entries alone.
GTreeEntry::GTreeEntry(const GTreeEntry& other)
    : CmIDLink(other), subEntries(other.subEntries), parent(other.parent), title(other.title),
      flags(other.flags)
{
    if (subEntries)
        subEntries->addRef();
    if (other.dataObject)
        attachData(other.dataObject, (flags & kOwnsData) != 0);
}

GTreeEntry::~GTreeEntry()
{
    // A copy of this entry may keep the sub-entry list: its entries must not
    // find this entry through it any more.
    for (GTreeEntry* sub = getFirstSubEntry(); sub; sub = sub->getNextSibling())
        if (sub->parent == this)
            sub->parent = nullptr;
    releaseSubEntries();
    detachData();
}

// Expects that no data object is attached and that the flags are final. Ownership itself is not
// recorded here: a caller that passes addReference false and sets kOwnsData hands over its own
// reference.
void GTreeEntry::attachData(CmObject* object, bool addReference)
{
    dataObject = object;
    if (addReference)
        dataObject->addRef();
    if (flags & kDependent)
        dataObject->addDependent(this);
}

// Undoes attachData by the same flags, so changing kDependent or kOwnsData while an object is
// attached would unbalance the registration or the reference count.
void GTreeEntry::detachData()
{
    if (!dataObject)
        return;
    CmObject* object = dataObject;
    // The member is cleared before the calls out, so that whatever they trigger finds no data
    // object here. The dependency goes before the reference, since the release may destroy the
    // object.
    dataObject = nullptr;
    if (flags & kDependent)
        object->removeDependent(this);
    if (flags & kOwnsData)
        object->release();
}

bool GTreeEntry::isEqual(const CmObject* other) const
{
    if (other == this)
        return true;
    if (!other)
        return false;
    const auto* entry = dynamic_cast<const GTreeEntry*>(other);
    if (!entry)
        return dataObject && dataObject->isEqual(other);
    if ((dataObject == nullptr) != (entry->dataObject == nullptr))
        return false;
    // The counts matter just when this side has sub-entries: an entry with none can equal a
    // counterpart that has five, while the same question asked of the counterpart answers false.
    if (hasLoadedSubEntries() && countLoaded() != entry->countLoaded())
        return false;
    return dataObject && dataObject->isEqual(entry->dataObject);
}

// Acts on its own data object alone, and needs a tree that follows data and has an informer. The
// tree is found through the parent chain, so an entry taken out of its tree ignores the change.
void GTreeEntry::updateFrom(CmObject* changed, std::int32_t message)
{
    if (!changed || changed != dataObject)
        return;
    GTree* tree = getTree();
    GTreeInformer* informer = tree ? tree->getInformer() : nullptr;
    if (!informer || !(tree->getFlags() & GTree::kFollowsData))
        return;
    if (message == 2)
    {
        // The data object is going away: the entry leaves its parent, which
        // may release it, so it keeps itself alive until it is done.
        GTreeEntry* parentEntry = getParentEntry();
        if (!parentEntry)
            return;
        addRef();
        detachData();
        // The parent was fetched beforehand because this call clears the parent pointer. The data
        // object is detached already, so the entry no longer refers to it if something else keeps
        // the entry alive.
        parentEntry->removeSubEntry(this);
        informer->updateEntry(parentEntry, true, true);
        release();
        return;
    }
    informer->updateEntry(dataObject, true, true);
}

GTreeEntry* GTreeEntry::getParentEntry() const
{
    return dynamic_cast<GTreeEntry*>(parent);
}

// Climbs the uncounted parent pointers until it meets a tree, which is recognised by its class
// name. A null parent or an object that is neither tree nor entry ends the search with null.
GTree* GTreeEntry::getTree() const
{
    CmObject* at = parent;
    while (at)
    {
        if (at->isTypeOf("GTree", true))
            return static_cast<GTree*>(at);
        auto* entry = dynamic_cast<GTreeEntry*>(at);
        if (!entry)
            return nullptr;
        at = entry->parent;
    }
    return nullptr;
}

bool GTreeEntry::setTitle(const ConstString& text)
{
    // The informer names an entry that carries data, so a title set here would never be shown by
    // getTitle.
    if (dataObject)
        return false;
    title.assign(text);
    return true;
}

GTreeEntry* GTreeEntry::getSubEntry(std::int32_t index) const
{
    return subEntries ? static_cast<GTreeEntry*>(subEntries->at(index)) : nullptr;
}

// Null means no list as well as an empty one; insertSorted relies on this right after ensureList
// has made a fresh list.
GTreeEntry* GTreeEntry::getFirstSubEntry() const
{
    return subEntries ? static_cast<GTreeEntry*>(subEntries->at(0)) : nullptr;
}

GTreeEntry* GTreeEntry::getLastSubEntry() const
{
    if (!subEntries || subEntries->count() == 0)
        return nullptr;
    return static_cast<GTreeEntry*>(subEntries->at(subEntries->count() - 1));
}

// Drops the direction and the offset of one from the key: 3 and -3 both give column 2, and 0 (no
// sorting) gives -1.
std::int32_t GTreeEntry::getSortColumn() const
{
    return std::abs(static_cast<std::int32_t>(sortKey)) - 1;
}

std::int32_t GTreeEntry::getDepth() const
{
    std::int32_t depth = 0;
    for (GTreeEntry* at = getParentEntry(); at; at = at->getParentEntry())
        ++depth;
    return depth;
}

std::int32_t GTreeEntry::countAll(bool recursive) const
{
    std::int32_t total = 0;
    for (GTreeEntry* sub = getFirstSubEntry(); sub; sub = sub->getNextSibling())
        total += 1 + (recursive ? sub->countAll(true) : 0);
    return total;
}

// An entry with just a title adds nothing itself, but its descendants still count. For a titled
// folder holding two data entries, the recursive result is 2, where countAll gives 3.
std::int32_t GTreeEntry::countSubEntries(bool recursive) const
{
    std::int32_t total = 0;
    for (GTreeEntry* sub = getFirstSubEntry(); sub; sub = sub->getNextSibling())
        total += (sub->dataObject ? 1 : 0) + (recursive ? sub->countSubEntries(true) : 0);
    return total;
}

std::int32_t GTreeEntry::countExpandable(bool recursive) const
{
    std::int32_t total = 0;
    for (GTreeEntry* sub = getFirstSubEntry(); sub; sub = sub->getNextSibling())
        total += ((sub->flags & kExpandable) ? 1 : 0) + (recursive ? sub->countExpandable(true) : 0);
    return total;
}

bool GTreeEntry::contains(const GTreeEntry* entry, bool recursive) const
{
    for (GTreeEntry* sub = getFirstSubEntry(); sub; sub = sub->getNextSibling())
        if (sub == entry || (recursive && sub->contains(entry, true)))
            return true;
    return false;
}

bool GTreeEntry::containsEquivalent(const CmObject* object, bool recursive) const
{
    for (GTreeEntry* sub = getFirstSubEntry(); sub; sub = sub->getNextSibling())
        if ((sub->dataObject && sub->dataObject->isEqual(object)) ||
            (recursive && sub->containsEquivalent(object, true)))
            return true;
    return false;
}

// Compares pointers, not contents. A null object therefore finds the first sub-entry that carries
// no data.
GTreeEntry* GTreeEntry::findSubEntry(const CmObject* object) const
{
    for (GTreeEntry* sub = getFirstSubEntry(); sub; sub = sub->getNextSibling())
        if (sub->dataObject == object)
            return sub;
    return nullptr;
}

CmObject* GTreeEntry::findParentObject(const GTreeEntry* entry, const char* className)
{
    for (const GTreeEntry* at = entry; at; at = at->getParentEntry())
        if (at->dataObject && at->dataObject->isTypeOf(className, true))
            return at->dataObject;
    return nullptr;
}

// A count of -1 stands for unknown. The walk goes up to the root because a change here also
// outdates the counts of the ancestors.
void GTreeEntry::invalidateCounts()
{
    for (GTreeEntry* at = this; at; at = at->getParentEntry())
        at->visibleRows = -1;
}

CmIDLinkedList& GTreeEntry::ensureList()
{
    if (!subEntries)
    {
        subEntries = new CmIDLinkedList;
        subEntries->setOwnership(CmContainer::kOwning);
    }
    return *subEntries;
}

// The member is cleared before the release, so that code run while the sub-entries die sees an
// entry without a list. If a copy shares the list, the sub-entries live on there.
void GTreeEntry::releaseSubEntries()
{
    if (CmIDLinkedList* list = subEntries)
    {
        subEntries = nullptr;
        list->release();
    }
}

// The parent pointers are left as they are: the entries taken out still name this one, and
// insertEntry refuses them until that has changed.
void GTreeEntry::detachSubEntries(CmIDLinkedList& into)
{
    if (!subEntries)
        return;
    while (CmIDLink* sub = subEntries->removeFirst())
        into.append(sub);
    releaseSubEntries();
}

// An explicit index wins over sorting, so it can put an entry out of order until the next sort.
// The ID is drawn before placement and is used up even when the index is refused.
GTreeEntry* GTreeEntry::insertObject(GTree* tree, const ConstString& entryTitle, CmObject* object,
                                     std::int32_t index)
{
    ensureList();
    auto* entry = new GTreeEntry(tree, entryTitle, this, object);
    entry->id = tree->takeNextID();
    GTreeInformer* informer = tree->getInformer();
    // New entries start out expandable; the informer can deny that for objects that cannot have
    // sub-entries. Without an informer or an object the default stays.
    if (informer && object && !informer->isExpandable(object, this))
        entry->flags &= ~kExpandable;

    bool placed;
    if (index >= 0)
        placed = subEntries->insertAt(index, entry);
    else if (flags & kSorted)
    {
        entry->flags |= kSorted;
        placed = insertSorted(tree, entry);
    }
    else
        placed = subEntries->append(entry);
    if (!placed)
    {
        // The entry is not kept; neither is a list made only for it.
        entry->release();
        if (subEntries->count() == 0)
            releaseSubEntries();
        return nullptr;
    }
    tree->setModified(true);
    invalidateCounts();
    return entry;
}

// Needs a valid tree. Unlike insertObject it neither draws an ID nor marks the tree modified,
// which leaves both to the caller.
bool GTreeEntry::insertEntry(GTree* tree, GTreeEntry* entry, std::int32_t index)
{
    // An entry that a list holds cannot be linked into another one.
    if (!entry || entry == this || entry->getParentEntry() || entry == tree->getRoot())
        return false;
    ensureList();
    bool placed;
    if (index >= 0)
        placed = subEntries->insertAt(index, entry);
    else if (flags & kSorted)
        placed = insertSorted(tree, entry);
    else
        placed = subEntries->append(entry);
    invalidateCounts();
    if (!placed)
    {
        if (subEntries->count() == 0)
            releaseSubEntries();
        return false;
    }
    entry->parent = this;
    return true;
}

// Searches from the end, so that entries arriving in order cost one comparison each. Inserting 4
// into 1, 3, 5: the last (5) is above it, it is above the first (1), then the walk back from 3
// stops at once and links it after 3.
bool GTreeEntry::insertSorted(GTree* tree, GTreeEntry* entry)
{
    if (!entry)
        return false;
    CmIDLinkedList& list = ensureList();
    // The parent is known before the comparison, which reads the sort
    // direction from it.
    entry->parent = this;
    // Without an informer, an entry that has data but no title offers nothing to compare by, so it
    // is appended.
    const bool compared = tree->getInformer() || !entry->dataObject || !entry->title.isEmpty();
    GTreeEntry* first = getFirstSubEntry();
    GTreeEntry* last = getLastSubEntry();
    if (!compared || !first || tree->compareEntries(last, entry) <= 0)
        return list.append(entry);
    if (tree->compareEntries(entry, first) <= 0)
        return list.prepend(entry);
    for (GTreeEntry* at = last->getPreviousSibling(); at; at = at->getPreviousSibling())
        if (tree->compareEntries(at, entry) <= 0)
            return list.insertAfter(at, entry);
    // Reached when the comparison contradicts itself, having placed the entry above the first one
    // and then the first above the entry. The entry is still linked, so its reference is not lost.
    return list.insertAfter(first, entry);
}

bool GTreeEntry::removeSubEntry(GTreeEntry* entry)
{
    if (!subEntries || !entry)
        return false;
    // Only an entry this list holds may be unlinked from it: the links tell
    // nothing about which list holds an entry.
    if (entry->parent != this)
    {
        GTree* tree = getTree();
        // In a tree that follows data the entry may have left already when its object died, so
        // this counts as success there and as failure elsewhere.
        return tree && (tree->getFlags() & GTree::kFollowsData);
    }
    // A removed entry belongs to no parent (it may live on in a command).
    entry->parent = nullptr;
    // The unlink releases the entry and may destroy it, which is why the parent was cleared
    // beforehand. On success the entry must not be touched again here.
    if (!subEntries->unlink(entry))
    {
        entry->parent = this;
        return false;
    }
    if (subEntries->count() == 0)
        releaseSubEntries();
    invalidateCounts();
    return true;
}

// Empties the list into an array and fills it again; removeFirst hands over each reference and
// linking gives it back. The list object stays in place meanwhile, so insertSorted fills the same
// one.
void GTreeEntry::sortSubEntries(GTree* tree)
{
    if (!subEntries || !(flags & kSorted))
        return;
    if (subEntries->count() > 1)
    {
        CmIDLinkedList* list = subEntries;
        std::vector<GTreeEntry*> entries;
        while (CmIDLink* sub = list->removeFirst())
            entries.push_back(static_cast<GTreeEntry*>(sub));
        // Small lists are inserted one by one, which is cheap when they are nearly in order; above
        // 40 entries the number of comparisons could grow with the square of the count.
        if (entries.size() <= 40)
        {
            for (GTreeEntry* entry : entries)
                insertSorted(tree, entry);
        }
        else
        {
            // A merge sort: an informer's comparison that is not a strict
            // order gives an odd order, never a walk past the array.
            std::stable_sort(entries.begin(), entries.end(),
                             [tree](GTreeEntry* a, GTreeEntry* b) { return tree->compareEntries(a, b) < 0; });
            for (GTreeEntry* entry : entries)
                list->append(entry);
        }
    }
    invalidateCounts();
}

// Turns the order round without comparing anything: the key changes sign, and taking a, b, c from
// the front and prepending each gives c, b, a.
void GTreeEntry::reverseOrder()
{
    if (!(flags & kSorted) || !hasLoadedSubEntries())
        return;
    sortKey = static_cast<std::int16_t>(-sortKey);
    std::vector<CmIDLink*> entries;
    while (CmIDLink* sub = subEntries->removeFirst())
        entries.push_back(sub);
    for (CmIDLink* sub : entries)
        subEntries->prepend(sub);
    invalidateCounts();
}

void GTreeEntry::resort(GTree* tree, GTreeEntry* subEntry)
{
    if (!(flags & kSorted) || !subEntry || subEntry->parent != this || !subEntries)
        return;
    // The extra reference carries the entry across the unlink, and the
    // list adopts it again.
    subEntry->addRef();
    if (!subEntries->unlink(subEntry))
    {
        subEntry->release();
        return;
    }
    insertSorted(tree, subEntry);
    invalidateCounts();
}

void GTreeEntry::unload()
{
    flags &= ~kLoaded;
    invalidateCounts();
    releaseSubEntries();
}

// Moves the entries over with their references and leaves the given list empty. With nothing to
// adopt it returns early, so that no empty list is created.
void GTreeEntry::adoptSubEntries(CmIDLinkedList& read)
{
    if (read.count() == 0)
        return;
    CmIDLinkedList& list = ensureList();
    while (CmIDLink* sub = read.removeFirst())
    {
        static_cast<GTreeEntry*>(sub)->parent = this;
        list.append(sub);
    }
}

// ---- Stored forms ----

bool GTreeEntry::writeBinary(FObjectArchive& archive)
{
    // The order of the fields is the format: data object, flags, count, sub-entries, title, ID.
    // readBinary must follow it exactly.
    FStream& stream = *archive.stream;
    if (!archive.writeObject(dataObject) || !stream.writeInt16(flags))
        return false;
    // Sub-entries supplied by the informer can be loaded again, so they are left out unless the
    // entry is persistent. A count of 0 still goes into the stream to keep the reader in step.
    const bool leaveOut = (flags & kLoaded) && !(flags & kPersistent);
    const std::int32_t count = leaveOut ? 0 : countLoaded();
    if (!stream.writeInt32(count))
        return false;
    for (GTreeEntry* sub = leaveOut ? nullptr : getFirstSubEntry(); sub; sub = sub->getNextSibling())
        if (!archive.writeObject(sub))
            return false;
    return title.write(stream) && stream.writeInt32(id) && archive.status() == FObjectArchive::kOk;
}

bool GTreeEntry::readBinary(FObjectArchive& archive)
{
    StoredDepthGuard depth;
    // Version 1 held the sub-entries as one stored list object, a form this
    // program never wrote.
    const std::int16_t version = archive.getVersion();
    if (version < 2 || depth.tooDeep())
        return false;
    FStream& stream = *archive.stream;
    // The old contents go before the flags are read, since detachData must still see the flags
    // under which the old object was attached.
    releaseSubEntries();
    detachData();

    CmObject* object = archive.readObject("CmObject");
    std::int32_t count = 0;
    if (!stream.readInt16(flags) || !stream.readInt32(count) || count < 0 || count > kMaxStoredSubEntries)
    {
        if (object)
            object->release();
        return false;
    }
    if (object)
    {
        // The entry keeps the reference it read: nothing else holds the
        // object once the archive is gone.
        flags |= kOwnsData;
        attachData(object, false);
    }

    CmIDLinkedList read;
    read.setOwnership(CmContainer::kOwning);
    for (std::int32_t i = 0; i < count; ++i)
    {
        CmObject* item = archive.readContainedObject("GTreeEntry");
        if (!item)
        {
            // A null object in an intact archive is merely skipped, whereas a failed archive ends
            // the read. The temporary list owns what was read so far and releases it.
            if (archive.status() != FObjectArchive::kOk)
                return false;
            continue;
        }
        auto* sub = static_cast<GTreeEntry*>(item);
        // An entry mentioned again would be linked into two lists.
        if (sub->parent)
        {
            sub->release();
            return depth.refuse();
        }
        // Set at once, not at adoption, so that a second mention of the same entry within this
        // loop is caught by the check above.
        sub->parent = this;
        read.append(sub);
    }
    const bool wasLoaded = (flags & kLoaded) != 0;
    // Sub-entries of a loaded entry that is not persistent stay in the temporary list and go with
    // it, because the informer will supply them anew.
    if (!(wasLoaded && !(flags & kPersistent)))
        adoptSubEntries(read);

    String storedTitle;
    if (!storedTitle.read(stream))
        return false;
    title.take(storedTitle);
    // Version 2 ends with the title, so such an entry keeps the ID it has, 0 for a new one.
    if (version >= 3 && !stream.readInt32(id))
        return false;
    // Without its sub-entries the entry must not claim to be loaded or open. For example, flags
    // 0x0370 (the defaults with kOpen and kLoaded) come back as 0x0260.
    if (wasLoaded && !(flags & kPersistent))
        flags &= ~(kOpen | kLoaded);
    flags &= ~kMarked;
    return archive.status() == FObjectArchive::kOk && !depth.refused();
}

bool GTreeEntry::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    if (dataObject)
        attributes->setObject("DataObject", dataObject, false);
    attributes->setInt64("Flags", flags);
    if (!title.isEmpty())
        attributes->setString("Name", title, true);
    // The same rule as in writeBinary: sub-entries the informer supplied are stored for persistent
    // entries alone.
    if (hasLoadedSubEntries() && ((flags & kPersistent) || !(flags & kLoaded)))
        for (GTreeEntry* sub = getFirstSubEntry(); sub; sub = sub->getNextSibling())
            if (!attributes->appendObject("SubEntries", sub, false))
                return false;
    attributes->setInt64("ID", id);
    return true;
}

bool GTreeEntry::restoreAttributes(FAttributes* attributes)
{
    StoredDepthGuard depth;
    if (!attributes || depth.tooDeep())
        return false;
    // The count is checked before anything is released, so an entry refused for its size keeps its
    // former contents. Exactly 65536 sub-entries still pass.
    const std::int32_t count = attributes->countList("SubEntries");
    if (count > kMaxStoredSubEntries)
        return depth.refuse();
    releaseSubEntries();
    detachData();

    std::int64_t storedFlags = 0;
    attributes->getInt64("Flags", storedFlags);
    flags = static_cast<std::uint16_t>(storedFlags & 0xFFFF);
    if (CmObject* object = attributes->getObjectOfClass("DataObject"))
    {
        flags |= kOwnsData;
        attachData(object, false);
    }
    String storedTitle;
    if (attributes->getString("Name", storedTitle))
        title.take(storedTitle);

    CmIDLinkedList read;
    read.setOwnership(CmContainer::kOwning);
    attributes->rewindList("SubEntries");
    for (std::int32_t i = 0; i < count; ++i)
    {
        CmObject* item = attributes->nextObject("SubEntries", "GTreeEntry");
        if (!item)
            continue;
        // An entry has no parent while it is being read, so the parent check alone would miss a
        // record that names itself; hence the comparison with this.
        auto* sub = static_cast<GTreeEntry*>(item);
        // A record mentioned twice gives the same entry, which one list
        // only may hold.
        if (sub->parent || sub == this)
        {
            sub->release();
            return depth.refuse();
        }
        sub->parent = this;
        read.append(sub);
    }
    adoptSubEntries(read);
    // A loaded entry that is not persistent was stored without its
    // sub-entries: it comes back unloaded and closed, so that it loads them
    // again when opened.
    if ((flags & kLoaded) && !(flags & kPersistent))
        flags &= ~(kOpen | kLoaded);
    // The mark belongs to a viewer's current folder, which does not carry over to the restored
    // tree.
    flags &= ~kMarked;
    std::int64_t storedID = 0;
    if (attributes->getInt64("ID", storedID))
        id = static_cast<std::int32_t>(storedID);
    // A refused entry further down looks like a skipped item in the loop above; the shared mark is
    // what makes this level fail too.
    return !depth.refused();
}
