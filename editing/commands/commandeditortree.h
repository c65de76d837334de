#pragma once

// CommandEditorTree: the seam through which the key command editor
// (GCommandEditController) shows the commands by category, and the macros
// with their steps, as trees. The tree views belong to the tree library
// above this one, which installs its maker at start-up (setMaker); without
// a maker the editor shows flat lists.
//
// A tree is a view (getView): the dialog holds it as any view, and the
// editor keeps a reference of its own while it lives. The tree tells its
// client of the entry the user focuses; the client's own calls (focusObject,
// rebuild) do not call it back.
//
// Threads: main thread only.

#include <cstdint>

class CmObject;
class GCommandManager;
class UView;
struct Rect;

class CommandEditorTree
{
public:
    enum Kind : std::int32_t
    {
        // The manager's categories, each with its commands.
        kCommands,
        // The macros of the category "Macro", each with its steps.
        kMacros,
    };

    class Client
    {
    public:
        virtual ~Client() = default;
        // The focused entry's object (a category or command; a macro or a
        // step) and the object of its parent entry (a step's macro).
        virtual void treeFocusChanged(CommandEditorTree* tree, CmObject* object, CmObject* parent) = 0;
    };

    // Makes a tree view for the kind; null when it cannot.
    using Maker = CommandEditorTree* (*)(Kind kind, const Rect& frame, GCommandManager* manager, Client* client);
    // Null removes the maker.
    static void setMaker(Maker maker);
    static Maker getMaker();

    virtual ~CommandEditorTree() = default;
    virtual UView* getView() = 0;
    // The client goes; the tree tells nobody from now on.
    virtual void forgetClient() = 0;
    // The manager's commands or macros changed: the entries are made again.
    virtual void rebuild() = 0;
    // Focuses and selects the object's entry (for a step, the one below
    // parent), opening the entries above it; false when there is none.
    virtual bool focusObject(CmObject* object, CmObject* parent) = 0;
    virtual void openAll(bool open) = 0;
    // Draws again (after keys changed).
    virtual void redraw() = 0;
    // Starts renaming the focused entry in place; false when it cannot be
    // renamed.
    virtual bool startRename() = 0;
    // The commands tree: with the filter on, a "Store" column marks the
    // entries to store.
    virtual void setStorageFilter(bool on) = 0;
    virtual bool isMarked(const CmObject* object) = 0;
};
