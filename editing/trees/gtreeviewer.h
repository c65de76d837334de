#pragma once

// GTreeViewer: shows a whole tree (GTree) with indentation, expanders and
// tree lines, and keeps a current folder: the folder entry the user last
// selected or opened, marked in the tree (GTreeEntry::kMarked) so that it
// shows its open icon. Every change of the current folder is announced
// (the viewer's change), so that followers can show that folder.
//
// Mouse: a press selects the row under it (Ctrl toggles and Shift extends
// with multiple selection), follows the mouse while the button is held
// (with a rubber band when asked), a press on an expander opens or closes
// the entry, a press on the name of a selected entry renames it and a
// press in another column hands the cell to the informer. Keys: those of
// GTreeViewerBase; Left and Right close, open and climb, '+' and '-' open
// and close, Return edits or renames the focus entry, else toggles it.
//
// Main thread only, like every view.

#include "editing/trees/gtreeviewerbase.h"

class GTreeViewer : public GTreeViewerBase
{
public:
    DECLARE_CLASS_NAMES(GTreeViewer, GTreeViewerBase)

    // Constructor flags: the style bits (GTreeViewerBase), except that 0x1
    // hides the leaves instead of showing them.
    static constexpr std::uint32_t kHideLeaves = 0x1;

    // With kAllOpen the whole tree is opened, else the root.
    GTreeViewer(const Rect& frame, GTreeInformer* informer, std::uint32_t flags);
    ~GTreeViewer() override;

    GTreeEntry* getCurrentFolder() const { return currentFolder; }
    // Makes the entry the current folder, the focus and the only selected
    // entry, opening its ancestors; answers the previous current folder.
    // Nothing for null, or for the current folder without force.
    GTreeEntry* setCurrentFolder(GTreeEntry* entry, bool force);
    // Opens or closes the focus entry; false when nothing changed.
    bool toggleFocus();
    // When the point hits the expander of the row, opens or closes its
    // entry; whether it hit.
    bool clickExpander(const Point& local, RowRef& ref);
    // Turns the lines between columns and rows (kColumnLines, kRowLines;
    // other bits are ignored: the rest of the style is fixed when the
    // viewer is made) on or off. With both on the rows start at the
    // view's edge, as in a viewer made with both; the margins come back
    // when the grid goes.
    void setLineStyle(std::uint32_t lines, bool on);

    // ---- GTreeViewerBase ----
    void selectEntry(GTreeEntry* entry, bool collapseOld, bool scroll, bool select) override;
    bool activateFocus() override;
    GTreeEntry* getDropTarget() override;
    // Without mixed selection only the members of one folder.
    void selectAllRows(bool all) override;
    void gotoParent() override;
    void calcContentSize(Rect& out) override;
    [[nodiscard]] std::unique_ptr<GTreeIterator> newRowIterator() override;
    bool getRowRect(RowRef& ref, Rect& out) override;
    std::int32_t countRows() override;
    std::int32_t rowToY(std::int32_t row) override;
    std::int32_t yToRow(std::int32_t y) override;
    void stepHorizontal(bool left) override;
    void stepExpand(bool plus) override;
    void selectRow(RowRef& ref, bool exclusive) override;

    // ---- UView ----
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool onMouseDown(Point& local) override;
    bool drawContent(Rect& update) override;

protected:
    bool showsOpen(GTreeEntry* entry) override;

private:
    // A press, with the viewer held.
    bool handlePress(const Point& local);
    // The walk flags of the rows.
    std::int32_t rowWalkFlags() const;
    // The current folder, marked in the tree; null clears.
    void setCurrentFolderMarked(GTreeEntry* entry);
    // Opens every closed ancestor of the entry, from the top down.
    void openAncestors(GTreeEntry* entry);
    // Re-lays out and redraws.
    void relayout();

    GTreeEntry* currentFolder = nullptr; // counted
    // An entry being reloaded that held the current folder: it becomes the
    // current folder again once the reload is announced.
    GTreeEntry* reselectAfterReload = nullptr; // counted
    // The margins before setLineStyle made a grid.
    std::int32_t marginsBeforeGrid[2] = {0, 0};
};
