#pragma once

// GCommandInformer: the tree of the key command editor's commands. The root
// stands for the command manager, its sub-entries are the manager's
// categories and theirs the categories' commands; an entry is named by the
// category's or the command's title. Columns: "Commands" (the names),
// "Keys" (the command's keys with translated names, joined by "; ") and,
// while the storage filter is on, "Store", where a click toggles the
// entry's mark (GTreeEntry::kChecked), drawn as a bar in the tree's
// selection colour; with modifier keys held every selected entry takes the
// clicked entry's new state.
//
// GMacroCommandInformer is the tree of the macros.
//
// Main thread only, like the tree and its viewers.

#include "editing/trees/gtreeinformer.h"

class GCommandManager;

class GCommandInformer : public GTreeInformer
{
public:
    DECLARE_CLASS_NAMES(GCommandInformer, GTreeInformer)

    // Column numbers.
    static constexpr std::int32_t kCommandsColumn = 0;
    static constexpr std::int32_t kKeysColumn = 1;
    static constexpr std::int32_t kStoreColumn = 2;

    // The manager is not counted: the global one outlives the editor.
    GCommandInformer(GTree* tree, GCommandManager* manager);
    GCommandInformer(const GCommandInformer& other) = default;
    CmObject* clone() const override { return new GCommandInformer(*this); }

    bool getDisplayName(CmObject* dataObject, String& out) override;
    bool isExpandable(CmObject* dataObject, GTreeEntry* parentEntry) override;
    bool getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags) override;
    std::int32_t hasSubObjects(CmObject* dataObject, bool onlyExpandable) override;
    bool canRename(CmObject*) override { return false; }
    bool canRemove(CmObject*, bool) override { return false; }
    // Unless asked to keep them (mode 2), the columns are made again.
    bool setupColumns(CmObject* objectOrEntry, UColumnList& columns, std::int32_t mode) override;
    bool drawCell(GTreeEntry* entry, UDrawDevice& port, const Rect& rect, std::int32_t column,
                  std::int32_t row) override;
    // A click in the "Store" column toggles the mark.
    bool editCell(GTreeEntry* entry, const Rect& rect, std::int32_t column, UView* viewer,
                  std::int32_t mode) override;

    // Whether the columns include "Store" (set up again by the caller).
    void setStoreColumn(bool on) { storeColumn = on; }
    bool hasStoreColumn() const { return storeColumn; }

private:
    GCommandManager* manager;
    bool storeColumn = false;
};
