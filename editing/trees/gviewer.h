#pragma once

// GViewer: the base view of the editing viewers. It owns the viewer's
// selection (GSelection), made on first request by the subclass's
// createSelection, carries the viewer options that the tree viewers read,
// defines the questions that tools and drops ask of an editing view about
// its objects (defaults: it knows none), and takes part in drag and drop as
// a drop target.
//
// Undoable edits leave a viewer as GActions handed to perform: the
// installed action performer records them for undo (the application's
// action processor); without one an action is carried out at once and is
// not kept.
//
// Main thread only, like every view.

#include "ui/values/uview.h"

#include <cstdint>

class CmContainer;
class GAction;
class GSelection;
class UDragPack;

// Where a viewer's undoable actions go.
class IViewerActionPerformer
{
public:
    // Carries the action out and keeps it for undo; false when it failed.
    // The action is borrowed.
    virtual bool performAction(GAction* action) = 0;

protected:
    ~IViewerActionPerformer() = default;
};

class GViewer : public UView
{
public:
    DECLARE_CLASS_NAMES(GViewer, UView)

    // Viewer options.
    static constexpr std::uint32_t kDropOffsetsVertically = 0x2;
    static constexpr std::uint32_t kWholeRowSelection =
        0x8; // tree viewers paint the selection across the row
    static constexpr std::uint32_t kAnnounceSelection = 0x10; // tree viewers send "Entry Selected"

    GViewer() = default;
    explicit GViewer(const Rect& frame);
    GViewer(const GViewer&) = delete;
    GViewer& operator=(const GViewer&) = delete;
    // The selection stops notifying before it is released.
    ~GViewer() override;

    // The selection, made by createSelection when there is none.
    virtual GSelection* getSelection();
    // Takes over the caller's reference; the old selection is released.
    virtual void setSelection(GSelection* selection);
    // A new selection owned by this viewer (one reference for the caller).
    [[nodiscard]] virtual GSelection* createSelection() = 0;
    // The one object that stands for a whole dragged selection [null].
    virtual CmObject* getSelectionObject(GSelection*) { return nullptr; }
    // The bounding rectangle of a set of objects; false when unknown.
    virtual bool getObjectsBounds(CmObject* container, Rect& out);
    // The object under a point [null].
    virtual CmObject* findObjectAt(const Point&) { return nullptr; }
    // Adds the objects inside a rectangle [false].
    virtual bool collectObjectsInRect(const Rect&, CmContainer&) { return false; }
    // The rectangle of one object [false].
    virtual bool getObjectRect(CmObject*, Rect&) { return false; }
    // Whether a dropped object may be placed at the point [false].
    virtual bool acceptsObject(const Point&, CmObject*) { return false; }
    // Whether a drag over the point would be taken: a drag from here; else
    // a judged object that acceptsObject takes; a drag of nothing.
    virtual bool trackDrop(const Point& local, UDragPack* pack);

    bool onDragEnter(Point& local, CmObject* data) override;
    bool onDragOver(Point& local, CmObject* data) override;

    // Hands the action (borrowed) to the installed performer, with the
    // description when given; without a performer it is carried out at
    // once. Whether it was carried out.
    bool perform(GAction* action, const char16_t* description);
    // Not owned; null removes it.
    static void setActionPerformer(IViewerActionPerformer* performer);
    static IViewerActionPerformer* getActionPerformer();

    std::uint32_t getViewerOptions() const { return viewerOptions; }
    void setViewerOptions(std::uint32_t options) { viewerOptions = options; }

private:
    GSelection* selection = nullptr; // counted
    std::uint32_t viewerOptions = 0;
};
