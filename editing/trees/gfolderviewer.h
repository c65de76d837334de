#pragma once

// GFolderViewer: shows the direct sub-entries of one folder entry, leaves
// and folders alike, one row each from the top of the view. It usually
// follows a tree viewer (GTreeViewer): whenever that viewer announces a
// change, this one shows its current folder. Without a followed viewer it
// shows the folder given to setFolder.
//
// Selection is multiple and painted across the whole row. Rows may be
// split into the columns the informer sets up; presses and Tab hand cells
// to the informer's cell edits and a press on a selected name renames it.
// Return on a folder opens it in the followed viewer, and a double-click
// does the same. A reloaded shown folder keeps its focus (by the informer's
// focus key when it gives one, else by the row) and the selection the
// informer saved and restores.
//
// Main thread only, like every view.

#include "base/cmlinkedlist.h"
#include "editing/trees/gtreeviewerbase.h"

class GTreeViewer;

class GFolderViewer : public GTreeViewerBase
{
public:
    DECLARE_CLASS_NAMES(GFolderViewer, GTreeViewerBase)

    // Follows the viewer (counted; this viewer depends on it) and shows its
    // current folder.
    GFolderViewer(const Rect& frame, GTreeViewer* followed);
    // Follows nothing: the folder is set with setFolder.
    GFolderViewer(const Rect& frame, GTreeInformer* informer);
    ~GFolderViewer() override;

    // Shows the folder (null: nothing), its first entry the focus and
    // nothing selected.
    void setFolder(GTreeEntry* folder);
    // The folder shown: the followed viewer's current folder, else the own.
    GTreeEntry* getCurrentFolder() const;
    GTreeViewer* getFollowedViewer() const { return followed; }
    // Makes the entry the current folder of the followed viewer (which
    // then shows it here); nothing without a followed viewer.
    void openFolder(GTreeEntry* entry);

    // Moves a cell edit: 0 previous cell, 1 next cell, 2 row up, 3 row
    // down (wrapping around the rows); 4 and 5 do not move.
    void stepEditCell(std::int32_t direction);

    // ---- GTreeViewerBase ----
    GTreeEntry* getDropTarget() override;
    bool activateFocus() override;
    void stepHorizontal(bool left) override;
    void gotoParent() override;
    void calcContentSize(Rect& out) override;
    [[nodiscard]] std::unique_ptr<GTreeIterator> newRowIterator() override;
    bool getRowRect(RowRef& ref, Rect& out) override;
    std::int32_t countRows() override;
    std::int32_t rowToY(std::int32_t row) override;
    std::int32_t yToRow(std::int32_t y) override;
    void selectRow(RowRef& ref, bool exclusive) override;
    bool getObjectsBounds(CmObject* container, Rect& out) override;

    // ---- UView ----
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool onMouseDown(Point& local) override;
    bool onKeyDown(UKeyCode& key) override;
    // "Select All" is answered here; the rest as the base.
    std::int32_t receiveMessage(FMessage* message) override;
    bool drawContent(Rect& update) override;
    bool sizeChanged(const Rect& oldBounds) override;

private:
    // A press, with the viewer held.
    void handlePress(const Point& local);
    // The own folder, held with a reference; null clears.
    void setOwnFolder(GTreeEntry* folder);
    // Before and after the shown folder is reloaded.
    void noteBeforeReload();
    void restoreAfterReload(std::int32_t message);

    GTreeViewer* followed = nullptr; // counted
    GTreeEntry* ownFolder = nullptr; // counted
    // What a reload of the shown folder keeps: the folder (counted), the
    // focus's key and row.
    GTreeEntry* reloadedFolder = nullptr;
    std::int32_t reloadFocusKey = 0;
    std::int32_t reloadFocusRow = -1;
    // What the informer noted of the selection before the reload.
    CmLinkedList savedSelection;
};
