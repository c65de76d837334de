#pragma once

// GViewer: the base view of the editing viewers. It holds the viewer's
// current tool (GTool), its selection (GSelection, made on first request
// by the subclass's createSelection), the edit unit it belongs to
// (GEditUnitController) and, while shown, its cross-hair cursor.
//
// A press asks the tool for a manipulator (GManipulator) and runs its
// gesture; the modifier keys and the mouse moves are passed to the tool,
// which gives the cursor and may ask for the cross-hair. The operations
// below that a viewer leaves at their defaults (it knows no objects) are
// still asked by tools and manipulators. The viewer takes part in drag and
// drop as a drop target: a drop of its own selection becomes "Edit"/"Move"
// or "Edit"/"Duplicate" sent to itself.
//
// Undoable edits leave a viewer as GActions handed to perform: the action
// processor of the viewer's edit controller records them for undo, else the
// global default processor (GActionProcessorBase::getDefault); without
// either an action is carried out at once and is not kept.
//
// A viewer inside another viewer leaves the mouse's coming and going and
// foreign drags to the outer one and inherits its tool and edit unit.
//
// Main thread only, like every view.

#include "ui/values/uview.h"

#include <cstdint>

class CmContainer;
class GAction;
class GEditController;
class GEditUnitController;
class GManipulator;
class GSelection;
class GTool;
class String;
class UCrossHairCursor;
class UDragPack;

class GViewer : public UView
{
public:
    DECLARE_CLASS_NAMES(GViewer, UView)

    // Viewer options.
    static constexpr std::uint32_t kTakesTool = 0x1; // the edit unit hands it its tool
    static constexpr std::uint32_t kDropOffsetsVertically = 0x2;
    static constexpr std::uint32_t kWholeRowSelection =
        0x8; // tree viewers paint the selection across the row
    static constexpr std::uint32_t kAnnounceSelection = 0x10; // tree viewers send "Entry Selected"

    // A selection of this kind is dragged as the objects that its owner
    // finds inside the selection's bounds.
    static constexpr std::int32_t kBoundsSelectionKind = 2;

    GViewer() = default;
    explicit GViewer(const Rect& frame);
    GViewer(const GViewer&) = delete;
    GViewer& operator=(const GViewer&) = delete;
    // The selection stops notifying before it is released; the tool and
    // the cross-hair are released.
    ~GViewer() override;

    // ---- Selection ----
    // The selection, made by createSelection when there is none.
    virtual GSelection* getSelection();
    // Takes over the caller's reference; the old selection is released.
    virtual void setSelection(GSelection* selection);
    // A new selection owned by this viewer (one reference for the caller):
    // a GSelectionList.
    [[nodiscard]] virtual GSelection* createSelection();
    // A new reference to the one object that stands for a whole dragged
    // selection [null].
    [[nodiscard]] virtual CmObject* getSelectionObject(GSelection*) { return nullptr; }
    // Told by tools before and after they change the selection [false].
    virtual bool selectionWillChange(GSelection*) { return false; }
    virtual bool selectionDidChange(GSelection*) { return false; }

    // ---- Objects ----
    // The object under a point [null].
    virtual CmObject* findObjectAt(const Point&) { return nullptr; }
    // Adds the objects inside a rectangle [false].
    virtual bool collectObjectsInRect(const Rect&, CmContainer&) { return false; }
    // The rectangle of one object [false].
    virtual bool getObjectRect(CmObject*, Rect&) { return false; }
    // The bounding rectangle of a set of objects; false when unknown.
    virtual bool getObjectsBounds(CmObject* container, Rect& out);
    virtual bool setObjectHighlight(CmObject*, bool) { return false; }

    // ---- Tools and gestures ----
    // The own tool, else the enclosing viewer's.
    virtual GTool* getTool();
    // Installs the tool (a reference of its own), discarding a selection
    // the tool cannot work on.
    virtual void setTool(GTool* tool);
    // The manipulator of a viewer nested under the point (the one nearest
    // to this viewer) [null].
    [[nodiscard]] virtual GManipulator* createManipulatorAt(GTool* tool, const Point& point);
    // Lets the viewer carry out a finished gesture itself [false].
    virtual bool finishManipulator(GManipulator*) { return false; }
    // Told at each phase of a gesture [false].
    virtual bool manipulatorPhase(GManipulator*, const Point&) { return false; }
    // Told at every step of a drawing gesture [false].
    virtual bool extraHook(GManipulator*, const Point&) { return false; }
    // Moves a point onto the viewer's grid; true when it may be used.
    virtual bool snapPoint(Point&, CmObject*) { return true; }
    // Passes the point through snapPoint; true.
    virtual bool trackPoint(Point& point, GManipulator* manipulator);
    // Scrolls when the point lies outside the visible area.
    virtual bool autoScroll(const Point& point, bool horizontal, bool vertical);

    // ---- Edit unit ----
    virtual GEditUnitController* getEditUnit() const { return editUnit; }
    // Also for the direct sub-views that are viewers.
    virtual void setEditUnit(GEditUnitController* unit);
    // The edit unit's controller; null without a unit.
    virtual GEditController* getEditController() const;

    // ---- Cross-hair ----
    // The global switch of the cross-hair cursors.
    virtual bool wantsCrossHair();
    // Draws the shown cross-hair into the area.
    virtual void drawCrossHair(const Rect& update);
    // Shows or moves the cross-hair when the tool asks for one; else hides
    // it.
    virtual void updateCrossHair(const Point& point);
    // Quiet: the edit unit is not told (it mirrors the cross-hair in its
    // other viewers with the quiet forms).
    void showCrossHair(const Point& point, CmObject* manipulator, bool noHorizontal, bool quiet, bool noVertical);
    void moveCrossHair(const Point& point, CmObject* manipulator, bool quiet);
    void hideCrossHair(bool quiet);
    UCrossHairCursor* getCrossHair() const { return crossHair; }

    // ---- Drag and drop ----
    // Whether a dropped object may be placed at the point [false].
    virtual bool acceptsObject(const Point&, CmObject*) { return false; }
    // Whether a drag over the point would be taken: a drag from here; else
    // a judged object that acceptsObject takes; a drag of nothing. A dragged
    // selection is judged by the object its owner says stands for it (which
    // then replaces the drag's data), else by its objects (of a selection
    // of kBoundsSelectionKind: the owner's objects inside its bounds).
    virtual bool trackDrop(const Point& local, UDragPack* pack);
    // Whether a drag shows the move feedback, with its label [false].
    virtual bool getDropInfo(const Point&, UDragPack*, String&) { return false; }
    virtual bool snapDragPoint(const Point&, UDragPack*, Point&) { return false; }
    virtual bool wantsDropFeedbackFlag() { return false; }
    // A selection dragged from a viewer of another window (or from another
    // program) becomes a drag of the objects it stands for, judged as by
    // trackDrop; true when the drag's data was looked at. A drag from this
    // viewer, or from a viewer of this window, which knows the selection,
    // is left alone (false). onDragEnter calls it for drags from elsewhere.
    bool resolveSelectionDrag(UDragPack* pack);

    // ---- UView ----
    bool onMouseDown(Point& local) override;
    bool onMouseUp(Point&) override { return false; }
    bool onMouseMove(Point& local) override;
    bool onMouseEnter(Point& local) override;
    bool onMouseLeave(Point& local) override;
    bool onKeyDown(UKeyCode& key) override;
    bool onKeyUp(UKeyCode& key) override;
    void onFocusTaken() override;
    bool onDragEnter(Point& local, CmObject* data) override;
    bool onDragOver(Point& local, CmObject* data) override;
    bool onDragLeave(Point& local, CmObject* data) override;
    // Its own selection dropped here: "Edit"/"Move" or "Duplicate".
    std::int32_t onDrop(Point& local, CmObject* data) override;
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;

    // ---- Actions ----
    // Hands the action (borrowed) with the description, when given, to the
    // edit controller's processor (nothing is done when it has none), else
    // to the default processor, else carries it out at once. Whether it was
    // carried out and kept.
    bool perform(GAction* action, const char16_t* description);

    std::uint32_t getViewerOptions() const { return viewerOptions; }
    void setViewerOptions(std::uint32_t options) { viewerOptions = options; }

protected:
    // The nearest enclosing editing viewer; null.
    GViewer* getEnclosingViewer() const;
    // A press given to the tool: -1 when no manipulator took it, else the
    // answer of the press.
    std::int32_t pressWithTool(const Point& local);

private:
    // The objects a selection dragged from its owner stands for: those
    // inside the owner's bounds of the selection (kBoundsSelectionKind),
    // else all of them; false when the owner cannot tell.
    static bool objectsOfDraggedSelection(GViewer& owner, GSelection& selection, CmContainer& out);
    // A drag over this viewer from a viewer of the same window.
    bool isLocalDrag(const UDragPack& pack, GViewer& owner);
    // A modifier key went down or up.
    void noteModifierKey(const UKeyCode& key, bool down);

    GTool* tool = nullptr;               // counted
    GSelection* selection = nullptr;     // counted
    GEditUnitController* editUnit = nullptr; // not counted
    std::uint32_t viewerOptions = 0;
    UCrossHairCursor* crossHair = nullptr; // counted
};
