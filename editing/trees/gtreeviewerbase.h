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
// Editing (gtreevieweredit.cpp): renaming in place with an inline text
// edit, cell edits handed to the informer, type-ahead through a key
// selector (UKeySelector) over the rows, dragging the selection out,
// tracking a drop target and dropping entries or objects in, and the edit
// commands that reach the viewer as "Interpret"/"CanInterpret" messages
// ("Delete", "Select All", "Copy", "Paste", "Rename", ...). Structural
// edits become tree commands (GTreeCommand) carried out through the
// viewer's action performer, so that they can be undone.
//
// Columns: with a column list (UColumnList) of more than one column the
// rows are split into cells, drawn by the informer (drawCell) except the
// name column; one column behaves as none.
//
// Main thread only, like every view.

#include "base/bitset.h"
#include "editing/trees/gviewer.h"
#include "editing/trees/namewidthcache.h"
#include "editing/trees/ukeyselector.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class GTree;
class GTreeEntry;
class GTreeInformer;
class GTreeIterator;
class GTreeSelection;
class UColumnList;
class UDrawDevice;
class UDragPack;
class UTextEdit;
class GAction;
class CmObjectFilter;

class GTreeViewerBase : public GViewer, public IKeySelectionSource
{
public:
    DECLARE_CLASS_NAMES(GTreeViewerBase, GViewer)

    // Style bits.
    static constexpr std::uint32_t kShowLeaves = 0x1;
    static constexpr std::uint32_t kHideRoot = 0x2;
    static constexpr std::uint32_t kAllOpen = 0x8; // nothing closes, no expanders
    static constexpr std::uint32_t kMultiSelect = 0x10;
    static constexpr std::uint32_t kNoIcons = 0x20;
    static constexpr std::uint32_t kColumnLines = 0x40;
    static constexpr std::uint32_t kRowLines = 0x80;
    static constexpr std::uint32_t kPastLastColumnIsFirst = 0x100;
    static constexpr std::uint32_t kRubberSelect = 0x200;
    static constexpr std::uint32_t kSendsActivation = 0x400;
    static constexpr std::uint32_t kTypeAhead = 0x800;
    static constexpr std::uint32_t kNoDragSelect = 0x1000;
    static constexpr std::uint32_t kWholeRowIsName = 0x2000;
    static constexpr std::uint32_t kTransparent = 0x4000;
    static constexpr std::uint32_t kMouseOver = 0x8000;
    static constexpr std::uint32_t kDropOnRowOnly = 0x10000;
    static constexpr std::uint32_t kNoTreeLines = 0x20000;
    static constexpr std::uint32_t kAlwaysFocusFrame = 0x40000;
    static constexpr std::uint32_t kModifiedDragAlways = 0x80000;
    static constexpr std::uint32_t kSteppingEdit = 0x200000; // internal

    // Edit states.
    static constexpr std::int32_t kEditIdle = -1;
    static constexpr std::int32_t kRenaming = -1000;
    // The title of a folder made by "New Folder".
    static constexpr const char16_t* kNewFolderTitle = u"New Folder";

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
    // The informer may set up columns (column mode 0 tree viewer, 1 folder
    // viewer).
    GTreeViewerBase(const Rect& frame, GTreeInformer* informer, std::int32_t columnMode = 0);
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

    // ---- Selection operations ----
    // A container of entries becomes the selection (one entry: selectEntry).
    void selectEntries(CmContainer& entries, bool scroll);
    // Every entry the filter accepts is selected and shown; false when none.
    bool selectMatching(CmObjectFilter& filter);
    // Rows whose entry is selected leave the selection, the others join it.
    virtual void invertSelection();
    void scrollEntryIntoView(GTreeEntry* entry, bool withOpenChildren);

    // ---- Type-ahead ----
    void setTypeAhead(bool on);
    UKeySelector* getKeySelector() const { return keySelector; }
    bool beginKeySearch(std::int32_t& index, String& name) override;
    bool nextKeySearch(std::int32_t& index, String& name) override;
    void endKeySearch(std::int32_t index) override;

    // ---- Columns ----
    UColumnList* getColumnList() const { return columnList; }
    // Takes a reference; null: a single column.
    void setColumnList(UColumnList* list);
    // Whether the rows have cells: a list of more than one column.
    bool hasColumns() const;
    // Where the name column starts (0 without columns).
    std::int32_t nameColumnOffset() const;
    // The column number under x: -1 without columns.
    std::int32_t columnAtX(std::int32_t x) const;
    // The left and right of a column (by number); false when it is not
    // shown.
    bool columnRange(std::int32_t column, std::int32_t& left, std::int32_t& right) const;
    // Scrolls the column's left edge into view; whether it fits.
    bool scrollColumnVisible(std::int32_t column);

    // ---- Renaming and cell edits ----
    // Opens the inline edit field over the entry's name; false when the
    // entry may not be renamed or has no name.
    bool startRename(GTreeEntry* entry, const Rect& rect);
    bool renameEntry(GTreeEntry* entry);
    // Ends the current inline edit (if any) and installs the new one (or
    // none); takes a reference to it.
    void setEditControl(UTextEdit* edit);
    UTextEdit* getEditControl() const { return editControl; }
    void setEditTarget(GTreeEntry* entry, std::int32_t column);
    // For an informer's own editor on a cell.
    void installEditControl(UTextEdit* edit, const Rect& rect, std::int32_t state);
    GTreeEntry* getEditEntry() const { return editEntry; }
    std::int32_t getEditColumn() const { return editColumn; }
    std::int32_t getEditState() const { return editState; }

    // ---- Commands ----
    // "Delete": 0 nothing selected; 1 handled (also when only asked).
    std::int32_t deleteSelection(GAction* action, bool queryOnly);
    // A new folder "New Folder" below the parent, made the focus and opened
    // for renaming; false when none was made.
    bool createFolder(GTreeEntry* parent);
    // The entry a drop would go into.
    virtual GTreeEntry* getDropTarget() = 0;
    // Drags the selection out (the platform's drag loop); its result.
    std::int32_t startDrag();
    // The modifiers that make a drag a copy (and let a modified press
    // start one).
    void setDragModifiers(std::int32_t copy, std::int32_t second)
    {
        dragCopyModifiers = copy;
        secondDragModifiers = second;
    }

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
    bool trackDrop(const Point& local, UDragPack* pack) override;
    // Changes of the tree and of the selection.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // The commands, "ContextMenu" and "ResetEditControl".
    std::int32_t receiveMessage(FMessage* message) override;
    bool onKeyDown(UKeyCode& key) override;
    bool onDragEnter(Point& local, CmObject* data) override;
    bool onDragOver(Point& local, CmObject* data) override;
    bool onDragLeave(Point& local, CmObject* data) override;
    std::int32_t onDrop(Point& local, CmObject* data) override;
    bool onMouseMove(Point& local) override;
    bool onMouseEnter(Point& local) override;
    bool onMouseLeave(Point& local) override;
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
    bool trackSelection(const Point& local, bool dragRequested = false);
    // Tells the window of an activation: a change of a value with the tag.
    void sendActivation(std::int32_t tag);
    // Whether the informer lets entries be dragged (or the style does).
    bool dragAllowed(bool modified) const;
    bool renameAllowed() const;
    bool cellEditAllowed() const;
    // The edit field's value changed while renaming: the new name.
    void commitRename();
    // Hands the action to the action performer with the description.
    bool perform(GAction* action, const char16_t* description);
    // The objects a drag carries, in the order judged.
    void collectDragObjects(UDragPack* pack, CmContainer& out);
    // Clears the drop-target mark and redraws the old target.
    void setDropHighlight(GTreeEntry* entry);
    // Objects dropped from elsewhere (or pasted) inserted under the target.
    std::int32_t insertDropped(CmContainer& objects, GTreeEntry* target, UDragPack* pack);
    // The rectangle of a cell (column number) of a row.
    bool cellRect(RowRef& ref, std::int32_t column, Rect& out);
    // Draws the cells of a row (rows with columns).
    void drawRowColumns(UDrawDevice& port, RowRef& ref, std::int32_t top, std::int32_t right);
    // A range selected by mouse: from the anchor row to the row under the
    // mouse, of one depth unless mixing.
    struct RangeTrack
    {
        std::int32_t anchorRow = -1;
        std::int32_t depth = 0;
        bool mixing = false;
        // Rows of the first Shift range that were selected before it: they
        // stay selected when the range shrinks past them.
        BitSet kept;

        bool takes(const GTreeEntry* entry) const;
    };
    // The entries of the rows in display order.
    std::vector<GTreeEntry*> rowEntries();
    // A Shift press: the range from the anchor to the pressed row becomes
    // the selection, keeping the anchor the first entry added.
    void startShiftRange(RangeTrack& range, const RowRef& pressed);
    // The mouse moved from the previous row to another one: the rows that
    // left the range leave the selection, those that entered it join.
    void moveRangeEnd(const RangeTrack& range, std::int32_t previousRow, const RowRef& now);
    // The number of rows below an open entry (cached in the entry).
    std::int32_t visibleDescendants(GTreeEntry* entry);

    // ---- Drawing ----
    // Fills the area with the informer's background unless transparent.
    void drawBackground(UDrawDevice& port, const Rect& area);
    void drawRowLines(UDrawDevice& port, const Rect& area);
    // The lines between the columns (style kColumnLines).
    void drawColumnLines(UDrawDevice& port, const Rect& area);
    // Every row that meets the area, with tree lines and expanders; with a
    // column other than the name column only that column's cells.
    void drawRows(UDrawDevice& port, const Rect& area, std::int32_t column = -1);
    // The entry font on the port, in the selection's text colour for what is
    // drawn over the selection fill, so that a selected name stays readable.
    void setEntryFont(UDrawDevice& port, bool onSelection);
    // The icon and name of an entry at the cell's top-left; the width used.
    // With noHighlight the caller has filled the whole row of a selected
    // entry already.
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

protected:
    UColumnList* columnList = nullptr; // counted
    UTextEdit* editControl = nullptr;  // counted
    GTreeEntry* editEntry = nullptr;   // not counted
    std::int32_t editColumn = 0;
    std::int32_t pendingEditRow = -1;
    Rect* editRect = nullptr; // the shared rename rectangle while renaming
    std::int32_t editState = kEditIdle;
    UKeySelector* keySelector = nullptr; // counted
    std::int32_t dragCopyModifiers = 4;
    std::int32_t secondDragModifiers = 0;
    // Set while the destructor ends the inline edit.
    bool destroying = false;

private:
    // The walk of the current type-ahead pass.
    std::unique_ptr<GTreeIterator> keySearch;
    // Counts of visible rows too large for an entry's own cache.
    std::unordered_map<const GTreeEntry*, std::int32_t> largeCounts;
    // The names' widths in the entry font; a pass of calcContentSize over
    // all rows measures only names it has not met as they are.
    NameWidthCache nameWidths;
};
