#pragma once

// GTreeInformer: what stands between a tree (GTree) and everything that
// shows or edits it. The tree knows only entries; the informer knows what
// the data objects are: it names them, supplies their sub-objects when an
// entry is loaded, says which objects are folders, accepts or refuses
// insertions, moves and removals and compares entries for sorting.
// Applications derive from it for each kind of tree; the base answers every
// question with a neutral default, so a plain informer serves a tree of
// titled entries.
//
// The informer also keeps the appearance the viewers draw the tree with
// (GTreeAppearance).
//
// The informer holds its tree (counted); the first informer made for a tree
// becomes the tree's informer, which the tree does not count, and clears
// that field when it goes. It also keeps the viewers that show the tree
// (not counted: each viewer adds itself when made and removes itself when
// destroyed) and is the channel through which a changed entry is reloaded
// and shown again in every viewer (updateEntry).
//
// GTreeObjectsInformer asks a list of sub-informers in turn, so that one
// tree can hold objects of several kinds.
//
// Main thread only, like the tree and the viewers.

#include "base/cmlinkedlist.h"
#include "base/cmobject.h"
#include "base/rect.h"
#include "editing/trees/gtreeappearance.h"

#include <cstdint>

class CmContainer;
class GTree;
class GTreeEntry;
class String;
class UBitmap;
class UColumnList;
class UDrawDevice;
class UValue;
class UView;
struct UKeyCode;

class GTreeInformer : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GTreeInformer, CmObject)

    // Options, read by the viewers; the tree reads kNoDragging.
    static constexpr std::int32_t kNoRenameInPlace = 0x01;
    static constexpr std::int32_t kNoDragging = 0x02; // GTree::canMoveInto refuses every move
    static constexpr std::int32_t kNoCellEditing = 0x04;
    static constexpr std::int32_t kClipboardCommands = 0x08;
    static constexpr std::int32_t kMixedSelection = 0x10;
    static constexpr std::int32_t kClickSelectsAlone = 0x20;

    // Messages of updateEntry to the viewers (with the entry as the changed
    // object); 0 asks a viewer to note its selection before a reload.
    static constexpr std::int32_t kUpdateRedraw = 0x100;
    static constexpr std::int32_t kUpdateReload = 0x200;

    // With a tree: holds it and becomes its informer when it has none.
    GTreeInformer(GTree* tree, std::int32_t options);
    // No tree, options kClickSelectsAlone.
    GTreeInformer();
    // The same tree (one more reference), drop target, options and viewers.
    GTreeInformer(const GTreeInformer& other);
    GTreeInformer& operator=(const GTreeInformer&) = delete;
    ~GTreeInformer() override;

    CmObject* clone() const override { return new GTreeInformer(*this); }

    // ---- Questions of the tree and the viewers (defaults in brackets) ----
    // The data object's name; false when it has none [false].
    virtual bool getDisplayName(CmObject* dataObject, String& out);
    virtual bool renameObject(GTreeEntry* entry, const String& text); // [false]
    // The icon of a data object (open or closed): above 0 given in icon
    // (borrowed), below 0 no icon at all, 0 ask getEntryIcon [0].
    virtual std::int32_t getObjectIcon(CmObject* dataObject, bool open, UBitmap*& icon);
    // The icon of an entry (borrowed); false when it has none [false].
    virtual bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& icon);
    // Draws one cell of a row (column -1: what follows the name of a row
    // without columns); true when it drew [false].
    virtual bool drawCell(GTreeEntry* entry, UDrawDevice& port, const Rect& rect, std::int32_t column,
                          std::int32_t row);
    // Sets up the columns for an object or entry (null: the viewer's first
    // set-up; mode 0 tree viewer, 1 folder viewer); false: no columns
    // [false].
    virtual bool setupColumns(CmObject* objectOrEntry, UColumnList& columns, std::int32_t mode);
    virtual bool isColumnSelectable(std::int32_t column); // [true]
    // Starts an edit of a cell (mode 0 click, 1 double-click, 2 Tab, 4
    // "Open"); true when it took it [false].
    virtual bool editCell(GTreeEntry* entry, const Rect& rect, std::int32_t column, UView* viewer,
                          std::int32_t mode);
    // A cell edit ended with a changed value [false].
    virtual bool cellEdited(GTreeEntry* entry, std::int32_t column, UValue* value, const Rect* context);
    // A key a viewer did not use, for its focus entry; true when used
    // [false].
    virtual bool handleKey(GTreeEntry* entry, UView* viewer, const UKeyCode& key);
    virtual bool isExpandable(CmObject* dataObject, GTreeEntry* parentEntry); // [false]
    virtual bool isEntryShown(GTreeEntry* entry);                             // [true]
    // Sub-objects or sub-entries of a loaded entry, added to the list. The
    // out flags start at 0: 0x1 inverts the tree's default sorting for the
    // entry, 0x2 keeps the order delivered. [false]
    virtual bool getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags);
    virtual bool getSubEntries(GTreeEntry* entry, CmContainer& list, std::int32_t& outFlags);
    // 1 yes, 0 no, -1 unknown [-1].
    virtual std::int32_t hasSubObjects(CmObject* dataObject, bool onlyExpandable);
    virtual bool prepareInsert(CmContainer& objects, GTreeEntry* parentEntry);                // [false]
    virtual bool removeObjects(CmContainer& objects, CmObject* parentObject);                 // [true]
    virtual bool moveObjects(CmContainer& objects, CmObject* fromObject, CmObject* toObject); // [true]
    // 0 the viewer deletes, 1 deleted here, anything else refused [0].
    virtual std::int32_t deleteEntries(CmContainer& list);
    virtual bool moveEntries(CmContainer& list, GTreeEntry* target); // true: done here [false]
    virtual bool copyEntries(CmContainer& list, GTreeEntry* target); // true: done here [false]
    // Non-zero: done here [0].
    virtual std::int32_t insertObjects(CmContainer& list, GTreeEntry* target, CmObject* dragPack);
    // [every object of in added to out; true]
    virtual bool convertObjects(CmContainer& in, CmContainer& out);
    // Asked first with a null object [true].
    virtual bool acceptsObject(CmObject* object, CmObject* target);
    virtual bool canRemove(CmObject* dataObject, bool isChild); // [true]
    virtual bool canRename(CmObject* dataObject);               // [true]
    virtual std::int32_t getNameColumn() { return 0; }
    // True: an expander click is ignored [false].
    virtual bool blocksToggle(GTreeEntry* entry);
    // Folders first, then the names ignoring case.
    virtual std::int32_t compareEntries(GTreeEntry* a, GTreeEntry* b);
    virtual std::int32_t getFocusKey(GTreeEntry* entry);                      // [0]
    virtual GTreeEntry* findEntryByKey(GTreeEntry* folder, std::int32_t key); // [null]
    // Before a folder is rebuilt: notes what the selection holds in a form
    // that survives the rebuild (into saved) [nothing].
    virtual void saveSelection(CmContainer& selection, CmContainer& saved);
    // After the rebuild: selects in the folder what saved notes [nothing].
    virtual void restoreSelection(GTreeEntry* folder, CmContainer& selection, CmContainer& saved);
    virtual void mouseOverEntry(GTreeEntry* entry, std::int32_t row, std::int32_t column);
    // The object a viewer hands out for the data object [itself].
    virtual CmObject* getObjectFor(CmObject* dataObject) { return dataObject; }
    virtual GTree* getTree() const { return tree; }
    virtual void selectionChanged(CmObject* viewer);

    // ---- Viewers ----
    // A viewer that shows the tree joins (once) and leaves the list.
    void addViewer(CmObject* viewer);
    void removeViewer(CmObject* viewer);
    // Null past the end.
    CmObject* getViewer(std::int32_t index) const;
    std::int32_t countViewers() const { return viewers.count(); }

    // Reloads (with reload, when the entry is loaded) or re-sorts an entry
    // and tells every viewer: the entry itself or the entry that carries
    // the object; nothing when there is none.
    void updateEntry(CmObject* objectOrEntry, bool redraw, bool reload);
    // The nearest data object of the class at or above the parent of the
    // entry whose data object is equal to the object.
    CmObject* findParentObject(CmObject* object, const char* className);
    // Adds the selected entries (with objectsMode the objects they stand
    // for, leaving out entries) of every viewer, or only of the given one,
    // each once; whether the container grew.
    bool collectSelection(CmContainer& container, bool objectsMode, CmObject* viewer);

    GTreeAppearance& getAppearance() { return appearance; }
    void resetAppearance() { appearance.reset(); }

    std::int32_t getOptions() const { return options; }
    void setOptions(std::int32_t newOptions) { options = newOptions; }
    GTreeEntry* getDropTarget() const { return dropTarget; }
    void setDropTarget(GTreeEntry* entry) { dropTarget = entry; }

protected:
    GTree* tree = nullptr;            // counted
    GTreeEntry* dropTarget = nullptr; // not counted
    std::int32_t options = 0;
    CmLinkedList viewers; // not owning
    GTreeAppearance appearance;
};

class GTreeObjectsInformer : public GTreeInformer
{
public:
    DECLARE_CLASS_NAMES(GTreeObjectsInformer, GTreeInformer)

    GTreeObjectsInformer(GTree* tree, std::int32_t options);
    GTreeObjectsInformer();
    // Shares the sub-informers (each gains a reference).
    GTreeObjectsInformer(const GTreeObjectsInformer& other);
    ~GTreeObjectsInformer() override;

    CmObject* clone() const override { return new GTreeObjectsInformer(*this); }

    // Appends a sub-informer, taking over the caller's reference; false for
    // null.
    virtual bool addInformer(GTreeInformer* informer);

    // Each asks the sub-informers in order.
    bool getDisplayName(CmObject* dataObject, String& out) override;
    bool renameObject(GTreeEntry* entry, const String& text) override;
    // The first answer above 0 (negative answers are not passed on).
    std::int32_t getObjectIcon(CmObject* dataObject, bool open, UBitmap*& icon) override;
    bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& icon) override;
    bool drawCell(GTreeEntry* entry, UDrawDevice& port, const Rect& rect, std::int32_t column,
                  std::int32_t row) override;
    bool setupColumns(CmObject* objectOrEntry, UColumnList& columns, std::int32_t mode) override;
    bool editCell(GTreeEntry* entry, const Rect& rect, std::int32_t column, UView* viewer,
                  std::int32_t mode) override;
    bool cellEdited(GTreeEntry* entry, std::int32_t column, UValue* value, const Rect* context) override;
    bool isExpandable(CmObject* dataObject, GTreeEntry* parentEntry) override;
    // True whatever the sub-informers answer.
    bool isEntryShown(GTreeEntry* entry) override;
    // Every sub-informer fills the same list; true when any did.
    bool getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags) override;
    // 1 when any answered yes, else 0: never unknown.
    std::int32_t hasSubObjects(CmObject* dataObject, bool onlyExpandable) override;
    bool canRename(CmObject* dataObject) override;

private:
    CmLinkedList informers; // owning
};
