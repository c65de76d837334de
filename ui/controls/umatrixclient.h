#pragma once

// UMatrixClient: the cell area of a matrix view, its scrolled content, as
// large as all rows and visible columns. It draws the grid (the cells
// through the matrix definition, selection, the focus cell, grid lines,
// stripes), maps points to cells and turns the mouse and keys into
// selection changes, focus-cell moves, cell activations, inline editing,
// typing to select and drag and drop. It keeps the focus cell, the anchor
// row of range selection and the view's nine theme colours.
//
// An inline editor is a sub-view over a cell; any change it reports (but a
// size change) removes it at idle, as do mouse downs, a changed column list
// and keyboard moves that leave the cell.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/graphics/ucolor.h"
#include "ui/values/uview.h"

#include <array>
#include <cstdint>

class UDrawDevice;
class UMatrixView;

class UMatrixClient : public UView
{
public:
    DECLARE_CLASS_NAMES(UMatrixClient, UView)

    // Theme entries.
    enum Theme : std::int32_t
    {
        kBackColor = 0,
        kForeColor,
        kSelectColor,
        kSelectTextColor,
        kSortedTextColor,
        kLineColor1,
        kLineColor2,
        kFocusColor,
        kStripedRowColor,
        kThemeCount
    };
    // The template attribute of each theme entry, in order.
    static const char* const kThemeNames[kThemeCount];

    UMatrixClient(const Rect& frame, UMatrixView* view, bool typeAhead);
    ~UMatrixClient() override;
    UMatrixClient(const UMatrixClient&) = delete;
    UMatrixClient& operator=(const UMatrixClient&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The cell under a local point; false with no rows or outside them
    // (right of the last column: all outputs 0).
    bool getCellAt(const Point& local, std::int32_t& column, std::int32_t& row, Rect& cell);
    bool getCellRect(std::int32_t visibleColumn, std::int32_t row, Rect& out);
    void makeCellVisible(std::int32_t columnNumber, std::int32_t row);
    void setCellView(UView* view, bool takeFocus);
    UView* getCellView() const { return cellView; }
    void redrawRow(std::int32_t row);

    std::int32_t getFocusRow() const { return focusRow; }
    std::int32_t getFocusColumn() const { return focusColumn; }
    void setFocusRow(std::int32_t row) { focusRow = anchorRow = row; }
    void setFocusColumn(std::int32_t number) { focusColumn = number; }
    std::int32_t getAnchorRow() const { return anchorRow; }
    void setAnchorRow(std::int32_t row) { anchorRow = row; }

    const UColor& getTheme(std::int32_t index) const;
    void setTheme(std::int32_t index, const UColor& color);

    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool onMouseMove(Point& local) override;
    bool onMouseEnter(Point&) override { return true; }
    bool onKeyDown(UKeyCode& key) override;
    bool onKeyUp(UKeyCode& key) override;
    void onFocusTaken() override;
    void onFocusLost() override;
    void drawFocus(bool focused) override;
    bool onDragEnter(Point& local, CmObject* data) override;
    bool onDragLeave(Point& local, CmObject* data) override;
    bool onDragOver(Point& local, CmObject* data) override;
    std::int32_t onDrop(Point& local, CmObject* data) override;
    void checkMouseOver() override;
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Interpret" with a "Navigate" action ("Left", "Right", "Up", "Down",
    // "Toggle Selection") acts as the key; 1 when the key was handled.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    // "Navigate" actions act as their keys; whether the key was handled.
    bool interpretNavigation(CmObject* action);
    // Draws one row whose top and bottom are given; full: in a whole draw.
    void drawRow(UDrawDevice& device, const Rect& update, std::int32_t row, std::int32_t top,
                 std::int32_t bottom);
    bool hasCellFocus() const;
    bool isFocusMarked();
    // Right edge of a column whose left is given (the extending last
    // column ends at the area's width).
    std::int32_t cellRight(std::int32_t left, std::int32_t width, bool last) const;
    void removeEditor();
    // Drag selection from the clicked row while the buttons are held.
    void trackSelection(std::int32_t startRow, bool shift, bool keepsSelection);
    void selectRange(std::int32_t from, std::int32_t to);
    bool navigate(UKeyCode& key);
    bool moveEditPosition(UKeyCode& key);
    bool moveFocusCell(UKeyCode& key);
    bool moveSelection(UKeyCode& key);
    // The row a page key reaches from the top row shown.
    std::int32_t pageTarget(bool down) const;
    std::int32_t rowsPerPage() const;
    // Visible column numbers in display order.
    std::int32_t visibleColumnCount() const;
    std::int32_t visibleColumnNumber(std::int32_t index) const;
    bool typeAheadKey(const UKeyCode& key);

    UMatrixView* matrixView;
    UView* cellView = nullptr;
    // The editor removed last, kept (counted) until the next one goes: it
    // is removed from inside its own key handling, whose callers still
    // use it.
    UView* retiredEditor = nullptr;
    bool typeAhead;
    String typed;
    std::uint8_t dropAcceptance = 0;
    bool editorOpen = false;
    bool wasAttached = false;
    std::int32_t focusColumn = -1;
    std::int32_t focusRow = -1;
    // Whether the focus cell was last drawn as focused: every paint asks to
    // draw the focus, and only a change of it needs the row painted again.
    bool focusShown = false;
    std::int32_t anchorRow = -1;
    std::array<UColor, kThemeCount> theme;
};
