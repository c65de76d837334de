#pragma once

// GTree: the framework's tree model, a tree of GTreeEntry nodes over the
// application's data objects. The tree keeps the structure, the per-entry
// state (open, loaded, sorted, editable) and a modified flag; it knows
// nothing about the data objects: its informer (GTreeInformer) names them,
// supplies their sub-objects when an entry is loaded, decides what may be
// inserted, moved and removed, and compares entries for sorting. Every walk
// over the tree goes through GTreeIterator.
//
// Both stored forms are kept: the binary form (class version 2) and the
// attribute form ("Root", "Flags"). Sub-entries that were only loaded from
// the informer are left out unless the entry is persistent.
//
// GContainerTree is the same tree under a class name of its own.
//
// Main thread only: the tree and its entries are not locked.

#include "base/cmobject.h"

#include <cstdint>

class CmContainer;
class CmObjectFilter;
class ConstString;
class GTreeEntry;
class GTreeInformer;
class String;

class GTree : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GTree, CmObject)

    // Tree flags.
    static constexpr std::uint32_t kTakesData = 0x001;   // new entries take over the caller's reference
    static constexpr std::uint32_t kRetainsData = 0x002; // new entries add a reference of their own
    static constexpr std::uint32_t kSortsEntries = 0x004;
    static constexpr std::uint32_t kFollowsData = 0x008; // entries depend on their data objects
    static constexpr std::uint32_t kPersistentEntries = 0x010;
    static constexpr std::uint32_t kModified = 0x100;

    // No title, data object or flags.
    GTree();
    // The root entry is made for the title and data object.
    GTree(const ConstString& title, CmObject* dataObject, std::uint32_t flags);
    // The same flags, lastID and informer; the root is shared (one more
    // reference).
    GTree(const GTree& other);
    GTree& operator=(const GTree&) = delete;
    ~GTree() override;

    CmObject* clone() const override { return new GTree(*this); }
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // Whether the entry has sub-entries (expandable ones with
    // onlyExpandable): the informer's cheap answer when it has one, else
    // the loaded sub-entries.
    virtual bool hasChildren(GTreeEntry* entry, bool onlyExpandable);

    GTreeEntry* getRoot() const { return root; }
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t newFlags) { flags = newFlags; }
    bool isModified() const { return (flags & kModified) != 0; }
    void setModified(bool on) { flags = on ? flags | kModified : flags & ~kModified; }
    std::int32_t getLastID() const { return lastID; }
    // The next entry ID (lastID + 1).
    std::int32_t takeNextID() { return ++lastID; }
    GTreeInformer* getInformer() const { return informer; }
    // Set by the informer; not counted.
    void setInformer(GTreeInformer* newInformer) { informer = newInformer; }

    // A new root without title for the object; lastID starts again.
    GTreeEntry* setRootObject(CmObject* dataObject);
    // Takes the other tree's root, lastID and flags (the other is left
    // without root) and opens the root when it has or loads sub-entries.
    void takeOver(GTree* other);

    // New entries; null when the index is past the end.
    GTreeEntry* insertObject(GTreeEntry* parent, CmObject* dataObject, const ConstString& title,
                             std::int32_t index);
    GTreeEntry* insertTitle(GTreeEntry* parent, const ConstString& title, std::int32_t index);
    // Links an existing entry, taking over the caller's reference.
    bool addEntry(GTreeEntry* parent, GTreeEntry* entry, std::int32_t index);
    // New entries for the objects, when the informer prepares them.
    bool insertObjects(GTreeEntry* parent, CmContainer& objects);

    bool removeEntry(GTreeEntry* entry);
    // All entries must have the same parent entry.
    bool removeEntries(CmContainer& entries);
    bool removeObject(CmObject* dataObject);
    bool removeEquivalentObject(CmObject* object);

    // The new parent must not be the entry nor lie below it (canMoveInto).
    bool moveEntry(GTreeEntry* entry, GTreeEntry* newParent);
    bool moveEntries(CmContainer& entries, GTreeEntry* newParent);

    bool canAccept(GTreeEntry* parent, CmObject* object);
    bool canMove(GTreeEntry* entry, GTreeEntry* target);
    bool canMoveInto(GTreeEntry* entry, GTreeEntry* target);
    bool canRemove(GTreeEntry* entry, bool isChild);

    // Asks the informer for the sub-entries of an expandable entry with a
    // data object that has none yet.
    bool loadSubEntries(GTreeEntry* entry);
    // Opening an entry without sub-entries loads them and fails when none
    // come.
    bool openEntry(GTreeEntry* entry, bool open);
    // Opens (and loads) every entry, or closes every entry but the root.
    bool openAll(bool open);
    bool markEntry(GTreeEntry* entry, bool on);
    void loadAll();
    void unloadAll();
    // Forgets and loads again the sub-entries of an expandable entry.
    bool reloadEntry(GTreeEntry* entry);
    void closeRoot();
    // Every entry with a data object: row counts unknown.
    void invalidateCounts();
    // Every entry takes the root's sort key and is sorted again.
    void sortAll();

    // The names from the entry up to (without) the stop entry, or up to the
    // root, top down, joined with the separator. False when a data object
    // has no name.
    bool getPathText(GTreeEntry* entry, String& out, char16_t separator, GTreeEntry* stopEntry);
    // The selected entries of every viewer of the tree, each once; true
    // when the container grew; false without an informer.
    bool getSelectedEntries(CmContainer& container);
    // The title of an entry without data object, else the informer's name
    // of its data object; false without either.
    bool getEntryName(GTreeEntry* entry, String& out);

    // lastID becomes the highest ID of all entries.
    void recomputeLastID();
    // Every entry but the root without ID gets the next one, depth first.
    void assignMissingIDs();

    // Negative, 0 or positive: the order of two siblings (descending when
    // their parent's sort key is negative).
    std::int32_t compareEntries(GTreeEntry* a, GTreeEntry* b);

    // Queries over a walk from the root (GTreeIterator flags; by default
    // kDescend with the root included).
    static constexpr std::int32_t kDefaultWalk = 0x09;
    GTreeEntry* findEntry(const CmObject* object);
    GTreeEntry* findEquivalentEntry(const CmObject* object);
    GTreeEntry* findParentEntry(const CmObject* object);
    GTreeEntry* findEntryByID(std::int32_t id);
    bool containsEquivalentObject(const CmObject* object);
    std::int32_t countEntries(std::int32_t walkFlags = kDefaultWalk);
    GTreeEntry* getEntryAt(std::int32_t index, std::int32_t walkFlags = kDefaultWalk);
    CmObject* getObjectAt(std::int32_t index, std::int32_t walkFlags = kDefaultWalk);
    // -1 when the walk does not visit it.
    std::int32_t getEntryIndex(const GTreeEntry* entry, std::int32_t walkFlags = kDefaultWalk);
    std::int32_t getObjectIndex(const CmObject* object, std::int32_t walkFlags = kDefaultWalk);
    // Adds every entry the filter matches; true when one was added.
    bool collectEntries(CmObjectFilter& filter, CmContainer& container);
    // The entry named by the path: without start the first name is the
    // root's, else the names go down from the start's sub-entries (loaded
    // first unless noLoad). Names compare ignoring case.
    GTreeEntry* findEntryByPath(const ConstString& path, char16_t separator, GTreeEntry* start, bool noLoad);

private:
    // The name an entry is found by in a path.
    bool nameMatches(GTreeEntry* entry, const ConstString& name);
    // Moves one entry with an extra reference held; false (and back into
    // the old parent) when the insertion fails.
    bool relink(GTreeEntry* entry, GTreeEntry* oldParent, GTreeEntry* newParent);
    // A new parent that is a folder not yet loaded is loaded before objects
    // move into it.
    void prepareTarget(GTreeEntry* newParent);
    // Adopts a root read from a stored form.
    void adoptRoot(GTreeEntry* newRoot);

    std::uint32_t flags = 0;
    std::int32_t lastID = 0;
    GTreeEntry* root = nullptr;        // counted
    GTreeInformer* informer = nullptr; // not counted: the informer holds the tree
};

class GContainerTree : public GTree
{
public:
    DECLARE_CMOBJECT_CLASS(GContainerTree, GTree)

    GContainerTree() = default;
    GContainerTree(const ConstString& title, CmObject* dataObject, std::uint32_t flags)
        : GTree(title, dataObject, flags)
    {
    }
    GContainerTree(const GContainerTree& other) = default;

    CmObject* clone() const override { return new GContainerTree(*this); }
};
