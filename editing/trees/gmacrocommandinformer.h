#pragma once

// GMacroCommandInformer: the tree of the key command editor's macros. The
// root ("Macros") stands for the command manager, its sub-entries are the
// commands of the category "Macro" and theirs the macros' steps; only the
// root and the macros have sub-entries. A macro is named by its title, a
// step by its category's title, " - " and its command's title. Macros are
// renamed in place (title and name; the manager announces change 1
// later); steps are not. One column, "Macros".
//
// Main thread only, like the tree and its viewers.

#include "editing/trees/gtreeinformer.h"

class GCommandManager;

class GMacroCommandInformer : public GTreeInformer
{
public:
    DECLARE_CLASS_NAMES(GMacroCommandInformer, GTreeInformer)

    // The manager is not counted: the global one outlives the editor.
    GMacroCommandInformer(GTree* tree, GCommandManager* manager);
    GMacroCommandInformer(const GMacroCommandInformer& other) = default;
    CmObject* clone() const override { return new GMacroCommandInformer(*this); }

    bool getDisplayName(CmObject* dataObject, String& out) override;
    bool isExpandable(CmObject* dataObject, GTreeEntry* parentEntry) override;
    bool getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags) override;
    std::int32_t hasSubObjects(CmObject* dataObject, bool onlyExpandable) override;
    bool canRename(CmObject* dataObject) override;
    bool canRemove(CmObject*, bool) override { return false; }
    bool renameObject(GTreeEntry* entry, const String& text) override;
    bool setupColumns(CmObject* objectOrEntry, UColumnList& columns, std::int32_t mode) override;

private:
    GCommandManager* manager;
};
