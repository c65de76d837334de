/*
 * Shows a PPortValue's menu as a view of its own, with its own scrolling, selection and drawing.
 * start() sets the first selection and takes the focus; mouse and keys then lead to choose(),
 * which edits the value and closes, or to close() alone. topRow, the first row shown, links
 * drawing and hit testing, so both go through the same row arithmetic. After close() the value and
 * owner pointers are null, and the entry points that can still be called test closed before they
 * use them.
 */
#include "uploader/pportselectionpopup.h"

#include "base/fmessage.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"
#include "uploader/pport.h"
#include "uploader/pportregistry.h"
#include "uploader/pportvalue.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr char16_t kEscape = 27;
// Standard colours of the rows.
constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kRed = 12;
} // namespace

PPortSelectionPopup::PPortSelectionPopup(const Rect& frame, PPortValue* value, UView* owner,
                                         std::vector<std::int32_t> columns, bool scrolls)
    : UView(frame, nullptr), value(value), owner(owner), columns(std::move(columns)), scrolls(scrolls)
{
    // The popup holds a reference to both while it is open. Either close() or, if that never ran,
    // the destructor gives them back, not both.
    value->addRef();
    owner->addRef();
    setWantsFocus(true);
}

PPortSelectionPopup::~PPortSelectionPopup()
{
    // A window that goes without closing its views drops the popup unclosed.
    if (closed)
        return;
    value->popupClosed(this, false);
    value->release();
    owner->release();
}

std::int32_t PPortSelectionPopup::rowHeight()
{
    UScheme* scheme = getScheme();
    const std::int32_t index = UScheme::schemeMetricIndex("listrowheight");
    // Falls back to 16 without a scheme or metric, and never goes below 1, because visibleRows()
    // and rowAt() divide by it.
    return std::max(scheme && index >= 0 ? scheme->getMetric(index) : 16, 1);
}

std::int32_t PPortSelectionPopup::visibleRows()
{
    // Counts whole rows only: a height of 100 with rows of 16 gives 6, and the remaining 4 pixels
    // show none.
    return std::max(getHeight() / rowHeight(), 1);
}

void PPortSelectionPopup::start(std::int32_t row)
{
    selectedRow = row;
    scrollTo(row);
    if (canTakeFocus())
        takeFocus();
}

void PPortSelectionPopup::close()
{
    if (closed)
        return;
    // Set before anything else is called, so a call that comes back into close() from the value,
    // the parent or a focus change returns at once.
    closed = true;
    // Removing the popup hands back the window's reference; hold it until
    // the end, since a caller up the stack may still be handling it.
    addRef();
    // Read before the view is removed, because afterwards it could no longer tell. The owner gets
    // the focus only if the popup had it, so a focus the user has moved elsewhere stays there.
    const bool hadFocus = hasFocus();
    value->popupClosed(this, true);
    if (UView* parent = getParent())
    {
        invalidateParentFrame();
        // Only a successful removal hands over the parent's reference, so only then is it
        // released.
        if (parent->removeView(this))
            release();
    }
    if (hadFocus && owner->canTakeFocus())
        owner->takeFocus();
    // The value keeps the closed popup: let go of it, and of the owner.
    value->release();
    value = nullptr;
    owner->release();
    owner = nullptr;
    // Matches the addRef() above and may destroy the popup, so nothing may touch a member after
    // it.
    release();
}

Rect PPortSelectionPopup::cellRect(std::int32_t row, std::int32_t column)
{
    std::int32_t left = 0;
    // With columns of 120 and 80, rows of 16 and topRow 2, row 3 in column 1 gives left 120, top
    // 16, right 200 and bottom 32. A column outside the list gets width 0, and rows above topRow
    // get a negative top.
    for (std::int32_t i = 0; i < column && i < static_cast<std::int32_t>(columns.size()); ++i)
        left += columns[static_cast<std::size_t>(i)];
    const std::int32_t width = column >= 0 && column < static_cast<std::int32_t>(columns.size())
                                   ? columns[static_cast<std::size_t>(column)]
                                   : 0;
    const std::int32_t top = (row - topRow) * rowHeight();
    return Rect(left, top, left + width, top + rowHeight());
}

std::int32_t PPortSelectionPopup::rowAt(const Point& local)
{
    if (closed)
        return -1;
    std::int32_t width = 0;
    for (std::int32_t column : columns)
        width += column;
    // The strip below the last whole row is no hit, since drawContent() draws no row there.
    if (local.x < 0 || local.x >= width || local.y < 0 || local.y >= visibleRows() * rowHeight())
        return -1;
    // With topRow 2 and rows of 16, y = 35 gives row 2 + 2 = 4. In a short menu the space below
    // the last item gives -1.
    const std::int32_t row = topRow + local.y / rowHeight();
    return row < value->countMenuItems() ? row : -1;
}

bool PPortSelectionPopup::isChoosable(std::int32_t row) const
{
    if (closed)
        return false;
    const PPortValue::MenuItem* item = value->getMenuItem(row);
    return item && !item->separator;
}

void PPortSelectionPopup::choose(std::int32_t row)
{
    const PPortValue::MenuItem* item = value->getMenuItem(row);
    if (!item || item->separator)
        return;
    // The tag is copied so that the item is not needed once the edit has begun.
    const std::int32_t tag = item->tag;
    // Keeps the popup alive if the edit itself leads to its closing; the close() below then finds
    // closed set and does nothing.
    addRef();
    value->editIntValue(tag);
    close();
    release();
}

void PPortSelectionPopup::scrollTo(std::int32_t row)
{
    const std::int32_t count = value->countMenuItems();
    const std::int32_t shown = visibleRows();
    // Scrolls just far enough to show the row. With 20 rows, 6 shown and topRow 0, row 9 gives
    // topRow 4, so rows 4 to 9 are seen; the clamp then limits topRow to 14. A row of -1 moves
    // nothing.
    if (row >= 0 && row < topRow)
        topRow = row;
    else if (row >= topRow + shown)
        topRow = row - shown + 1;
    topRow = std::clamp(topRow, 0, std::max(count - shown, 0));
    invalidate();
}

void PPortSelectionPopup::moveSelection(std::int32_t step)
{
    // Walks in the step's direction until it meets a choice, so separators are passed over. At
    // either end of the menu the selection stays where it is instead of wrapping round.
    for (std::int32_t row = selectedRow + step; row >= 0 && row < value->countMenuItems(); row += step)
    {
        if (isChoosable(row))
        {
            selectedRow = row;
            scrollTo(row);
            return;
        }
    }
}

bool PPortSelectionPopup::onMouseDown(Point& local)
{
    checkThread();
    if (closed)
        return true;
    const std::int32_t row = rowAt(local);
    // A click on a separator or beside the rows is consumed but leaves the popup open.
    if (isChoosable(row))
        choose(row);
    return true;
}

bool PPortSelectionPopup::onKeyDown(UKeyCode& key)
{
    checkThread();
    if (closed)
        return false;
    // Escape is accepted either as a virtual key or as its character, whichever the event carries.
    if (key.virtualKey == UKeyCode::kEscape || key.character == kEscape)
    {
        // The popup may be gone after close(), as after choose() below, so only a constant is
        // returned.
        close();
        return true;
    }
    switch (key.virtualKey)
    {
    case UKeyCode::kReturn:
    case UKeyCode::kEnter:
        choose(selectedRow);
        return true;
    case UKeyCode::kUp:
        moveSelection(-1);
        return true;
    case UKeyCode::kDown:
        moveSelection(1);
        return true;
    case UKeyCode::kHome:
        // Starts before the first row, so the step of 1 tries row 0 first; End likewise starts one
        // past the last.
        selectedRow = -1;
        moveSelection(1);
        return true;
    case UKeyCode::kEnd:
        selectedRow = value->countMenuItems();
        moveSelection(-1);
        return true;
    default:
        return false;
    }
}

std::int32_t PPortSelectionPopup::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Wheel"))
        return UView::receiveMessage(message);
    // A wheel message counts as handled even when the popup is closed, does not scroll or the axis
    // is 2, so it does not go on to UView.
    if (!closed && scrolls && message->getInt("Axis") != 2)
    {
        const std::int32_t shown = visibleRows();
        // A positive distance moves towards the start: from topRow 4, a distance of 3 gives 1, and
        // a distance of 5 gives -1, which is clamped to 0. The selected row does not change and
        // may scroll out of sight.
        topRow = std::clamp(topRow - static_cast<std::int32_t>(message->getInt("Distance")), 0,
                            std::max(value->countMenuItems() - shown, 0));
        invalidate();
    }
    return 1;
}

void PPortSelectionPopup::drawCheckMark(UDrawDevice& device, const Rect& rect)
{
    Rect mark(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    const std::int32_t side = mark.height();
    mark.left = rect.left + (rect.width() - side) / 2;
    mark.right = mark.left + side;
    UPen pen(kBlack);
    pen.width = 2;
    device.setPen(pen);
    // The offsets are fixed and measured from the left and bottom edges, so a higher row moves the
    // mark without enlarging it. For a box from (0, 32) to (18, 50) the strokes run from (3, 41)
    // to (7, 45) and from (6, 45) to (13, 38).
    device.moveTo(Point(mark.left + 2, mark.bottom - 8));
    device.lineTo(Point(mark.left + 6, mark.bottom - 4));
    device.moveTo(Point(mark.left + 5, mark.bottom - 4));
    device.lineTo(Point(mark.left + 12, mark.bottom - 11));
}

void PPortSelectionPopup::drawRow(UDrawDevice& device, std::int32_t row)
{
    const PPortValue::MenuItem* item = value->getMenuItem(row);
    if (!item)
        return;
    for (std::int32_t column = 0; column < static_cast<std::int32_t>(columns.size()); ++column)
    {
        const Rect cell = cellRect(row, column);
        if (item->separator)
        {
            device.setPenColor(kBlack);
            const std::int32_t middle = (cell.top + cell.bottom) / 2;
            // Each column draws its own piece, one pixel longer at both ends, so that the pieces
            // meet.
            device.moveTo(Point(cell.left - 1, middle));
            device.lineTo(Point(cell.right + 1, middle));
            continue;
        }
        PPort* port = value->portAtRow(row);
        // "Not Connected" is marked when the value names no port.
        const bool marked = port ? port == PPortRegistry::instance().findPortByIndex(value->getValue())
                                 : item->tag == 0 && value->getValue() == 0;
        if (column == 0)
        {
            // A square as wide as the row is high is reserved for the mark, so marked and unmarked
            // texts line up.
            const Rect box(cell.left, cell.top, cell.left + cell.height(), cell.bottom);
            if (marked)
                drawCheckMark(device, box);
            UFont font = device.getFont();
            const UFont saved = font;
            if (marked)
                font.setStyle(static_cast<std::uint16_t>(font.getStyle() | UFont::kBold));
            // The colour is set for every row, not only for red ones, so the text does not depend
            // on the colour the scheme's font brings along.
            font.setColor(UColor::standard(port && PPort::hasExclusiveConnection(port) ? kRed : kBlack));
            device.setFont(font);
            device.drawStringInRect(item->text.text16(), Rect(box.right, cell.top, cell.right, cell.bottom),
                                    UDrawDevice::kAlignLeft, 0);
            device.setFont(saved);
        }
        else if (String partners; PPortValue::connectionsText(partners, port))
        {
            UFont font = device.getFont();
            font.setColor(UColor::standard(kBlack));
            device.setFont(font);
            device.drawStringInRect(partners.text16(), cell, UDrawDevice::kAlignLeft, 0);
        }
    }
}

bool PPortSelectionPopup::drawContent(Rect& update)
{
    // Must come before any drawing, because the value is already null in a closed popup.
    if (closed)
        return true;
    UDrawPort port(this);
    UScheme* scheme = getScheme();
    Rect all;
    getSizeRect(all);
    port.setBrush(scheme ? scheme->getBrush(UScheme::kDataFieldBack) : UBrush(UColor::kWhite));
    port.fillRect(all);
    if (scheme)
        port.setFont(scheme->getFont(kListFont));
    // With 20 items, topRow 4 and 6 visible rows this gives 10, so rows 4 to 9 are drawn; a
    // shorter menu ends at its last item.
    const std::int32_t last = std::min(value->countMenuItems(), topRow + visibleRows());
    for (std::int32_t row = topRow; row < last; ++row)
    {
        drawRow(port, row);
        // A frame, so that the red and black texts stay readable.
        if (row == selectedRow && scheme)
        {
            Rect band = cellRect(row, 0);
            // Stretches the frame from the first column to the right edge, so it encloses the
            // whole row.
            band.right = all.right;
            port.setPen(scheme->getPen(UScheme::kSelect));
            port.frameRect(band);
        }
    }
    // The outline comes after the rows, since their separator lines and selection frames reach the
    // edges and would cover it.
    port.setPenColor(kBlack);
    port.frameRect(all);
    return UView::drawContent(update);
}
