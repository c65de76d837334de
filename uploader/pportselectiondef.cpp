/*
 * Presents the menu of a PPortValue as matrix rows, drawing each cell afresh from the value, the
 * registry and the port's connections. Row numbers are menu positions throughout, so setView()
 * must give the matrix as many rows as the menu has items. Keys and typed text pass over
 * separators through the value's isChoosable(). Moving the selection here does not change the
 * value itself.
 */
#include "uploader/pportselectiondef.h"

#include "ui/controls/umatrixview.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"
#include "ui/shell/umenuitem.h"
#include "ui/values/ukeycode.h"
#include "uploader/pport.h"
#include "uploader/pportregistry.h"
#include "uploader/pportvalue.h"

namespace
{
// Standard colours of the rows.
constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kRed = 12;
} // namespace

CmObject* PPortSelectionDef::clone() const
{
    auto* copy = new PPortSelectionDef(value);
    // The view is copied directly, not through setView(), so cloning does not set the matrix's row
    // count again.
    copy->view = view;
    return copy;
}

void PPortSelectionDef::setView(UMatrixView* matrixView)
{
    if (matrixView && value->countMenuItems() > 0)
        matrixView->setRowCount(value->countMenuItems());
    UMatrixDef::setView(matrixView);
}

void PPortSelectionDef::drawCheckMark(UDrawDevice& device, const Rect& rect)
{
    Rect mark(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    const std::int32_t side = mark.height();
    // Centres a square as high as the inset box. A box from (0, 0) to (16, 16) gives side 14 and
    // left 1, so the short stroke runs from (3, 7) to (7, 11) and the long one from (6, 11) to
    // (13, 4).
    mark.left = rect.left + (rect.width() - side) / 2;
    mark.right = mark.left + side;
    UPen pen(kBlack);
    pen.width = 2;
    device.setPen(pen);
    device.moveTo(Point(mark.left + 2, mark.bottom - 8));
    device.lineTo(Point(mark.left + 6, mark.bottom - 4));
    device.moveTo(Point(mark.left + 5, mark.bottom - 4));
    device.lineTo(Point(mark.left + 12, mark.bottom - 11));
}

bool PPortSelectionDef::drawCell(UDrawDevice& device, const Rect& cell, std::int32_t column, std::int32_t row)
{
    const UMenuItem* item = value->getMenuItem(row);
    if (!item)
        return true;
    if (item->isSeparator())
    {
        device.setPenColor(kBlack);
        const std::int32_t middle = (cell.top + cell.bottom) / 2;
        // One pixel beyond each side, so the pieces drawn by neighbouring cells join into one
        // line.
        device.moveTo(Point(cell.left - 1, middle));
        device.lineTo(Point(cell.right + 1, middle));
        return true;
    }
    PPort* port = value->portAtRow(row);
    // "Not Connected" is marked when the value names no port.
    const bool marked = port ? port == PPortRegistry::instance().findPortByIndex(value->getValue())
                             : item->getTag() == 0 && value->getValue() == 0;
    if (column == 0)
    {
        // The square is as wide as the row is high and is kept free in unmarked rows too, so all
        // the texts start at the same x.
        const Rect box(cell.left, cell.top, cell.left + cell.height(), cell.bottom);
        if (marked)
            drawCheckMark(device, box);
        const UFont saved = device.getFont();
        UFont font = saved;
        if (marked)
            font.setStyle(static_cast<std::uint16_t>(font.getStyle() | UFont::kBold));
        if (port && PPort::hasExclusiveConnection(port))
            font.setColor(UColor::standard(kRed));
        device.setFont(font);
        device.drawStringInRect(item->getTitle().text16(), Rect(box.right, cell.top, cell.right, cell.bottom),
                                UDrawDevice::kAlignLeft, 0);
        // The device is shared by the cells; without this, bold and red would carry over into the
        // next one.
        device.setFont(saved);
    }
    else if (String partners; column == 1 && PPortValue::connectionsText(partners, port))
        device.drawStringInRect(partners.text16(), cell, UDrawDevice::kAlignLeft, 0);
    return true;
}

void PPortSelectionDef::selectRow(std::int32_t row)
{
    // Clearing first keeps a single row selected, which handleKey() relies on when it starts from
    // the first selected row.
    view->deselectAll();
    view->selectRow(row);
    view->makeCellVisible(0, row);
}

bool PPortSelectionDef::handleKey(UKeyCode& key)
{
    if (!view || key.modifiers != 0)
        return false;
    const std::int32_t rows = value->countMenuItems();
    std::int32_t from = view->getFirstSelected();
    std::int32_t step = 0;
    switch (key.virtualKey)
    {
    case UKeyCode::kUp:
        step = -1;
        break;
    case UKeyCode::kDown:
        step = 1;
        break;
    case UKeyCode::kHome:
        // Home and End start just outside the list, so the first step lands on row 0 or on the
        // last row.
        from = -1;
        step = 1;
        break;
    case UKeyCode::kEnd:
        from = rows;
        step = -1;
        break;
    default:
        return false;
    }
    // With a separator in row 3, Down from row 2 tries 3, passes it and selects 4. When no choice
    // lies ahead the selection stays, yet the key counts as handled.
    for (std::int32_t row = from + step; row >= 0 && row < rows; row += step)
    {
        if (value->isChoosable(row))
        {
            selectRow(row);
            break;
        }
    }
    return true;
}

bool PPortSelectionDef::getRowText(std::int32_t row, String& out)
{
    // Must come before the item is used: getMenuItem() can give null for a row outside the menu.
    if (!value->isChoosable(row))
        return false;
    out.assign(value->getMenuItem(row)->getTitle());
    return true;
}
