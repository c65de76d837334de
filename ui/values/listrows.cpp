/*
 * Turns row numbers into cells and points into rows, and paints from the same geometry, so that
 * drawing and hit-testing agree. Two layouts share the state: with rowsPerColumn at 0 the rows
 * scroll by topRow; otherwise they wrap into columns and topRow stays 0. The row count and the
 * view's size are not kept but passed in by the caller, so topRow is only brought back into range
 * when showRow is called again.
 */
#include "ui/values/listrows.h"

#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"

#include <algorithm>

namespace
{
const char16_t kSeparatorText[] = u"~-~";
} // namespace

bool ListRows::isSeparator(const ConstString& text)
{
    return text.equals16(kSeparatorText);
}

void ListRows::setHeader(const char16_t* title)
{
    header.assign16(title ? title : u"");
}

void ListRows::widenColumn(std::int32_t width)
{
    columnWidth = std::max(columnWidth, width);
}

void ListRows::setRowHeight(std::int32_t height)
{
    // visibleRows and rowAt divide by the height, so it must not reach 0.
    rowHeight = std::max(height, 1);
}

std::int32_t ListRows::visibleRows(std::int32_t viewHeight) const
{
    // A view 100 high with a header and rows of 16 gives (100 - 16) / 16 = 5; a partly visible row
    // is not counted.
    return std::max((viewHeight - getHeaderHeight()) / rowHeight, 1);
}

void ListRows::breakIntoColumns(std::int32_t rows, std::int32_t pitch)
{
    rowsPerColumn = std::max(rows, 0);
    columnPitch = std::max(pitch, 1);
    topRow = 0;
}

void ListRows::showRow(std::int32_t row, std::int32_t count, std::int32_t viewHeight)
{
    if (rowsPerColumn > 0)
        return;
    // Scrolls by the least that shows the row: with 5 rows shown from row 0, asking for row 7
    // makes row 3 the top. A negative row asks for no scrolling.
    const std::int32_t shown = visibleRows(viewHeight);
    if (row >= 0 && row < topRow)
        topRow = row;
    else if (row >= topRow + shown)
        topRow = row - shown + 1;
    // Also pulls the top back after the list has shrunk. The inner max keeps the upper bound at 0
    // when all rows fit.
    topRow = std::clamp(topRow, 0, std::max(count - shown, 0));
}

std::int32_t ListRows::rowAt(const Point& local) const
{
    const std::int32_t inRows = local.y - getHeaderHeight();
    // Tested before the division, which rounds towards zero and would turn -5 / 16 into row 0.
    if (inRows < 0)
        return -1;
    if (rowsPerColumn <= 0)
        return topRow + inRows / rowHeight;
    const std::int32_t inColumn = inRows / rowHeight;
    if (local.x < 0 || inColumn >= rowsPerColumn)
        return -1;
    // With 10 rows per column and a pitch of 100, x = 250 at the fourth row down gives 2 * 10 + 3
    // = 23.
    return local.x / columnPitch * rowsPerColumn + inColumn;
}

bool ListRows::rowForKey(std::uint8_t virtualKey, std::int32_t current, std::int32_t count,
                         std::int32_t viewHeight, std::int32_t& row) const
{
    // One row less than a full view, so that a row of the old page stays in sight.
    const std::int32_t page = std::max(visibleRows(viewHeight) - 1, 1);
    switch (virtualKey)
    {
    case UKeyCode::kHome:
        row = 0;
        break;
    case UKeyCode::kEnd:
        row = count - 1;
        break;
    case UKeyCode::kUp:
        // Without a current row, Up starts from the end; Down needs no such case, since -1 + 1 is
        // already the first row.
        row = current < 0 ? count - 1 : current - 1;
        break;
    case UKeyCode::kDown:
        row = current + 1;
        break;
    case UKeyCode::kPageUp:
        row = current < 0 ? 0 : current - page;
        break;
    case UKeyCode::kPageDown:
        row = current + page;
        break;
    case UKeyCode::kLeft:
        if (rowsPerColumn <= 0)
            return false;
        row = current < 0 ? 0 : current - rowsPerColumn;
        break;
    case UKeyCode::kRight:
        if (rowsPerColumn <= 0)
            return false;
        row = current + rowsPerColumn;
        break;
    default:
        return false;
    }
    // Moves past either end stop there and do not wrap. An empty list still answers true, with row
    // -1, because the key was a navigation key.
    row = count > 0 ? std::clamp(row, 0, count - 1) : -1;
    return true;
}

Rect ListRows::cellOf(std::int32_t row, std::int32_t width) const
{
    if (rowsPerColumn > 0)
    {
        const std::int32_t top = getHeaderHeight() + row % rowsPerColumn * rowHeight;
        const std::int32_t left = row / rowsPerColumn * columnPitch;
        return Rect(left, top, left + columnPitch, top + rowHeight);
    }
    const std::int32_t top = getHeaderHeight() + (row - topRow) * rowHeight;
    return Rect(0, top, width, top + rowHeight);
}

void ListRows::draw(UDrawPort& port, UScheme* scheme, const Rect& size, const UFont& font, std::int32_t count,
                    std::int32_t selected, std::int32_t highlighted, const RowText& rowText) const
{
    port.setBrush(scheme ? scheme->getBrush(UScheme::kDataFieldBack) : UBrush(UColor::kWhite));
    port.fillRect(size);
    if (hasHeader())
    {
        // The header names the list's one column, which reads as the
        // whole width of the list, so its cell spans that width and a
        // title wider than the column's first width is not cut.
        const Rect cell(0, 0, size.right, kHeaderHeight);
        UFont headerFont = font;
        if (scheme)
        {
            scheme->drawButtonFrame(port, cell, false);
            headerFont.setColor(scheme->getColor(UScheme::kText));
        }
        port.setFont(headerFont);
        port.drawStringInRect(header.text16(), cell, UDrawDevice::kAlignLeft, kTextInset);
    }
    String text;
    for (std::int32_t row = topRow; row < count; ++row)
    {
        const Rect cell = cellOf(row, size.right);
        if (cell.top >= size.bottom || cell.left >= size.right)
            break;
        // One String serves all rows, so it is emptied first; otherwise a row without a text would
        // repeat the previous one.
        text.assign16(u"");
        rowText(row, text);
        if (isSeparator(text))
        {
            port.setPenColor(0);
            port.moveTo(Point(cell.left, cell.top + rowHeight / 2));
            port.lineTo(Point(cell.right, cell.top + rowHeight / 2));
            continue;
        }
        // A fresh copy for each row keeps the white and bold of one row from carrying over to the
        // next.
        UFont rowFont = font;
        if (row == selected && scheme)
        {
            port.setBrush(scheme->getBrush(UScheme::kSelect));
            port.fillRect(cell);
            rowFont.setColor(RgbColor::fromPacked(0xFFFFFF));
        }
        if (row == highlighted)
            rowFont.setStyle(rowFont.getStyle() | UFont::kBold);
        port.setFont(rowFont);
        port.drawStringInRect(text.text16(), cell, UDrawDevice::kAlignLeft, kTextInset);
    }
}
