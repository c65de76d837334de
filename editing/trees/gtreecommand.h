#pragma once

// The tree commands: the three structural edits of a GTree made undoable.
// Each is an action target (GActionTarget) that a viewer or an application
// puts into a GAction ("Insert", "Move", "Create Folder", ...) and hands to
// an action processor, which carries it out and keeps it for undo and redo.
// Every execution tells the tree's dependents with one deferred change (1).
//
// An edit below an entry whose sub-entries came from the informer (entry
// flag kLoaded) is carried out but not offered for undo (state
// kActionNotUndoable), since reloading the entry rebuilds those
// sub-entries; a command made with forceUndoable is undoable all the same.
//
// A command answers false when the tree refused its edit (an informer that
// refuses the removal, a move the tree does not make), so that the action
// fails and no undo step is recorded for an edit that never happened.
//
// A command holds a reference to every entry it names (the entry, its
// parent or target), so that an entry that left the tree by other means
// (a reload, an edit made without a command) stays a valid object for
// as long as the history keeps the command. Main thread only.

#include "base/fstring.h"
#include "editing/commands/gactiontarget.h"

#include <cstdint>

class GTree;
class GTreeEntry;

class GTreeCommand : public GActionTarget
{
public:
    DECLARE_CMOBJECT_CLASS(GTreeCommand, GActionTarget)

    // Undoable even below an entry loaded from the informer.
    static constexpr std::int32_t kForceUndoable = 0x2;

    GTreeCommand(GTree* tree, bool forceUndoable);

    GTree* getTree() const { return tree; }
    std::int32_t getFlags() const { return flags; }

protected:
    // Replaces what the slot holds, with references.
    static void hold(GTreeEntry*& slot, GTreeEntry* entry);
    // Links the entry into the parent for the parent's list (which takes a
    // reference of its own); false when the parent refused it.
    bool relinkInto(GTreeEntry* parent, GTreeEntry* entry);
    // Below a loaded parent the edit cannot be undone unless forced.
    void noteParent(GTreeEntry* parent);
    // The one deferred change of the tree.
    void announce();
    // Whether the filter accepts one of the objects (nulls are skipped).
    static bool anyMatches(IActionFilter* filter, std::initializer_list<CmObject*> objects);

    GTree* tree;       // not counted
    std::int32_t flags;
};

class GTreeInsertCommand : public GTreeCommand
{
public:
    DECLARE_CMOBJECT_CLASS(GTreeInsertCommand, GTreeCommand)

    // Nothing is inserted before the command is carried out. A data object
    // that is itself a GTreeEntry is the entry inserted.
    GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* dataObject, const ConstString& title,
                       bool forceUndoable);
    GTreeInsertCommand(const GTreeInsertCommand& other);
    GTreeInsertCommand& operator=(const GTreeInsertCommand&) = delete;
    ~GTreeInsertCommand() override;
    CmObject* clone() const override { return new GTreeInsertCommand(*this); }

    bool doIt() override;
    bool undoIt() override;
    bool redoIt() override;
    bool matchesFilter(IActionFilter* filter, std::int32_t mode) override;

    // The entry inserted; null before the first doIt or when it was refused.
    GTreeEntry* getEntry() const { return entry; }

private:
    GTreeEntry* parent = nullptr; // counted
    GTreeEntry* entry = nullptr;  // counted; null before the first doIt
    CmObject* dataObject;         // not counted
    FString title;
};

class GTreeRemoveCommand : public GTreeCommand
{
public:
    DECLARE_CMOBJECT_CLASS(GTreeRemoveCommand, GTreeCommand)

    // The entry must have a parent entry.
    GTreeRemoveCommand(GTree* tree, GTreeEntry* entry, bool forceUndoable);
    GTreeRemoveCommand(const GTreeRemoveCommand& other);
    GTreeRemoveCommand& operator=(const GTreeRemoveCommand&) = delete;
    ~GTreeRemoveCommand() override;
    CmObject* clone() const override { return new GTreeRemoveCommand(*this); }

    bool doIt() override;
    // Puts the entry back at the end of its parent (or its sorted place).
    bool undoIt() override;
    bool redoIt() override { return doIt(); }
    bool matchesFilter(IActionFilter* filter, std::int32_t mode) override;

private:
    GTreeEntry* entry = nullptr;  // counted
    GTreeEntry* parent = nullptr; // counted; recorded by doIt
};

class GTreeMoveCommand : public GTreeCommand
{
public:
    DECLARE_CMOBJECT_CLASS(GTreeMoveCommand, GTreeCommand)

    GTreeMoveCommand(GTree* tree, GTreeEntry* entry, GTreeEntry* target, bool forceUndoable);
    GTreeMoveCommand(const GTreeMoveCommand& other);
    GTreeMoveCommand& operator=(const GTreeMoveCommand&) = delete;
    ~GTreeMoveCommand() override;
    CmObject* clone() const override { return new GTreeMoveCommand(*this); }

    // Moves the entry into the target; the former parent becomes the
    // target, so the next execution moves it back.
    bool doIt() override;
    bool undoIt() override { return doIt(); }
    bool redoIt() override { return doIt(); }
    bool matchesFilter(IActionFilter* filter, std::int32_t mode) override;

    GTreeEntry* getTarget() const { return target; }

private:
    GTreeEntry* entry = nullptr;  // counted
    GTreeEntry* target = nullptr; // counted
};
