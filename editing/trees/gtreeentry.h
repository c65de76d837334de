#pragma once

// GTreeEntry: one node of a tree model (GTree). An entry either carries a
// data object of the application (a device, a preset bank, a key command)
// or only a title; the tree's informer names data objects and supplies
// their sub-objects when an entry is loaded.
//
// The sibling links live in the entry itself (CmIDLink): the list of
// sub-entries owns its entries, so unlinking an entry releases it. The list
// exists only while it holds entries. The parent pointer is not counted;
// the root's parent is the tree itself.
//
// Entries are stored with their tree (see GTree): a stored entry is outside
// input, so reading refuses trees deeper than kMaxStoredDepth, entries with
// more than kMaxStoredSubEntries sub-entries and entries that already belong
// to a tree.
//
// Main thread only, like the tree and its viewers.

#include "base/cmidlink.h"
#include "base/cmidlinkedlist.h"
#include "base/fstring.h"

#include <cstdint>

class GTree;

class GTreeEntry : public CmIDLink
{
public:
    DECLARE_CMOBJECT_CLASS(GTreeEntry, CmIDLink)

    // Entry flags.
    static constexpr std::uint16_t kOwnsData = 0x0001;   // releases its data object when it dies
    static constexpr std::uint16_t kSorted = 0x0002;     // the sub-entries are kept sorted
    static constexpr std::uint16_t kChecked = 0x0004;    // checked in an informer's mark column
    static constexpr std::uint16_t kMarked = 0x0008;     // a viewer's current folder
    static constexpr std::uint16_t kOpen = 0x0010;       // expanded
    static constexpr std::uint16_t kEditable = 0x0020;   // may be renamed, moved and removed
    static constexpr std::uint16_t kAccepts = 0x0040;    // accepts sub-entries (a drop target)
    static constexpr std::uint16_t kLoaded = 0x0100;     // the informer supplied the sub-entries
    static constexpr std::uint16_t kExpandable = 0x0200; // may have sub-entries (a folder)
    static constexpr std::uint16_t kDependent = 0x0400;  // a dependent of its data object
    static constexpr std::uint16_t kPersistent = 0x0800; // stores loaded sub-entries too
    static constexpr std::uint16_t kMovedPlace = 0x1000; // only while viewers are told of an update
    static constexpr std::uint16_t kReloading = 0x2000;  // only while viewers are told of a reload
    static constexpr std::uint16_t kDefaultFlags = kExpandable | kAccepts | kEditable;

    // Bounds of stored trees (both stored forms).
    static constexpr std::int32_t kMaxStoredDepth = 128;
    static constexpr std::int32_t kMaxStoredSubEntries = 65536;

    // A default entry: no ID, data object, sub-entries or parent, empty
    // title, kDefaultFlags.
    GTreeEntry();
    // A new entry of the tree; a null parent means the tree itself. The
    // tree's flags decide sorting, dependency, persistence and whether the
    // entry holds a reference to its data object (GTree flags).
    GTreeEntry(GTree* tree, const ConstString& title, CmObject* parent, CmObject* dataObject);
    // ID 0, the same data object, parent, title and flags and the same
    // sub-entry list (shared, one more reference), counts unknown, no sort
    // key.
    GTreeEntry(const GTreeEntry& other);
    GTreeEntry& operator=(const GTreeEntry&) = delete;
    ~GTreeEntry() override;

    CmObject* clone() const override { return new GTreeEntry(*this); }
    // The entry itself; a non-entry equal to the data object; another entry
    // with data objects that are equal (and as many sub-entries when this
    // one has any). Two entries without data objects are never equal.
    bool isEqual(const CmObject* other) const override;
    // In a data-driven tree (GTree::kFollowsData): a change of the data
    // object refreshes the entry through the informer; its destruction
    // (message 2) removes the entry.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    std::int32_t getID() const { return id; }
    void setID(std::int32_t newID) { id = newID; }
    CmObject* getDataObject() const { return dataObject; }
    std::uint16_t getFlags() const { return flags; }
    bool hasFlags(std::uint16_t mask) const { return (flags & mask) == mask; }
    void setFlags(std::uint16_t mask, bool on)
    {
        flags = static_cast<std::uint16_t>(on ? flags | mask : flags & ~mask);
    }
    std::int16_t getVisibleRows() const { return visibleRows; }
    void setVisibleRows(std::int16_t rows) { visibleRows = rows; }

    // The parent: the entry whose list holds this one, or the tree for the
    // root; not counted.
    CmObject* getParent() const { return parent; }
    // The parent when it is an entry; null for the root.
    GTreeEntry* getParentEntry() const;
    // The first tree on the parent chain; null when the chain ends first.
    GTree* getTree() const;

    // The own title when there is no data object (the informer names data
    // objects), else null.
    const String* getTitle() const { return dataObject ? nullptr : &title; }
    // False for an entry with a data object.
    bool setTitle(const ConstString& text);

    bool isLastSibling() const { return getNext() == nullptr; }
    GTreeEntry* getNextSibling() const { return static_cast<GTreeEntry*>(getNext()); }
    GTreeEntry* getPreviousSibling() const { return static_cast<GTreeEntry*>(getPrevious()); }
    // At least one sub-entry is present.
    bool hasLoadedSubEntries() const { return subEntries != nullptr && subEntries->count() > 0; }
    // Sub-entries present, or expandable.
    bool hasSubEntries() const { return hasLoadedSubEntries() || (flags & kExpandable) != 0; }
    std::int32_t countLoaded() const { return subEntries ? subEntries->count() : 0; }
    GTreeEntry* getSubEntry(std::int32_t index) const;
    GTreeEntry* getFirstSubEntry() const;
    GTreeEntry* getLastSubEntry() const;

    void setSorted(bool sorted) { setFlags(kSorted, sorted); }
    std::int16_t getSortKey() const { return sortKey; }
    // Sort column + 1; negative for descending order, 0 for none.
    void setSortKey(std::int16_t key) { sortKey = key; }
    std::int32_t getSortColumn() const;
    // The number of entry ancestors (0 for the root).
    std::int32_t getDepth() const;

    // Sub-entries (with recursive, all descendants) counted: all of them,
    // those that carry a data object, those that are expandable.
    std::int32_t countAll(bool recursive) const;
    std::int32_t countSubEntries(bool recursive) const;
    std::int32_t countExpandable(bool recursive) const;
    // Whether that very entry is a sub-entry (with recursive, a descendant).
    bool contains(const GTreeEntry* entry, bool recursive) const;
    // Whether a sub-entry (descendant) carries a data object equal to it.
    bool containsEquivalent(const CmObject* object, bool recursive) const;
    // The direct sub-entry carrying exactly that object; null.
    GTreeEntry* findSubEntry(const CmObject* object) const;
    // The first data object of the class (or a subclass) from the entry up
    // through its ancestors; null.
    static CmObject* findParentObject(const GTreeEntry* entry, const char* className);
    // The views' row counts of this entry and its ancestors become unknown.
    void invalidateCounts();

    // The tree's structural operations on this entry's sub-entries (the tree
    // passes itself: sorting and the informer live there).
    // A new entry for the object or title at index (-1: sorted when this
    // entry is sorted, else appended); null when the index is past the end.
    GTreeEntry* insertObject(GTree* tree, const ConstString& entryTitle, CmObject* object,
                             std::int32_t index);
    // Links an existing entry (taking over the caller's reference) by the
    // same placement rule; no ID is given and the tree is not marked.
    bool insertEntry(GTree* tree, GTreeEntry* entry, std::int32_t index);
    // Links the entry (taking over the caller's reference) after the
    // sub-entries that do not compare above it.
    bool insertSorted(GTree* tree, GTreeEntry* entry);
    // Unlinks (and releases) a sub-entry. In a data-driven tree an entry
    // that is not a sub-entry any more is passed over.
    bool removeSubEntry(GTreeEntry* entry);
    void sortSubEntries(GTree* tree);
    void reverseOrder();
    // Places a sub-entry again after its data changed.
    void resort(GTree* tree, GTreeEntry* subEntry);
    // Forgets the loaded sub-entries.
    void unload();
    // Releases the sub-entry list (and the sub-entries with it).
    void releaseSubEntries();
    // Takes the sub-entries out of the list, each with the list's reference,
    // in list order; the list is released.
    void detachSubEntries(CmIDLinkedList& into);

private:
    friend class GTree;

    // Keeps the object and its dependency as the flags say.
    void attachData(CmObject* object, bool addReference);
    void detachData();
    // Creates the owning list when there is none.
    CmIDLinkedList& ensureList();
    // Adopts entries read from a stored form as sub-entries.
    void adoptSubEntries(CmIDLinkedList& read);

    std::int32_t id = 0;
    CmObject* dataObject = nullptr;
    CmIDLinkedList* subEntries = nullptr; // counted, owning
    CmObject* parent = nullptr;           // not counted
    FString title;
    std::int16_t visibleRows = -1;
    std::uint16_t flags = kDefaultFlags;
    std::int16_t sortKey = 0;
};
