/*
 * Draws a column list as header cells and turns mouse actions and context menu choices into
 * changes of that list. The list is the shared state: the handlers change it, and its notices come
 * back through updateFrom, which repaints. trackZones works out from a pointer position which
 * column can be sized or is hot, and onMouseDown acts on that result by sizing, moving or sorting.
 * The sizing and moving loops run inside onMouseDown, with busy set so that the move and leave
 * handlers don't replace those two columns meanwhile. A setup name ties the arrangement to the
 * defaults pool, from restoreSetup to the destructor.
 */
#include "ui/controls/ucolumnview.h"

#include "base/bitset.h"
#include "base/fmessage.h"
#include "base/updatehandler.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/translatedtext.h"
#include "ui/controls/contextmenuitems.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/graphics/usprite.h"
#include "ui/values/urootview.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Shared by all headers. While it is null, choosing "More..." opens nothing, yet receiveMessage
// still answers 1.
UColumnView::ColumnDialogRunner columnDialogRunner = nullptr;

constexpr const char* kSetupKey = "ColumnListSetup";
// Room kept free right of a header's text.
constexpr std::int32_t kTextEndInset = 5;
// Text closer in lightness to the background than this is turned over.
constexpr std::int32_t kMinLightnessGap = 80;

// The middle between the strongest and weakest channel, on a scale of 0 to 255. The shift brings
// 16-bit channels down to 8 bits: full red (65535, 0, 0) becomes (255, 0, 0) and gives 127.
std::int32_t lightness(const RgbColor& color)
{
    const std::int32_t r = color.red >> 8;
    const std::int32_t g = color.green >> 8;
    const std::int32_t b = color.blue >> 8;
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}
} // namespace

void UColumnView::setColumnDialogRunner(ColumnDialogRunner runner)
{
    columnDialogRunner = runner;
}

UColumnView::UColumnView(const Rect& frame, UColumnList* list, UView* followedView)
    : UView(frame), followed(followedView), columns(list)
{
    // Without a current scheme the font stays as default-constructed until setFont is called.
    if (UScheme* scheme = UScheme::getCurrent())
        font = scheme->getFont(UScheme::schemeFontIndex("column"));
    if (columns)
    {
        columns->addRef();
        columns->addDependent(this);
    }
    if (followed)
    {
        followed->addRef();
        followed->addDependent(this);
    }
}

UColumnView::~UColumnView()
{
    // Must come before the list is released below, since storeSetup reads every column from it.
    if (columns && !setupName.isEmpty())
        storeSetup();
    if (columns)
    {
        columns->removeDependent(this);
        columns->release();
    }
    if (followed)
    {
        followed->removeDependent(this);
        followed->release();
    }
}

void UColumnView::setColumnList(UColumnList* list)
{
    // Setting the same list again must stop here: the release below could otherwise drop its last
    // reference before the new one is taken.
    if (list == columns)
        return;
    if (columns)
    {
        columns->removeDependent(this);
        columns->release();
    }
    columns = list;
    // Both point into the old list's columns and would dangle once that list is gone. The setup
    // name stays, so the destructor stores the new list's arrangement under it.
    sizingColumn = hotColumn = nullptr;
    if (columns)
    {
        columns->addRef();
        columns->addDependent(this);
    }
    if (isAttached())
        invalidate();
}

bool UColumnView::canMove() const
{
    return columns && columns->hasFlag(UColumnList::kMove);
}

bool UColumnView::canSize() const
{
    return columns && columns->hasFlag(UColumnList::kSize);
}

bool UColumnView::canSort() const
{
    return columns && columns->hasFlag(UColumnList::kSort);
}

void UColumnView::restoreSetup(const char* name)
{
    // The name is kept even when there is no list or nothing is stored yet, so that a first
    // arrangement can still be written when the header goes.
    setupName.assign8(name ? name : "");
    if (setupName.isEmpty() || !columns)
        return;
    FDefaultPool& pool = FDefaultPool::instance();
    // Held until the method returns, because the stored attributes are read from the pool's object
    // throughout the loop below.
    const auto guard = pool.lock();
    auto* stored = dynamic_cast<FAttributes*>(pool.getObjectOfClass(name, kSetupKey, nullptr, 0));
    if (!stored)
        return;
    // Emptied only once a stored setup is found, so a missing one leaves the list as it was. The
    // list is then refilled in stored order: with columns 0, 1, 2 and stored entries 2, 0 the
    // result is 2, 0, 1.
    std::vector<UColumn*> held = columns->takeColumns();
    stored->rewindList("columns");
    while (FAttributes* entry = stored->nextSubAttributes("columns"))
    {
        std::int32_t number = 0;
        if (entry->getInt("number", number))
        {
            // Columns are matched by number, not by position. An entry whose number no longer
            // exists is skipped, and so is a second entry with the same number, because a matched
            // column is erased from held.
            auto it = std::find_if(held.begin(), held.end(),
                                   [number](UColumn* c) { return c->getNumber() == number; });
            if (it != held.end())
            {
                UColumn* column = *it;
                std::int32_t width = 0;
                // A stored width is outside input: never below the column's
                // smallest width.
                if (entry->getInt("width", width))
                    column->setWidth(std::max(width, column->getMinWidth()));
                // An entry without "visible" leaves the column's flag as it is.
                bool visible = true;
                if (entry->getBool("visible", visible))
                    column->setFlag(UColumn::kVisible, visible);
                columns->appendColumn(column);
                held.erase(it);
            }
        }
        entry->release();
    }
    // Columns the setup doesn't mention, such as ones added since it was stored, go to the end in
    // their former order. Leaving this out would lose them from the list.
    for (UColumn* column : held)
        columns->appendColumn(column);
}

void UColumnView::storeSetup()
{
    if (!columns || setupName.isEmpty())
        return;
    auto* setup = new FAttributes;
    // Goes over hidden columns too. The order of the entries is itself the stored column order, so
    // no position is written.
    for (std::int32_t i = 0; i < columns->getCount(); ++i)
    {
        const UColumn* column = columns->getColumnAt(i);
        auto* entry = new FAttributes;
        entry->setInt64("width", column->getWidth());
        entry->setInt64("number", column->getNumber());
        entry->setInt64("visible", column->isVisible() ? 1 : 0);
        setup->appendSubAttributes("columns", entry);
    }
    FDefaultPool::instance().setObject(setupName.text8(), kSetupKey, setup, 0);
}

void UColumnView::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed == columns)
    {
        invalidate();
        if (!isUpdateDeferred() && isVisible())
            if (URootView* root = getRootView())
                root->invalidateAll();
        return;
    }
    if (changed == followed && message == kSizeChanged && followed)
    {
        std::int32_t width = followed->getWidth();
        // A followed width of 200 gives a header of 230 with one visible column, or without a
        // list, and 200 with two or more.
        if (!columns || columns->getVisibleCount() < 2)
            width += kSingleColumnExtra;
        if (width == getFrame().width())
            return;
        Rect r = getFrame();
        r.right = r.left + width;
        setFrame(r, true);
    }
}

std::int32_t UColumnView::receiveMessage(FMessage* message)
{
    if (!message || !columns || !columns->hasFlag(UColumnList::kColumnMenu))
        return 0;
    if (message->isNamed("ContextMenu"))
        return addContextMenuItems(message->getObject("Menu"));
    if (!message->isNamed("MenuSelect"))
        return 0;
    std::int64_t tag = 0;
    if (message->getInt("Tag", &tag) != 0)
        return 0;
    if (tag >= kColumnTag && tag < kColumnTag + columns->getCount())
    {
        // A checked item stands for a visible column: choosing it hides it.
        const std::int32_t number = static_cast<std::int32_t>(tag - kColumnTag);
        const UColumn* column = columns->findColumn(number);
        columns->setColumnVisible(number, column && !column->isVisible());
        return 1;
    }
    if (tag == kShowAllTag || tag == kHideAllTag)
    {
        // The new visibility is gathered first and handed over in one call. Starting from the
        // current set keeps the columns that aren't hideable as they are.
        BitSet visible;
        columns->getVisibleColumns(visible);
        for (std::int32_t i = 0; i < columns->getCount(); ++i)
        {
            const UColumn* column = columns->getColumnAt(i);
            // A negative number can't be a bit index: cast to unsigned it would become a huge
            // position.
            if (column->hasFlag(UColumn::kHideable) && column->getNumber() >= 0)
            {
                if (tag == kShowAllTag)
                    visible.set(static_cast<std::uint32_t>(column->getNumber()));
                else
                    visible.clear(static_cast<std::uint32_t>(column->getNumber()));
            }
        }
        columns->setVisibleColumns(visible);
        return 1;
    }
    if (tag == kMoreTag)
    {
        if (columnDialogRunner)
            columnDialogRunner(columns);
        return 1;
    }
    return 0;
}

std::int32_t UColumnView::addContextMenuItems(CmObject* menu)
{
    std::int32_t added = 0;
    for (std::int32_t i = 0; i < columns->getCount(); ++i)
    {
        const UColumn* column = columns->getColumnAt(i);
        if (!column->hasFlag(UColumn::kHideable))
            continue;
        // The tag carries the column's number rather than its place in the list, so number 2 gets
        // tag 105 wherever it stands.
        ContextMenuItems::addItem(menu, column->getTitle().text16(), kColumnTag + column->getNumber(), this,
                                  column->isVisible());
        ++added;
    }
    // With no hideable column the menu is left untouched and the answer is 2 instead of 1. A
    // single item gets no "Show All" group, as the item alone does the same.
    if (added == 0)
        return 2;
    if (added == 1)
        return 1;
    static TranslatedText showAll("Show All");
    static TranslatedText hideAll("Hide All");
    static TranslatedText more("More...");
    ContextMenuItems::addSeparator(menu);
    ContextMenuItems::addItem(menu, showAll.text(), kShowAllTag, this);
    ContextMenuItems::addItem(menu, hideAll.text(), kHideAllTag, this);
    ContextMenuItems::addSeparator(menu);
    ContextMenuItems::addItem(menu, more.text(), kMoreTag, this);
    return 1;
}

// ---- Drawing ----

void UColumnView::drawCell(UDrawDevice& device, const Rect& cell, const UColumn* column)
{
    UScheme* scheme = getScheme();
    if (scheme)
        scheme->drawButtonFrame(device, cell, false);
    if (!column)
        return;
    Rect text = cell;
    if (canSort() && column->getNumber() == columns->getSortingColumn())
    {
        // The sort mark takes a square as wide as the cell is high, and the title starts after it.
        // For a cell from x 100 with height 20 the arrow spans 104 to 116 and the text begins at
        // 120. Reading the list here is covered by canSort, which is false without one.
        const Rect mark(cell.left, cell.top, cell.left + cell.height(), cell.bottom);
        if (scheme)
            scheme->drawArrow(device, Rect(mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4),
                              columns->hasFlag(UColumnList::kSortDescending));
        text.left = mark.right;
    }
    text.right -= kTextEndInset;
    if (text.right <= text.left)
        return;
    // When no picture is found, control falls through and the title is drawn as text.
    if (column->hasFlag(UColumn::kBitmapTitle))
        if (UBitmap* picture = titleBitmap(*column))
        {
            // Fitted into the text area, keeping its proportions.
            const std::int32_t w = std::max(picture->getWidth(), 1);
            const std::int32_t h = std::max(picture->getHeight(), 1);
            // The limit of 1.0 means a picture is shrunk but never enlarged. A 40 by 20 picture in
            // a text area of 100 by 16 gets min(1.0, 2.5, 0.8) = 0.8 and is drawn 32 by 16. The
            // size was raised to at least 1 above, so the divisions can't hit zero.
            const double scale = std::min(1.0, std::min(static_cast<double>(text.width()) / w,
                                                        static_cast<double>(text.height()) / h));
            const auto fw = static_cast<std::int32_t>(w * scale);
            const auto fh = static_cast<std::int32_t>(h * scale);
            const std::int32_t top = text.top + (text.height() - fh) / 2;
            const Rect target(text.left + 3, top, text.left + 3 + fw, top + fh);
            device.drawBitmap(picture, Rect(0, 0, w, h), target, kBitmapTransparent);
            return;
        }
    Rect saved;
    device.getClipRect(saved);
    Rect clip = text;
    // Intersected with the clip already set, so a long title stays inside its own cell without
    // drawing beyond what the caller allowed. The old clip is put back afterwards, as the next
    // cell uses the same device.
    clip.bound(saved);
    device.setClipRect(clip);
    device.drawStringInRect(column->getTitle().text16(), text, UDrawDevice::kAlignLeft, 3);
    device.setClipRect(saved);
}

bool UColumnView::drawContent(Rect& update)
{
    if (!columns)
        return UView::drawContent(update);
    UDrawPort port(this);
    Rect size;
    getSizeRect(size);
    // A copy, so that the colour chosen for this background doesn't stick to the member font.
    UFont headerFont = font;
    if (UBrush* brush = getStyle())
    {
        port.setBrush(*brush);
        port.fillRect(size);
        const std::int32_t back = lightness(brush->color);
        if (std::abs(lightness(headerFont.getColor()) - back) < kMinLightnessGap)
        {
            // The text becomes a grey of mirrored lightness. On a background of 240, text of
            // lightness 200 is only 40 away and turns to 15. Multiplying by 257 spreads 8 bits
            // over 16, so 255 becomes exactly 65535.
            const std::int32_t turned = 255 - back;
            headerFont.setColor(RgbColor(static_cast<std::uint16_t>(turned * 257),
                                         static_cast<std::uint16_t>(turned * 257),
                                         static_cast<std::uint16_t>(turned * 257)));
        }
    }
    port.setFont(headerFont);
    const std::int32_t visible = columns->getVisibleCount();
    std::int32_t x = 0;
    // A sole visible column is stretched over the whole strip whatever its own width. Otherwise
    // the loop stops at the right end, and space left over is drawn as an empty framed cell.
    for (std::int32_t i = 0; i < visible && x < size.right; ++i)
    {
        const UColumn* column = columns->getVisibleColumn(i);
        const Rect cell(x, 0, visible == 1 ? size.right : x + column->getWidth(), size.bottom);
        drawCell(port, cell, column);
        x = cell.right;
    }
    if (x < size.right)
        drawCell(port, Rect(x, 0, size.right, size.bottom), nullptr);
    return UView::drawContent(update);
}

// ---- Mouse ----

void UColumnView::trackZones(std::int32_t x)
{
    // Walks the visible columns from the left, keeping the running edge in left and right. At most
    // one of sizing and hot is set, as finding either ends the walk. With fewer than two columns
    // in the list neither is set and only the tooltip is looked up.
    UColumn* sizing = nullptr;
    UColumn* hot = nullptr;
    UColumn* tipColumn = nullptr;
    if (columns && columns->getCount() < 2)
        tipColumn = columns->getVisibleColumn(0);
    else if (columns)
    {
        std::int32_t left = 0;
        for (std::int32_t i = 0; i < columns->getVisibleCount(); ++i)
        {
            UColumn* column = columns->getVisibleColumn(i);
            const std::int32_t right = left + column->getWidth();
            if (x >= left && x <= right)
                tipColumn = column;
            // Tested before the hot zone, so near an edge sizing wins over moving and sorting. The
            // zone reaches into the next column: with a first column 50 wide, x from 47 to 53
            // sizes that first column.
            if (canSize() && !column->hasFlag(UColumn::kFixedWidth) && x >= right - kSizingZone &&
                x <= right + kSizingZone)
            {
                sizing = column;
                break;
            }
            if (((canMove() && column->hasFlag(UColumn::kMovable)) ||
                 (canSort() && column->hasFlag(UColumn::kSortable))) &&
                left < x && x < right)
            {
                hot = column;
                break;
            }
            // Just past the edge of a column that can't be sized, the walk ends without a result.
            // The next column becomes hot only from 3 pixels beyond the edge.
            if (x < right + kSizingZone)
                break;
            left = right;
        }
    }
    // The cursor is touched only when the state changes, so the old state must be read before the
    // members are overwritten. A column that is hot merely for sorting gets no special cursor.
    const bool wasSizing = sizingColumn != nullptr;
    const bool wasMoving = hotColumn && hotColumn->hasFlag(UColumn::kMovable) && canMove();
    sizingColumn = sizing;
    hotColumn = hot;
    const bool moving = hot && hot->hasFlag(UColumn::kMovable) && canMove();
    if (sizing && !wasSizing)
        setCursor("split-horizontal");
    else if (!sizing && moving && !wasMoving)
        setCursor("movehand");
    else if (!sizing && !moving && (wasSizing || wasMoving))
        resetCursor();
    if (tipColumn)
        setTooltip(tipColumn->getTip().isEmpty() ? tipColumn->getTitle().text16()
                                                 : tipColumn->getTip().text16());
}

bool UColumnView::onMouseMove(Point& local)
{
    if (!busy)
        trackZones(local.x);
    return true;
}

bool UColumnView::onMouseEnter(Point& local)
{
    return onMouseMove(local);
}

bool UColumnView::onMouseLeave(Point&)
{
    // While a drag runs, sizingColumn and hotColumn must survive the pointer leaving the header.
    if (busy)
        return true;
    if (sizingColumn || hotColumn)
        resetCursor();
    sizingColumn = hotColumn = nullptr;
    return true;
}

void UColumnView::widthChanged()
{
    // Painting is held back while the list's dependents take in the new width, so header and
    // content are repainted together afterwards. Each suspendPainting needs its resumePainting,
    // hence the same root is kept for both.
    URootView* root = getRootView();
    if (root)
        root->suspendPainting();
    columns->changed(1);
    if (UpdateHandler* handler = UpdateHandler::instance())
        handler->deliverDeferred(nullptr);
    if (root)
    {
        root->resumePainting();
        root->invalidateAll();
    }
}

void UColumnView::sizeColumn(Point local)
{
    UColumn* column = sizingColumn;
    ViewDesktop& desktop = ViewDesktop::get();
    if (desktop.isDoubleClick())
    {
        // A double click never starts a drag; without a width provider it does nothing. Otherwise
        // the margin is added on both sides: content of 70 with the fallback margin of 8 gives 86,
        // raised to the column's smallest width if that is larger.
        IColumnWidthProvider* provider = columns->getWidthProvider();
        if (!provider)
            return;
        UScheme* scheme = getScheme();
        const std::int32_t margin = scheme ? scheme->getMetric(UScheme::kMargin) : 8;
        const std::int32_t width =
            std::max(provider->getContentWidth(column->getNumber()) + 2 * margin, column->getMinWidth());
        if (width != column->getWidth())
        {
            column->setWidth(width);
            widthChanged();
        }
        return;
    }
    const std::int32_t startX = local.x;
    const std::int32_t startWidth = column->getWidth();
    Point where = local;
    while (getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        if (!getMousePosition(where))
            continue;
        // Computed from the width and pointer position at the start, not from the previous step,
        // so the limit leaves no lasting offset. From 60 with a minimum of 40, moving 30 left
        // gives 40, and coming back to 10 left gives 50.
        const std::int32_t width = std::max(startWidth + where.x - startX, column->getMinWidth());
        if (width != column->getWidth())
        {
            column->setWidth(width);
            widthChanged();
        }
    }
}

UBitmap* UColumnView::titleBitmap(const UColumn& column)
{
    UIWizard* wizard = UIWizard::current() ? UIWizard::current() : UIWizard::existingInstance();
    UIDescription* description = wizard ? wizard->findDescription() : nullptr;
    if (!description)
        return nullptr;
    // A column named "Track Name" looks for "bmColumnTrackName". Only plain spaces are dropped;
    // other characters stay.
    std::u16string name(u"bmColumn");
    for (const char16_t* c = column.getName().text16(); c && *c; ++c)
        if (*c != u' ')
            name += *c;
    String resource(name.c_str());
    // 65001 is the UTF-8 code page, as the resource is looked up by 8-bit text.
    resource.toMultiByte(65001);
    return description->getResource(resource.text8(), true);
}

// The dragged column's header cell, framed, as the drag picture.
std::int32_t UColumnView::drawDragPicture(UDrawPort& port, USprite& sprite)
{
    // The sprite was created with the header as its owner, which makes the cast valid. The column
    // comes from draggedColumn, so that must be set for as long as the sprite can draw.
    auto* header = static_cast<UColumnView*>(sprite.getOwner());
    const Rect& r = sprite.getRect();
    header->drawCell(port, r, header->draggedColumn);
    port.setPenColor(0);
    port.frameRect(r);
    return 0;
}

void UColumnView::moveColumn(Point local)
{
    UColumn* column = hotColumn;
    const std::int32_t index = columns->indexOf(column);
    std::int32_t cellLeft = 0;
    std::int32_t cellRight = 0;
    columns->getColumnRangeAt(index, cellLeft, cellRight);
    const Rect cell(cellLeft, 0, cellRight, getHeight());
    const std::int32_t startX = local.x;
    Point where = local;
    ViewDesktop& desktop = ViewDesktop::get();
    // Set before the sprite exists, because drawDragPicture reads it, and cleared once the
    // sprite's block has ended.
    draggedColumn = column;
    {
        UDrawPort port(this);
        USprite picture(this, cell, 0, drawDragPicture, local, this);
        // The picture may go anywhere along the header.
        const Rect header(0, 0, getWidth(), getHeight());
        picture.setLimits(header);
        picture.show(port, header);
        while (getMouseButtons() != 0 && desktop.trackMouseStep())
        {
            getMousePosition(where);
            // The picture follows the pointer sideways only.
            picture.moveTo(port, Point(where.x, local.y));
            dragPictureLeft = picture.getRect().left;
        }
        picture.hide(port);
    }
    draggedColumn = nullptr;
    // Taken from the pointer, not from the picture, which is held within the header. Without
    // sideways movement the list stays unchanged and onMouseDown can treat the press as a click.
    const std::int32_t movement = where.x - startX;
    if (movement == 0)
        return;
    std::int32_t left = 0;
    std::int32_t right = 0;
    columns->getColumnRangeAt(index, left, right);
    const std::int32_t newLeft = left + movement;
    std::int32_t drop = columns->getCount();
    std::int32_t edge = 0;
    for (std::int32_t i = 0; i < columns->getCount(); ++i)
    {
        // The drop place is the first column whose left edge lies beyond the dragged cell's new
        // left edge; if there is none, it is the end. Hidden columns count as places but add no
        // width.
        if (edge > newLeft)
        {
            drop = i;
            break;
        }
        if (columns->getColumnAt(i)->isVisible())
            edge += columns->getColumnAt(i)->getWidth();
    }
    // Taking the column out shifts later places down by one. With widths 50, 60, 70, dragging the
    // first by 70 finds edge 110 at place 2, which becomes 1: the column lands behind the second.
    columns->moveColumn(index, drop > index ? drop - 1 : drop);
}

bool UColumnView::onMouseDown(Point& local)
{
    if (!columns)
        return true;
    busy = true;
    // Worked out afresh for the press position, so the action doesn't depend on a mouse move
    // having come first.
    trackZones(local.x);
    if (sizingColumn)
        sizeColumn(local);
    else if (canMove() || canSort())
    {
        UColumn* clicked = hotColumn;
        if (!clicked && columns->getCount() == 1)
            clicked = columns->getVisibleColumn(0);
        bool dragged = false;
        if (clicked && canMove() && clicked->hasFlag(UColumn::kMovable) && getMouseButtons() != 0)
        {
            Point before = local;
            moveColumn(local);
            Point after;
            // A drag is judged by where the pointer ends. If it returns to its starting x, the
            // press counts as a click and still sorts.
            dragged = getMousePosition(after) && after.x != before.x;
        }
        if (!dragged && clicked && canSort() && clicked->hasFlag(UColumn::kSortable))
            columns->sortByClick(clicked->getNumber());
    }
    busy = false;
    return true;
}
