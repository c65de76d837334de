#pragma once

// GTreeViewerBase: the view that shows a tree (GTree) as rows, one row per
// visible entry, indented by depth, each with an optional icon and the
// entry's name. Everything it asks about entries goes through the tree's
// informer (GTreeInformer): names, icons, keys, the colours and the font.
//
// The base keeps the viewer's data (style, geometry, informer, focus entry,
// selection), answers row queries (locateRow, rowOfEntry, entryAtPoint),
// sizes the view to its rows, follows changes of the tree and of its
// selection, handles the keys and draws the rows. The subclass says which
// entries are rows and where they lie (newRowIterator, rowToY, yToRow,
// getRowRect, calcContentSize) and how a row is selected; GTreeViewer shows
// the whole tree.
//
// The viewer registers with its informer (its updateEntry reaches every
// viewer) and depends on the tree (a change the tree announces re-lays the
// rows out). The focus entry and the selected entries are held with a
// reference, so that an entry removed from the tree stays a valid object
// until the next change of the tree clears them.
//
// Columns, renaming in place, type-ahead, drag and drop and the commands
// of the viewers are not built yet: a viewer shows a single column.
//
// Main thread only, like every view.

#include "editing/trees/gviewer.h"

#include <cstdint>
#include <memory>

class GTree;
class GTreeEntry;
class GTreeInformer;
class GTreeIterator;
class GTreeSelection;
class UDrawDevice;

class GTreeViewerBase : public GViewer
{
public:
    DECLARE_CLASS_NAMES(GTreeViewerBase, GViewer)

    // Style bits.
    static constexpr std::uint32_t kShowLeaves = 0x1;
    static constexpr std::uint32_t kHideRoot = 0x2;
    static constexpr std::uint32_t kAllOpen = 0x8; // nothing closes, no expanders
    static constexpr std::uint32_t kMultiSelect = 0x10;
    static constexpr std::uint32_t kNoIcons = 0x20;
    static constexpr std::uint32_t kRowLines = 0x80;
    static constexpr std::uint32_t kTransparent = 0x4000;
    static constexpr std::uint32_t kNoTreeLines = 0x20000;
    static constexpr std::uint32_t kAlwaysFocusFrame = 0x40000;

    // The width of the icon cell, and of the expander cell.
    static constexpr std::int32_t kIconWidth = 20;

    // A row: its index (-1 unknown), depth and entry (null unknown).
    struct RowRef
    {
        std::int32_t row = -1;
        std::int32_t depth = 0;
        GTreeEntry* entry = nullptr;
    };

    // Holds the informer (counted), registers with it and depends on its
    // tree; a new GTreeSelection; wants the keyboard focus.
    GTreeViewerBase(const Rect& frame, GTreeInformer* informer);
    ~GTreeViewerBase() override;

    GTreeInformer* getInformer() const { return informer; }
    // The informer's tree; null without informer.
    GTree* getTree() const;
    std::uint32_t getStyle() const { return style; }
    bool hasStyle(std::uint32_t bits) const { return (style & bits) != 0; }
    GTreeEntry* getFocusEntry() const { return focusEntry; }
    GTreeSelection* getTreeSelection();
    std::int32_t getIndent() const { return indent; }
    std::int32_t getRowHeight() const { return rowHeight; }
    std::int32_t getLeftMargin() const { return leftMargin; }
    std::int32_t getTopMargin() const { return topMargin; }
    void setMargins(std::int32_t left, std::int32_t top);

    // Completes the row index or the entry from the other, and the depth;
    // false when it is not a row.
    bool locateRow(RowRef& ref);
    // -1 when the entry is not a row.
    std::int32_t rowOfEntry(GTreeEntry* entry);
    // The row under the point's y; false when none.
    bool entryAtPoint(const Point& local, GTreeEntry*& entry, std::int32_t& row);
    // Selects the row (exclusively unless multiple selection) or only
    // redraws it.
    bool selectOrRedrawRow(std::int32_t row, bool select);
    void scrollRowVisible(std::int32_t row);
    // Sizes the view to its rows (never smaller than its parent).
    void sizeToContent(bool useContentWidth, bool withRowHeight);
    // The width of an entry's icon cell: 0 or kIconWidth.
    std::int32_t iconWidthOf(GTreeEntry* entry);
    // The width of an entry's name in the informer's font; 0 without name.
    std::int32_t nameWidthOf(GTreeEntry* entry);

    // ---- Row operations ----
    // Scrolls to the row, selects it exclusively or makes it the focus.
    virtual void gotoRow(RowRef& ref, bool scroll, bool select);
    // With an entry: locates it and goes there; without: clears the focus.
    virtual void selectEntry(GTreeEntry* entry, bool collapseOld, bool scroll, bool select);
    // Empties the selection, then with all selects every row.
    virtual void selectAllRows(bool all);
    // Repaints the row's band: at once, unless updates are deferred.
    virtual void redrawRow(RowRef& ref);
    void redrawEntry(GTreeEntry* entry, std::int32_t row);
    // Return on the focus entry.
    virtual bool activateFocus() = 0;
    virtual void gotoParent() = 0;
    // Invalidates the entry's rectangle (grown by 1) and, unless updates are
    // deferred, paints it at once.
    virtual void invalidateEntry(GTreeEntry* entry);
    // The size of all rows.
    virtual void calcContentSize(Rect& out) = 0;
    // A walk over the rows in display order.
    [[nodiscard]] virtual std::unique_ptr<GTreeIterator> newRowIterator() = 0;
    // The rectangle of the entry's icon and name; false when none.
    virtual bool getRowRect(RowRef& ref, Rect& out) = 0;
    virtual std::int32_t countRows() = 0;
    virtual std::int32_t rowToY(std::int32_t row) = 0;
    // -1 above the first row.
    virtual std::int32_t yToRow(std::int32_t y) = 0;
    // Left and Right.
    virtual void stepHorizontal(bool) {}
    // '+' and '-'.
    virtual void stepExpand(bool) {}
    virtual void selectRow(RowRef& ref, bool exclusive) = 0;
    virtual void deselectRow(RowRef& ref);

    // ---- GViewer and UView ----
    [[nodiscard]] GSelection* createSelection() override;
    bool getObjectsBounds(CmObject* container, Rect& out) override;
    // Changes of the tree and of the selection.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool onKeyDown(UKeyCode& key) override;
    bool onMouseUp(Point&) override { return true; }
    void onFocusTaken() override;
    void onFocusLost() override;
    bool attached(UView* parent) override;

protected:
    // The focus entry, held with a reference; null clears.
    void setFocusEntry(GTreeEntry* entry);
    // Whether the entry is one of the tree's entries (it may have been
    // removed).
    bool isInTree(const GTreeEntry* entry);
    // The row of the first (last) row; false when there are none.
    bool firstRow(RowRef& ref);
    bool lastRow(RowRef& ref);
    // Sends "Entry Selected" to the window when the viewer option asks.
    void sendEntrySelected(GTreeEntry* entry);
    // Selection by mouse from a press; true when the press was used by a
    // toggle, ended on another row or found no row.
    bool trackSelection(const Point& local);
    // The rows from the anchor to the row become the selection (only those
    // of the row's depth unless the informer allows mixing).
    void selectRange(std::int32_t anchorRow, const RowRef& to);
    // The number of rows below an open entry (cached in the entry).
    std::int32_t visibleDescendants(GTreeEntry* entry);

    // ---- Drawing ----
    // Fills the area with the informer's background unless transparent.
    void drawBackground(UDrawDevice& port, const Rect& area);
    void drawRowLines(UDrawDevice& port, const Rect& area);
    // Every row that meets the area, with tree lines and expanders.
    void drawRows(UDrawDevice& port, const Rect& area);
    // The icon and name of an entry at the cell's top-left; the width used.
    std::int32_t drawName(UDrawDevice& port, const Rect& cell, GTreeEntry* entry, bool noHighlight,
                          bool withFocusFrame);
    void drawIcon(UDrawDevice& port, GTreeEntry* entry, const Point& at);
    // The folder picture of an entry with sub-entries and no icon.
    void drawFolder(UDrawDevice& port, const Point& at, bool open);
    // The expander box of the entry whose content starts at x.
    void drawExpander(UDrawDevice& port, GTreeEntry* entry, std::int32_t x, std::int32_t y);
    // The box of the expander of a row whose content starts at (x, y).
    Rect expanderRect(std::int32_t x, std::int32_t y);
    // The open state an entry's icon shows.
    virtual bool showsOpen(GTreeEntry* entry);

    std::uint32_t style = 0;
    std::int32_t indent = 20;
    std::int32_t rowHeight = 16;
    std::int32_t leftMargin = 6;
    std::int32_t topMargin = 6;

private:
    // The Up, Down, Page Up and Page Down keys.
    bool moveByKey(const UKeyCode& key);
    // The same with Shift: the range grows or shrinks at its moving end.
    void extendByKey(std::uint8_t key);

    GTreeInformer* informer = nullptr; // counted
    GTreeEntry* focusEntry = nullptr;  // counted
};
