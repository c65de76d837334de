#pragma once

// The preset browser's tree: PPresetInformerBase shows device nodes, their
// preset banks (PPresetBank) and the banks' presets (PBrowsePreset) in a
// tree that it makes on a starting object, a bank or a device node, and
// holds. PPresetChoiceInformer is the informer
// of a preset choice (PPresetChoice): it narrows the tree to the presets
// that pass the filter text shared by every browser of the run, applies the
// preset the user selects once the selection has rested for 200 ms, and
// closes the browser when the active preset is activated again.
// ActivePresetFilter finds the entry of the preset that is the node's
// current choice.
//
// Both show one column, "Patch Banks", and the skin's icons when the skin
// has them: "bmDevtreePresetOpen" for presets and "bmDevtreePresetSlotOpen"
// for banks; the choice informer marks the active preset with
// "bmPresetSelectIcon" and the others with "bmPresetNormalIcon".
//
// Running numbers: a bank's presets are numbered from its first index
// (PPresetBank::getFirstIndex), so preset i of bank B is B's first index +
// i; the node's current choice is its preset choice value's value, or the
// bank's current choice for the node without one.
//
// Threads: main thread, like the tree and its viewers.

#include "base/cmobjectfilter.h"
#include "base/fstring.h"
#include "editing/trees/gtreeinformer.h"

#include <cstdint>

class GTreeEntry;
class PBrowsePreset;
class PDeviceNode;
class PPresetBank;
class UColumnList;
class USkinBitmap;
class UTimer;

class PPresetInformerBase : public GTreeInformer
{
public:
    DECLARE_CLASS_NAMES(PPresetInformerBase, GTreeInformer)

    // A new tree on the starting object (a bank or a device node, which
    // gains a reference as the root entry's data), held by this informer
    // only.
    explicit PPresetInformerBase(CmObject* start);
    // The same tree; the icons are found again on first use.
    PPresetInformerBase(const PPresetInformerBase& other) : GTreeInformer(other) {}
    PPresetInformerBase& operator=(const PPresetInformerBase&) = delete;
    ~PPresetInformerBase() override;
    CmObject* clone() const override { return new PPresetInformerBase(*this); }

    // A node's title, a bank's name, a preset's name, a string's text.
    bool getDisplayName(CmObject* dataObject, String& out) override;
    // A preset's or a bank's skin icon (borrowed); false for others and
    // while the skin has none.
    bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& icon) override;
    // The one column "Patch Banks", 100 wide.
    bool setupColumns(CmObject* objectOrEntry, UColumnList& columns, std::int32_t mode) override;
    bool isExpandable(CmObject* dataObject, GTreeEntry* parentEntry) override;
    // A node: its preset banks; a bank: its sub-banks, then its presets.
    // Every object comes with a reference the tree takes over.
    bool getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags) override;
    // A node always shows folders; a bank when it has sub-banks.
    std::int32_t hasSubObjects(CmObject* dataObject, bool onlyExpandable) override;

    // The nearest device node at or above the entry; null when none.
    virtual PDeviceNode* getDeviceNode(GTreeEntry* entry);

    // The width of the "Patch Banks" column.
    static constexpr std::int32_t kColumnWidth = 100;

protected:
    // The skin's bitmap of that name, made on first use into the slot; null
    // while the skin has none. Borrowed.
    static UBitmap* skinIcon(USkinBitmap*& slot, const char* name);

private:
    USkinBitmap* presetIcon = nullptr; // counted
    USkinBitmap* bankIcon = nullptr;   // counted
};

class PPresetChoiceInformer : public PPresetInformerBase
{
public:
    DECLARE_CLASS_NAMES(PPresetChoiceInformer, PPresetInformerBase)

    // The selection's rest before its preset is applied.
    static constexpr std::int32_t kSelectionDelayMs = 200;
    // Flag of activateEntry: the browser closes after applying.
    static constexpr std::int32_t kCloseAfterApply = 0x1;

    // The tree starts at the bank; node owns the presets (not counted).
    PPresetChoiceInformer(PPresetBank* bank, PDeviceNode* node);
    PPresetChoiceInformer(const PPresetChoiceInformer& other);
    ~PPresetChoiceInformer() override;
    CmObject* clone() const override { return new PPresetChoiceInformer(*this); }

    // A preset's icon tells whether it is the active one.
    bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& icon) override;
    bool isExpandable(CmObject* dataObject, GTreeEntry* parentEntry) override;
    // Without a filter as the base. With one: a node gives its first bank,
    // the top bank the highest banks whose names hold the filter, a lower
    // bank its sub-banks; every bank then the presets that pass.
    bool getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags) override;
    std::int32_t hasSubObjects(CmObject* dataObject, bool onlyExpandable) override;
    // As the base, else the informer's node.
    PDeviceNode* getDeviceNode(GTreeEntry* entry) override;
    // Nothing of the browser can be removed.
    bool canRemove(CmObject*, bool) override { return false; }
    // (Re)starts the delay before the selection's preset is applied.
    void selectionChanged(CmObject* viewer) override;
    // "Timer" from its own timer applies the first selected entry's preset
    // (or opens another entry); "WantFocus" gives every viewer the focus.
    std::int32_t receiveMessage(FMessage* message) override;
    // The filter field's string value sets the filter.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // A double click or Return: the active preset closes the browser's
    // window at once; another preset is applied and, with kCloseAfterApply,
    // the window closes. Other entries open or close. False when applying
    // failed.
    bool activateEntry(GTreeEntry* entry, std::int32_t flags);
    // activateEntry on the focus entry of the first tree viewer that has
    // one; false when none has.
    bool activateFocusEntry(std::int32_t flags);

    // Sets the filter shared by every browser and reloads the tree; the same
    // text changes nothing.
    void setFilter(const ConstString& text);
    static const FString& getFilter();

    // Opens the whole tree and selects, in every viewer, the active preset's
    // entry (or the root); with wantFocus the viewers then take the focus.
    // The active preset is found in one walk over the tree.
    void refreshTree(bool wantFocus);

    // The n-th preset of the bank that passes the filter, or null: every
    // preset passes when the bank, or a bank above it below the top bank,
    // has a name holding the filter; otherwise those whose names hold it.
    // A new object for the caller.
    [[nodiscard]] PBrowsePreset* presetAt(PPresetBank* bank, std::int32_t n);
    // The entry's preset is the node's current choice.
    bool isActivePreset(GTreeEntry* entry);
    // The entry's bank selects its preset for the entry's node.
    bool applyPreset(GTreeEntry* entry);

    PDeviceNode* getNode() const { return node; }
    // The timer that applies a selection once it has rested; null while no
    // selection waits. Borrowed.
    UTimer* getSelectionTimer() const { return timer; }

private:
    PPresetBank* topBank() const;
    bool passesByBankName(PPresetBank* bank) const;
    void collectMatchingBanks(PPresetBank* bank, CmContainer& list) const;
    void redrawViewers();
    void closeBrowserWindow();

    PDeviceNode* node = nullptr; // not counted
    UTimer* timer = nullptr;     // counted
    bool selectionPending = false;
    USkinBitmap* activeIcon = nullptr; // counted
    USkinBitmap* normalIcon = nullptr; // counted
};

// Matches the entries (GTreeEntry) of the active preset of an informer's
// tree, for GTree::collectEntries.
class ActivePresetFilter : public CmObjectFilter
{
public:
    explicit ActivePresetFilter(PPresetChoiceInformer& informer) : informer(informer) {}
    bool matches(CmObject* entry) override;

private:
    PPresetChoiceInformer& informer;
};
