#pragma once

// GCommandTreeView: the trees of the key command editor, made for it
// through its seam (CommandEditorTree, installed here at start-up). A tree
// view with a GCommandInformer (the commands by category, with their keys
// and the "Store" marks) or a GMacroCommandInformer (the macros with their
// steps) over a tree of its own, in a border with both scroll bars; it
// tells the editor which entry the user focuses and does what the editor
// asks of the tree.
//
// Main thread only, like every view.

#include "editing/commands/commandeditortree.h"
#include "editing/trees/gtreeview.h"

class GTree;
class GTreeEntry;
class GTreeInformer;

class GCommandTreeView : public GTreeView, public CommandEditorTree
{
public:
    DECLARE_CLASS_NAMES(GCommandTreeView, GTreeView)

    // The view of the kind over a tree of the manager's commands or macros,
    // loaded whole with its root open; the client (not counted) hears of
    // the focused entry until forgetClient.
    GCommandTreeView(Kind kind, const Rect& frame, GCommandManager* manager, Client* client);
    GCommandTreeView(const GCommandTreeView&) = delete;
    GCommandTreeView& operator=(const GCommandTreeView&) = delete;
    ~GCommandTreeView() override;
    CmObject* clone() const override { return nullptr; }

    // The seam's maker.
    static CommandEditorTree* make(Kind kind, const Rect& frame, GCommandManager* manager, Client* client);

    GTree* getTree() const { return tree; }
    GTreeInformer* getInformer() const { return informer; }
    Kind getKind() const { return kind; }

    // CommandEditorTree
    UView* getView() override { return this; }
    void forgetClient() override { client = nullptr; }
    void rebuild() override;
    bool focusObject(CmObject* object, CmObject* parent) override;
    void openAll(bool open) override;
    void redraw() override;
    bool startRename() override;
    void setStorageFilter(bool on) override;
    bool isMarked(const CmObject* object) override;

    // The viewer's selection changed: the client hears of the focus.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    GTreeEntry* findEntry(const CmObject* object, const CmObject* parent) const;

    Kind kind;
    Client* client;
    GTreeInformer* informer; // counted
    GTree* tree;             // held by the informer
    // While the view itself moves the focus, nobody is told.
    bool focusing = false;
};
