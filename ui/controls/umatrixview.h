#pragma once

// UMatrixView: the list and grid view. Rows are known by index, columns by
// number from a UColumnList; a UMatrixDef draws the cells and answers
// clicks and keys. The view is a scroll view whose scrolled content is the
// cell area (UMatrixClient), which draws, hit-tests and handles input; with
// "title" a column header (UColumnView) on the same list lies above it.
// The view owns the row count, the row geometry (a UScale whose unit is the
// row height), the row selection and the style switches.
//
// Selection changes and row-count changes reach the view's dependents as a
// deferred change 1. Closing the window from the view ("close": a double
// click, Return or Enter chooses, Escape cancels) goes through the window
// closer the shell installs; without one it does nothing.
//
// Threads: main thread only.

#include "base/bitset.h"
#include "ui/values/uscrollview.h"

#include <cstdint>

class UColumnList;
class UColumnView;
class UMatrixClient;
class UMatrixDef;
class URootView;
class UScale;

class UMatrixView : public UScrollView
{
public:
    DECLARE_CLASS_NAMES(UMatrixView, UScrollView)

    // Style bits added to the scroll view's.
    static constexpr std::uint64_t kVLines = 0x80000;                // "vlines"
    static constexpr std::uint64_t kHLines = 0x100000;               // "hlines"
    static constexpr std::uint64_t kSelect = 0x200000;               // "select"
    static constexpr std::uint64_t kExclusive = 0x400000;            // "exclusive"
    static constexpr std::uint64_t kSelectAlways = 0x800000;         // "selectAlways"
    static constexpr std::uint64_t kDefinitionSelection = 0x1000000; // the definition keeps it
    static constexpr std::uint64_t kClickSelection = 0x2000000;      // a click replaces it
    static constexpr std::uint64_t kCellFocus = 0x4000000;           // a focus cell
    static constexpr std::uint64_t kDropTarget = 0x8000000;          // drag and drop
    static constexpr std::uint64_t kClose = 0x10000000;              // "close"
    static constexpr std::uint64_t kKeySelection = 0x20000000;       // "keyselection"
    static constexpr std::uint64_t kKeepOnClick = 0x40000000;        // click keeps a selection
    static constexpr std::uint64_t kDoubleLines = 0x80000000;        // second grid lines
    static constexpr std::uint64_t kFocusMarkAlways = 0x100000000;   // mark without focus
    static constexpr std::uint64_t kFullHeightLines = 0x200000000;   // lines to the bottom
    static constexpr std::uint64_t kExtendLastColumn = 0x400000000;  // "extLastCol"

    // Matrix flags.
    static constexpr std::uint32_t kUpdateOnEnable = 0x1;
    static constexpr std::uint32_t kFillFocusCell = 0x2;
    static constexpr std::uint32_t kStripedRows = 0x4;
    static constexpr std::uint32_t kShortFills = 0x8;
    static constexpr std::uint32_t kSortedColumnColor = 0x10;
    static constexpr std::uint32_t kBoldFirstColumn = 0x20;
    static constexpr std::uint32_t kToggleSelection = 0x40;
    static constexpr std::uint32_t kToggleClears = 0x80;
    static constexpr std::uint32_t kLeaveLeft = 0x100;
    static constexpr std::uint32_t kLeaveRight = 0x200;

    // Closes the view's window: ok chooses (a modal dialog hears its value
    // with tag 1, a popup closes), else cancels (tag -1). False when the
    // window is of neither kind.
    using WindowCloser = bool (*)(URootView* window, bool ok);
    static void setWindowCloser(WindowCloser closer);

    // Takes over the caller's references to the definition and the list
    // (either may be null: a list of one 100-pixel column is made). A header
    // height of -1 is the scheme's "columnheaderheight".
    UMatrixView(const Rect& frame, std::uint64_t style, UMatrixDef* definition, UColumnList* columns,
                std::int32_t headerHeight = -1, std::uint32_t matrixFlags = 0);
    ~UMatrixView() override;
    UMatrixView(const UMatrixView&) = delete;
    UMatrixView& operator=(const UMatrixView&) = delete;
    // A matrix view is not copied: its definition, list and cell area are
    // shared with whoever made them.
    CmObject* clone() const override { return nullptr; }

    std::uint64_t getStyle64() const { return getScrollStyle(); }
    bool hasStyle(std::uint64_t bits) const { return (getScrollStyle() & bits) != 0; }
    std::uint32_t getMatrixFlags() const { return matrixFlags; }
    bool hasMatrixFlag(std::uint32_t flag) const { return (matrixFlags & flag) != 0; }
    UMatrixClient* getCellArea() const { return cellArea; }
    UColumnView* getColumnView() const { return columnView; }
    UMatrixDef* getMatrixDef() const { return definition; }
    UColumnList* getColumnList() const { return columns; }

    void setMatrixDef(UMatrixDef* definition);
    void setColumnList(UColumnList* list);
    void setTitle(const char16_t* text) override;
    void setEnabled(bool on) override;
    std::int32_t getColumnCount() const;
    void setRowCount(std::int32_t count);
    std::int32_t getRowCount() const { return rowCount; }
    void setRowHeight(std::int32_t height);
    std::int32_t getRowHeight() const;
    // Top of the row (its bottom is the next row's top), in the cell area.
    std::int32_t getRowTop(std::int32_t row) const;
    // The row at a y of the cell area; may be past the last row.
    std::int32_t getRowAtY(std::int32_t y) const;
    UScale* getRowTable() const { return rowTable; }
    // Takes over the caller's reference.
    void setRowTable(UScale* table);
    void setSelectColumn(std::int32_t number) { selectColumn = number; }
    std::int32_t getSelectColumn() const { return selectColumn; }

    bool isRowSelected(std::int32_t row);
    void selectRow(std::int32_t row);
    void deselectRow(std::int32_t row);
    void selectAll();
    void deselectAll();
    std::int32_t getFirstSelected();
    void setFocusRow(std::int32_t row);
    void setFocusColumn(std::int32_t number);
    std::int32_t getFocusRow() const;
    std::int32_t getFocusColumn() const;
    void makeCellVisible(std::int32_t columnNumber, std::int32_t row);
    // -1 redraws the whole cell area.
    void redrawRow(std::int32_t row);
    bool getCellRect(std::int32_t visibleColumn, std::int32_t row, Rect& out);
    // The point in this view's local coordinates.
    bool getCellAt(const Point& local, std::int32_t& column, std::int32_t& row);
    UView* getCellView() const;
    void setCellView(UView* view, bool takeFocus);
    // A text edit over the rectangle (cell area coordinates) with the text;
    // the edited text goes to the target with the tag. Replaces an open
    // editor and takes the focus.
    void openEditControl(const Rect& rect, const char16_t* text, CmObject* target, std::int32_t tag,
                         std::int32_t alignment);
    bool extendsLastColumn() const;
    void updateLayout();
    // The cell area's frame: as wide as the visible columns, at least the
    // inner width; as high as the rows, at least the view less a row.
    void computeClientRect(Rect& out);
    // The first 20 selected rows' column 0, one row height apart; null
    // without a selection. One reference for the caller.
    [[nodiscard]] UBitmap* createDragImage();
    // See setWindowCloser.
    bool closeWindowWithOK(bool ok = true);

    bool isDragSelecting() const { return dragSelecting; }
    void setDragSelecting(bool on) { dragSelecting = on; }
    BitSet& getSelection() { return selection; }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool sizeChanged(const Rect& oldBounds) override;

private:
    // Frame of the cell area recomputed and set when it changed.
    bool refitCellArea();
    // The width left for the cell area beside the vertical bar.
    std::int32_t innerWidth();

    UScale* rowTable;
    std::int32_t rowCount = 0;
    bool dragSelecting = false;
    std::int32_t selectColumn = -1;
    UMatrixDef* definition = nullptr;
    UColumnList* columns = nullptr;
    BitSet selection;
    std::uint32_t matrixFlags;
    UMatrixClient* cellArea = nullptr;
    UColumnView* columnView = nullptr;
};
