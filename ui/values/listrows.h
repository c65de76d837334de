#pragma once

// ListRows: the rows of a one-column list view, shared by the list box and
// the string list: an optional header with the column's title, the row
// height, the first row shown, hit-testing and drawing. A row whose text is
// "~-~" is a separator, drawn as a line across the middle of its cell; other
// rows are drawn left-aligned, 3 pixels in, centred vertically; the
// selected row on the scheme's selection colour.
//
// Coordinates are the list view's local ones: the header (when there is
// one) takes the top kHeaderHeight pixels, the rows follow below it. Rows
// broken into columns (breakIntoColumns) run down one column and on in the
// next, as a menu too tall for the screen does; such a list shows every row
// and does not scroll.
//
// Threads: main thread only, like the views that hold it.

#include "base/fstring.h"
#include "base/point.h"
#include "base/rect.h"

#include <cstdint>
#include <functional>

class UDrawPort;
class UFont;
class UScheme;

class ListRows
{
public:
    static constexpr std::int32_t kHeaderHeight = 16;
    // The column's width until a list widens it.
    static constexpr std::int32_t kColumnWidth = 100;
    // Room left of a row's text, and added to a text's width when the
    // column is widened to fit it.
    static constexpr std::int32_t kTextInset = 3;
    static constexpr std::int32_t kFitMargin = 6;

    // The text of a row; rows without one are drawn empty.
    using RowText = std::function<void(std::int32_t row, String& out)>;

    // Null or empty: no header.
    void setHeader(const char16_t* title);
    bool hasHeader() const { return !header.isEmpty(); }
    const String& getHeader() const { return header; }
    std::int32_t getHeaderHeight() const { return hasHeader() ? kHeaderHeight : 0; }

    std::int32_t getColumnWidth() const { return columnWidth; }
    // Widens the column to width; never narrows it.
    void widenColumn(std::int32_t width);

    // At least 1.
    void setRowHeight(std::int32_t height);
    std::int32_t getRowHeight() const { return rowHeight; }
    std::int32_t getTopRow() const { return topRow; }
    // rowsPerColumn rows in each column of width pitch; 0 rows: one column
    // that scrolls.
    void breakIntoColumns(std::int32_t rowsPerColumn, std::int32_t pitch);
    std::int32_t getRowsPerColumn() const { return rowsPerColumn; }
    // The number of whole rows below the header, at least 1.
    std::int32_t visibleRows(std::int32_t viewHeight) const;
    // Scrolls so that row is visible; then keeps the top row within count.
    void showRow(std::int32_t row, std::int32_t count, std::int32_t viewHeight);
    // The row at a local point, -1 in the header or above; may be past the
    // end.
    std::int32_t rowAt(const Point& local) const;
    // The row that a navigation key (Home, End, the arrows, the page keys;
    // Left and Right between columns) moves to from current (-1: none)
    // among count rows; -1 when there are no rows. False for any other key.
    bool rowForKey(std::uint8_t virtualKey, std::int32_t current, std::int32_t count, std::int32_t viewHeight,
                   std::int32_t& row) const;
    // The cell of a row shown, in local coordinates.
    Rect cellOf(std::int32_t row, std::int32_t width) const;

    // Fills the size rectangle with the data field's background and draws
    // the header and the rows from the top row. highlighted is drawn bold.
    void draw(UDrawPort& port, UScheme* scheme, const Rect& size, const UFont& font, std::int32_t count,
              std::int32_t selected, std::int32_t highlighted, const RowText& rowText) const;

    static bool isSeparator(const ConstString& text);

private:
    String header;
    std::int32_t columnWidth = kColumnWidth;
    std::int32_t rowHeight = 16;
    std::int32_t topRow = 0;
    std::int32_t rowsPerColumn = 0;
    std::int32_t columnPitch = 0;
};
